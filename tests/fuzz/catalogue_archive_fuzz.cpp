// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue archive Ndevice.zip, unpacked as the program does at every start.
#include "device/CatalogueArchive.h"
#include "tests/fuzz/FuzzSupport.h"

#include <system_error>

using namespace varnix;
namespace fs = std::filesystem;

namespace {

// The program's limits scaled down, so that an archive at a limit stays a small input and one
// run stays fast; the code that keeps them is the same.
constexpr std::uint64_t MaxEntrySize = 64 * 1024;
constexpr ArchiveLimits Limits{32, 160 * 1024};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = fuzz::freshFolder("archive");
    const fs::path archive = folder / "Ndevice.zip";
    const fs::path target = folder / "Icons";
    fuzz::writeFile(archive, fuzz::textOf(data, size));

    const ArchiveUnpackResult result = unpackArchive(archive, target, MaxEntrySize, Limits);
    VARNIX_FUZZ_CHECK(result.entryCount >= 0 &&
                      static_cast<std::uint64_t>(result.entryCount) <= Limits.maxEntries);
    VARNIX_FUZZ_CHECK(result.unpackedCount <= result.entryCount);

    // Nothing lands beside the target folder, and what lands in it keeps to the limits.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        VARNIX_FUZZ_CHECK(entry.path() == archive || entry.path() == target);
    std::uint64_t total = 0;
    std::uint64_t files = 0;
    for (auto it = fs::recursive_directory_iterator(target, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        VARNIX_FUZZ_CHECK(!it->is_symlink());
        if (!it->is_regular_file())
            continue;
        const std::uint64_t bytes = it->file_size();
        VARNIX_FUZZ_CHECK(bytes <= MaxEntrySize);
        total += bytes;
        ++files;
    }
    VARNIX_FUZZ_CHECK(total <= Limits.maxTotalSize);
    VARNIX_FUZZ_CHECK(files <= Limits.maxEntries);
    return 0;
}
