// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestSupport.h"

#include "common/AtomicFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <minizip/zip.h>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace varnix::test {

// mkdtemp swaps the trailing XXXXXX for a unique suffix inside the string's own buffer and creates
// the folder, so path_ is set only after that call succeeds; on failure the constructor throws, so
// every constructed TempDir names a folder that mkdtemp created.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "varnix-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

// The error_code overload keeps the destructor from throwing: a folder already gone, or entries
// that cannot be removed, are passed over silently.
TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// Held by shared_ptr in both the capture and the sink lambda, so the sink's target stays valid for
// as long as any copy of the sink exists; the mutex orders appends against reads by console() and
// debug().
struct DiagnosticCapture::State {
    std::mutex mutex;
    std::string console;
    std::string debug;
};

// The replaced sink is kept but not called, so while the capture lives, text only lands in the two
// strings, chosen by channel.
DiagnosticCapture::DiagnosticCapture() : state_(std::make_shared<State>()) {
    previous_ =
        setDiagnosticSink([state = state_](DiagnosticChannel channel, const std::string& text) {
            std::lock_guard lock(state->mutex);
            (channel == DiagnosticChannel::Console ? state->console : state->debug) += text;
        });
}

// Reinstates the sink this capture replaced; captures destroyed in reverse order of creation bring
// back the original sink.
DiagnosticCapture::~DiagnosticCapture() {
    setDiagnosticSink(std::move(previous_));
}

// Returns a copy made under the lock, so later text does not change the caller's string.
std::string DiagnosticCapture::console() const {
    std::lock_guard lock(state_->mutex);
    return state_->console;
}

std::string DiagnosticCapture::debug() const {
    std::lock_guard lock(state_->mutex);
    return state_->debug;
}

// APPEND_STATUS_CREATE starts a new archive; each entry is opened, written and closed in turn, and
// the || chain stops at the first failing step, closes the archive and throws naming that entry.
void writeZip(const fs::path& archive, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create " + archive.string());
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK ||
            zipWriteInFileInZip(zip, entry.contents.data(),
                                static_cast<unsigned>(entry.contents.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            zipClose(zip, nullptr);
            throw std::runtime_error("cannot add " + entry.name + " to " + archive.string());
        }
    }
    zipClose(zip, nullptr);
}

CommandResult runShellCommand(const std::string& commandLine) {
    TempDir scratch;
    const fs::path err = scratch / "stderr.txt";
    CommandResult result;
    // Stdout comes through the pipe while stderr goes to a file in the scratch folder; in a line
    // of several commands the appended redirection binds only to the last one.
    FILE* pipe = ::popen((commandLine + " 2>'" + err.string() + "'").c_str(), "r");
    // If popen fails, the default result is returned: status -1 and empty outputs.
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    // Reads to end of file before pclose, so a command writing more than the pipe holds is not
    // blocked.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // Exit code 3 gives 3; a command ended by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, so the file is complete; a missing file gives an empty string, and
    // scratch removes it on return.
    result.err = readWholeFile(err).value_or("");
    return result;
}

// Creates missing parent folders, then truncates and writes the bytes unchanged; the stream is
// checked after the write, so an open or a write failure both throw.
void writeTextFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// Unlike runShellCommand, an unreadable file throws here instead of reading as empty.
std::string readTextFile(const fs::path& file) {
    auto bytes = readWholeFile(file);
    if (!bytes)
        throw std::runtime_error("cannot read " + file.string());
    return *bytes;
}

fs::path testDataDir() {
    return VARNIX_TEST_DATA_DIR;
}
fs::path sourceResDir() {
    return VARNIX_SOURCE_RES_DIR;
}

// The old value is copied because getenv's pointer may not survive the setenv below; name_ keeps
// only the pointer, so the name must outlive this object.
ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// A variable that existed, even with an empty value, is set back; one that did not is removed.
ScopedEnvironment::~ScopedEnvironment() {
    if (old_)
        setenv(name_, old_->c_str(), 1);
    else
        unsetenv(name_);
}

// For "macros.ini", both "macros.ini.1.bak" and "macros.ini.bak" match; a missing or unreadable
// folder ends the loop, returning what was found so far.
std::vector<fs::path> backupsOf(const fs::path& file) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(file.filename().string() + ".") &&
            it->path().extension() == ".bak")
            found.push_back(it->path());
    return found;
}

} // namespace varnix::test

namespace varnix {

// Each listed status returns after printing its name; a value outside the list, such as one cast
// from an int, falls out of the switch and prints as "Status(<number>)".
void PrintTo(Status status, std::ostream* out) {
    switch (status) {
    case Status::Done:
        *out << "Done";
        return;
    case Status::Created:
        *out << "Created";
        return;
    case Status::Missing:
        *out << "Missing";
        return;
    case Status::NoAccess:
        *out << "NoAccess";
        return;
    case Status::Unreadable:
        *out << "Unreadable";
        return;
    case Status::Held:
        *out << "Held";
        return;
    case Status::Invalid:
        *out << "Invalid";
        return;
    case Status::NoName:
        *out << "NoName";
        return;
    case Status::OtherModel:
        *out << "OtherModel";
        return;
    case Status::WriteFailed:
        *out << "WriteFailed";
        return;
    case Status::Refused:
        *out << "Refused";
        return;
    case Status::TooLarge:
        *out << "TooLarge";
        return;
    case Status::Abandoned:
        *out << "Abandoned";
        return;
    case Status::DeviceGone:
        *out << "DeviceGone";
        return;
    case Status::Failed:
        *out << "Failed";
        return;
    }
    *out << "Status(" << static_cast<int>(status) << ")";
}

namespace test {

::testing::AssertionResult isOk(const Outcome& outcome) {
    // A failure message reads "<status>: <detail>", e.g. "Missing: " followed by the outcome's
    // detail.
    if (outcome.ok())
        return ::testing::AssertionSuccess();
    std::ostringstream status;
    PrintTo(outcome.status, &status);
    return ::testing::AssertionFailure() << status.str() << ": " << outcome.detail;
}

} // namespace test
} // namespace varnix
