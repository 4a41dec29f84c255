// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroDatFile.h"

#include "common/Diagnostics.h"
#include "common/IniFile.h"
#include "common/Utf16.h"
#include "macro/DatKeyTables.h"
#include "macro/MacroDataRules.h"

#include <algorithm>
#include <cstdint>

namespace varnix {
namespace {

// Joins two bytes low byte first, so bytes 0x34 then 0x12 give 0x1234; the caller keeps offset + 1
// inside the vector, and the offsets used here end well inside the RowBytes a decoded row holds.
std::uint16_t word(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

std::vector<std::uint8_t> MacroDatFile::decodeRow(std::string_view row) {
    // The result always has RowBytes entries, so a short or empty row still gives every offset a
    // byte, 0 where the row ran out.
    std::vector<std::uint8_t> bytes(RowBytes, 0);
    row = row.substr(0, std::min(row.size(), RowCharacters));
    // Group k covers characters 3k to 3k+2; a trailing group of one or two characters fails the
    // 3k+3 bound and its byte stays 0.
    for (std::size_t k = 0; k < RowBytes && 3 * k + 3 <= row.size(); ++k) {
        unsigned value = 0;
        bool digits = true;
        for (std::size_t i = 3 * k; i < 3 * k + 3; ++i) {
            if (row[i] < '0' || row[i] > '9') {
                digits = false;
                break;
            }
            value = value * 10 + static_cast<unsigned>(row[i] - '0');
        }
        // Three digits reach 999, so the mask keeps the low byte: "999" gives 999 & 0xFF = 231,
        // while "065" gives 65.
        bytes[k] = digits ? static_cast<std::uint8_t>(value & 0xFF) : 0;
    }
    return bytes;
}

MacroData MacroDatFile::bodyFromRow(const std::vector<std::uint8_t>& bytes,
                                    std::int32_t modelCode) {
    MacroData body;
    // The header and reserved bytes are copied raw; only the item key values below are translated.
    std::copy_n(bytes.begin() + OffsetHeader, MacroHeaderSize, body.header.begin());
    body.rptType = bytes[OffsetRptType];
    body.macRpt = word(bytes, OffsetMacRpt);
    // A count above the slots would send later code past them.
    body.num = std::min<std::uint16_t>(word(bytes, OffsetNum), MacroSlotCount);
    body.numXY = word(bytes, OffsetNumXY);
    body.numWhl = word(bytes, OffsetNumWhl);
    body.numCpi = word(bytes, OffsetNumCpi);
    body.numMedia = word(bytes, OffsetNumMedia);
    body.numLed = bytes[OffsetNumLed];
    body.blockItemCount = bytes[OffsetBlockItemCount];
    body.YStepEn = bytes[OffsetYStepEn];
    body.YStep = bytes[OffsetYStep];
    std::copy_n(bytes.begin() + OffsetReserved, MacroReservedSize, body.reserved.begin());
    for (std::size_t k = 0; k < MacroSlotCount; ++k) {
        // Item k starts 8 bytes after item k-1, from 81: item 1 has its status at 89, its value at
        // 90, x at 91 and 92, y at 93 and 94 and its delay at 95 and 96.
        const std::size_t at = OffsetItems + ItemBytes * k;
        body.macSta[k] = bytes[at];
        // The stored byte goes through the model code's key table, so the same row can give
        // different key values for different models.
        body.macVal[k] = convertDatKeyValue(modelCode, bytes[at + 1]);
        body.extVal[k].x = word(bytes, at + 2);
        body.extVal[k].y = word(bytes, at + 4);
        body.macDly[k] = word(bytes, at + 6);
    }
    for (std::size_t b = 0; b < LedBlockCount; ++b)
        std::copy_n(bytes.begin() + OffsetLedBlocks + b * LedBlockSize, LedBlockSize,
                    body.ledBlocks[b].begin());
    return body;
}

std::string MacroDatFile::headerName(const MacroData& body) {
    std::u16string name;
    // Reads code units low byte first; the i + 1 bound skips a lone last byte, so at most
    // MacroHeaderSize / 2 units are read.
    for (std::size_t i = 0; i + 1 < MacroHeaderSize; i += 2) {
        const auto unit = static_cast<char16_t>(body.header[i] | (body.header[i + 1] << 8));
        // The first zero unit ends the name, so units after it are ignored; a header that starts
        // with zero gives an empty name.
        if (unit == 0)
            break;
        name += unit;
    }
    return utf16ToUtf8(name);
}

Outcome MacroDatFile::parse(std::string_view text, std::int32_t modelCode) {
    // Cleared before anything else, so every failure below leaves no bodies, though version_ keeps
    // the value read.
    bodies_.clear();
    const IniFile ini = IniFile::fromText(text);
    version_ = ini.getInt(SectionInit, KeyVersion);
    if (version_ != SupportedVersion)
        return Outcome::failure(Status::Invalid,
                                formatText("DAT_VER is %d; only version %d can be imported",
                                           version_, SupportedVersion));
    // Locked when the marker key holds the text of its own key name.
    locked_ = ini.getString(SectionInit, KeyMarker) == LockMarker;
    // macroNum is a signed 16-bit number; 0 or less means no macros. A count the field cannot
    // hold is refused rather than cut to 16 bits, and so is one above what an import may add.
    const int declared = ini.getInt(SectionMacros, KeyMacroCount);
    // getInt yields an int, so a value like 40000 is refused here instead of being wrapped to a
    // negative 16-bit count.
    if (declared < INT16_MIN || declared > INT16_MAX)
        return Outcome::failure(Status::Invalid,
                                formatText("macroNum %d does not fit its 16-bit field", declared));
    const int count = declared;
    // A count of 0 or below passes and the loop below runs no times, giving success with no
    // bodies.
    if (count > MaxImportedMacros)
        return Outcome::failure(Status::Refused,
                                formatText("macroNum is %d; one import adds at most %d macros",
                                           count, MaxImportedMacros));
    // Only rows the file holds are imported: a count beyond them refuses the file.
    for (int i = 0; i < count; ++i) {
        // Rows are keyed by their decimal index "0", "1", ..., so a count of 3 needs keys 0, 1 and
        // 2.
        const std::string key = std::to_string(i);
        if (!ini.hasKey(SectionMacros, key)) {
            bodies_.clear();
            return Outcome::failure(
                Status::Invalid,
                formatText("macroNum is %d but there is no macro row %d", count, i));
        }
        const std::vector<std::uint8_t> row =
            decodeRow(ini.getString(SectionMacros, key, {}, RowCharacters + 1));
        // A row that counts more items than a macro has is refused, not cut to the slots.
        try {
            // The raw count is checked before bodyFromRow caps it, so a row claiming 300 items
            // refuses the whole file and is never cut to 275.
            MacroDataRules::checkItemCount(word(row, OffsetNum),
                                           formatText("%s row %d", SectionMacros, i));
        } catch (const FieldRuleError& broken) {
            bodies_.clear();
            return Outcome::failure(Status::Invalid, broken.what());
        }
        bodies_.push_back(bodyFromRow(row, modelCode));
    }
    return Outcome::done();
}

} // namespace varnix
