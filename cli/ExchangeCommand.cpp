// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl export, import and reset: a device kind's exchange file and factory configuration,
// through the kind's page model, with the checks and saves of the page's more menu.
#include "cli/ApplyShared.h"
#include "cli/CommandRegistry.h"
#include "cli/DeviceCommandSupport.h"
#include "cli/ExchangeFiles.h"
#include "cli/HeldFiles.h"
#include "cli/QuotedText.h"
#include "common/FileNames.h"
#include "keyboard/KeyboardFiles.h"
#include "keyboard/KeyboardPageModel.h"
#include "lighting/HomePageModel.h"
#include "lighting/PadLighting.h"
#include "lighting/PadPageModel.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MousePageModel.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace varnix::cli {

namespace fs = std::filesystem;

namespace {

// One kind's more-menu commands, each on the model folder's document of the workspace.
struct KindExchange {
    // The extension handed to exchangeTarget when FILE is completed.
    const char* extension;
    // The file the page's Export writes for a name the save dialog completed.
    fs::path (*exportFile)(const fs::path& completed);
    // These three pointers are filled by exchangeFor with the document wrappers for one page model
    // type.
    Outcome (*exportTo)(Workspace& workspace, const DeviceRecord& record, const fs::path& file);
    Outcome (*importFrom)(Workspace& workspace, const DeviceRecord& record, const fs::path& file);
    Outcome (*reset)(Workspace& workspace, const DeviceRecord& record);
    // The document's own file, held when it is there but does not read.
    HeldFile& (*held)(Workspace& workspace, const DeviceRecord& record);
};

// Keyboard and pad exports write to the completed name unchanged.
fs::path sameFile(const fs::path& completed) {
    return completed;
}

// The mouse model adds its extension to a name that does not end with it letter for letter.
fs::path mouseExportFile(const fs::path& completed) {
    // ends_with compares case-sensitively, so a name that ends with the extension in different
    // letter case gets the extension appended a second time.
    const std::string extension = mousefile::ExchangeExtension;
    if (completed.filename().string().ends_with(extension))
        return completed;
    fs::path file = completed;
    file += extension;
    return file;
}

// These three adapters give each workspace getter the signature that the Of template parameter
// expects.
MousePageModel* mouseOf(Workspace& workspace, const DeviceRecord& record, Outcome* loaded) {
    return workspace.mouseOf(record, loaded);
}
KeyboardPageModel* keyboardOf(Workspace& workspace, const DeviceRecord& record, Outcome* loaded) {
    return workspace.keyboardOf(record, loaded);
}
// A pad without its file shows its defaults; only a save writes them.
PadPageModel* padOf(Workspace& workspace, const DeviceRecord& record, Outcome* loaded) {
    // The pad getter is the only one that takes a third argument, and false is passed here.
    return workspace.padOf(record, loaded, false);
}

// The document of a row, read as its page reads it; what the read had to say goes to the debug
// channel, as the page shows it.
template <class Document, Document* (*Of)(Workspace&, const DeviceRecord&, Outcome*)>
Document& documentOf(Workspace& workspace, const DeviceRecord& record) {
    // Starts as done; any detail the getter writes into it is sent to the debug channel even when
    // a document comes back.
    Outcome loaded = Outcome::done();
    Document* document = Of(workspace, record, &loaded);
    if (!loaded.detail.empty())
        debugOutput(record.DevName + ": " + loaded.detail + "\n");
    // A null document means the row has no usable model folder, so the command stops with a usage
    // error naming the row.
    if (!document)
        throw UsageError(record.DevName + " names no usable model folder");
    return *document;
}

// Export, import and reset as the page's more menu does them.
template <class Document, Document* (*Of)(Workspace&, const DeviceRecord&, Outcome*)>
Outcome exportWith(Workspace& workspace, const DeviceRecord& record, const fs::path& file) {
    // Each wrapper resolves the document again through documentOf, so a row without a usable
    // folder throws before the operation runs.
    return documentOf<Document, Of>(workspace, record).exportTo(file);
}

// Import replaces the document's saved configuration with the file's; the returned Outcome carries
// the status that runImport switches on.
template <class Document, Document* (*Of)(Workspace&, const DeviceRecord&, Outcome*)>
Outcome importWith(Workspace& workspace, const DeviceRecord& record, const fs::path& file) {
    return documentOf<Document, Of>(workspace, record).importFrom(file);
}

// Reset's Outcome status is Missing when the model has no factory configuration, which runReset
// reports separately.
template <class Document, Document* (*Of)(Workspace&, const DeviceRecord&, Outcome*)>
Outcome resetWith(Workspace& workspace, const DeviceRecord& record) {
    return documentOf<Document, Of>(workspace, record).reset();
}

// Gives back the document's own held file, so callers can note whether it was held before an
// operation that may replace it.
template <class Document, Document* (*Of)(Workspace&, const DeviceRecord&, Outcome*)>
HeldFile& heldWith(Workspace& workspace, const DeviceRecord& record) {
    return documentOf<Document, Of>(workspace, record).heldFile();
}

// Instantiates the four wrappers for one document type and getter, and stores them with the kind's
// extension and export-name function.
template <class Document, Document* (*Of)(Workspace&, const DeviceRecord&, Outcome*)>
KindExchange exchangeFor(const char* extension, fs::path (*exportFile)(const fs::path&)) {
    return {extension,
            exportFile,
            exportWith<Document, Of>,
            importWith<Document, Of>,
            resetWith<Document, Of>,
            heldWith<Document, Of>};
}

// The three tables are function-local statics, built on the first call. Any other devType gives
// nullptr, which parseRequest reports as an unknown kind.
const KindExchange* exchangeOf(std::int32_t devType) {
    static const KindExchange mouse =
        exchangeFor<MousePageModel, mouseOf>(mousefile::ExchangeExtension, mouseExportFile);
    static const KindExchange keyboard =
        exchangeFor<KeyboardPageModel, keyboardOf>(kbfiles::ExchangeExtension, sameFile);
    static const KindExchange pad =
        exchangeFor<PadPageModel, padOf>(padfile::ExchangeExtension, sameFile);
    // The devType selects the table that every later step of export, import and reset goes
    // through.
    switch (devType) {
    case DevTypeMouse:
        return &mouse;
    case DevTypeKeyboard:
        return &keyboard;
    case DevTypePad:
        return &pad;
    default:
        return nullptr;
    }
}

// --- the command line ---

struct ExchangeRequest {
    // Set by parseRequest only to a kind that also has an exchange table.
    const DeviceKind* kind = nullptr;
    std::string command; // "export mouse"
    // Stays -1 until parseDeviceKindOptions returns the index.
    int device = -1;
    // Collects every non-option argument, so the count checks below can refuse extra files.
    std::vector<std::string> files;
    bool force = false; // export: replace an existing file
    bool apply = false; // reset: write the factory configuration to the device
};

// "KIND --device INDEX [FILE] [--force|--apply]", options in any order; "--" ends them.
ExchangeRequest parseRequest(const CommandArguments& arguments, const std::string& verb) {
    // A missing kind is refused before any lookup, and the message lists the known kinds.
    if (arguments.empty())
        throw UsageError(verb + " needs a device kind (" + deviceKindNames() + ")");
    ExchangeRequest request;
    request.kind = deviceKindNamed(arguments.front());
    // A name that deviceKindNamed knows is still refused when exchangeOf has no table for its
    // devType.
    if (!request.kind || !exchangeOf(request.kind->devType))
        throw UsageError(verb + ": unknown device kind " + arguments.front() +
                         " (known: " + deviceKindNames() + ")");
    request.command = verb + " " + std::string(request.kind->name);
    CommandArguments deviceOptions;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A bare "-", anything not starting with "-", or anything after "--" counts as a FILE. For
        // example, export mouse --device 0 -- --force gives files ["--force"].
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            request.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--device") {
            // --device and the value after it are set aside for parseDeviceKindOptions. A trailing
            // --device with no value is passed on alone.
            deviceOptions.push_back(argument);
            if (i + 1 < arguments.size())
                deviceOptions.push_back(arguments[++i]);
        } else if (argument == "--force" && verb == "export") {
            request.force = true;
        } else if (argument == "--apply" && verb == "reset") {
            request.apply = true;
        } else {
            throw UsageError(request.command + ": unknown argument " + argument);
        }
    }
    // The device index comes only from the options collected above, in whatever order they
    // appeared.
    request.device = parseDeviceKindOptions(deviceOptions, request.command, false).device;
    // Reset takes no FILE, while export and import need exactly one that is not empty.
    if (verb == "reset") {
        if (!request.files.empty())
            throw UsageError(request.command +
                             " takes no FILE: it restores the model's factory configuration");
    } else if (request.files.empty()) {
        throw UsageError(request.command + " needs a FILE");
    } else if (request.files.size() > 1) {
        throw UsageError(request.command + " takes one FILE, not " +
                         std::to_string(request.files.size()));
    } else if (request.files.front().empty()) {
        throw UsageError(request.command + ": FILE is empty");
    }
    return request;
}

struct Prepared {
    ExchangeRequest request;
    const KindExchange* exchange = nullptr;
    DeviceRecord* record = nullptr;
};

Prepared prepare(CliContext& context, const CommandArguments& arguments, const std::string& verb) {
    // The exchange lookup below cannot fail, because parseRequest already refused kinds without a
    // table.
    Prepared prepared{parseRequest(arguments, verb), nullptr, nullptr};
    const ExchangeRequest& request = prepared.request;
    prepared.exchange = exchangeOf(request.kind->devType);
    // The row is looked up with the kind's devType and the command text that later messages use.
    prepared.record =
        &deviceRecordOf(context, request.device, request.kind->devType, request.command);
    // Names the row's model folder, or refuses a row without one.
    modelFolderOf(context, *prepared.record);
    // A row that passes all the checks above is returned.
    return prepared;
}

// A file that did not read was replaced: where it was kept.
void tellBackup(bool wasHeld, const HeldFile& held) {
    // The backup line is printed only when the file was held before the operation and the held
    // file reports a backup path.
    if (wasHeld && !held.lastBackup().empty())
        std::fprintf(stderr, "varnixctl: the file that did not read was kept as %s\n",
                     held.lastBackup().string().c_str());
}

// Prints the command, the reason and the outcome's detail as one line on stderr, and returns
// ExitFailure so that callers can return it directly.
int failed(const std::string& command, const std::string& reason, const Outcome& outcome) {
    std::fprintf(stderr, "varnixctl: %s: %s: %s\n", command.c_str(), reason.c_str(),
                 oneLine(outcome.detail).c_str());
    return ExitFailure;
}

int runExport(CliContext& context, const CommandArguments& arguments) {
    const Prepared prepared = prepare(context, arguments, "export");
    const ExchangeRequest& request = prepared.request;
    // FILE is first completed by exchangeTarget with the kind's extension; only the mouse's
    // exportFile then appends the extension again when the name lacks it.
    const fs::path file = prepared.exchange->exportFile(
        exchangeTarget(request.command, request.files.front(), prepared.exchange->extension));
    // The held-file check runs with the row's reset command, before any file is written.
    refuseHeldFile(prepared.exchange->held(context.workspace(), *prepared.record),
                   resetCommandFor(std::string(request.kind->name), request.device));
    // Whether an existing file may be replaced is decided by mayWriteExport with the --force flag.
    // When it returns false, the command fails without exporting.
    if (!mayWriteExport(request.command, file, request.force))
        return ExitFailure;
    const Outcome exported =
        prepared.exchange->exportTo(context.workspace(), *prepared.record, file);
    if (!exported) {
        // The failure status picks the reason: Missing means nothing is saved, Invalid means the
        // saved file does not read, and any other status is a plain write failure.
        switch (exported.status) {
        case Status::Missing:
            return failed(request.command, "nothing saved to export", exported);
        case Status::Invalid:
            return failed(request.command, "the saved configuration does not read", exported);
        default:
            return failed(request.command, "not written", exported);
        }
    }
    // Prints the path actually written, which can differ from FILE by the added extension.
    std::printf("%s\n", file.string().c_str());
    return ExitOk;
}

int runImport(CliContext& context, const CommandArguments& arguments) {
    const Prepared prepared = prepare(context, arguments, "import");
    const ExchangeRequest& request = prepared.request;
    const std::string& file = request.files.front();
    // The window's open dialog picks files only; a folder would read as an empty file.
    std::error_code error;
    const bool folder = fs::is_directory(file, error);
    HeldFile& held = prepared.exchange->held(context.workspace(), *prepared.record);
    // Captured before the import, which may replace the held file, so the backup note depends on
    // the state before the import.
    const bool wasHeld = held.held();
    // A folder is turned into a Missing failure without calling importFrom, which is why the
    // Missing message can add ", a folder".
    const Outcome imported =
        folder ? Outcome::failure(Status::Missing, file + " is a folder")
               : prepared.exchange->importFrom(context.workspace(), *prepared.record, file);
    if (imported) {
        tellBackup(wasHeld, held);
        return ExitOk;
    }
    // Each refusal status gets its own reason; OtherModel names this row's model for comparison.
    switch (imported.status) {
    case Status::Missing:
        std::fprintf(stderr, "varnixctl: %s: cannot read %s%s\n", request.command.c_str(),
                     oneLine(file).c_str(), folder ? ", a folder" : "");
        return ExitFailure;
    case Status::NoName:
        return failed(request.command, "refused, the file names no model", imported);
    case Status::OtherModel:
        return failed(request.command,
                      "refused, another model's file (this is " + prepared.record->DevName + ")",
                      imported);
    case Status::Invalid:
        return failed(request.command, "refused, not a readable configuration", imported);
    default:
        return failed(request.command, "not imported", imported);
    }
}

// "reset macros" and "reset shared": the macro file and the shared lighting's file.
int resetFileOfAll(CliContext& context, const CommandArguments& arguments) {
    // runReset calls this only when the first argument is macros or shared, so front() is one of
    // those two words.
    const std::string command = "reset " + arguments.front();
    if (arguments.size() > 1)
        throw UsageError(command + " takes no arguments");
    Workspace& workspace = context.workspace();
    if (arguments.front() == "macros") {
        MacroStore& store = workspace.macros();
        // The macros are loaded first so that the held state read next reflects the file as it is
        // now.
        workspace.macroLoad();
        const bool wasHeld = store.held.held();
        const Outcome reset = store.ResetMacros();
        if (!reset)
            return failed(command, "failed", reset);
        tellBackup(wasHeld, store.held);
        return ExitOk;
    }
    // The steps run in this order: set the held file aside, load the factory effect with cancel,
    // then save. A failed set-aside stops the reset before anything else changes.
    HomePageModel& shared = workspace.sharedLighting();
    const bool wasHeld = shared.heldFile().held();
    if (const Outcome aside = shared.heldFile().setAside(); !aside)
        return failed(command, "the file could not be kept as a backup", aside);
    if (const Outcome factory = shared.cancel(); !factory)
        return failed(command, "no factory effect", factory);
    if (const Outcome saved = shared.save(); !saved)
        return failed(command, "not written", saved);
    tellBackup(wasHeld, shared.heldFile());
    return ExitOk;
}

int runReset(CliContext& context, const CommandArguments& arguments) {
    // macros and shared are tested before parseRequest, because they are not device kinds and
    // would otherwise be refused as unknown.
    if (!arguments.empty() && (arguments.front() == "macros" || arguments.front() == "shared"))
        return resetFileOfAll(context, arguments);
    Prepared prepared = prepare(context, arguments, "reset");
    const ExchangeRequest& request = prepared.request;
    HeldFile& held = prepared.exchange->held(context.workspace(), *prepared.record);
    const bool wasHeld = held.held();
    const Outcome reset = prepared.exchange->reset(context.workspace(), *prepared.record);
    if (!reset)
        return failed(request.command,
                      reset.status == Status::Missing ? "no factory configuration" : "failed",
                      reset);
    tellBackup(wasHeld, held);
    // Without --apply, reset only saves the factory configuration and leaves the device as it is.
    if (!request.apply)
        return ExitOk;
    // The just-saved factory configuration is written to the device, and the exit code of that
    // write becomes the command's exit code.
    return applySavedConfiguration(context, *request.kind, *prepared.record, false);
}

// Export, import and reset are registered as three separate commands.
const CommandRegistration exportRegistration{
    "export",
    {"mouse|keyboard|pad --device INDEX FILE [--force]",
     "write the saved configuration with the model's name to an exchange file (the extension "
     "added as the window adds it; the file written is printed); --force replaces an existing "
     "file",
     runExport}};

const CommandRegistration importRegistration{
    "import",
    {"mouse|keyboard|pad --device INDEX FILE",
     "replace the saved configuration with an exchange file of the same model; another "
     "model's file, one without a model name or one that does not read changes nothing",
     runImport}};

const CommandRegistration resetRegistration{
    "reset",
    {"mouse|keyboard|pad --device INDEX [--apply] | macros | shared",
     "save the model's factory configuration as the window's Reset does; --apply then writes "
     "it to the device. 'macros' and 'shared' put the factory macro file and shared lighting "
     "in place. A saved file that does not read is kept first as a dated backup beside it",
     runReset}};

} // namespace
} // namespace varnix::cli
