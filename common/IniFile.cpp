// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/IniFile.h"

#include "common/AtomicFile.h"
#include "common/Diagnostics.h"
#include "common/ResourceFolders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace varnix {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// The same characters that isspace accepts in the C locale.
constexpr std::string_view Blanks = " \t\r\n\v\f";

// A text of blanks only gives an empty view: "  a b \r" becomes "a b".
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only A to Z, whatever the locale. The size test is needed because this three-iterator
// std::equal would otherwise read past the end of b.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// One to four bytes by range. U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 text (after its byte order mark) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Stepping in pairs while i + 1 < size drops a trailing odd byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // A high surrogate combines only when a further unit exists.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600; i then skips the low
                // unit.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // i is not advanced here, so the unit that follows is decoded on its own in the
                // next round.
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone low surrogate, or a high one in the last unit.
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether anything (a dangling link included) is at the path; true when that cannot be told.
bool somethingAt(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // Any error other than "not found" counts as something there, so reload marks the file
    // unreadable and setString refuses to write over it.
    if (ec)
        return ec != std::errc::no_such_file_or_directory;
    return status.type() != std::filesystem::file_type::not_found;
}

// Why an existing file may not be written over (it is read-only, or on a read-only file system);
// empty when it may. A rename beside it would replace it all the same, so the file is asked.
std::string writeRefusal(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, and without O_TRUNC the open leaves the
    // file's contents alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // ENOENT means the file has gone, so a write may create it.
    return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
    reload();
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile file;
    file.setContents(text);
    // Marked as read even though no file stands behind it; path_ stays empty.
    file.wasRead_ = true;
    return file;
}

void IniFile::reload() {
    // Both flags are cleared first, so they describe only this read.
    wasRead_ = false;
    unreadable_ = false;
    std::error_code ec;
    // Only a regular file is read: a folder does not read, and a pipe would never end the read.
    // The user's file, else the installed default of its name.
    const std::filesystem::path source = pathToRead(path_);
    // is_regular_file follows links, so a link to a regular file is read.
    const bool regular = std::filesystem::is_regular_file(source, ec);
    const std::uintmax_t size = regular ? std::filesystem::file_size(source, ec) : 0;
    if (regular && !ec && size > MaxFileSize)
        debugOutput("INI file " + source.string() + " is too large, not read\n");
    const auto bytes = regular && !ec && size <= MaxFileSize ? readWholeFile(source) : std::nullopt;
    // Content that failed to read becomes empty, so every getter returns its default.
    setContents(bytes ? *bytes : std::string());
    wasRead_ = bytes.has_value();
    // A missing file is not unreadable, and neither is an object without a path.
    unreadable_ = !wasRead_ && !path_.empty() && somethingAt(source);
}

void IniFile::setContents(std::string_view bytes) {
    std::string converted;
    utf8Bom_ = false;
    if (bytes.starts_with(Utf8Bom)) {
        utf8Bom_ = true;
        bytes.remove_prefix(Utf8Bom.size());
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // FE FF is the big-endian mark, FF FE the little-endian one.
        converted = utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        bytes = converted;
        // A second byte order mark starts the text itself. Written back as UTF-8 it needs a mark
        // of its own in front, or the next read would take it for one and see another first line.
        utf8Bom_ = bytes.starts_with(Utf8Bom);
    }
    // One CRLF anywhere makes CRLF the line end for every line written back.
    lineEnd_ = bytes.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    lines_.clear();
    std::size_t start = 0;
    // A final newline adds no empty last line, since the loop stops at the end: "a\nb\n" gives "a"
    // and "b". serialise then ends every line, so a file without a final newline gains one.
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines_.emplace_back(line);
        start = end + 1;
    }
    index();
}

void IniFile::index() {
    sections_.clear();
    // Both vectors are sized to lines_ so that they can be indexed by line number.
    lineEntries_.assign(lines_.size(), Entry{});
    isEntry_.assign(lines_.size(), false);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view text = lines_[i];
        // A NUL byte ends what a C-string reader would see of this line.
        if (const auto nul = text.find('\0'); nul != std::string_view::npos)
            text = text.substr(0, nul);
        text = trim(text);
        if (text.empty() || text.front() == ';')
            continue;
        if (text.front() == '[') {
            // The last ']' closes the name: "[a]b]" names "a]b". Without a ']' the rest of the
            // line is the name.
            const auto close = text.rfind(']');
            const auto name = close == 0 || close == std::string_view::npos
                                  ? text.substr(1)
                                  : text.substr(1, close - 1);
            sections_.push_back(Section{std::string(trim(name)), i, {}});
            continue;
        }
        // Lines before the first section header are kept but not indexed.
        if (sections_.empty())
            continue;
        Entry entry;
        const auto equals = text.find('=');
        entry.hasEquals = equals != std::string_view::npos;
        // With no "=", substr(0, npos) takes the whole line as the key; "=x" gives an empty key.
        entry.key = trim(text.substr(0, equals));
        if (entry.hasEquals)
            entry.value = trim(text.substr(equals + 1));
        lineEntries_[i] = std::move(entry);
        isEntry_[i] = true;
        sections_.back().entryLines.push_back(i);
    }
}

const IniFile::Entry* IniFile::findEntry(std::string_view section, std::string_view key,
                                         std::size_t* lineIndex) const {
    const std::string_view wantedSection = trim(section);
    const std::string_view wantedKey = trim(key);
    // Every section of the name is searched in file order, so a repeated section is searched too,
    // and the first matching key wins.
    for (const Section& candidate : sections_) {
        if (!equalsIgnoringCase(candidate.name, wantedSection))
            continue;
        for (const std::size_t line : candidate.entryLines) {
            if (equalsIgnoringCase(lineEntries_[line].key, wantedKey)) {
                if (lineIndex)
                    *lineIndex = line;
                return &lineEntries_[line];
            }
        }
    }
    return nullptr;
}

std::string IniFile::firstCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    // Only lead bytes are counted, so a character is never split: "héllo" with count 2 returns at
    // 'l', giving the 3 bytes "hé".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i]))
            continue;
        if (characters == count)
            return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

std::string IniFile::fitToBuffer(std::string_view text, std::size_t bufferLength) {
    // A buffer of 0 holds nothing; Unlimited - 1 is still no limit.
    if (bufferLength == 0)
        return {};
    return firstCharacters(text, bufferLength - 1);
}

std::string IniFile::getString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t bufferLength) const {
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return fitToBuffer(defaultValue, bufferLength);
    std::string_view value = entry->value;
    // Quotes go only when both ends carry the same one: "'a'" reads a, while "\"a'" stays as it
    // is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return fitToBuffer(value, bufferLength);
}

int IniFile::toInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && Blanks.find(text[i]) != std::string_view::npos)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at INT_MAX + 1 so that "-2147483648" negates to exactly INT_MIN, while
        // "99999999999" clamps to INT_MAX. Scanning stops at the first non-digit: "12ab" gives 12,
        // and a bare sign gives 0.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate, keep scanning digits
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int IniFile::getInt(std::string_view section, std::string_view key, int defaultValue,
                    std::size_t bufferLength) const {
    // With an empty default, an absent key and an empty value both give defaultValue. The buffer
    // cuts before conversion: "12345" with a buffer of 3 gives 12.
    const std::string text = getString(section, key, {}, bufferLength);
    return text.empty() ? defaultValue : toInt(text);
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return findEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& section : sections_) {
        // Compared ignoring case, so "[Main]" and a later "[main]" list once, under the first
        // spelling.
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return equalsIgnoringCase(n, section.name);
        });
        if (!known)
            names.push_back(section.name);
    }
    return names;
}

std::vector<IniFile::Entry> IniFile::entries(std::string_view section) const {
    std::vector<Entry> result;
    for (const Section& candidate : sections_) {
        if (!equalsIgnoringCase(candidate.name, trim(section)))
            continue;
        // Unlike findEntry, every entry of every same-named section is returned, repeated keys
        // included.
        for (const std::size_t line : candidate.entryLines)
            result.push_back(lineEntries_[line]);
    }
    return result;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (const Entry& entry : entries(section)) {
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return equalsIgnoringCase(n, entry.key);
        });
        if (!known)
            names.push_back(entry.key);
    }
    return names;
}

std::vector<std::string> IniFile::sectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    for (const Entry& entry : entries(section))
        lines.push_back(entry.hasEquals ? entry.key + "=" + entry.value : entry.key);
    return lines;
}

std::string IniFile::serialise() const {
    std::string out = utf8Bom_ ? std::string(Utf8Bom) : std::string();
    for (const std::string& line : lines_)
        out += line + lineEnd_;
    return out;
}

Outcome IniFile::setString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view cleanSection = trim(section);
    const std::string_view cleanKey = trim(key);
    // The explicit length keeps the NUL, which a view built from the literal alone would end at.
    constexpr std::string_view LineBreaks("\r\n\0", 3);
    if (path_.empty())
        return Outcome::failure(Status::WriteFailed, "no file to write");
    // Each refused text would read back differently: a ']' ends the section name early, an "=" in
    // the key moves the split, and a leading '[' or ';' makes a header or a comment. The value may
    // hold "=", since only the first one splits.
    if (cleanSection.empty() || cleanKey.empty() ||
        cleanSection.find_first_of(LineBreaks) != std::string_view::npos ||
        cleanSection.find(']') != std::string_view::npos ||
        cleanKey.find_first_of(LineBreaks) != std::string_view::npos ||
        cleanKey.find('=') != std::string_view::npos || cleanKey.front() == '[' ||
        cleanKey.front() == ';' || value.find_first_of(LineBreaks) != std::string_view::npos)
        return Outcome::failure(Status::Invalid,
                                "section, key or value cannot be stored in an INI line");

    // This replaces the lines held in memory with the file's present contents.
    reload(); // edit what is on disk now, not an older snapshot
    // Written over, a file that does not read would lose whatever it holds.
    if (unreadable_)
        return Outcome::failure(Status::WriteFailed,
                                path_.string() + " is there but cannot be read: not written over");
    // Asked only of a file that was read; a missing file is simply created.
    if (wasRead_)
        if (const std::string refusal = writeRefusal(path_); !refusal.empty())
            return Outcome::failure(Status::WriteFailed,
                                    "cannot write " + path_.string() + ": " + refusal);
    const std::string newLine = std::string(cleanKey) + "=" + std::string(value);
    std::size_t lineIndex = 0;
    if (findEntry(cleanSection, cleanKey, &lineIndex)) {
        // The whole line is rewritten with the key's original spelling; any text after the value
        // is lost.
        lines_[lineIndex] = lineEntries_[lineIndex].key + "=" + std::string(value);
    } else {
        const auto target = std::find_if(sections_.begin(), sections_.end(), [&](const auto& s) {
            return equalsIgnoringCase(s.name, cleanSection);
        });
        if (target != sections_.end()) {
            // Goes after the last entry of the first section of that name, or straight after its
            // header when it has none. Comment lines after that entry stay below.
            const std::size_t after =
                target->entryLines.empty() ? target->headerLine : target->entryLines.back();
            // The insert shifts every later line number, which is why index() runs again below.
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), newLine);
        } else {
            // Puts a blank line before the new section unless the file is empty or already ends
            // with a blank line.
            if (!lines_.empty() && !trim(lines_.back()).empty())
                lines_.emplace_back();
            lines_.push_back("[" + std::string(cleanSection) + "]");
            lines_.push_back(newLine);
        }
    }
    index();
    if (Outcome written = writeFileAtomically(path_, serialise()); !written)
        return written;
    // The file now exists with exactly these lines.
    wasRead_ = true;
    return Outcome::done();
}

Outcome IniFile::setInt(std::string_view section, std::string_view key, int value) {
    return setString(section, key, std::to_string(value));
}

} // namespace varnix
