// The declared sizes of a workbook, its zip archive's parts and its worksheet's cells, checked
// against what its file can hold before a library is given them.

#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookXml.h"

#include "base/Error.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>

namespace quelvar::detail {

void checkDeclaredSize(std::uint64_t rows, std::uint64_t columns, std::uint64_t bytes, const std::string& where) {
    const std::uint64_t limit = std::max(maxDeclaredCells, bytes * declaredCellsPerByte);
    // rows x columns without overflow: each factor is compared first.
    const bool tooMany = rows > 0 && columns > 0 && (rows > limit || columns > limit || rows > limit / columns);
    if (tooMany) {
        throw Error("A worksheet declares " + std::to_string(rows) + " rows by " + std::to_string(columns) +
                    " columns (" + where + "), far more cells than its " + std::to_string(bytes) +
                    " bytes can hold; the file is damaged and was not read.");
    }
}

namespace {

// A repeat count of an OpenDocument row or cell (1 when absent; anything that is not a plain
// number counts as beyond every limit).
std::uint64_t repeatCount(const std::string& text) {
    if (text.empty()) return 1;
    if (text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return ~std::uint64_t{0};
    }
    return std::stoull(text);
}

}  // namespace

// OpenDocument 1.2 Part 1, 9.1.3 <table:table-row> (table:number-rows-repeated) and 9.1.4
// <table:table-cell> (table:number-columns-repeated). LibreOffice writes the empty rows and
// columns after the data as such repeats, up to its sheet size; nothing honest goes beyond it.
void checkOdsDeclaredSize(std::string_view zip) {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(zip.data()), zip.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> content;
    if (!archive.read_file_entry("content.xml", content)) return;     // orcus reports the missing part
    if (!content.empty() && content.back() == 0) content.pop_back();  // orcus ends the part with a NUL
    const std::string_view xml(reinterpret_cast<const char*>(content.data()), content.size());
    XmlReader in(xml, "content.xml");
    constexpr std::string_view tableNs = ":table:1.0";
    int tableDepth = -1;
    std::uint64_t rows = 0, columns = 0, rowRepeat = 1;
    const auto refuse = [&](const std::string& what) {
        throw Error("Its first table declares " + what +
                    " (table:number-rows-repeated or table:number-columns-repeated), more than a sheet can have; "
                    "the file is damaged and was not read.");
    };
    while (in.next()) {
        if (in.isStart() && in.localName() == "table" && tableDepth < 0) {
            tableDepth = in.depth();
            if (in.isEmptyElement()) break;
            continue;
        }
        if (tableDepth < 0) continue;
        if (!in.isStart()) {
            if (in.depth() == tableDepth && in.localName() == "table") break;  // the first table's end
            continue;
        }
        if (in.localName() == "table-row") {
            rowRepeat = repeatCount(in.attribute("number-rows-repeated", tableNs));
            if (rowRepeat > maxSheetRows || rows + rowRepeat > maxSheetRows) {
                refuse(rowRepeat > maxSheetRows ? std::to_string(rowRepeat) + " repeats of one row"
                                                : "more than " + std::to_string(maxSheetRows) + " rows");
            }
            rows += rowRepeat;
            columns = 0;
        } else if (in.localName() == "table-cell" || in.localName() == "covered-table-cell") {
            const std::uint64_t repeat = repeatCount(in.attribute("number-columns-repeated", tableNs));
            if (repeat > maxSheetColumns || columns + repeat > maxSheetColumns) {
                refuse(repeat > maxSheetColumns ? std::to_string(repeat) + " repeats of one cell"
                                                : "more than " + std::to_string(maxSheetColumns) + " columns");
            }
            columns += repeat;
        }
    }
}

namespace {

std::uint32_t le32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}
std::uint16_t le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

}  // namespace

// The zip reader allocates each part at the size its headers declare: the directory entry's and,
// when it unpacks the part, the local header's. Both are therefore checked first, the way the
// reader finds them (the last end record of the file, the directory at the offset it gives, each
// local header at its entry's offset): every entry present and whole, not ZIP64, and all of them
// unpacking to at most maxUnpackedBytes by the larger of their two announced sizes.
void checkZipArchive(std::string_view zip, const std::string& kind) {
    const auto damaged = [&](const char* why) { return Error("The file is not a readable " + kind + ": " + why); };
    constexpr std::string_view endMark = "PK\x05\x06";
    const std::size_t end = zip.size() < 22 ? std::string_view::npos : zip.rfind(endMark, zip.size() - 22);
    if (end == std::string_view::npos) throw damaged("its zip directory is missing (the file is truncated or damaged)");
    const std::uint16_t entries = le16(zip, end + 10);
    std::size_t at = le32(zip, end + 16);
    std::uint64_t unpacked = 0;
    const auto count = [&](std::uint32_t packedSize, std::uint32_t size) {
        if (packedSize == 0xFFFFFFFFu || size == 0xFFFFFFFFu) throw damaged("it uses ZIP64 archive entries");
        if (packedSize > zip.size()) throw damaged("an archive entry is larger than the file (the file is truncated)");
        if (size > maxUnpackedBytes) throw damaged("its parts unpack to more than 128 MiB");
    };
    for (std::uint16_t entry = 0; entry < entries; ++entry) {
        if (at > zip.size() || zip.size() - at < 46 || le32(zip, at) != 0x02014b50u) {
            throw damaged("its zip directory is cut short (the file is truncated or damaged)");
        }
        const std::uint32_t packedSize = le32(zip, at + 20), size = le32(zip, at + 24);
        count(packedSize, size);
        std::uint32_t largest = size;
        const std::size_t local = le32(zip, at + 42);
        if (local <= zip.size() && zip.size() - local >= 30 && le32(zip, local) == 0x04034b50u) {
            const std::uint32_t localPacked = le32(zip, local + 18), localSize = le32(zip, local + 22);
            count(localPacked, localSize);
            largest = std::max(largest, localSize);
        }
        unpacked += largest;
        if (unpacked > maxUnpackedBytes) throw damaged("its parts unpack to more than 128 MiB");
        at += 46u + le16(zip, at + 28) + le16(zip, at + 30) + le16(zip, at + 32);
    }
}

}  // namespace quelvar::detail
