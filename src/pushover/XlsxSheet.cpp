// The first worksheet of an .xlsx, read part by part: the package's relationships lead to the
// workbook, the workbook's to its first worksheet and shared strings (ECMA-376 Part 2, Open
// Packaging Conventions, 9.3 relationships and part names; Part 1, 18.3 worksheets and 18.4
// shared strings). orcus 0.17's own .xlsx import takes neither inline strings nor absolute part
// names, which openpyxl writes; its zip reader is used here, libxml2 for the XML.

#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookXml.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace quelvar::detail {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// The parts of the package by name; part names compare without regard to ASCII case (OPC 9.1.1.1).
class Package {
public:
    explicit Package(std::string_view zip)
        : stream_(reinterpret_cast<const std::uint8_t*>(zip.data()), zip.size()), archive_(&stream_) {
        archive_.load();
        for (std::size_t i = 0; i < archive_.get_file_entry_count(); ++i) {
            std::string name(archive_.get_file_entry_name(i));
            std::replace(name.begin(), name.end(), '\\', '/');
            if (!name.empty() && name.front() == '/') name.erase(0, 1);
            names_.emplace(lower(name), std::string(archive_.get_file_entry_name(i)));
        }
    }
    // The part's bytes, or none when the package does not hold it.
    std::optional<std::string> part(const std::string& name) const {
        const auto found = names_.find(lower(name));
        if (found == names_.end()) return std::nullopt;
        std::vector<unsigned char> bytes;
        if (!archive_.read_file_entry(found->second, bytes)) return std::nullopt;
        if (!bytes.empty() && bytes.back() == 0) bytes.pop_back();  // orcus ends the part with a NUL
        return std::string(bytes.begin(), bytes.end());
    }

private:
    orcus::zip_archive_stream_blob stream_;
    orcus::zip_archive archive_;
    std::unordered_map<std::string, std::string> names_;
};

// A relationship's target as a part name (without the leading "/"): an absolute target from the
// package root, a relative one from the folder of the part that holds the relationships; "." and
// ".." segments resolved and %XX escapes decoded (RFC 3986 5.2).
std::string resolveTarget(std::string_view sourceFolder, std::string_view target) {
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) && hex(target[i + 2])) {
            decoded += static_cast<char>(std::stoi(std::string(target.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += target[i] == '\\' ? '/' : target[i];
        }
    }
    const std::size_t fragment = decoded.find_first_of("#?");
    if (fragment != std::string::npos) decoded.resize(fragment);
    const std::string path = !decoded.empty() && decoded.front() == '/' ? decoded : std::string(sourceFolder) + decoded;
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string segment = path.substr(at, slash - at);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string& segment : segments) out += (out.empty() ? "" : "/") + segment;
    return out;
}

std::string folderOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

struct Relationship {
    std::string id, type, target;  // target resolved to a part name
};

// The relationships of `part` (in _rels/<name>.rels beside it); none when that part is missing.
std::vector<Relationship> relationshipsOf(const Package& package, const std::string& part) {
    const std::string folder = folderOf(part);
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    const std::optional<std::string> xml = package.part(relsName);
    std::vector<Relationship> out;
    if (!xml) return out;
    XmlReader in(*xml, relsName);
    while (in.next()) {
        if (!in.isStart() || in.localName() != "Relationship") continue;
        if (lower(in.attribute("TargetMode")) == "external") continue;
        out.push_back({in.attribute("Id"), in.attribute("Type"), resolveTarget(folder, in.attribute("Target"))});
    }
    return out;
}

// The type of a relationship ends with its kind ("/worksheet", "/sharedStrings", ...), in the
// transitional and the strict namespaces alike.
const Relationship* relationshipOfKind(const std::vector<Relationship>& relationships, std::string_view kind) {
    for (const Relationship& r : relationships) {
        if (r.type.size() > kind.size() && r.type.ends_with(kind) && r.type[r.type.size() - kind.size() - 1] == '/') {
            return &r;
        }
    }
    return nullptr;
}

// The text of a string item (<si>, <is>): its <t> elements and those of its rich-text runs <r>,
// without the phonetic runs <rPh>. The reader stands on the item's start element.
std::string stringItemText(XmlReader& in) {
    std::string text;
    if (in.isEmptyElement()) return text;
    const int depth = in.depth();
    int phonetic = 0;  // depth of an open <rPh>, 0 when none
    bool inT = false;
    while (in.next()) {
        if (in.depth() == depth && !in.isStart()) break;  // the item's end
        if (in.isStart() && !in.isEmptyElement()) {
            if (in.localName() == "rPh" && !phonetic) phonetic = in.depth();
            if (in.localName() == "t") inT = true;
        } else if (!in.isStart() && !in.isText()) {
            if (in.localName() == "t") inT = false;
            if (in.localName() == "rPh" && in.depth() == phonetic) phonetic = 0;
        } else if (in.isText() && inT && !phonetic) {
            text += in.value();
        }
    }
    return text;
}

std::vector<std::string> sharedStrings(const Package& package, const std::vector<Relationship>& workbookRels) {
    std::vector<std::string> strings;
    const Relationship* rel = relationshipOfKind(workbookRels, "sharedStrings");
    if (!rel) return strings;
    const std::optional<std::string> xml = package.part(rel->target);
    if (!xml) return strings;
    XmlReader in(*xml, rel->target);
    while (in.next()) {
        if (in.isStart() && in.localName() == "si") strings.push_back(stringItemText(in));
    }
    return strings;
}

// "C7" or "$C$7" as a 0-based row and column; none for anything else.
struct CellRef {
    std::uint64_t row, column;
};
std::optional<CellRef> cellRef(std::string_view text) {
    std::size_t i = 0;
    std::uint64_t column = 0, row = 0;
    if (i < text.size() && text[i] == '$') ++i;
    const std::size_t letters = i;
    for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i) {
        column = std::min<std::uint64_t>(column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1),
                                         std::uint64_t{1} << 40);
    }
    if (i < text.size() && text[i] == '$') ++i;
    const std::size_t digits = i;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        row = std::min<std::uint64_t>(row * 10 + static_cast<std::uint64_t>(text[i] - '0'), std::uint64_t{1} << 40);
    }
    if (i == letters || i == digits || i != text.size() || column == 0 || row == 0) return std::nullopt;
    return CellRef{row - 1, column - 1};
}

// A decimal number of at most 12 digits and nothing else.
std::optional<std::uint64_t> unsignedNumber(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

// A row's number ("7") as a 0-based row.
std::optional<std::uint64_t> rowNumber(std::string_view text) {
    const std::optional<std::uint64_t> n = unsignedNumber(text);
    if (!n || *n == 0) return std::nullopt;
    return *n - 1;
}

// Keeps the cells of columns A to C in the kept rows.
void keep(SheetCells& cells, std::uint64_t row, std::uint64_t column, std::string text) {
    if (column > 2 || row >= static_cast<std::uint64_t>(maxPushoverRows) + 2) return;
    if (cells.rows.size() <= row) cells.rows.resize(row + 1);
    cells.rows[row][column] = std::move(text);
}

// The text of a cell by its type (18.18.11 ST_CellType): a number in its shortest text, a shared
// or inline string as it is, a boolean as TRUE or FALSE, an error, a date or a formula's text
// result as written. A shared string index that the workbook does not hold gives no text.
std::string cellText(std::string_view type, const std::string& value, const std::optional<std::string>& inlineText,
                     const std::vector<std::string>& strings) {
    if (inlineText) return *inlineText;
    if (type == "s") {
        const std::optional<std::uint64_t> index = unsignedNumber(value);
        return index && *index < strings.size() ? strings[*index] : std::string();
    }
    if (type == "b") return value == "1" || value == "true" ? "TRUE" : value.empty() ? "" : "FALSE";
    if (type.empty() || type == "n") {
        const std::optional<double> number = strictNumber(value);
        if (number && std::isfinite(*number)) return shortestText(*number);
    }
    return value;
}

}  // namespace

bool holdsXlsxWorkbook(std::string_view zip) {
    try {
        const Package package(zip);
        return relationshipOfKind(relationshipsOf(package, ""), "officeDocument") != nullptr ||
               package.part("xl/workbook.xml").has_value();
    } catch (const std::exception&) {
        return false;
    }
}

SheetCells xlsxSheetCells(std::string_view zip) {
    const Package package(zip);
    std::string workbookPart = "xl/workbook.xml";
    const std::vector<Relationship> packageRels = relationshipsOf(package, "");
    if (const Relationship* office = relationshipOfKind(packageRels, "officeDocument")) workbookPart = office->target;
    const std::optional<std::string> workbookXml = package.part(workbookPart);
    if (!workbookXml) throw Error("It holds no workbook part (" + workbookPart + ").");
    const std::vector<Relationship> workbookRels = relationshipsOf(package, workbookPart);

    // The first worksheet in tab order; chart sheets and dialog sheets are no worksheets.
    std::string sheetPart, sheetName;
    {
        XmlReader in(*workbookXml, workbookPart);
        while (sheetPart.empty() && in.next()) {
            if (!in.isStart() || in.localName() != "sheet") continue;
            const std::string id = in.attribute("id", "relationships");
            for (const Relationship& r : workbookRels) {
                if (r.id == id && r.type.ends_with("/worksheet")) {
                    sheetPart = r.target;
                    sheetName = in.attribute("name");
                }
            }
        }
    }
    if (sheetPart.empty()) throw Error("Its workbook names no worksheet.");
    const std::optional<std::string> sheetXml = package.part(sheetPart);
    if (!sheetXml) {
        throw Error("Its first worksheet \"" + sheetName + "\" should be the part " + sheetPart +
                    ", which the file does not hold.");
    }
    const std::vector<std::string> strings = sharedStrings(package, workbookRels);

    SheetCells cells;
    XmlReader in(*sheetXml, sheetPart);
    std::uint64_t row = 0, column = 0;
    bool anyRow = false;
    while (in.next()) {
        if (!in.isStart()) continue;
        const std::string_view name = in.localName();
        if (name == "dimension") {
            const std::string ref = in.attribute("ref");
            const std::size_t colon = ref.find(':');
            const std::optional<CellRef> first = cellRef(std::string_view(ref).substr(0, colon));
            const std::optional<CellRef> last =
                colon == std::string::npos ? first : cellRef(std::string_view(ref).substr(colon + 1));
            if (first && last) {
                const std::uint64_t rows = last->row >= first->row ? last->row - first->row + 1 : 1;
                const std::uint64_t columns = last->column >= first->column ? last->column - first->column + 1 : 1;
                checkDeclaredSize(rows, columns, sheetXml->size(), "its dimension " + ref);
            }
        } else if (name == "row") {
            // A row without its number follows the one before it.
            const std::optional<std::uint64_t> number = rowNumber(in.attribute("r"));
            row = number ? *number : anyRow ? row + 1 : 0;
            anyRow = true;
            column = std::uint64_t(-1);
        } else if (name == "c") {
            const std::optional<CellRef> ref = cellRef(in.attribute("r"));
            if (ref) {
                row = ref->row;
                column = ref->column;
            } else {
                ++column;
            }
            const std::string type = in.attribute("t");
            if (in.isEmptyElement()) continue;
            const int depth = in.depth();
            std::string value;
            std::optional<std::string> inlineText;
            bool formula = false, inV = false;
            while (in.next()) {
                if (in.depth() == depth && !in.isStart()) break;  // </c>
                if (in.isStart()) {
                    if (in.localName() == "f") formula = true;
                    if (in.localName() == "is") {
                        inlineText = stringItemText(in);
                    } else if (in.localName() == "v" && !in.isEmptyElement()) {
                        inV = true;
                    }
                } else if (in.isText() && inV) {
                    value += in.value();
                } else if (!in.isText() && in.localName() == "v") {
                    inV = false;
                }
            }
            if (column > 2) continue;
            const bool hasValue = inlineText || !value.empty();
            if (!hasValue && !formula) continue;  // a cell with a format only
            ++cells.heldCells;
            if (!hasValue) {
                ++cells.uncachedFormulas;  // a formula whose result the writer did not store
                continue;
            }
            keep(cells, row, column, cellText(type, value, inlineText, strings));
        }
    }
    return cells;
}

}  // namespace quelvar::detail
