// What freexl does not give of a legacy workbook: the cached results of formula cells, and a check
// of the sizes that the sheets declare before freexl allocates its cell table by them. The BIFF
// records are read from the workbook stream of the compound document, which libgsf opens
// ([MS-CFB]); the records follow [MS-XLS] 2.4 (Formula 2.4.127, String 2.4.268, Dimensions
// 2.4.90) and, for BIFF2 to BIFF5, the OpenOffice.org "Microsoft Excel File Format" notes.

#include "pushover/WorkbookParts.h"

#include "text/Numbers.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace quelvar::detail {

namespace {

constexpr std::size_t keptRows = static_cast<std::size_t>(maxPushoverRows) + 2;

std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) {
    return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

template <class T>
struct GObjectRef {
    T* p = nullptr;
    ~GObjectRef() {
        if (p) g_object_unref(p);
    }
};

// The workbook stream ("Workbook" in BIFF8, "Book" in BIFF5) of a compound document, or the file
// itself when it is a bare BIFF2 to BIFF4 stream; none when libgsf cannot open it (freexl then
// reports why).
std::optional<std::string> workbookStream(std::string_view file) {
    constexpr std::string_view compoundMark = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (file.substr(0, compoundMark.size()) != compoundMark) return std::string(file);
    gsf_init();
    GObjectRef<GsfInput> memory{
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), static_cast<gsf_off_t>(file.size()), FALSE)};
    if (!memory.p) return std::nullopt;
    GError* error = nullptr;
    GObjectRef<GsfInfile> ole{gsf_infile_msole_new(memory.p, &error)};
    if (error) g_error_free(error);
    if (!ole.p) return std::nullopt;
    int chosen = -1;
    for (int i = 0; i < gsf_infile_num_children(ole.p); ++i) {
        const char* name = gsf_infile_name_by_index(ole.p, i);
        if (!name) continue;
        if (g_ascii_strcasecmp(name, "Workbook") == 0) chosen = i;
        if (g_ascii_strcasecmp(name, "Book") == 0 && chosen < 0) chosen = i;
    }
    if (chosen < 0) return std::nullopt;
    GObjectRef<GsfInput> stream{gsf_infile_child_by_index(ole.p, chosen)};
    if (!stream.p) return std::nullopt;
    const gsf_off_t size = gsf_input_size(stream.p);
    if (size < 0 || static_cast<std::uint64_t>(size) > file.size() * 2 + 4096) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 &&
        !gsf_input_read(stream.p, static_cast<std::size_t>(size), reinterpret_cast<guint8*>(bytes.data()))) {
        return std::nullopt;
    }
    return bytes;
}

struct Record {
    std::uint16_t type;
    std::string_view body;
};

// The record at `at`, or none past the end or where a record runs beyond the stream.
std::optional<Record> recordAt(std::string_view stream, std::size_t at) {
    if (at > stream.size() || stream.size() - at < 4) return std::nullopt;
    const std::size_t length = u16(stream, at + 2);
    if (stream.size() - at - 4 < length) return std::nullopt;
    return Record{u16(stream, at), stream.substr(at + 4, length)};
}

bool isBof(std::uint16_t type) { return type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009; }
constexpr std::uint16_t eofType = 0x000A;

// Latin-1 bytes (the texts of BIFF5 and earlier, close enough for a formula's text result) as UTF-8.
std::string latin1(std::string_view bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The text of a STRING record: BIFF8 as 8-bit or UTF-16LE characters by its flags, earlier
// versions as bytes.
std::string stringRecordText(std::string_view body, bool biff8) {
    if (body.size() < 2) return {};
    const std::size_t count = u16(body, 0);
    if (!biff8) return latin1(body.substr(2, std::min(count, body.size() - 2)));
    if (body.size() < 3) return {};
    const bool wide = (static_cast<unsigned char>(body[2]) & 1) != 0;
    const std::string_view chars = body.substr(3);
    if (!wide) return latin1(chars.substr(0, std::min(count, chars.size())));
    std::string out;
    for (std::size_t i = 0; i < count && 2 * i + 1 < chars.size(); ++i) {
        const std::uint32_t code = u16(chars, 2 * i);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Surrogate halves are written as they are; a formula's text result is shown, never parsed.
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

const char* errorText(unsigned code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        default: return "#ERROR";
    }
}

}  // namespace

LegacySheetScan scanLegacyWorkbook(std::string_view file) {
    LegacySheetScan scan;
    const std::optional<std::string> found = workbookStream(file);
    if (!found) return scan;
    const std::string_view stream = *found;
    const std::optional<Record> first = recordAt(stream, 0);
    if (!first || !isBof(first->type)) return scan;

    const bool biff8 = first->type == 0x0809 && first->body.size() >= 2 && u16(first->body, 0) == 0x0600;
    const bool biff2 = first->type == 0x0009;

    // The records after a FILEPASS record are encrypted: freexl reports such a workbook.
    for (std::size_t at = 0;;) {
        const std::optional<Record> r = recordAt(stream, at);
        if (!r || r->type == eofType) break;
        if (r->type == 0x002F) return scan;
        at += 4 + r->body.size();
    }

    // Every sheet's declared size, before freexl sizes a table by it: rows and columns past the
    // last, 32-bit rows in BIFF8, 16-bit ones before.
    for (std::size_t at = 0;;) {
        const std::optional<Record> r = recordAt(stream, at);
        if (!r) break;
        const std::string_view b = r->body;
        std::uint64_t rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;
        bool dimensions = false;
        if (r->type == 0x0200 && biff8 && b.size() >= 12) {
            rowFirst = u32(b, 0), rowEnd = u32(b, 4), colFirst = u16(b, 8), colEnd = u16(b, 10);
            dimensions = true;
        } else if ((r->type == 0x0200 && !biff8) || (r->type == 0x0000 && biff2)) {
            if (b.size() >= 8) {
                rowFirst = u16(b, 0), rowEnd = u16(b, 2), colFirst = u16(b, 4), colEnd = u16(b, 6);
                dimensions = true;
            }
        }
        if (dimensions) {
            checkDeclaredSize(rowEnd > rowFirst ? rowEnd - rowFirst : 0, colEnd > colFirst ? colEnd - colFirst : 0,
                              stream.size(), "its DIMENSIONS record");
        }
        at += 4 + b.size();
    }

    // The first worksheet: in a workbook, the substream that the first BOUNDSHEET record points
    // to; in a BIFF2 to BIFF4 worksheet file, the stream itself.
    std::size_t sheetAt = 0;
    if (first->type == 0x0809 && first->body.size() >= 4 && u16(first->body, 2) == 0x0005) {  // workbook globals
        std::optional<std::size_t> offset;
        for (std::size_t at = 4 + first->body.size(); !offset;) {
            const std::optional<Record> r = recordAt(stream, at);
            if (!r || r->type == eofType) break;
            if (r->type == 0x0085 && r->body.size() >= 6) offset = u32(r->body, 0);  // BOUNDSHEET
            at += 4 + r->body.size();
        }
        if (!offset) return scan;
        sheetAt = *offset;
        const std::optional<Record> bof = recordAt(stream, sheetAt);
        if (!bof || !isBof(bof->type)) return scan;
    }

    // Cells of columns A to C of the kept rows; a formula whose result is text has it in the
    // STRING record after it.
    const auto inColumns = [](std::string_view body, std::size_t columnAt) {
        return body.size() >= columnAt + 2 && u16(body, columnAt) <= 2;
    };
    bool pendingString = false;  // the last formula's result is text, in the STRING record after it
    std::uint32_t pendingRow = 0;
    std::uint16_t pendingColumn = 0;
    int depth = 0;
    for (std::size_t at = sheetAt;;) {
        const std::optional<Record> r = recordAt(stream, at);
        if (!r) break;
        at += 4 + r->body.size();
        const std::string_view b = r->body;
        if (isBof(r->type)) {
            ++depth;
            continue;
        }
        if (r->type == eofType) {
            if (--depth <= 0) break;
            continue;
        }
        if (depth != 1) continue;  // an embedded chart's substream
        switch (r->type) {
            case 0x0203:
            case 0x027E:
            case 0x0204:
            case 0x00FD:
            case 0x0205:
            case 0x00D6:  // NUMBER ... RSTRING
                if (!biff2 && inColumns(b, 2)) ++scan.heldCells;
                break;
            case 0x0002:
            case 0x0003:
            case 0x0004:
            case 0x0005:  // BIFF2 INTEGER, NUMBER, LABEL, BOOLERR
                if (biff2 && inColumns(b, 2)) ++scan.heldCells;
                break;
            case 0x00BD:  // MULRK: row, first column, RK values, last column
                if (!biff2 && b.size() >= 6) {
                    const unsigned firstColumn = u16(b, 2), lastColumn = u16(b, b.size() - 2);
                    if (firstColumn <= 2 && lastColumn >= firstColumn)
                        scan.heldCells += std::min(lastColumn, 2u) - firstColumn + 1;
                }
                break;
            case 0x0006:
            case 0x0206:
            case 0x0406: {  // FORMULA (BIFF5/8, BIFF3, BIFF4)
                if (biff2 || !inColumns(b, 2) || b.size() < 14) break;
                ++scan.heldCells;
                pendingString = false;
                const std::uint32_t row = u16(b, 0);
                const std::uint16_t column = u16(b, 2);
                if (row >= keptRows) break;
                const std::string_view value = b.substr(6, 8);
                if (u16(value, 6) != 0xFFFF) {
                    double number = 0;
                    std::memcpy(&number, value.data(), sizeof number);
                    scan.formulaResults.push_back({row, column, shortestText(number)});
                    break;
                }
                switch (static_cast<unsigned char>(value[0])) {
                    case 0:
                        pendingString = true;
                        pendingRow = row;
                        pendingColumn = column;
                        break;
                    case 1: scan.formulaResults.push_back({row, column, value[2] ? "TRUE" : "FALSE"}); break;
                    case 2:
                        scan.formulaResults.push_back({row, column, errorText(static_cast<unsigned char>(value[2]))});
                        break;
                    default: scan.formulaResults.push_back({row, column, {}}); break;  // an empty text
                }
                break;
            }
            case 0x0207:  // STRING, the text result of the formula before it
                if (pendingString)
                    scan.formulaResults.push_back({pendingRow, pendingColumn, stringRecordText(b, biff8)});
                pendingString = false;
                break;
            default: break;
        }
    }
    return scan;
}

}  // namespace quelvar::detail
