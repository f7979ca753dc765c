// Pairing record files by their names and headers, on any names and header texts.
// Input: one file per line, "name|station|event|component|points" (the parts after the name may
// be left out; a name "-" is a file that cannot be read, a component "+" a second component).

#include "FuzzInput.h"

#include "records/RecordPairing.h"
#include "text/TextFile.h"

#include <map>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 8192) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<PairingFile> files;
    for (const std::string_view line : splitLines(text)) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = line.find('|', start);
            parts.emplace_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        parts.resize(std::max<std::size_t>(parts.size(), 5));
        PairingFile file;
        file.path = std::filesystem::path("/records") / parts[0];
        if (parts[0] == "-") {
            file.error = "not a record";
        } else {
            RecordInfo info;
            info.layout = parts[1].empty() ? RecordLayout::OneValuePerLine : RecordLayout::PeerNga;
            info.station = parts[1];
            info.event = parts[2];
            info.component = parts[3];
            info.points = static_cast<int>(parts[4].size());
            info.dt = 0.01;
            file.components.push_back(info);
            if (parts[3] == "+") {
                file.components[0].component = "L";
                file.components.push_back(info);
                file.components[1].component = "T";
            }
        }
        files.push_back(std::move(file));
        // Each header text as each layout's component.
        for (const RecordLayout layout : {RecordLayout::Kiknet, RecordLayout::CsmipV2, RecordLayout::PeerNga}) {
            const ComponentDesignation d = headerDesignation(parts[3], layout);
            require(d.kind != ComponentDesignation::Kind::Horizontal || !d.family.empty(), "a horizontal has a family");
            require(d.azimuth >= -1 && d.azimuth < 360, "an azimuth lies from 0 to 359 degrees");
        }
    }
    if (files.size() > 64) return 0;

    const RecordPairing pairing = pairRecordFiles(files);
    // Every component given is in one pair or listed once; a pair's two components differ.
    std::map<std::pair<std::filesystem::path, int>, int> seen;
    std::set<std::string> names;
    for (const RecordFilePair& pair : pairing.pairs) {
        require(!pair.name.empty(), "a pair has a name");
        require(names.insert(pair.name).second, "the pairs' names differ");
        require(!(pair.x == pair.y), "a pair's components differ");
        ++seen[{pair.x.file, pair.x.component}];
        ++seen[{pair.y.file, pair.y.component}];
    }
    for (const UnpairedRecord& record : pairing.unpaired) {
        require(!record.message.empty(), "an unpaired record says why");
        ++seen[{record.file, record.component}];
    }
    std::set<std::filesystem::path> given;
    std::size_t expected = 0;
    for (const PairingFile& file : files) {
        // A file given again is listed once more, as repeated.
        if (!given.insert(file.path.lexically_normal()).second || file.components.size() <= 1) {
            ++expected;
        } else {
            expected += file.components.size();
        }
    }
    std::size_t counted = 0;
    for (const auto& [record, count] : seen) counted += static_cast<std::size_t>(count);
    require(counted == expected, "every component given is paired or listed");
    for (const auto& [record, count] : seen)
        if (record.second > 0) require(count == 1, "a component of a file of several is paired or listed once");
    return 0;
}
