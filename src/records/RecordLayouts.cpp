#include "records/RecordLayouts.h"

#include <array>
#include <cstddef>
#include <vector>

namespace quelvar {
namespace {

using L = RecordLayout;

// The extensions in both letter cases where the databases write them so.
constexpr std::array rows{
    RecordLayoutRow{L::OneValuePerLine, "one value per line", nullptr, 0, "*.txt", ""},
    RecordLayoutRow{L::PeerNga, "PEER NGA", layouts::readPeer, 4, "*.AT2 *.at2", "PEER NGA"},
    RecordLayoutRow{L::Knet, "K-NET", layouts::readKnet, 5, "*.EW *.NS *.UD *.EW1 *.NS1 *.UD1 *.EW2 *.NS2 *.UD2",
                    "K-NET, KiK-net"},
    RecordLayoutRow{L::Kiknet, "KiK-net", nullptr, 0, "", ""},
    RecordLayoutRow{L::Esm, "ESM", layouts::readEsm, 6, "*.ASC *.asc *.txt", "ESM"},
    RecordLayoutRow{L::Bhrc, "BHRC", layouts::readBhrc, 7, "*.V1 *.V2 *.v1 *.v2", "BHRC"},
    // The Fortran-written layouts are told by their first line alone, so they are tried first.
    RecordLayoutRow{L::UsgsSmc, "USGS SMC", layouts::readSmc, 1, "*.smc *.SMC", "USGS SMC"},
    RecordLayoutRow{L::CsmipV2, "CESMD V2", layouts::readCsmip, 3, "*.v2 *.V2", "CESMD V2"},
    RecordLayoutRow{L::CosmosV2c, "COSMOS V2c", layouts::readCosmos, 2, "*.V2c *.v2c *.V2C", "COSMOS V2c"},
    // Plain numbers last: the keys of the layouts with a header do not occur in them.
    RecordLayoutRow{L::Columns, "columns", layouts::readColumns, 8, "*.txt *.dat *.csv", "Columns"},
    RecordLayoutRow{L::TimeColumns, "time and acceleration", nullptr, 0, "", ""},
};

constexpr bool indexedByLayout() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].layout) != i) return false;
    return true;
}
static_assert(indexedByLayout(), "the table of layouts is indexed by RecordLayout");

}  // namespace

std::span<const RecordLayoutRow> recordLayouts() { return rows; }

std::string recordLayoutFilter() {
    std::vector<std::string_view> every;
    std::string entries;
    for (const RecordLayoutRow& row : rows) {
        if (row.patterns.empty()) continue;
        for (std::string_view rest = row.patterns; !rest.empty();) {
            const std::size_t blank = rest.find(' ');
            const std::string_view pattern = rest.substr(0, blank);
            bool seen = false;
            for (const std::string_view known : every) seen = seen || known == pattern;
            if (!seen) every.push_back(pattern);
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
        entries += ";;";
        if (row.dialogName.empty()) {
            entries += row.patterns;
        } else {
            entries += row.dialogName;
            entries += " (";
            entries += row.patterns;
            entries += ")";
        }
    }
    std::string filter = "Record files (";
    for (std::size_t i = 0; i < every.size(); ++i) {
        if (i > 0) filter += ' ';
        filter += every[i];
    }
    return filter + ")" + entries;
}

}  // namespace quelvar
