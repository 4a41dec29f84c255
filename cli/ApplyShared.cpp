// SPDX-License-Identifier: GPL-3.0-or-later
// The applies of varnixctl: a kind's saved configuration to its device, and the saved shared
// lighting to every connected device (or to one).
#include "cli/ApplyShared.h"

#include "cli/DeviceCommandSupport.h"
#include "kinds/SharedLightingWriter.h"
#include "lighting/SharedLighting.h"

#include <cstdio>

namespace varnix::cli {
namespace {

// With no device the shared lighting goes to every connected row of the catalogue.
struct SharedOptions {
    std::optional<int> device;
    bool trace = false;
};

// "--trace" is taken out wherever it stands. Any other argument goes through
// parseDeviceKindOptions with tracing disallowed, so the rest must be exactly "--device INDEX";
// anything else throws a UsageError.
SharedOptions parseSharedOptions(const CommandArguments& arguments) {
    SharedOptions options;
    CommandArguments rest;
    for (const std::string& argument : arguments) {
        if (argument == "--trace")
            options.trace = true;
        else
            rest.push_back(argument);
    }
    if (!rest.empty())
        options.device = parseDeviceKindOptions(rest, "apply shared", false).device;
    return options;
}

} // namespace

int applySavedConfiguration(CliContext& context, const DeviceKind& kind, DeviceRecord& record,
                            bool trace) {
    const std::string name(kind.name);
    // The connection is checked first, so an unconnected device fails with exit status 1 before
    // the model folder is looked up or an image is built.
    if (reportUnconnected("apply " + name, record))
        return ExitFailure;
    const KindModel model = kindModelOf(context, record);
    FindDev& catalogue = context.catalogue();
    const std::unique_ptr<ApplyWriter> writer =
        kind.writer(catalogue, kind.savedImage(catalogue, model), model);
    // The recorder is always built, which swaps the tracing handle in, but it is printed only with
    // --trace; its destructor restores the write handle when the function returns or throws.
    FrameRecorder recorder(context, record);
    const ApplyResult result = runWriterOn(record, *writer);
    if (trace)
        recorder.print();
    // A saved file that does not read refuses the image: nothing was written.
    if (unreadableModel(result))
        throw std::runtime_error(name + " " + record.DevName + ": " + result.detail);
    return applyExitStatus(name + " " + record.DevName, result);
}

int runApplyShared(CliContext& context, const CommandArguments& arguments) {
    const SharedOptions options = parseSharedOptions(arguments);
    const std::filesystem::path root = context.resolvedResourceRoot();
    SharedLighting lighting;
    const std::filesystem::path file = root / sharedfile::ConfigFile;
    // problemOf tells a file that is there but does not read apart from a missing one; only the
    // missing case goes on to the reset file.
    Outcome loaded = SharedLighting::load(file, lighting);
    // Only a missing file stands for the factory effect; one that does not read stops here.
    if (const std::optional<FileProblem> problem = problemOf(file, loaded))
        throw UnreadableFileError(*problem, "varnixctl reset shared");
    if (!loaded)
        loaded = SharedLighting::load(root / sharedfile::ResetFile, lighting);
    if (!loaded)
        throw std::runtime_error("shared lighting: " + loaded.detail);

    FindDev& catalogue = context.catalogue();
    // A devType of 0 accepts any type, so this only checks that the index names a catalogue row.
    if (options.device)
        deviceRecordOf(context, *options.device, 0, "apply shared");
    // With --device only that row stays connected for the write.
    std::vector<std::int32_t> connected;
    // Every row's Connected flag is saved before any is cleared, and the loop after the write puts
    // all of them back.
    for (std::size_t i = 0; i < catalogue.DeviceList.size(); ++i) {
        connected.push_back(catalogue.DeviceList[i].Connected);
        if (options.device && static_cast<int>(i) != *options.device)
            catalogue.DeviceList[i].Connected = 0;
    }

    // The start observer builds one recorder per device and the finish observer resets it, so only
    // one row's write handle is swapped at a time.
    std::unique_ptr<FrameRecorder> recorder;
    int status = ExitOk;
    int written = 0;
    SharedLightingWriter writer(catalogue, root);
    writer.setObservers(
        [&](std::size_t index, const DeviceRecord&) {
            recorder = std::make_unique<FrameRecorder>(context, catalogue.DeviceList[index]);
        },
        [&](std::size_t index, const DeviceRecord& record, const ApplyResult& result) {
            // The count covers every device the writer finished with, failed or not; a failure
            // sets status 1 but the other devices are still written.
            ++written;
            if (options.trace) {
                std::printf("DEVICE %zu\n", index);
                std::fflush(stdout);
                recorder->print();
            }
            recorder.reset();
            if (applyExitStatus(record.DevTypeString + " " + record.DevName, result) != ExitOk)
                status = ExitFailure;
        });
    writer.writeToDevices(lighting);
    for (std::size_t i = 0; i < connected.size(); ++i)
        catalogue.DeviceList[i].Connected = connected[i];
    // If no device was reached, for example when every row is disconnected, the command fails.
    if (written == 0) {
        std::fprintf(stderr, "varnixctl: apply shared: no connected device\n");
        status = ExitFailure;
    }
    // This is only a note on stderr and does not change the exit status.
    if (const std::optional<std::int64_t> interval = lighting.repeatIntervalMs())
        std::fprintf(stderr, "varnixctl: the program repeats this effect every %lld ms\n",
                     static_cast<long long>(*interval));
    return status;
}

} // namespace varnix::cli
