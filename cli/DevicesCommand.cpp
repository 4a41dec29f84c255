// SPDX-License-Identifier: GPL-3.0-or-later
// varnixctl devices: one line per catalogue row.
#include "cli/CommandRegistry.h"
#include "device/ApplyJournal.h"

#include <cstdio>

namespace varnix::cli {
namespace {

// Prints one line per catalogue row, numbered from 0 in catalogue order, and ends with the journal
// state name after the connection flag only when noteOf returns a note for the row.
int runDevices(CliContext& context, const CommandArguments& arguments) {
    if (!arguments.empty())
        throw UsageError("devices takes no arguments");
    const FindDev& catalogue = context.catalogue();
    // The journal's notes are read once, before the loop, and each row is then looked up in that
    // same list.
    const std::vector<JournalNote> notes = ApplyJournal(context.folders().journalFolder()).notes();
    for (std::size_t i = 0; i < catalogue.DeviceList.size(); ++i) {
        const DeviceRecord& record = catalogue.DeviceList[i];
        const std::optional<JournalNote> note = noteOf(notes, record, catalogue.DeviceList);
        // The PID is masked to its low 16 bits so %04X prints at most four hex digits; for
        // example, Pid 0x1A2B prints as 1A2B. A row without a note gets two empty strings, so its
        // line ends right after the connection flag with no trailing space.
        std::printf("%zu %s %04X \"%s\" %s %d%s%s\n", i, record.DevTypeString.c_str(),
                    static_cast<unsigned>(record.Pid) & 0xFFFF, record.DevName.c_str(),
                    record.DevFolder.c_str(), record.Connected ? 1 : 0, note ? " " : "",
                    note ? writeStateName(note->state) : "");
    }
    return ExitOk;
}

const CommandRegistration registration{
    "devices",
    {"",
     "list the catalogue rows: INDEX TYPE PID NAME FOLDER CONNECTED, then \"writing\" "
     "after a row being written now, or \"interrupted\" after a row whose last write "
     "did not finish",
     runDevices}};

} // namespace
} // namespace varnix::cli
