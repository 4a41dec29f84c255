// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Settings.h"

#include "app/LanguageTable.h"
#include "common/Diagnostics.h"
#include "common/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

namespace varnix {

namespace {

// True when nothing at all is at `file`: the user has never had settings written.
bool nothingAt(const std::filesystem::path& file) {
    // lstat also counts a dangling symlink as something present. Only ENOENT or ENOTDIR mean
    // nothing is there, so an error such as a permission failure does not trigger the desktop
    // language.
    struct stat info {};
    return ::lstat(file.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

} // namespace

Settings::Settings(std::filesystem::path file, LanguageTable::Environment environment)
    : file_(std::move(file)), environment_(std::move(environment)) {
    // Without an environment function, the real process environment is read through getenv.
    if (!environment_)
        environment_ = [](const char* name) -> const char* { return std::getenv(name); };
}

void Settings::LoadSettings() {
    using namespace settingsfile;
    const IniFile ini(file_);
    // An unreadable file makes every later write fail (see write), so a file that could not be
    // read is never written over.
    memoryOnly_ = ini.unreadable();
    // Cleared so that a reload which reads the file drops the earlier failure.
    loadFailure_.reset();
    if (memoryOnly_) {
        loadFailure_ = Outcome::failure(Status::Missing, file_.string() + " cannot be read");
        debugOutput(loadFailure_->detail + ": the settings are kept in memory only\n");
    }
    languageIndex_ = ini.getInt(SetSection, LanguageKey, 0);
    // A first start speaks the desktop's language when there is a file for it; the choice is
    // not written until some setting is.
    languageFromDesktop_ = false;
    // Only a path with nothing at it uses the desktop language. An existing file without the
    // language key keeps index 0.
    if (nothingAt(file_))
        if (const std::optional<int> desktop = LanguageTable::desktopIndex(environment_)) {
            languageIndex_ = *desktop;
            languageFromDesktop_ = true;
        }
    dpiPopupEnabled_ = ini.getInt(SetSection, DpiPopEnKey, 0) != 0;
    // Unlike the DPI popup, the update check defaults to on when the key is missing.
    updateCheckEnabled_ = ini.getInt(SetSection, UpdateCheckKey, 1) != 0;
    // Cleared first so that a reload drops keys the file no longer has. Only lines that have '='
    // are taken.
    publicLed_.clear();
    for (const IniFile::Entry& entry : ini.entries(PublicLedSection))
        if (entry.hasEquals)
            publicLed_.emplace(entry.key, IniFile::toInt(entry.value));
}

std::optional<Outcome> Settings::takeLoadFailure() {
    // Hands the failure out once; the next call gets nothing until LoadSettings fails again.
    return std::exchange(loadFailure_, std::nullopt);
}

std::string_view Settings::languageFileName() const {
    return LanguageTable::fileName(languageIndex_);
}

std::optional<int> Settings::SelectLanguage(std::string_view menuItem) {
    const std::optional<int> index = LanguageTable::indexForMenuItem(menuItem);
    // An unknown name or the language already in use writes nothing and answers nothing.
    if (!index || *index == languageIndex_)
        return std::nullopt;
    languageIndex_ = *index;
    // An explicit choice is written at once, so the desktop language no longer needs saving.
    languageFromDesktop_ = false;
    write(settingsfile::SetSection, settingsfile::LanguageKey, languageIndex_);
    return index;
}

bool Settings::ToggleDpiPopup() {
    dpiPopupEnabled_ = !dpiPopupEnabled_;
    write(settingsfile::SetSection, settingsfile::DpiPopEnKey, dpiPopupEnabled_ ? 1 : 0);
    return dpiPopupEnabled_;
}

bool Settings::ToggleUpdateCheck() {
    updateCheckEnabled_ = !updateCheckEnabled_;
    write(settingsfile::SetSection, settingsfile::UpdateCheckKey, updateCheckEnabled_ ? 1 : 0);
    return updateCheckEnabled_;
}

Outcome Settings::SetPublicLedValue(std::string_view name, int value) {
    // The value is kept in memory even when the write fails.
    publicLed_[std::string(name)] = value;
    return write(settingsfile::PublicLedSection, name, value);
}

Outcome Settings::write(std::string_view section, std::string_view key, int value) {
    if (memoryOnly_) {
        lastWrite_ = Outcome::failure(Status::WriteFailed,
                                      file_.string() + " did not read: not written over");
        return lastWrite_;
    }
    // The file is read again on every write.
    IniFile ini(file_);
    // The first file written keeps the language the window shows, not the installed default.
    if (languageFromDesktop_ && key != settingsfile::LanguageKey) {
        lastWrite_ = ini.setString(settingsfile::SetSection, settingsfile::LanguageKey,
                                   formatText("%d", languageIndex_));
        if (!lastWrite_) {
            debugOutput("cannot save " + file_.string() + ": " + lastWrite_.detail + "\n");
            return lastWrite_;
        }
        languageFromDesktop_ = false;
    }
    lastWrite_ = ini.setString(section, key, formatText("%d", value));
    if (!lastWrite_)
        debugOutput("cannot save " + file_.string() + ": " + lastWrite_.detail + "\n");
    return lastWrite_;
}

} // namespace varnix
