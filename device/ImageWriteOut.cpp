// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ImageWriteOut.h"

#include "common/Diagnostics.h"

#include <algorithm>
#include <stdexcept>

namespace varnix {

namespace {

constexpr int FullPercent = 100;

// The share written so far; 100 only once the write-out has ended well.
int percentOf(std::int64_t written, std::int64_t total) {
    // written * 100 / total, capped at 99: 50 of 200 bytes gives 25 and 200 of 200 gives 99, so
    // only run's final report reaches 100.
    return static_cast<int>(std::min<std::int64_t>(written * FullPercent / total, FullPercent - 1));
}

void report(const ProgressCallback& progress, int percent) {
    if (progress)
        progress(percent);
}

} // namespace

// Block sizes outside 1..frame::MaxBlockLength are refused here, so the runs that run plans never
// exceed what one frame carries.
ImageWriteOut::ImageWriteOut(FindDev& device, int blockSize, int stop)
    : device_(device), blockSize_(blockSize), stop_(stop) {
    if (blockSize < 1 || blockSize > frame::MaxBlockLength)
        throw std::invalid_argument(
            formatText("block size %d is not between 1 and %d", blockSize, frame::MaxBlockLength));
}

// Groups consecutive present addresses into runs; each starts at a present address below stop and
// ends at a gap, at a multiple of blockSize, or after blockSize bytes. Example with blockSize 4
// and entries at 2, 3, 4, 5 and 9: runs 2..3, 4..5 and 9.
std::vector<ImageRun> ImageWriteOut::planRuns(const ParameterImage& image, int blockSize,
                                              int stop) {
    std::vector<ImageRun> runs;
    // Absent addresses cost nothing, so the scan jumps from one present address to the next.
    auto entry = image.entries().lower_bound(0);
    const auto end = image.entries().end();
    while (entry != end && entry->first < stop) {
        ImageRun run{entry->first, {}};
        int next = run.address;
        do {
            run.bytes.push_back(entry->second);
            ++entry;
            ++next;
        } while (entry != end && entry->first == next && next % blockSize != 0 &&
                 static_cast<int>(run.bytes.size()) < blockSize);
        runs.push_back(std::move(run));
    }
    return runs;
}

ApplyResult ImageWriteOut::stopped(int bytesWritten, int total) const {
    ApplyResult result = ApplyResult::failed(
        Status::DeviceGone,
        formatText("the device was removed during the apply (%d of %d bytes written)", bytesWritten,
                   total),
        bytesWritten);
    result.refusedFrames = device_.refusedFrames();
    return result;
}

ApplyResult ImageWriteOut::run(const ParameterImage& image, const ProgressCallback& progress,
                               const std::function<void()>& completion) {
    device_.resetSendStatus();
    const std::vector<ImageRun> runs = planRuns(image, blockSize_, stop_);
    // The image size but at least 1, so an empty image does not divide by zero in percentOf.
    const auto total = static_cast<std::int64_t>(std::max<std::size_t>(image.size(), 1));
    std::int64_t written = 0;
    for (const ImageRun& run : runs) {
        // The target is checked after each run's frames; on removal the count leaves out that run,
        // since written grows only after the check.
        device_.WriteBlock(run.address, run.bytes);
        if (device_.targetVanished())
            return stopped(static_cast<int>(written), static_cast<int>(image.size()));
        written += static_cast<std::int64_t>(run.bytes.size());
        report(progress, percentOf(written, total));
    }
    // Activation and the completion step each get their own removal check, so a device lost there
    // still yields DeviceGone instead of success.
    device_.ActivateSettings();
    if (device_.targetVanished())
        return stopped(static_cast<int>(written), static_cast<int>(image.size()));
    if (completion) {
        completion();
        if (device_.targetVanished())
            return stopped(static_cast<int>(written), static_cast<int>(image.size()));
    }
    // Refused frames are looked at only after activation and completion have run; in that case
    // progress stays below 100.
    const int refused = device_.refusedFrames();
    if (refused > 0) {
        // Refused frames are lost: the device holds a mix of old and new settings.
        ApplyResult result = ApplyResult::failed(
            Status::Failed,
            formatText("the device refused %d frames; it may hold a mix of old and new settings",
                       refused),
            static_cast<int>(written));
        result.refusedFrames = refused;
        return result;
    }
    report(progress, FullPercent);
    ApplyResult result;
    result.bytesWritten = static_cast<int>(written);
    return result;
}

} // namespace varnix
