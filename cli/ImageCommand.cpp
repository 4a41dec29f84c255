// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl image KIND: prints the parameter image a device kind's apply would write, built from
// the saved files of the catalogue row's model folder.
#include "cli/CommandRegistry.h"
#include "cli/DeviceCommandSupport.h"

#include <charconv>
#include <cstdio>

namespace varnix::cli {
namespace {

// The largest address --base accepts; it is both parseNumber's limit and the range quoted in the
// usage message, so the two cannot disagree.
constexpr int MaxBaseAddress = 0xFFFF;

// device stays -1 until parseDeviceKindOptions fills it; base stays empty unless --base was given,
// and runImage copies it unchanged into the model's baseAddress.
struct ImageOptions {
    int device = -1;
    std::optional<int> base;
};

// Reads decimal, or hex after a 0x or 0X prefix, and throws UsageError carrying `what` on anything
// else. For example, "0x1F" parses as base 16 from "1F" and gives 31. A bare "0x" is too short to
// count as hex, so it fails as decimal text. A sign gives a negative value and overflow sets an
// error, and both are refused, as is text left after the digits.
int parseNumber(const std::string& text, const std::string& what, int limit) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    int value = -1;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (first == last || error != std::errc() || end != last || value < 0 || value > limit)
        throw UsageError(what);
    return value;
}

// "--device INDEX", and for a keyboard "--base A" (the image is built at A without the device).
ImageOptions parseImageOptions(const CommandArguments& arguments, const std::string& command,
                               bool allowBase) {
    ImageOptions options;
    CommandArguments rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // --base is taken out only for a keyboard; for other kinds it stays in `rest` like any
        // other argument. If --base is given twice, the later value wins.
        if (arguments[i] != "--base" || !allowBase) {
            rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size())
            throw UsageError(command + ": --base needs a value");
        // The ++i consumes the value, so the loop resumes after it.
        options.base = parseNumber(arguments[++i],
                                   formatText("%s: --base takes an address 0..%d (or 0x0..0x%X)",
                                              command.c_str(), MaxBaseAddress, MaxBaseAddress),
                                   MaxBaseAddress);
    }
    options.device = parseDeviceKindOptions(rest, command, false).device;
    return options;
}

int runImage(CliContext& context, const CommandArguments& arguments) {
    if (arguments.empty())
        throw UsageError("image needs a device kind (" + deviceKindNames() + ")");
    const DeviceKind* kind = deviceKindNamed(arguments.front());
    if (!kind)
        throw UsageError("image: unknown device kind " + arguments.front() +
                         " (known: " + deviceKindNames() + ")");
    const std::string name(kind->name);
    const std::string command = "image " + name;
    // Being a keyboard decides two things: whether --base is accepted, and whether a connected
    // device is needed when it is absent.
    const bool keyboard = kind->devType == DevTypeKeyboard;
    const ImageOptions options = parseImageOptions(
        CommandArguments(arguments.begin() + 1, arguments.end()), command, keyboard);
    DeviceRecord& record = deviceRecordOf(context, options.device, kind->devType, command);
    KindModel model = kindModelOf(context, record);
    model.baseAddress = options.base;

    FindDev& catalogue = context.catalogue();
    // savedImage returns a callable, which is called at once. Without --base, a keyboard needs a
    // connected record with a write handle, and the pin is held while the image is built and
    // released when the lambda returns.
    Expected<ParameterImage> image = [&] {
        if (!keyboard || options.base)
            return kind->savedImage(catalogue, model)();
        // The keyboard image sits at the base address the device reports.
        if (!record.Connected || !record.WriteHandle)
            throw UsageError(command + ": device " + record.DevName +
                             " is not connected (give --base to build without it)");
        const PinnedWriteTarget pin(catalogue, record.WriteHandle);
        return kind->savedImage(catalogue, model)();
    }();
    // Both paths exit 1. An unreadable saved file is thrown so that main prints the kind and
    // device name, while any other failure prints its detail under the command name.
    if (!image) {
        // A saved file that does not read: nothing to print (exit 1, the file named).
        if (unreadableModel(image.outcome()))
            throw std::runtime_error(name + " " + record.DevName + ": " + image.outcome().detail);
        std::fprintf(stderr, "varnixctl: %s: %s\n", command.c_str(),
                     image.outcome().detail.c_str());
        return ExitFailure;
    }
    // toText is printed as it is; no newline is added here.
    std::fputs(image->toText().c_str(), stdout);
    return ExitOk;
}

const CommandRegistration registration{
    "image",
    {"mouse|keyboard|pad --device INDEX [--base A]",
     "print the parameter image of a device kind, one 'AAAA BB' line per entry (--base: the "
     "keyboard image at address A, without the device)",
     runImage}};

} // namespace
} // namespace varnix::cli
