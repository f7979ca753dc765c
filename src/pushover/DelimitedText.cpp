// Text exports of a worksheet: comma-, semicolon- or tab-separated lines, UTF-8 or UTF-16.

#include "pushover/PushoverCurve.h"
#include "pushover/WorkbookParts.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace quelvar {

using detail::keptSheetRows;

namespace {

// Appends one code point as one to four UTF-8 bytes, choosing the length by range. For example
// 0x20AC is below 0x10000 and gives three bytes, E2 82 AC. The code must be at most 0x10FFFF and
// no surrogate, which utf16ToUtf8 ensures.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 text (after its byte order mark) as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    // Steps by whole two-byte units; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        // The bound on i + 3 comes before unit(i + 2), which would otherwise read past the end
        // when a high surrogate is the last unit.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step then skips the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

// A tab wins over everything, and a semicolon counts only when the line has no comma, so "a;b,c"
// is split at the comma. A line with none of the three also yields a comma and becomes a single
// field.
char separatorOf(std::string_view header) {
    if (header.find('\t') != std::string_view::npos) return '\t';
    if (header.find(';') != std::string_view::npos && header.find(',') == std::string_view::npos) return ';';
    return ',';
}

// The first three fields of a line.
std::array<std::string, 3> splitFields(std::string_view line, char separator) {
    std::array<std::string, 3> fields;
    std::size_t field = 0, i = 0;
    while (field < 3) {
        std::string& out = fields[field];
        // Quotes are special only as the first character of a field. With a comma as separator,
        // "a""b"c,2 gives the fields a"bc and 2. A quote left open runs to the end of the line,
        // since lines are split before fields.
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        out += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += line[i++];
            }
            // Anything between the closing quote and the separator belongs to the field too.
            while (i < line.size() && line[i] != separator) out += line[i++];
        } else {
            // find gives npos for the last field, which min turns into the line's end.
            const std::size_t end = std::min(line.find(separator, i), line.size());
            out.assign(line.substr(i, end - i));
            i = end;
        }
        // Fields not reached stay empty. A line ending in a separator still passes this test once,
        // and the next round reads an empty field.
        if (i >= line.size()) break;
        ++i;  // the separator
        ++field;
    }
    return fields;
}

}  // namespace

SheetCells delimitedCells(std::string_view content) {
    // Declared outside the branch because content, and later the lines, are views into it and must
    // not outlive it.
    std::string decoded;
    if (detail::startsWith(content, "\xFF\xFE") || detail::startsWith(content, "\xFE\xFF")) {
        decoded = utf16ToUtf8(content.substr(2), content[0] == '\xFE');
        content = decoded;
    } else {
        content = withoutByteOrderMark(content);
    }
    // Checked after decoding, since plain UTF-16 text is full of zero bytes. UTF-16 without a byte
    // order mark is therefore refused here.
    if (content.find('\0') != std::string_view::npos) {
        throw Error("The file is neither a workbook nor a text export of one (it holds NUL bytes).");
    }
    const std::vector<std::string_view> lines = splitLines(content);
    SheetCells cells;
    // Guards lines.front() below, which needs at least one line.
    if (lines.empty()) return cells;
    // The first line decides the separator for the whole text.
    const char separator = separatorOf(lines.front());
    const std::size_t kept = std::min<std::size_t>(lines.size(), keptSheetRows);
    cells.rows.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) cells.rows.push_back(splitFields(lines[i], separator));
    // A field that is a number as a whole is a number cell: it shows as the workbook readers show
    // one ("1.50" as 1.5, "1000000000000000" as 1E+15), so a curve reads alike from every kind.
    for (auto& row : cells.rows) {
        for (std::string& field : row) {
            const std::optional<double> value = strictNumber(field);
            // Infinite or NaN values keep their original text, as do fields that are not numbers,
            // such as headings.
            if (value && std::isfinite(*value)) field = shortestText(*value);
        }
    }
    return cells;
}

}  // namespace quelvar
