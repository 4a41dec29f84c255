// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/FuzzSupport.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "device/FindDev.h"
#include "kinds/DeviceKind.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MousePageModel.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varnix::fuzz {
namespace {

// The readers report every refused file on the diagnostic channels; a fuzzer's output would be
// nothing but those lines.
const bool Quiet = [] {
    // The initializer runs during static initialisation, before any input is handled. The bool
    // exists only so that the lambda gets run.
    setDiagnosticSink([](DiagnosticChannel, const std::string&) {});
    return true;
}();

// VARNIX_FUZZ_SCRATCH when set (scripts/fuzz gives each run one and removes it, also after a
// crash), else /dev/shm, else the system's temporary folder.
fs::path makeScratchFolder() {
    // Errors from create_directories are ignored. If the given folder cannot be made, mkdtemp
    // fails below and the run aborts.
    std::error_code ec;
    fs::path base = "/dev/shm";
    if (const char* given = std::getenv("VARNIX_FUZZ_SCRATCH"); given && *given) {
        base = given;
        fs::create_directories(base, ec);
    } else if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
        base = fs::temp_directory_path();
    }
    std::string pattern = (base / "varnix-fuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX with a unique name in place, so pattern becomes the folder's
    // path.
    if (!::mkdtemp(pattern.data())) {
        std::perror("varnix fuzz: cannot make a scratch folder");
        std::abort();
    }
    return pattern;
}

void removeScratchFolder() {
    std::error_code ec;
    // Errors are ignored, so a removal at exit that fails does not end the process with a throw.
    fs::remove_all(scratchFolder(), ec);
}

// No devices: the images are built, never written.
class NoDevices final : public HidBackend {
public:
    // Lists nothing and opens nothing, so no frame can ever be sent.
    std::vector<HidInterfaceInfo> enumerate() override { return {}; }
    HidHandlePtr open(const std::string&, HidAccess) override { return nullptr; }
};

} // namespace

const fs::path& scratchFolder() {
    // Built on the first call. Each later call returns the same folder.
    static const fs::path folder = makeScratchFolder();
    // Registered once the folder is made, so that it runs before the path is destroyed.
    static const bool removedAtExit = std::atexit(removeScratchFolder) == 0;
    (void)removedAtExit;
    return folder;
}

fs::path freshFolder(std::string_view name) {
    // Anything from an earlier input under the same name is removed first, so each call starts
    // from an empty folder.
    const fs::path folder = scratchFolder() / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder;
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Binary mode with truncate, so the bytes land exactly as given. A failed write or open aborts
    // the run.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "varnix fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
}

std::string resourceFile(const fs::path& relative) {
    const std::optional<std::string> bytes =
        readWholeFile(fs::path(VARNIX_SOURCE_RES_DIR) / relative);
    if (!bytes) {
        std::fprintf(stderr, "varnix fuzz: cannot read res/%s\n", relative.c_str());
        std::abort();
    }
    return *bytes;
}

fs::path modelRoot(std::string_view name, const fs::path& shipped,
                   std::initializer_list<std::string_view> files) {
    const fs::path made = freshFolder(name);
    // Each listed file is copied from the shipped model into <fresh folder>/Model/.
    for (const std::string_view file : files)
        writeFile(made / "Model" / file, resourceFile(shipped / file));
    return made;
}

Expected<ParameterImage> savedImage(std::int32_t devType, const fs::path& resourceRoot,
                                    const fs::path& modelFolder) {
    // Static: one backend and one device serve every call. The device is built from the backend,
    // so their declaration order matters.
    static NoDevices backend;
    static FindDev device(backend);
    const DeviceKind* kind = deviceKindOf(devType);
    VARNIX_FUZZ_CHECK(kind != nullptr);
    // savedImage returns a callable, which is invoked at once to build the image.
    return kind->savedImage(device, KindModel{resourceRoot, modelFolder, 0, {}})();
}

void checkDeviceAddresses(const ParameterImage& image) {
    // Every address in the image must fit in 16 bits, 0 to 0xFFFF.
    for (const auto& [address, value] : image)
        VARNIX_FUZZ_CHECK(address >= 0 && address <= 0xFFFF);
}

// Prints the file, line and failed property, flushes, and aborts so the fuzzer records a crash.
void failed(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
    std::fflush(stderr);
    std::abort();
}

void checkMouseReport(const std::filesystem::path& modelFolder, bool dpi, std::uint64_t wParam) {
    const std::filesystem::path file = MouseConfigFile::configPath(modelFolder);
    // The file's bytes as they were before any change, compared later if the file turns out
    // unreadable.
    const std::optional<std::string> before = readWholeFile(file);
    MacroStore macros(modelFolder.parent_path());
    MousePageModel mouse(macros);
    mouse.load(modelFolder, "Fuzz mouse");
    // If the device value is not taken, nothing is written and there is nothing to check.
    if (!(dpi ? mouse.storeDpiFromDevice(wParam) : mouse.storeProfileFromDevice(wParam)))
        return;
    const Outcome written = mouse.writeReports();
    // An unreadable file must be left byte-for-byte as it was, whatever writeReports returned.
    if (mouse.fileState() == MouseFileState::Unreadable) {
        VARNIX_FUZZ_CHECK(readWholeFile(file) == before);
        return;
    }
    if (!written)
        return;
    MouseConfigModel reloaded;
    // A file that was written must load again, and its JSON must match the model the page reports
    // as saved.
    VARNIX_FUZZ_CHECK(MouseConfigFile::load(file, reloaded));
    VARNIX_FUZZ_CHECK(MouseConfigFile::toJson(reloaded) ==
                      MouseConfigFile::toJson(mouse.savedModel()));
}

} // namespace varnix::fuzz
