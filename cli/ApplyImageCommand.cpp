// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl apply-image: writes a parameter image from a text file through the write-out.
#include "cli/CommandRegistry.h"
#include "cli/DeviceCommandSupport.h"
#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "device/ApplyRunner.h"
#include "device/ImageWriteOut.h"
#include "device/SimulatedBackend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace varnix::cli {
namespace {

// Addresses are 16 bits; the stop position may name the first address after the last one.
constexpr int MaxAddress = 0xFFFF;
// One past the last 16-bit address, 0x10000, so "--stop 0x10000" is accepted and "--stop 0x10001"
// is refused.
constexpr int MaxStop = MaxAddress + 1;

// A device of -1, a block of 0 and an empty file stand for "not given"; parseOptions refuses each
// of them after reading every argument, so the options may come in any order.
struct ApplyImageOptions {
    int device = -1;
    int block = 0;
    // Left empty, the stop position becomes the image's own end address in runApplyImage.
    std::optional<int> stop;
    bool trace = false;
    std::string file;
};

// The whole text must be a number: "12a" stops at 'a', so end differs from last and the result is
// empty. For this unsigned type from_chars takes no sign, so "-3" is refused too.
std::optional<unsigned long> parseNumber(const std::string& text, int base) {
    unsigned long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, base);
    if (text.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// Decimal, or hexadecimal after 0x.
std::optional<unsigned long> parseDecimalOrHex(const std::string& text) {
    // The size check sends a bare "0x" to the decimal parse, which reads the 0, stops at 'x' and
    // fails; "0x10" gives 16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseNumber(text.substr(2), 16);
    return parseNumber(text, 10);
}

ApplyImageOptions parseOptions(const CommandArguments& arguments) {
    ApplyImageOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Each call consumes the next argument by moving i past it, so the loop does not read the
        // value again as an option; an option at the end of the list throws instead.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--device") {
            const auto index = parseNumber(value(), 10);
            // The upper bound keeps the cast to int below in range.
            if (!index || *index > 1000000)
                throw UsageError("--device takes a catalogue index");
            options.device = static_cast<int>(*index);
        } else if (argument == "--block") {
            const std::string& size = value();
            if (size != "8" && size != "32")
                throw UsageError("--block takes 8 or 32");
            options.block = size == "8" ? SmallBlockSize : LargeBlockSize;
        } else if (argument == "--stop") {
            const auto stop = parseDecimalOrHex(value());
            if (!stop || *stop > static_cast<unsigned long>(MaxStop))
                throw UsageError(
                    formatText("--stop takes a number from 0 to %d (or 0x%X)", MaxStop, MaxStop));
            options.stop = static_cast<int>(*stop);
        } else if (argument == "--trace") {
            options.trace = true;
        } else if (argument.starts_with("-") && argument != "-") {
            throw UsageError("unknown apply-image option " + argument);
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            throw UsageError("apply-image takes one image file");
        }
    }
    if (options.device < 0)
        throw UsageError("apply-image needs --device INDEX");
    if (options.block == 0)
        throw UsageError("apply-image needs --block 8 or --block 32");
    if (options.file.empty())
        throw UsageError("apply-image needs an image file");
    return options;
}

int runApplyImage(CliContext& context, const CommandArguments& arguments) {
    const ApplyImageOptions options = parseOptions(arguments);
    const std::optional<std::string> text = readWholeFile(options.file);
    if (!text)
        throw UsageError("cannot read image file " + options.file);
    const Expected<ParameterImage> parsed = ParameterImage::fromText(*text);
    if (!parsed)
        throw UsageError(options.file + ": " + parsed.outcome().detail);
    const ParameterImage& image = *parsed;
    // For example, with no --stop given, the image's endAddress() is used as the stop position.
    const int stop = options.stop.value_or(image.endAddress());

    FindDev& catalogue = context.catalogue();
    // The index could not be checked while parsing, because the catalogue is loaded and its
    // devices opened only by this call.
    if (static_cast<std::size_t>(options.device) >= catalogue.DeviceList.size())
        throw UsageError(formatText("no device with index %d (the catalogue has %zu rows)",
                                    options.device, catalogue.DeviceList.size()));
    DeviceRecord& record = catalogue.DeviceList[static_cast<std::size_t>(options.device)];
    if (!record.Connected || !record.WriteHandle) {
        std::fprintf(stderr, "varnixctl: device %d (%s) is not connected\n", options.device,
                     record.DevName.c_str());
        return ExitFailure;
    }

    // With --trace the recorder puts its tracing handle into the record. It is built before target
    // is copied, so the write-out goes through the tracer, and the record's own handle comes back
    // when the recorder is destroyed at the end of the function.
    std::optional<FrameRecorder> recorder;
    if (options.trace)
        recorder.emplace(context, record);
    const HidHandlePtr target = record.WriteHandle;
    // runApplyJob waits for the worker to finish, so the lambda's references to the locals stay
    // valid for the whole write.
    const ApplyResult result = runApplyJob("apply-image", [&](const ProgressCallback& progress) {
        // The pin lives for the whole write-out and is released when the job returns.
        const PinnedWriteTarget pin(catalogue, target);
        return ImageWriteOut(catalogue, options.block, stop).run(image, progress);
    });

    // The trace is printed before the result is checked, so the reports sent before a failure are
    // still shown.
    if (recorder)
        recorder->print();
    if (!result.completed()) {
        std::fprintf(stderr, "varnixctl: apply failed: %s\n", result.detail.c_str());
        return ExitFailure;
    }
    return ExitOk;
}

const CommandRegistration registration{
    "apply-image",
    {"--device INDEX --block 8|32 [--stop E] [--trace] FILE",
     "write an image of 'ADDR BYTE' hex lines to a device and activate it; --trace prints every "
     "feature report sent",
     runApplyImage}};

} // namespace
} // namespace varnix::cli
