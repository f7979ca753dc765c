#include "records/RecordPairing.h"

#include "base/Error.h"
#include "records/RecordSeries.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <set>
#include <utility>

namespace quelvar {

namespace {

using Kind = ComponentDesignation::Kind;

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}
// Between the parts of a file's name.
bool isSeparator(char c) { return c == '.' || c == '_' || c == '-' || c == ' ' || c == ',' || c == '+'; }

ComponentDesignation horizontal(std::string family, int order, int azimuth = -1) {
    return {Kind::Horizontal, std::move(family), order, azimuth};
}
ComponentDesignation vertical() { return {Kind::Vertical, "", 0, -1}; }

// The band and instrument letters of the SEED channel codes (SEED manual, appendix A) that name
// strong-motion and broadband channels: HN (accelerometer), HL and HG (low gain), HH, BH, BN, EH,
// SH, ... The third letter is the orientation: E/N or 1/2, Z vertical.
bool seedBand(char c, bool attached) {
    if (attached) return c == 'H' || c == 'B';
    return c == 'H' || c == 'B' || c == 'E' || c == 'S' || c == 'L' || c == 'M' || c == 'C' || c == 'D' ||
           c == 'F' || c == 'G';
}
bool seedInstrument(char c) { return c == 'N' || c == 'L' || c == 'H' || c == 'G'; }

std::optional<ComponentDesignation> seedCode(std::string_view code, bool attached) {
    if (code.size() != 3 || !seedBand(code[0], attached) || !seedInstrument(code[1])) return std::nullopt;
    const std::string prefix(code.substr(0, 2));
    switch (code[2]) {
    case 'E': return horizontal(prefix + ":EN", 1);
    case 'N': return horizontal(prefix + ":EN", 2);
    case '1': return horizontal(prefix + ":12", 1);
    case '2': return horizontal(prefix + ":12", 2);
    case 'Z': return vertical();
    default: return std::nullopt;
    }
}

// A part of a file's name standing alone between separators (in upper case).
std::optional<ComponentDesignation> wholeToken(const std::string& t) {
    static const std::set<std::string> verticals = {"UP", "UD", "UD1", "UD2", "DWN", "DN", "DOWN",
                                                    "V",  "Z",  "VER", "VERT", "VERTICAL"};
    if (verticals.contains(t)) return vertical();
    if (t == "H1") return horizontal("H", 1);
    if (t == "H2") return horizontal("H", 2);
    if (t == "E" || t == "EW") return horizontal("EN", 1);
    if (t == "N" || t == "NS") return horizontal("EN", 2);
    if (t == "EW1" || t == "EW2") return horizontal("EN" + t.substr(2), 1);
    if (t == "NS1" || t == "NS2") return horizontal("EN" + t.substr(2), 2);
    if (t == "L") return horizontal("LT", 1);
    if (t == "T") return horizontal("LT", 2);
    if (t == "X") return horizontal("XY", 1);
    if (t == "Y") return horizontal("XY", 2);
    if (t.size() == 3 && allDigits(t)) {
        const int degrees = std::stoi(t);
        if (degrees <= 360) return horizontal("azimuth", 0, degrees % 360);
    }
    return seedCode(t, false);
}

// A designation at the end of a longer part, written on without a separator ("HMC180", "CBGSH1",
// "13849HNE"); only the designations that ordinary words do not end in.
struct Attached {
    std::size_t length;
    ComponentDesignation designation;
};
std::vector<Attached> attachedTokens(const std::string& t) {
    std::vector<Attached> found;
    const std::size_t n = t.size();
    if (n > 2 && t[n - 2] == 'H' && (t[n - 1] == '1' || t[n - 1] == '2'))
        found.push_back({2, horizontal("H", t[n - 1] - '0')});
    if (n > 3) {
        const std::string_view tail = std::string_view(t).substr(n - 3);
        if (std::optional<ComponentDesignation> seed = seedCode(tail, true)) found.push_back({3, *seed});
        if (allDigits(tail) && !isDigit(t[n - 4])) {
            const int degrees = std::stoi(std::string(tail));
            if (degrees <= 360) found.push_back({3, horizontal("azimuth", 0, degrees % 360)});
        }
        if (tail == "DWN") found.push_back({3, vertical()});
    }
    if (n > 2 && isLetter(t[n - 3])) {
        const std::string_view tail = std::string_view(t).substr(n - 2);
        if (tail == "EW") found.push_back({2, horizontal("EN", 1)});
        if (tail == "NS") found.push_back({2, horizontal("EN", 2)});
    }
    return found;
}

// One reading of a file's name: the part that names the component, and the name without it.
struct NameReading {
    std::string key;  // the name with the designation replaced by '\x01'
    ComponentDesignation designation;
    std::size_t begin = 0, end = 0;  // of the designation in the name
};

std::vector<NameReading> nameReadings(const std::string& name) {
    std::vector<NameReading> readings;
    std::size_t start = 0;
    while (start < name.size()) {
        if (isSeparator(name[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        const std::string token = upper(std::string_view(name).substr(start, end - start));
        const auto add = [&](std::size_t begin, const ComponentDesignation& designation) {
            readings.push_back({name.substr(0, begin) + '\x01' + name.substr(end), designation, begin, end});
        };
        if (std::optional<ComponentDesignation> whole = wholeToken(token)) add(start, *whole);
        for (const Attached& attached : attachedTokens(token)) add(end - attached.length, attached.designation);
        start = end;
    }
    return readings;
}

// The pair's name: the file's name without its designation and its extension, the separators
// around the designation made one.
std::string stemWithout(const std::string& name, std::size_t begin, std::size_t end) {
    std::string left = name.substr(0, begin), right = name.substr(end);
    const std::size_t lastDot = name.rfind('.');
    const bool inExtension = lastDot != std::string::npos && begin > lastDot;
    std::string joint;
    while (!left.empty() && isSeparator(left.back())) {
        joint = left.back();
        left.pop_back();
    }
    if (left.empty() || (!right.empty() && isSeparator(right.front()))) joint.clear();
    if (left.empty())
        while (!right.empty() && isSeparator(right.front())) right.erase(0, 1);
    std::string stem = left + joint + right;
    if (!inExtension) {
        const std::size_t dot = stem.rfind('.');
        if (dot != std::string::npos && dot > 0) stem.erase(dot);
    }
    while (!stem.empty() && isSeparator(stem.back())) stem.pop_back();
    return stem;
}

std::string stemOf(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string quoted(const std::filesystem::path& path) { return "\"" + path.filename().string() + "\""; }

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// An E/N designation as the azimuth it stands for, so that it pairs with an azimuth too.
std::optional<int> enAzimuth(const ComponentDesignation& d) {
    if (d.family != "EN") return std::nullopt;
    return d.order == 1 ? 90 : 0;
}

// Orders a pair's two designations: whether `a` is the first (H1, E, L, X, the azimuth 90 degrees
// before the other).
bool comesFirst(const ComponentDesignation& a, const ComponentDesignation& b) {
    const std::optional<int> az = a.family == "azimuth" ? std::optional<int>(a.azimuth) : enAzimuth(a);
    const std::optional<int> bz = b.family == "azimuth" ? std::optional<int>(b.azimuth) : enAzimuth(b);
    if (a.family == "azimuth" || b.family == "azimuth") return az && bz && (*az + 90) % 360 == *bz;
    return a.order == 1;
}

struct Candidate {
    std::size_t file;
    int component;  // 0 for a file of one
    const RecordInfo* info;
    ComponentDesignation header;  // the header's designation of the component
};

struct Edge {
    std::size_t a, b;  // files, a < b
    NameReading readingA, readingB;
};

std::string listNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    return text;
}

// Why two components of recognised layouts cannot be a pair, as checkComponentsMatch has it (the
// same time step to 1e-6 relative and the same number of points); "" when they can.
std::string samplesDiffer(const RecordInfo& a, const RecordInfo& b) {
    try {
        checkComponentsMatch(a, b);
        return {};
    } catch (const Error&) {
    }
    const auto counted = [](const RecordInfo& info) {
        std::string text = std::to_string(info.points) + " points";
        if (info.dt > 0) text += " at dt " + shortestText(info.dt) + " s";
        return text;
    };
    return "their time steps or numbers of points differ (" + counted(a) + ", " + counted(b) + ")";
}

// Why two records whose names (or headers) pair them are no pair; "" when they agree.
std::string disagreement(const RecordInfo& a, const RecordInfo& b, const ComponentDesignation& da,
                         const ComponentDesignation& db) {
    const std::string sa = trimmed(a.station), sb = trimmed(b.station);
    if (!sa.empty() && !sb.empty() && sa != sb)
        return "their headers name different stations (" + sa + ", " + sb + ")";
    const std::string ea = trimmed(a.event), eb = trimmed(b.event);
    if (!ea.empty() && !eb.empty() && ea != eb) return "their headers name different events (" + ea + ", " + eb + ")";
    if (da.kind == Kind::Horizontal && db.kind == Kind::Horizontal && !designationsPair(da, db))
        return "their headers give components " + trimmed(a.component) + " and " + trimmed(b.component) +
               ", which are no pair";
    return samplesDiffer(a, b);
}

}  // namespace

ComponentDesignation headerDesignation(std::string_view component, RecordLayout layout) {
    std::string t = upper(trimmed(component));
    // KiK-net counts its channels: 1 to 3 in the borehole (N-S, E-W, U-D), 4 to 6 at the surface.
    if (layout == RecordLayout::Kiknet && t.size() == 1 && t[0] >= '1' && t[0] <= '6') {
        const int channel = t[0] - '0';
        const std::string family = channel <= 3 ? "EN1" : "EN2";
        switch ((channel - 1) % 3) {
        case 0: return horizontal(family, 2);
        case 1: return horizontal(family, 1);
        default: return vertical();
        }
    }
    if (t.ends_with("DEGREES")) t.erase(t.size() - 7);
    else if (t.ends_with("DEG")) t.erase(t.size() - 3);
    std::string compact;
    for (const char c : t)
        if (c != '-' && c != ' ' && c != '_' && c != '/') compact += c;
    if (compact.empty()) return {};
    if (compact.size() <= 3 && allDigits(compact)) {
        const int degrees = std::stoi(compact);
        if (degrees <= 360) return horizontal("azimuth", 0, degrees % 360);
        return {};
    }
    // BHRC numbers its components: "L1", "T1", "V1".
    if (compact.size() == 2 && (compact[0] == 'L' || compact[0] == 'T' || compact[0] == 'V') && isDigit(compact[1]))
        compact.pop_back();
    if (compact == "UP" || compact == "DOWN" || compact == "VERTICAL" || compact == "LONGITUDINAL" ||
        compact == "TRANSVERSE") {
        if (compact == "LONGITUDINAL") return horizontal("LT", 1);
        if (compact == "TRANSVERSE") return horizontal("LT", 2);
        return vertical();
    }
    if (std::optional<ComponentDesignation> whole = wholeToken(compact)) return *whole;
    return {};
}

bool designationsPair(const ComponentDesignation& a, const ComponentDesignation& b) {
    if (a.kind != Kind::Horizontal || b.kind != Kind::Horizontal) return false;
    const std::optional<int> az = a.family == "azimuth" ? std::optional<int>(a.azimuth) : enAzimuth(a);
    const std::optional<int> bz = b.family == "azimuth" ? std::optional<int>(b.azimuth) : enAzimuth(b);
    if (a.family == "azimuth" || b.family == "azimuth") {
        if (!az || !bz) return false;
        const int difference = ((*az - *bz) % 360 + 360) % 360;
        return difference == 90 || difference == 270;
    }
    return a.family == b.family && a.order != b.order;
}

RecordPairing pairRecordFiles(const std::vector<PairingFile>& files) {
    RecordPairing result;
    struct Listed {
        std::size_t file;
        int component;
        UnpairedReason reason;
        std::string message;
    };
    std::vector<Listed> listed;
    struct Made {
        std::size_t first;  // the file that orders it
        RecordFilePair pair;
    };
    std::vector<Made> made;

    // The files to pair by name and header: one component each, horizontal or unknown.
    std::vector<Candidate> singles;
    std::set<std::filesystem::path> seen;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const PairingFile& file = files[f];
        if (!seen.insert(file.path.lexically_normal()).second) {
            listed.push_back({f, 0, UnpairedReason::Repeated, "given more than once"});
            continue;
        }
        if (file.components.empty()) {
            listed.push_back({f, 0, UnpairedReason::Unreadable,
                              file.error.empty() ? std::string("holds no record") : "cannot be read: " + file.error});
            continue;
        }
        if (file.components.size() == 1) {
            const RecordInfo& info = file.components[0];
            singles.push_back({f, 0, &info, headerDesignation(info.component, info.layout)});
            continue;
        }
        // A file of several: its two horizontal components, by the components its header names.
        std::vector<Candidate> horizontals;
        for (std::size_t c = 0; c < file.components.size(); ++c) {
            const RecordInfo& info = file.components[c];
            const int number = static_cast<int>(c) + 1;
            const ComponentDesignation d = headerDesignation(info.component, info.layout);
            if (d.kind == Kind::Vertical)
                listed.push_back({f, number, UnpairedReason::Vertical,
                                  "a vertical component (" + trimmed(info.component) + ")"});
            else
                horizontals.push_back({f, number, &info, d});
        }
        if (horizontals.size() == 2) {
            const Candidate& a = horizontals[0];
            const Candidate& b = horizontals[1];
            const bool named = a.header.kind == Kind::Horizontal && b.header.kind == Kind::Horizontal;
            std::string why;
            if (named && !designationsPair(a.header, b.header))
                why = "its header's components " + trimmed(a.info->component) + " and " + trimmed(b.info->component) +
                      " are no pair";
            if (why.empty()) why = samplesDiffer(*a.info, *b.info);
            if (!why.empty()) {
                for (const Candidate& c : horizontals) listed.push_back({f, c.component, UnpairedReason::Mismatch, why});
                continue;
            }
            const bool swap = named && !comesFirst(a.header, b.header);
            RecordFilePair pair;
            pair.name = stemOf(file.path);
            pair.x = {file.path, (swap ? b : a).component, *(swap ? b : a).info};
            pair.y = {file.path, (swap ? a : b).component, *(swap ? a : b).info};
            pair.by = PairedBy::OneFile;
            made.push_back({f, std::move(pair)});
        } else {
            for (const Candidate& c : horizontals)
                listed.push_back({f, c.component,
                                  horizontals.size() > 2 ? UnpairedReason::Ambiguous : UnpairedReason::NoPartner,
                                  horizontals.size() > 2 ? "its file holds " + std::to_string(horizontals.size()) +
                                                               " horizontal components; which two pair is not known"
                                                         : "the only horizontal component of its file"});
        }
    }

    // Names: each reading of each name, by the name without its designation.
    std::vector<std::vector<NameReading>> readings(files.size());
    std::vector<char> isVertical(files.size(), 0);
    std::vector<std::string> verticalNote(files.size());
    std::vector<char> named(files.size(), 0);
    std::vector<Candidate*> candidateOf(files.size(), nullptr);
    for (Candidate& c : singles) {
        candidateOf[c.file] = &c;
        const std::string name = files[c.file].path.filename().string();
        // Files pair by name within one folder.
        const std::string folder = files[c.file].path.parent_path().lexically_normal().string() + '\x02';
        bool horizontalName = false;
        std::string verticalPart;
        for (NameReading& r : nameReadings(name)) {
            if (r.designation.kind == Kind::Vertical) {
                verticalPart = name.substr(r.begin, r.end - r.begin);
            } else {
                horizontalName = true;
                r.key.insert(0, folder);
                readings[c.file].push_back(std::move(r));
            }
        }
        named[c.file] = horizontalName;
        if (c.header.kind == Kind::Vertical) {
            isVertical[c.file] = 1;
            verticalNote[c.file] = trimmed(c.info->component);
        } else if (!horizontalName && !verticalPart.empty()) {
            isVertical[c.file] = 1;
            verticalNote[c.file] = verticalPart;
        }
    }
    std::map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> byKey;  // key -> (file, reading)
    for (const Candidate& c : singles) {
        if (isVertical[c.file]) continue;
        for (std::size_t r = 0; r < readings[c.file].size(); ++r) byKey[readings[c.file][r].key].push_back({c.file, r});
    }
    std::map<std::pair<std::size_t, std::size_t>, Edge> edges;
    for (const auto& [key, entries] : byKey) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const auto [fa, ra] = entries[i];
                const auto [fb, rb] = entries[j];
                if (fa == fb) continue;
                const NameReading& a = readings[fa][ra];
                const NameReading& b = readings[fb][rb];
                if (!designationsPair(a.designation, b.designation)) continue;
                const auto index = std::minmax(fa, fb);
                if (edges.contains(index)) continue;
                edges.emplace(index, fa < fb ? Edge{fa, fb, a, b} : Edge{fb, fa, b, a});
            }
    }
    // Names that pair two records whose headers or samples disagree pair nothing.
    std::vector<std::string> conflict(files.size());
    std::vector<std::vector<std::size_t>> partners(files.size());
    for (auto it = edges.begin(); it != edges.end();) {
        const Edge& e = it->second;
        const std::string why =
            disagreement(*candidateOf[e.a]->info, *candidateOf[e.b]->info, candidateOf[e.a]->header,
                         candidateOf[e.b]->header);
        if (!why.empty()) {
            conflict[e.a] = "its name pairs it with " + quoted(files[e.b].path) + ", but " + why;
            conflict[e.b] = "its name pairs it with " + quoted(files[e.a].path) + ", but " + why;
            it = edges.erase(it);
            continue;
        }
        partners[e.a].push_back(e.b);
        partners[e.b].push_back(e.a);
        ++it;
    }

    std::vector<char> done(files.size(), 0);
    for (const auto& [index, e] : edges) {
        if (partners[e.a].size() != 1 || partners[e.b].size() != 1) continue;
        const bool swap = !comesFirst(e.readingA.designation, e.readingB.designation);
        const std::size_t x = swap ? e.b : e.a, y = swap ? e.a : e.b;
        const NameReading& rx = swap ? e.readingB : e.readingA;
        RecordFilePair pair;
        pair.name = stemWithout(files[x].path.filename().string(), rx.begin, rx.end);
        pair.x = {files[x].path, 0, *candidateOf[x]->info};
        pair.y = {files[y].path, 0, *candidateOf[y]->info};
        pair.by = PairedBy::Names;
        made.push_back({e.a, std::move(pair)});
        done[e.a] = done[e.b] = 1;
    }
    for (const Candidate& c : singles) {
        if (done[c.file] || partners[c.file].empty()) continue;
        // It, or the file it pairs with, pairs with more than one: none of them is paired.
        std::vector<std::string> names;
        for (const std::size_t p : partners[c.file]) names.push_back(quoted(files[p].path));
        std::string message = "its name pairs it with " + listNames(names);
        if (partners[c.file].size() == 1) message += ", which pairs with other files too";
        listed.push_back({c.file, 0, UnpairedReason::Ambiguous, message + "; it is paired with none"});
        done[c.file] = 1;
    }

    // Headers: the files left, by station and event.
    std::map<std::pair<std::string, std::string>, std::vector<const Candidate*>> byHeader;
    for (const Candidate& c : singles) {
        if (done[c.file] || isVertical[c.file]) continue;
        const std::string station = trimmed(c.info->station), event = trimmed(c.info->event);
        if (!station.empty() && !event.empty()) byHeader[{station, event}].push_back(&c);
    }
    for (const auto& [header, group] : byHeader) {
        if (group.size() < 2) continue;
        if (group.size() > 2) {
            std::vector<std::string> names;
            for (const Candidate* c : group) names.push_back(quoted(files[c->file].path));
            for (const Candidate* c : group) {
                listed.push_back({c->file, 0, UnpairedReason::Ambiguous,
                                  "the headers of " + listNames(names) + " give the same station and event (" +
                                      header.first + ", " + header.second + "); which two pair is not known"});
                done[c->file] = 1;
            }
            continue;
        }
        const Candidate& a = *group[0];
        const Candidate& b = *group[1];
        std::string why = disagreement(*a.info, *b.info, a.header, b.header);
        if (why.empty() && !trimmed(a.info->component).empty() && trimmed(a.info->component) == trimmed(b.info->component))
            why = "both headers give component " + trimmed(a.info->component);
        if (!why.empty()) {
            listed.push_back({a.file, 0, UnpairedReason::Mismatch,
                              "its header gives the station and event of " + quoted(files[b.file].path) + ", but " + why});
            listed.push_back({b.file, 0, UnpairedReason::Mismatch,
                              "its header gives the station and event of " + quoted(files[a.file].path) + ", but " + why});
            done[a.file] = done[b.file] = 1;
            continue;
        }
        const bool swap = a.header.kind == Kind::Horizontal && b.header.kind == Kind::Horizontal &&
                          designationsPair(a.header, b.header) && !comesFirst(a.header, b.header);
        const Candidate& x = swap ? b : a;
        const Candidate& y = swap ? a : b;
        // The common start of the two names, or the station where they have none.
        const std::string sx = stemOf(files[x.file].path), sy = stemOf(files[y.file].path);
        std::size_t common = 0;
        while (common < sx.size() && common < sy.size() && sx[common] == sy[common]) ++common;
        std::string name = sx.substr(0, common);
        while (!name.empty() && isSeparator(name.back())) name.pop_back();
        RecordFilePair pair;
        pair.name = name.empty() ? header.first : name;
        pair.x = {files[x.file].path, 0, *x.info};
        pair.y = {files[y.file].path, 0, *y.info};
        pair.by = PairedBy::Headers;
        made.push_back({std::min(a.file, b.file), std::move(pair)});
        done[a.file] = done[b.file] = 1;
    }

    for (const Candidate& c : singles) {
        if (done[c.file]) continue;
        if (isVertical[c.file]) {
            listed.push_back({c.file, 0, UnpairedReason::Vertical, "a vertical component (" + verticalNote[c.file] + ")"});
        } else if (!conflict[c.file].empty()) {
            listed.push_back({c.file, 0, UnpairedReason::Mismatch, conflict[c.file]});
        } else if (named[c.file]) {
            listed.push_back({c.file, 0, UnpairedReason::NoPartner,
                              "no other file's name differs from its name in the component only"});
        } else if (trimmed(c.info->station).empty() || trimmed(c.info->event).empty()) {
            listed.push_back({c.file, 0, UnpairedReason::NoPartner,
                              "its name gives no component, and its header no station and event"});
        } else {
            listed.push_back({c.file, 0, UnpairedReason::NoPartner,
                              "its name gives no component, and no other file's header gives its station and event"});
        }
    }

    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.first < b.first; });
    std::set<std::string> names;
    for (Made& m : made) {
        std::string name = m.pair.name.empty() ? "pair" : m.pair.name;
        // A name given twice (the same stem in two folders) is told apart by a number.
        for (int k = 2; names.contains(name); ++k) name = (m.pair.name.empty() ? "pair" : m.pair.name) + "-" + std::to_string(k);
        names.insert(name);
        m.pair.name = name;
        result.pairs.push_back(std::move(m.pair));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.file != b.file ? a.file < b.file : a.component < b.component;
    });
    for (Listed& l : listed) result.unpaired.push_back({files[l.file].path, l.component, l.reason, std::move(l.message)});
    return result;
}

RecordPairing pairRecordFiles(const std::vector<std::filesystem::path>& paths) {
    std::vector<PairingFile> files;
    files.reserve(paths.size());
    for (const std::filesystem::path& path : paths) {
        PairingFile file{path, {}, {}};
        try {
            file.components = recordComponents(path);
        } catch (const std::exception& e) {
            // The reader's message names the file; the list names it already.
            file.error = e.what();
            const std::string named = "\"" + path.string() + "\": ";
            if (file.error.starts_with(named)) file.error.erase(0, named.size());
        }
        files.push_back(std::move(file));
    }
    return pairRecordFiles(files);
}

std::string describeUnpaired(const UnpairedRecord& record) {
    std::string text = quoted(record.file);
    if (record.component > 0) text += " (component " + std::to_string(record.component) + ")";
    return text + ": " + record.message;
}

}  // namespace quelvar
