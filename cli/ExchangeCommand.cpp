// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl export, import and reset: a device kind's exchange file and factory configuration,
// through the kind's page model, with the checks and saves of the page's more menu.
#include "cli/ApplyShared.h"
#include "cli/CommandRegistry.h"
#include "cli/DeviceCommandSupport.h"
#include "cli/ExchangeFiles.h"
#include "cli/QuotedText.h"
#include "common/FileNames.h"
#include "keyboard/KeyboardFiles.h"
#include "keyboard/KeyboardPageModel.h"
#include "lighting/PadLighting.h"
#include "lighting/PadPageModel.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfigFile.h"
#include "mouse/MousePageModel.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace varnix::cli {

namespace fs = std::filesystem;

namespace {

// Where a kind's page model finds its device: the catalogue row's model folder, and its name,
// which the exchange files carry.
struct ModelPlace {
    fs::path resourceRoot;
    fs::path modelFolder;
    std::string modelName;
};

// One kind's more-menu commands, each on the kind's page model loaded as its page loads it.
struct KindExchange {
    const char* extension;
    // The file the page's Export writes for a name the save dialog completed.
    fs::path (*exportFile)(const fs::path& completed);
    Outcome (*exportTo)(const ModelPlace& place, const fs::path& file);
    Outcome (*importFrom)(const ModelPlace& place, const fs::path& file);
    Outcome (*reset)(const ModelPlace& place);
};

void traceLoad(const char* kind, const Outcome& loaded) {
    if (!loaded.detail.empty())
        debugOutput(std::string(kind) + ": " + loaded.detail + "\n");
}

fs::path sameFile(const fs::path& completed) {
    return completed;
}

// --- mouse ---

// The mouse page's model with the built-in function texts and the macro store's groups.
struct LoadedMouse {
    explicit LoadedMouse(const ModelPlace& place) : store(place.resourceRoot) {
        traceLoad("mouse", model.loadFunctionTable(place.resourceRoot));
        const Outcome read = store.LoadMacroFile();
        storeRead = read.ok();
        traceLoad("mouse", read);
        traceLoad("mouse", model.load(place.modelFolder, place.modelName, store.groups));
    }
    MacroStore store;
    bool storeRead = false;
    MousePageModel model;
};

// The mouse model adds its extension to a name that does not end with it letter for letter.
fs::path mouseExportFile(const fs::path& completed) {
    const std::string extension = mousefile::ExchangeExtension;
    if (completed.filename().string().ends_with(extension))
        return completed;
    fs::path file = completed;
    file += extension;
    return file;
}

// Export, import and reset as the page's more menu does them, on a freshly loaded page model.
template <class Loaded> Outcome exportWith(const ModelPlace& place, const fs::path& file) {
    return Loaded(place).model.exportTo(file);
}

template <class Loaded> Outcome importWith(const ModelPlace& place, const fs::path& file) {
    return Loaded(place).model.importFrom(file);
}

template <class Loaded> Outcome resetWith(const ModelPlace& place) {
    return Loaded(place).model.reset();
}

Outcome resetMouse(const ModelPlace& place) {
    LoadedMouse mouse(place);
    const Outcome reset = mouse.model.reset();
    if (!reset)
        return reset;
    // The macro file keeps which keys of this mouse play which macro: the reset took the
    // mouse's macro keys away, so their records go as well.
    if (!mouse.storeRead || mouse.store.groups.empty() ||
        !MousePageModel::mergeMacroUsage(mouse.store.groups, mouse.model.macros(), place.modelName))
        return reset;
    mouse.store.RebuildDocument();
    if (const Outcome saved = mouse.store.SaveMacroFile(); !saved)
        return Outcome::failure(saved.status, "the mouse was reset, but the macro file keeps its "
                                              "old key records: " +
                                                  saved.detail);
    return reset;
}

// --- keyboard ---

struct LoadedKeyboard {
    explicit LoadedKeyboard(const ModelPlace& place) {
        traceLoad("keyboard", model.load(place.modelFolder, place.modelName, place.resourceRoot));
    }
    KeyboardPageModel model;
};


// --- pad ---

struct LoadedPad {
    explicit LoadedPad(const ModelPlace& place) {
        traceLoad("pad", model.load(place.modelFolder, place.modelName));
    }
    PadPageModel model;
};

const KindExchange* exchangeOf(std::int32_t devType) {
    static const KindExchange mouse{mousefile::ExchangeExtension, mouseExportFile,
                                    exportWith<LoadedMouse>, importWith<LoadedMouse>, resetMouse};
    static const KindExchange keyboard{kbfiles::ExchangeExtension, sameFile,
                                       exportWith<LoadedKeyboard>, importWith<LoadedKeyboard>,
                                       resetWith<LoadedKeyboard>};
    static const KindExchange pad{padfile::ExchangeExtension, sameFile, exportWith<LoadedPad>,
                                  importWith<LoadedPad>, resetWith<LoadedPad>};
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
    const DeviceKind* kind = nullptr;
    std::string command; // "export mouse"
    int device = -1;
    std::vector<std::string> files;
    bool force = false; // export: replace an existing file
    bool apply = false; // reset: write the factory configuration to the device
};

// "KIND --device INDEX [FILE] [--force|--apply]", options in any order; "--" ends them.
ExchangeRequest parseRequest(const CommandArguments& arguments, const std::string& verb) {
    if (arguments.empty())
        throw UsageError(verb + " needs a device kind (" + deviceKindNames() + ")");
    ExchangeRequest request;
    request.kind = deviceKindNamed(arguments.front());
    if (!request.kind || !exchangeOf(request.kind->devType))
        throw UsageError(verb + ": unknown device kind " + arguments.front() +
                         " (known: " + deviceKindNames() + ")");
    request.command = verb + " " + std::string(request.kind->name);
    CommandArguments deviceOptions;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            request.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--device") {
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
    request.device = parseDeviceKindOptions(deviceOptions, request.command, false).device;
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
    ModelPlace place;
};

Prepared prepare(CliContext& context, const CommandArguments& arguments, const std::string& verb) {
    Prepared prepared{parseRequest(arguments, verb), nullptr, nullptr, {}};
    const ExchangeRequest& request = prepared.request;
    prepared.exchange = exchangeOf(request.kind->devType);
    prepared.record =
        &deviceRecordOf(context, request.device, request.kind->devType, request.command);
    prepared.place = {context.resolvedResourceRoot(), modelFolderOf(context, *prepared.record),
                      prepared.record->DevName};
    return prepared;
}

int failed(const std::string& command, const std::string& reason, const Outcome& outcome) {
    std::fprintf(stderr, "varnixctl: %s: %s: %s\n", command.c_str(), reason.c_str(),
                 oneLine(outcome.detail).c_str());
    return ExitFailure;
}

int runExport(CliContext& context, const CommandArguments& arguments) {
    const Prepared prepared = prepare(context, arguments, "export");
    const ExchangeRequest& request = prepared.request;
    const fs::path file = prepared.exchange->exportFile(
        exchangeTarget(request.command, request.files.front(), prepared.exchange->extension));
    if (!mayWriteExport(request.command, file, request.force))
        return ExitFailure;
    const Outcome exported = prepared.exchange->exportTo(prepared.place, file);
    if (!exported) {
        switch (exported.status) {
        case Status::Missing:
            return failed(request.command, "nothing saved to export", exported);
        case Status::Invalid:
            return failed(request.command, "the saved configuration does not read", exported);
        default:
            return failed(request.command, "not written", exported);
        }
    }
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
    const Outcome imported = folder ? Outcome::failure(Status::Missing, file + " is a folder")
                                    : prepared.exchange->importFrom(prepared.place, file);
    if (imported)
        return ExitOk;
    switch (imported.status) {
    case Status::Missing:
        std::fprintf(stderr, "varnixctl: %s: cannot read %s%s\n", request.command.c_str(),
                     oneLine(file).c_str(), folder ? ", a folder" : "");
        return ExitFailure;
    case Status::NoName:
        return failed(request.command, "refused, the file names no model", imported);
    case Status::OtherModel:
        return failed(request.command,
                      "refused, another model's file (this is " + prepared.place.modelName + ")",
                      imported);
    case Status::Invalid:
        return failed(request.command, "refused, not a readable configuration", imported);
    default:
        return failed(request.command, "not imported", imported);
    }
}

int runReset(CliContext& context, const CommandArguments& arguments) {
    Prepared prepared = prepare(context, arguments, "reset");
    const ExchangeRequest& request = prepared.request;
    const Outcome reset = prepared.exchange->reset(prepared.place);
    if (!reset)
        return failed(request.command,
                      reset.status == Status::Missing ? "no factory configuration" : "failed",
                      reset);
    if (!request.apply)
        return ExitOk;
    return applySavedConfiguration(context, *request.kind, *prepared.record, false);
}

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
    {"mouse|keyboard|pad --device INDEX [--apply]",
     "save the model's factory configuration as the window's Reset does; --apply then writes "
     "it to the device",
     runReset}};

} // namespace
} // namespace varnix::cli
