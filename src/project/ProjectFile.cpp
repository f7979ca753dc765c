#include "project/ProjectFile.h"

#include "base/Error.h"
#include "records/RecordFile.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace quelvar {

namespace {

using Json = nlohmann::ordered_json;

// A project file is small; anything far larger is no project.
constexpr std::uintmax_t maxProjectBytes = 16u << 20;

[[noreturn]] void refuse(const std::string& field, const std::string& what) {
    throw Error("Project file, field \"" + field + "\": " + what + "; nothing is loaded.");
}

std::string shownText(const std::string& text) {
    // Long or odd texts are shown shortened; the message only has to name them.
    std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    return "\"" + shown + "\"";
}

const std::array<std::pair<Soil, const char*>, 4> soilNames = {
    {{Soil::I, "I"}, {Soil::II, "II"}, {Soil::III, "III"}, {Soil::IV, "IV"}}};
const std::array<std::pair<Hazard, const char*>, 4> hazardNames = {
    {{Hazard::Low, "Low"}, {Hazard::Moderate, "Moderate"}, {Hazard::High, "High"}, {Hazard::VeryHigh, "Very High"}}};
const std::array<std::pair<SpectrumQuantity, const char*>, 4> quantityNames = {
    {{SpectrumQuantity::PseudoAcceleration, "pseudo-acceleration"},
     {SpectrumQuantity::Displacement, "displacement"},
     {SpectrumQuantity::PseudoVelocity, "pseudo-velocity"},
     {SpectrumQuantity::Velocity, "velocity"}}};
const std::array<std::pair<CombinationRule, const char*>, 2> ruleNames = {
    {{CombinationRule::Srss, "SRSS"}, {CombinationRule::StrongerComponent, "stronger component"}}};

template <class T, std::size_t N>
std::string nameOf(const std::array<std::pair<T, const char*>, N>& names, T value) {
    for (const auto& entry : names)
        if (entry.first == value) return entry.second;
    return names[0].second;
}

template <class T, std::size_t N>
T valueNamed(const std::array<std::pair<T, const char*>, N>& names, const Json& object, const char* key,
             const std::string& field, T fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    std::string allowed;
    for (const auto& entry : names) allowed += (allowed.empty() ? "\"" : ", \"") + std::string(entry.second) + "\"";
    if (!it->is_string()) refuse(field, "must be one of " + allowed);
    const std::string& text = it->get_ref<const std::string&>();
    for (const auto& entry : names)
        if (text == entry.second) return entry.first;
    refuse(field, shownText(text) + " is none of " + allowed);
}

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

const Json& objectAt(const Json& object, const char* key, const std::string& field) {
    const Json* value = member(object, key);
    if (!value) refuse(field, "is missing");
    if (!value->is_object()) refuse(field, "must be a JSON object");
    return *value;
}

// A section of the project; one left out holds only values left out.
const Json& sectionAt(const Json& object, const char* key) {
    static const Json none = Json::object();
    const Json* value = member(object, key);
    if (!value) return none;
    if (!value->is_object()) refuse(key, "must be a JSON object");
    return *value;
}

// A box text: a JSON number stands for its shortest decimal text, a JSON string for itself.
std::string boxText(const Json& object, const char* key, const std::string& field,
                    const std::optional<std::string>& fallback) {
    const Json* value = member(object, key);
    if (!value) {
        if (fallback) return *fallback;
        refuse(field, "is missing");
    }
    if (value->is_number()) return shortestText(value->get<double>());
    if (value->is_string()) return value->get<std::string>();
    refuse(field, "must be a number or a text");
}

// The JSON value of a box text: a number where the text is the shortest text of its own value.
Json boxJson(const std::string& text) {
    const double value = leadingNumber(text);
    if (!std::isfinite(value) || shortestText(value) != text) return text;
    if (value == std::floor(value) && std::fabs(value) <= 9007199254740992.0) return static_cast<std::int64_t>(value);
    return value;
}

double positiveValue(const std::string& text, const std::string& field, const std::string& what) {
    const double value = leadingNumber(text);
    if (!(value > 0) || !std::isfinite(value)) refuse(field, shownText(text) + " is not " + what);
    return value;
}

double finiteValue(const std::string& text, const std::string& field, const std::string& what) {
    const double value = leadingNumber(text);
    if (!std::isfinite(value)) refuse(field, shownText(text) + " is not " + what);
    return value;
}

std::string hex16(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::filesystem::path normalFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    if (error) absolute = folder;
    return absolute.lexically_normal();
}

std::filesystem::path resolve(const std::string& written, const std::filesystem::path& folder) {
    const std::filesystem::path path(written);
    if (path.is_absolute()) return path.lexically_normal();
    return (normalFolder(folder) / path).lexically_normal();
}

// The path as the project writes it: relative with "/" where the file lies below the folder.
std::string writtenPath(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) absolute = file;
    absolute = absolute.lexically_normal();
    const std::filesystem::path base = normalFolder(folder);
    const std::filesystem::path relative = absolute.lexically_relative(base);
    if (!relative.empty() && *relative.begin() != ".." && !relative.is_absolute()) return relative.generic_string();
    return absolute.string();
}

ProjectFileRef readRef(const Json& object, const std::string& field, const std::filesystem::path& folder) {
    ProjectFileRef ref;
    const Json* path = member(object, "path");
    if (!path) refuse(field + ".path", "is missing");
    if (!path->is_string() || path->get_ref<const std::string&>().empty())
        refuse(field + ".path", "must be the file's path as a text");
    ref.path = path->get<std::string>();
    if (ref.path.find('\0') != std::string::npos) refuse(field + ".path", "holds a NUL character");
    ref.resolved = resolve(ref.path, folder);

    const Json* size = member(object, "size");
    if (!size) refuse(field + ".size", "is missing");
    if (!size->is_number_unsigned() && !(size->is_number_integer() && size->get<std::int64_t>() >= 0))
        refuse(field + ".size", "must be the file's size in bytes, a whole number of at least 0");
    ref.size = size->get<std::uintmax_t>();

    const Json* sum = member(object, "fnv1a64");
    if (!sum) refuse(field + ".fnv1a64", "is missing");
    const std::string hex = sum->is_string() ? sum->get<std::string>() : std::string();
    if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        refuse(field + ".fnv1a64", "must be 16 hexadecimal digits");
    ref.checksum = std::stoull(hex, nullptr, 16);

    if (const Json* component = member(object, "component")) {
        if (!component->is_number_integer() || component->get<std::int64_t>() < 1 ||
            component->get<std::int64_t>() > 1000)
            refuse(field + ".component", "must be the component's number in its file, 1 or more");
        ref.component = static_cast<int>(component->get<std::int64_t>());
    }
    return ref;
}

// The processing steps of a record object, none when it holds none; checked against the time step
// dt of its earthquake as the window checks them.
std::optional<ProcessingSteps> readProcessing(const Json& record, const std::string& field, double dt) {
    const Json* p = member(record, "processing");
    if (!p) return std::nullopt;
    if (!p->is_object()) refuse(field, "must be a JSON object");
    ProcessingSteps steps;
    if (const Json* baseline = member(*p, "baseline")) {
        const std::optional<Baseline> b =
            baseline->is_string() ? baselineFromName(baseline->get_ref<const std::string&>()) : std::nullopt;
        if (!b)
            refuse(field + ".baseline", "must be \"none\", \"mean\", \"1\" to \"3\" or \"velocity-1\" to \"velocity-3\"");
        steps.baseline = *b;
    }
    const auto number = [&](const char* key) -> std::optional<double> {
        const Json* value = member(*p, key);
        if (!value) return std::nullopt;
        if (!value->is_number() || !std::isfinite(value->get<double>()))
            refuse(field + "." + key, "must be a number");
        return value->get<double>();
    };
    if (const std::optional<double> taper = number("taper")) steps.taper = *taper;
    steps.lowCut = number("lowCut");
    steps.highCut = number("highCut");
    if (const Json* order = member(*p, "order")) {
        if (!order->is_number_integer() || order->get<std::int64_t>() < 1 || order->get<std::int64_t>() > maxFilterOrder)
            refuse(field + ".order", "must be a whole number from 1 to " + std::to_string(maxFilterOrder));
        steps.order = int(order->get<std::int64_t>());
    }
    if (const Json* causal = member(*p, "causal")) {
        if (!causal->is_boolean()) refuse(field + ".causal", "must be true or false");
        steps.causal = causal->get<bool>();
    }
    try {
        checkProcessingSteps(steps, dt);
    } catch (const Error& e) {
        refuse(field, e.what());
    }
    return steps;
}

void writeProcessing(Json& record, const std::optional<ProcessingSteps>& steps) {
    if (!steps) {
        record.erase("processing");
        return;
    }
    Json& p = record["processing"];
    if (!p.is_object()) p = Json::object();
    p["baseline"] = baselineName(steps->baseline);
    p["taper"] = steps->taper;
    if (steps->lowCut)
        p["lowCut"] = *steps->lowCut;
    else
        p.erase("lowCut");
    if (steps->highCut)
        p["highCut"] = *steps->highCut;
    else
        p.erase("highCut");
    p["order"] = steps->order;
    p["causal"] = steps->causal;
}

Json& objectIn(Json& parent, const char* key) {
    Json& child = parent[key];
    if (!child.is_object()) child = Json::object();
    return child;
}

void writeRef(Json& object, const ProjectFileRef& ref) {
    object["path"] = ref.path;
    object["size"] = ref.size;
    object["fnv1a64"] = hex16(ref.checksum);
    if (ref.component > 0)
        object["component"] = ref.component;
    else
        object.erase("component");
}

std::uint64_t fileHash(const std::filesystem::path& path, std::uintmax_t& size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot be opened");
    std::uint64_t hash = 14695981039346656037ull;
    std::array<char, 1 << 16> buffer;
    size = 0;
    while (in) {
        in.read(buffer.data(), buffer.size());
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        for (std::streamsize i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[std::size_t(i)]);
            hash *= 1099511628211ull;
        }
        size += static_cast<std::uintmax_t>(got);
    }
    if (in.bad()) throw Error("cannot be read");
    return hash;
}

// The text with each JSON number that no double holds (1e999, -1E+400, 400 digits) written as a
// JSON string of its characters. Numbers follow the grammar of RFC 8259, section 6; strings
// (section 7) are passed over whole, escapes included.
std::string overflowingNumbersAsTexts(std::string_view text) {
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (c != '-' && !digit(i)) {
            out += c;
            ++i;
            continue;
        }
        // -? int frac? exp? ; a text that does not complete the grammar is left to the parser.
        std::size_t end = i + (c == '-' ? 1 : 0);
        const std::size_t intStart = end;
        if (end < text.size() && text[end] == '0')
            ++end;  // no digit follows a leading 0
        else
            while (digit(end)) ++end;
        bool number = end > intStart;
        if (number && end < text.size() && text[end] == '.') {
            const std::size_t fraction = ++end;
            while (digit(end)) ++end;
            number = end > fraction;
        }
        if (number && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            ++end;
            if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
            const std::size_t exponent = end;
            while (digit(end)) ++end;
            number = end > exponent;
        }
        if (end == i) end = i + 1;
        const std::string_view token = text.substr(i, end - i);
        if (number && std::isinf(leadingNumber(token))) {
            out += '"';
            out += token;
            out += '"';
        } else {
            out += token;
        }
        i = end;
    }
    return out;
}

// The JSON of a project text. A number beyond the double range is valid JSON that the parser
// cannot hold; it is read as the text it is written as, so that the field's own check names it
// as it names the same value written as a text.
Json parseProjectJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::out_of_range& e) {
        if (e.id != 406) throw;  // 406: number overflow
    }
    const std::string readable = overflowingNumbersAsTexts(text);
    return Json::parse(readable.begin(), readable.end());
}

// Field paths count earthquakes from 1, as the windows do.
std::string quakeField(std::size_t index) { return "earthquakes[" + std::to_string(index + 1) + "]"; }

std::string suitePairField(std::size_t index) { return "suite.pairs[" + std::to_string(index + 1) + "]"; }

// The suite's names: of the ground types, the Eurocode 8 types, what a file target gives outside
// its points.
const std::array<std::pair<Ec8Ground, const char*>, 5> groundNames = {
    {{Ec8Ground::A, "A"}, {Ec8Ground::B, "B"}, {Ec8Ground::C, "C"}, {Ec8Ground::D, "D"}, {Ec8Ground::E, "E"}}};
const std::array<std::pair<OutsideFile, const char*>, 2> outsideNames = {
    {{OutsideFile::Refuse, "refuse"}, {OutsideFile::Hold, "hold"}}};

// A number of the suite: a JSON number, or a text that is just a number; finite. None when left out.
std::optional<double> suiteNumber(const Json& object, const char* key, const std::string& field) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    std::optional<double> number;
    if (value->is_number())
        number = value->get<double>();
    else if (value->is_string())
        number = strictNumber(value->get_ref<const std::string&>());
    if (!number || !std::isfinite(*number)) {
        const std::string shown = value->is_string() ? shownText(value->get<std::string>()) + " is not" : "must be";
        refuse(field, shown + " a number");
    }
    return number;
}

double suiteValue(const Json& object, const char* key, const std::string& field, double fallback) {
    return suiteNumber(object, key, field).value_or(fallback);
}

void requireAbove0(double value, const std::string& field, const std::string& what) {
    if (!(value > 0)) refuse(field, shortestText(value) + " is not " + what);
}

bool suiteFlag(const Json& object, const char* key, const std::string& field, bool fallback) {
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) refuse(field, "must be true or false");
    return value->get<bool>();
}

std::string suiteName(const Json& object, const char* key, const std::string& field) {
    const Json* value = member(object, key);
    if (!value) return {};
    if (!value->is_string()) refuse(field, "must be a text");
    return value->get<std::string>();
}

// A record of a suite pair: the file and what the user said about it.
void readSuiteRecord(const Json& object, const std::string& field, const std::filesystem::path& folder,
                     ProjectFileRef& ref, SeriesChoice& choice) {
    ref = readRef(object, field, folder);
    choice = SeriesChoice{};
    choice.component = ref.component;
    if (const std::optional<double> dt = suiteNumber(object, "timeStep", field + ".timeStep")) {
        requireAbove0(*dt, field + ".timeStep", "a time step greater than 0 (in s)");
        choice.dt = dt;
    }
    if (const std::optional<double> line = suiteNumber(object, "firstLine", field + ".firstLine")) {
        if (!(*line >= 1 && *line <= 2147483647.0) || std::floor(*line) != *line)
            refuse(field + ".firstLine", shortestText(*line) + " is not a line number (1 or more)");
        choice.firstLine = static_cast<int>(*line);
    }
    if (const Json* unit = member(object, "unit")) {
        if (!unit->is_string() || !knownUnit(unit->get_ref<const std::string&>()))
            refuse(field + ".unit", "must be an acceleration unit (g, g/10, gal, cm/s^2, m/s^2, mm/s^2)");
        choice.unit = unit->get<std::string>();
    }
}

ProjectSuite readSuite(const Json& root, const std::filesystem::path& folder) {
    const Json& suite = objectAt(root, "suite", "suite");
    ProjectSuite out;
    SuiteSettings& s = out.settings;

    if (const Json* pairs = member(suite, "pairs")) {
        if (!pairs->is_array()) refuse("suite.pairs", "must be a JSON array of the pairs");
        for (std::size_t n = 0; n < pairs->size(); ++n) {
            const std::string field = suitePairField(n);
            const Json& pair = (*pairs)[n];
            if (!pair.is_object()) refuse(field, "must be a JSON object");
            ProjectSuitePair p;
            p.name = suiteName(pair, "name", field + ".name");
            if (p.name.empty()) refuse(field + ".name", "is missing: a pair has a name");
            readSuiteRecord(objectAt(pair, "x", field + ".x"), field + ".x", folder, p.x, p.choiceX);
            readSuiteRecord(objectAt(pair, "y", field + ".y"), field + ".y", folder, p.y, p.choiceY);
            p.used = suiteFlag(pair, "used", field + ".used", true);
            out.pairs.push_back(std::move(p));
        }
    }

    const Json& target = [&]() -> const Json& {
        static const Json none = Json::object();
        const Json* value = member(suite, "target");
        if (!value) return none;
        if (!value->is_object()) refuse("suite.target", "must be a JSON object");
        return *value;
    }();
    const auto part = [&](const char* key, const std::string& field) -> const Json& {
        static const Json none = Json::object();
        const Json* value = member(target, key);
        if (!value) return none;
        if (!value->is_object()) refuse(field, "must be a JSON object");
        return *value;
    };
    TargetSpectrum& t = s.target;
    if (const Json* kind = member(target, "kind")) {
        const std::optional<TargetKind> named = kind->is_string() ? targetKindFromName(kind->get<std::string>())
                                                                   : std::nullopt;
        if (!named) refuse("suite.target.kind", "must be one of \"2800\", \"asce7\", \"ec8\", \"file\"");
        t.kind = *named;
    }
    t.file.outside = valueNamed(outsideNames, target, "outside", "suite.target.outside", OutsideFile::Refuse);

    const Json& standard = part("standard", "suite.target.standard");
    t.standard.soil = valueNamed(soilNames, standard, "soil", "suite.target.standard.soil", t.standard.soil);
    t.standard.hazard = valueNamed(hazardNames, standard, "hazard", "suite.target.standard.hazard", t.standard.hazard);
    t.standard.a = suiteValue(standard, "A", "suite.target.standard.A", defaultScaleA(t.standard.hazard));
    requireAbove0(t.standard.a, "suite.target.standard.A", "a design base acceleration ratio greater than 0 (in g)");

    const Json& asce7 = part("asce7", "suite.target.asce7");
    t.asce7.sds = suiteValue(asce7, "SDS", "suite.target.asce7.SDS", t.asce7.sds);
    t.asce7.sd1 = suiteValue(asce7, "SD1", "suite.target.asce7.SD1", t.asce7.sd1);
    t.asce7.tl = suiteValue(asce7, "TL", "suite.target.asce7.TL", t.asce7.tl);
    t.asce7.mcer = suiteFlag(asce7, "MCER", "suite.target.asce7.MCER", false);
    requireAbove0(t.asce7.sds, "suite.target.asce7.SDS", "a spectral acceleration greater than 0 (in g)");
    requireAbove0(t.asce7.sd1, "suite.target.asce7.SD1", "a spectral acceleration greater than 0 (in g)");
    if (!(t.asce7.tl >= t.asce7.sd1 / t.asce7.sds))
        refuse("suite.target.asce7.TL", shortestText(t.asce7.tl) + " s lies below TS = SD1 / SDS = " +
                                            shortestText(t.asce7.sd1 / t.asce7.sds) + " s");

    const Json& ec8 = part("ec8", "suite.target.ec8");
    if (const std::optional<double> type = suiteNumber(ec8, "type", "suite.target.ec8.type")) {
        if (*type != 1 && *type != 2) refuse("suite.target.ec8.type", shortestText(*type) + " is not 1 or 2");
        t.ec8.type = *type == 1 ? Ec8Type::Type1 : Ec8Type::Type2;
    }
    t.ec8.ground = valueNamed(groundNames, ec8, "ground", "suite.target.ec8.ground", t.ec8.ground);
    t.ec8.agR = suiteValue(ec8, "agR", "suite.target.ec8.agR", t.ec8.agR);
    t.ec8.importance = suiteValue(ec8, "importance", "suite.target.ec8.importance", t.ec8.importance);
    t.ec8.damping = suiteValue(ec8, "damping", "suite.target.ec8.damping", t.ec8.damping);
    requireAbove0(t.ec8.agR, "suite.target.ec8.agR", "a ground acceleration greater than 0 (in g)");
    requireAbove0(t.ec8.importance, "suite.target.ec8.importance", "an importance factor greater than 0");
    if (!(t.ec8.damping >= 0))
        refuse("suite.target.ec8.damping", shortestText(t.ec8.damping) + " is not a damping of 0 % or more");

    if (const Json* file = member(target, "file")) {
        if (!file->is_object()) refuse("suite.target.file", "must be a JSON object or null");
        out.targetFile = readRef(*file, "suite.target.file", folder);
    }
    if (t.kind == TargetKind::File && !out.targetFile)
        refuse("suite.target.file", "is missing: the target is a spectrum file");

    if (const Json* rule = member(suite, "rule")) {
        const std::optional<SuiteRule> named = rule->is_string() ? suiteRuleFromName(rule->get<std::string>())
                                                                 : std::nullopt;
        if (!named) refuse("suite.rule", "must be one of \"2800\", \"asce7-10\", \"asce7-16\", \"ec8\"");
        s.rule = *named;
    }
    s.structurePeriod = suiteValue(suite, "structurePeriod", "suite.structurePeriod", s.structurePeriod);
    requireAbove0(s.structurePeriod, "suite.structurePeriod", "a period greater than 0 (in s)");
    // What is left out takes the rule's defaults.
    applyRuleDefaults(s);
    if (const Json* measure = member(suite, "measure")) {
        const std::optional<SuiteMeasure> named =
            measure->is_string() ? suiteMeasureFromName(measure->get<std::string>()) : std::nullopt;
        if (!named) refuse("suite.measure", "must be a measure of the pair spectra (\"rotd100\", \"srss\", ...) or \"components\"");
        s.measure = *named;
    }
    s.limitRatio = suiteValue(suite, "limit", "suite.limit", s.limitRatio);
    requireAbove0(s.limitRatio, "suite.limit", "a ratio of the limit to the target greater than 0");
    s.periodLow = suiteValue(suite, "periodLow", "suite.periodLow", s.periodLow);
    s.periodHigh = suiteValue(suite, "periodHigh", "suite.periodHigh", s.periodHigh);
    requireAbove0(s.periodLow, "suite.periodLow", "a period greater than 0 (in s)");
    if (!(s.periodHigh >= s.periodLow))
        refuse("suite.periodHigh", shortestText(s.periodHigh) + " s lies below the range's start " +
                                       shortestText(s.periodLow) + " s");
    s.neverBelowOne = suiteFlag(suite, "neverBelowOne", "suite.neverBelowOne", s.neverBelowOne);
    s.fitLow = suiteValue(suite, "fitLow", "suite.fitLow", s.fitLow);
    s.fitHigh = suiteValue(suite, "fitHigh", "suite.fitHigh", s.fitHigh);
    if (!(s.fitLow > 0 && s.fitLow <= 1))
        refuse("suite.fitLow", shortestText(s.fitLow) + " is not a bound above 0 and at most 1");
    if (!(s.fitHigh >= 1)) refuse("suite.fitHigh", shortestText(s.fitHigh) + " is not a bound of at least 1");
    if (const std::optional<double> factor = suiteNumber(suite, "suiteFactor", "suite.suiteFactor")) {
        requireAbove0(*factor, "suite.suiteFactor", "a scale factor greater than 0");
        s.suiteFactor = factor;
    }
    s.damping = suiteValue(suite, "damping", "suite.damping", s.damping);
    if (!(s.damping >= 0 && s.damping < 1))
        refuse("suite.damping", shortestText(s.damping) + " is not a damping ratio of at least 0 and less than 1 (0.05 for 5 %)");
    if (const Json* periods = member(suite, "periods")) {
        if (periods->is_string() && periods->get<std::string>() == "nga") {
            s.periods = ngaPeriods();
        } else if (periods->is_array() && !periods->empty()) {
            s.periods.clear();
            for (std::size_t k = 0; k < periods->size(); ++k) {
                const std::string field = "suite.periods[" + std::to_string(k + 1) + "]";
                const Json& period = (*periods)[k];
                if (!period.is_number()) refuse(field, "must be a period in s, a number");
                const double value = period.get<double>();
                if (!(value > 0) || !std::isfinite(value)) refuse(field, shortestText(value) + " is not a period greater than 0 (in s)");
                s.periods.push_back(value);
            }
        } else {
            refuse("suite.periods", "must be \"nga\" or a JSON array of periods in s");
        }
    }
    if (const Json* refine = member(suite, "refine")) {
        const std::optional<ShortPeriods> named =
            refine->is_string() ? shortPeriodsFromName(refine->get<std::string>()) : std::nullopt;
        if (!named) refuse("suite.refine", "must be one of \"linear\", \"fourier\", \"none\"");
        s.refine = *named;
    }
    return out;
}

// A number as the project writes it: a whole number without a fraction, else the shortest text
// that reads back as the same double.
Json numberJson(double value) {
    if (value == std::floor(value) && std::fabs(value) <= 9007199254740992.0) return static_cast<std::int64_t>(value);
    return value;
}

void writeSuiteRecord(Json& object, const ProjectFileRef& ref, const SeriesChoice& choice) {
    writeRef(object, ref);
    if (choice.dt)
        object["timeStep"] = numberJson(*choice.dt);
    else
        object.erase("timeStep");
    object["firstLine"] = choice.firstLine;
    if (choice.unit)
        object["unit"] = *choice.unit;
    else
        object.erase("unit");
}

void writeSuite(Json& suite, const ProjectSuite& project) {
    const SuiteSettings& s = project.settings;
    Json pairs = Json::array();
    const Json* before = member(suite, "pairs");
    for (std::size_t n = 0; n < project.pairs.size(); ++n) {
        const ProjectSuitePair& p = project.pairs[n];
        Json pair = before && before->is_array() && n < before->size() && (*before)[n].is_object() ? (*before)[n]
                                                                                                    : Json::object();
        pair["name"] = p.name;
        pair["used"] = p.used;
        writeSuiteRecord(objectIn(pair, "x"), p.x, p.choiceX);
        writeSuiteRecord(objectIn(pair, "y"), p.y, p.choiceY);
        pairs.push_back(std::move(pair));
    }
    suite["pairs"] = std::move(pairs);

    Json& target = objectIn(suite, "target");
    const TargetSpectrum& t = s.target;
    target["kind"] = targetKindName(t.kind);
    target["outside"] = nameOf(outsideNames, t.file.outside);
    Json& standard = objectIn(target, "standard");
    standard["soil"] = nameOf(soilNames, t.standard.soil);
    standard["hazard"] = nameOf(hazardNames, t.standard.hazard);
    standard["A"] = numberJson(t.standard.a);
    Json& asce7 = objectIn(target, "asce7");
    asce7["SDS"] = numberJson(t.asce7.sds);
    asce7["SD1"] = numberJson(t.asce7.sd1);
    asce7["TL"] = numberJson(t.asce7.tl);
    asce7["MCER"] = t.asce7.mcer;
    Json& ec8 = objectIn(target, "ec8");
    ec8["type"] = t.ec8.type == Ec8Type::Type1 ? 1 : 2;
    ec8["ground"] = nameOf(groundNames, t.ec8.ground);
    ec8["agR"] = numberJson(t.ec8.agR);
    ec8["importance"] = numberJson(t.ec8.importance);
    ec8["damping"] = numberJson(t.ec8.damping);
    if (project.targetFile)
        writeRef(objectIn(target, "file"), *project.targetFile);
    else
        target["file"] = nullptr;

    suite["rule"] = suiteRuleName(s.rule);
    suite["measure"] = suiteMeasureName(s.measure);
    suite["limit"] = numberJson(s.limitRatio);
    suite["periodLow"] = numberJson(s.periodLow);
    suite["periodHigh"] = numberJson(s.periodHigh);
    suite["fitLow"] = numberJson(s.fitLow);
    suite["fitHigh"] = numberJson(s.fitHigh);
    suite["neverBelowOne"] = s.neverBelowOne;
    if (s.suiteFactor)
        suite["suiteFactor"] = numberJson(*s.suiteFactor);
    else
        suite["suiteFactor"] = nullptr;
    suite["damping"] = numberJson(s.damping);
    if (s.periods == ngaPeriods()) {
        suite["periods"] = "nga";
    } else {
        Json periods = Json::array();
        for (const double period : s.periods) periods.push_back(numberJson(period));
        suite["periods"] = std::move(periods);
    }
    suite["refine"] = shortPeriodsName(s.refine);
    suite["structurePeriod"] = numberJson(s.structurePeriod);
}

}  // namespace

std::string projectBaseName(const std::filesystem::path& project) {
    std::string name = project.filename().string();
    const std::size_t ext = projectExtension.size();
    if (name.size() > ext) {
        std::string tail = name.substr(name.size() - ext);
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == projectExtension) name.erase(name.size() - ext);
    }
    return name;
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool ProjectFile::operator==(const ProjectFile& other) const {
    return dataFirstLine == other.dataFirstLine && earthquakes == other.earthquakes && design == other.design &&
           response == other.response && comparison == other.comparison && scaleFactor == other.scaleFactor &&
           suite == other.suite && folder == other.folder;
}

bool ProjectSuitePair::operator==(const ProjectSuitePair& other) const {
    const auto same = [](const SeriesChoice& a, const SeriesChoice& b) {
        return a.dt == b.dt && a.firstLine == b.firstLine && a.unit == b.unit && a.component == b.component;
    };
    return name == other.name && x == other.x && y == other.y && same(choiceX, other.choiceX) &&
           same(choiceY, other.choiceY) && used == other.used;
}

bool ProjectSuite::operator==(const ProjectSuite& other) const {
    // The settings as the section holds them: the file target's points are not part of it.
    const SuiteSettings& a = settings;
    const SuiteSettings& b = other.settings;
    const TargetSpectrum& ta = a.target;
    const TargetSpectrum& tb = b.target;
    const bool sameTarget =
        ta.kind == tb.kind && ta.standard.soil == tb.standard.soil && ta.standard.hazard == tb.standard.hazard &&
        ta.standard.a == tb.standard.a && ta.asce7.sds == tb.asce7.sds && ta.asce7.sd1 == tb.asce7.sd1 &&
        ta.asce7.tl == tb.asce7.tl && ta.asce7.mcer == tb.asce7.mcer && ta.ec8.type == tb.ec8.type &&
        ta.ec8.ground == tb.ec8.ground && ta.ec8.agR == tb.ec8.agR && ta.ec8.importance == tb.ec8.importance &&
        ta.ec8.damping == tb.ec8.damping && ta.file.outside == tb.file.outside;
    return pairs == other.pairs && targetFile == other.targetFile && sameTarget && a.rule == b.rule &&
           a.measure == b.measure && a.limitRatio == b.limitRatio && a.periodLow == b.periodLow &&
           a.periodHigh == b.periodHigh && a.fitLow == b.fitLow && a.fitHigh == b.fitHigh &&
           a.neverBelowOne == b.neverBelowOne && a.suiteFactor == b.suiteFactor && a.damping == b.damping &&
           a.periods == b.periods && a.refine == b.refine && a.structurePeriod == b.structurePeriod;
}

namespace {

ProjectFile readProject(std::string_view text, const std::filesystem::path& projectFolder) {
    Json root;
    try {
        root = parseProjectJson(text);
    } catch (const Json::exception& e) {
        std::string reason = e.what();
        if (const std::size_t end = reason.find("] ");
            reason.starts_with("[json.exception") && end != std::string::npos)
            reason.erase(0, end + 2);
        throw Error("The project file is not JSON (" + reason + "); nothing is loaded.");
    }
    if (!root.is_object()) throw Error("The project file holds no JSON object; nothing is loaded.");

    const Json* format = member(root, "format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != projectFormat)
        refuse("format", "must be \"" + std::string(projectFormat) + "\": this is no Quelvar project");
    const Json* version = member(root, "version");
    if (!version) refuse("version", "is missing");
    if (!version->is_number_integer() || version->get<std::int64_t>() < 1)
        refuse("version", "must be a whole number of at least 1");
    if (version->get<std::int64_t>() > projectVersion)
        refuse("version", "the project was written by a later version of Quelvar (version " +
                              std::to_string(version->get<std::int64_t>()) + "; this one reads version " +
                              std::to_string(projectVersion) + ")");

    ProjectFile project;
    project.folder = projectFolder;
    project.sourceText = std::string(text);
    // A value left out takes the box's text as its window starts (or as the window fills it).
    project.dataFirstLine = boxText(root, "dataFirstLine", "dataFirstLine", std::string("1"));
    if (!(finiteValue(project.dataFirstLine, "dataFirstLine", "a line number") >= 0))
        refuse("dataFirstLine", shownText(project.dataFirstLine) + " is not a line number (0 or more)");

    // Version 2 holds the record suite; a project of a suite alone may leave the earthquakes out.
    if (version->get<std::int64_t>() >= 2 && member(root, "suite"))
        project.suite = readSuite(root, projectFolder);
    static const Json noQuakes = Json::array();
    const Json* quakes = member(root, "earthquakes");
    if (!quakes && project.suite) quakes = &noQuakes;
    if (!quakes) refuse("earthquakes", "is missing");
    if (!quakes->is_array()) refuse("earthquakes", "must be a JSON array of the earthquakes");
    if ((quakes->empty() && !project.suite) || quakes->size() > std::size_t(maxQuakes))
        refuse("earthquakes", "holds " + std::to_string(quakes->size()) + " earthquakes; a project holds 1 to 3");
    for (std::size_t n = 0; n < quakes->size(); ++n) {
        const std::string field = quakeField(n);
        const Json& quake = (*quakes)[n];
        if (!quake.is_object()) refuse(field, "must be a JSON object");
        ProjectEarthquake e;
        e.x = readRef(objectAt(quake, "x", field + ".x"), field + ".x", projectFolder);
        e.y = readRef(objectAt(quake, "y", field + ".y"), field + ".y", projectFolder);
        e.firstLine = boxText(quake, "firstLine", field + ".firstLine", std::nullopt);
        e.lastLine = boxText(quake, "lastLine", field + ".lastLine", std::nullopt);
        e.timeStep = boxText(quake, "timeStep", field + ".timeStep", std::nullopt);
        e.scalingFactor = boxText(quake, "scalingFactor", field + ".scalingFactor", std::string("1"));
        e.maxValue = boxText(quake, "maxValue", field + ".maxValue", std::string());

        const double first = finiteValue(e.firstLine, field + ".firstLine", "a line number");
        const double last = finiteValue(e.lastLine, field + ".lastLine", "a line number");
        const std::optional<LineRange> lines = lineRange(first, last);
        if (!lines || lines->first < 1)
            refuse(field + ".firstLine", shownText(e.firstLine) + " is not a line number (1 or more)");
        if (lines->last < lines->first)
            refuse(field + ".lastLine", "line " + e.lastLine + " lies above the first line " + e.firstLine);
        const double dt = positiveValue(e.timeStep, field + ".timeStep", "a time step greater than 0 (in s)");
        e.processingX = readProcessing(objectAt(quake, "x", field + ".x"), field + ".x.processing", dt);
        e.processingY = readProcessing(objectAt(quake, "y", field + ".y"), field + ".y.processing", dt);
        positiveValue(e.scalingFactor, field + ".scalingFactor", "a scaling factor greater than 0");
        if (!e.maxValue.empty())
            positiveValue(e.maxValue, field + ".maxValue", "a peak acceleration greater than 0 (in g)");
        project.earthquakes.push_back(std::move(e));
    }

    const Json& design = sectionAt(root, "design");
    ProjectDesign& d = project.design;
    d.soil = valueNamed(soilNames, design, "soil", "design.soil", Soil::I);
    d.hazard = valueNamed(hazardNames, design, "hazard", "design.hazard", Hazard::Low);
    d.a = boxText(design, "A", "design.A", shortestText(defaultScaleA(d.hazard)));
    d.tEnd = boxText(design, "tEnd", "design.tEnd", std::string("4"));
    d.step = boxText(design, "step", "design.step", std::string("0.01"));
    // "Standard" shows the step as T start: the grid starts one step above 0.
    d.tStart = boxText(design, "tStart", "design.tStart", d.step);
    if (const Json* file = member(design, "file")) {
        if (!file->is_object()) refuse("design.file", "must be a JSON object or null");
        d.file = readRef(*file, "design.file", projectFolder);
    }
    // A builds a computed spectrum; with a spectrum file "Standard" reads it as it stands.
    if (!d.file) positiveValue(d.a, "design.A", "a design base acceleration ratio greater than 0 (in g)");
    const double tStart = positiveValue(d.tStart, "design.tStart", "a period greater than 0 (in s)");
    const double tEnd = positiveValue(d.tEnd, "design.tEnd", "a period greater than 0 (in s)");
    const double step = positiveValue(d.step, "design.step", "a period step greater than 0 (in s)");
    if (tStart != step)
        refuse("design.tStart", "T start " + d.tStart + " differs from the step " + d.step +
                                    ": the design spectrum's grid starts one step above 0 (leave T start out)");
    if (tEnd < tStart) refuse("design.tEnd", "T end " + d.tEnd + " lies below T start " + d.tStart);
    try {
        designPeriodCount(tEnd, step);
    } catch (const Error& e) {
        refuse("design.step", e.what());
    }

    const Json& response = sectionAt(root, "response");
    project.response.damping = boxText(response, "damping", "response.damping", std::string("0.05"));
    const std::optional<double> damping = numberAtStart(project.response.damping);
    if (!damping || !(*damping >= 0 && *damping < 1))
        refuse("response.damping", shownText(project.response.damping) +
                                       " is not a damping ratio of at least 0 and less than 1 (0.05 for 5 %)");
    project.response.quantity =
        valueNamed(quantityNames, response, "quantity", "response.quantity", SpectrumQuantity::PseudoAcceleration);

    const Json& comparison = sectionAt(root, "comparison");
    ProjectComparison& c = project.comparison;
    c.rule = valueNamed(ruleNames, comparison, "rule", "comparison.rule", CombinationRule::Srss);
    // "نشريه 360" puts 1.3 into Sa Scale; the range ends where the design spectrum's grid ends.
    c.saScale = boxText(comparison, "saScale", "comparison.saScale",
                        std::string(c.rule == CombinationRule::StrongerComponent ? "1.3" : "1.17"));
    c.tStart = boxText(comparison, "tStart", "comparison.tStart", std::string("0.01"));
    c.tEnd = boxText(comparison, "tEnd", "comparison.tEnd", shortestText(tEnd));
    positiveValue(c.saScale, "comparison.saScale", "a factor greater than 0 on the design spectrum");
    const double searchStart = finiteValue(c.tStart, "comparison.tStart", "a period (in s)");
    const double searchEnd = positiveValue(c.tEnd, "comparison.tEnd", "a period greater than 0 (in s)");
    if (searchEnd > tEnd)
        refuse("comparison.tEnd", "T end " + c.tEnd + " lies beyond the design spectrum's T end " + d.tEnd);
    if (searchEnd < searchStart) refuse("comparison.tEnd", "T end " + c.tEnd + " lies below T start " + c.tStart);

    if (const Json* factor = member(root, "scaleFactor")) {
        if (!factor->is_number() || !(factor->get<double>() > 0) || !std::isfinite(factor->get<double>()))
            refuse("scaleFactor", "must be the scale factor found, a number greater than 0, or null");
        project.scaleFactor = factor->get<double>();
    }
    return project;
}

}  // namespace

ProjectFile readProjectText(std::string_view text, const std::filesystem::path& projectFolder) {
    try {
        return readProject(text, projectFolder);
    } catch (const Json::exception& e) {
        // Every value is checked for its type before it is taken; this is the net below those checks.
        throw Error(std::string("The project file cannot be read (") + e.what() + "); nothing is loaded.");
    }
}

std::string projectText(const ProjectFile& project) {
    Json root = Json::object();
    if (!project.sourceText.empty()) {
        try {
            root = parseProjectJson(project.sourceText);
        } catch (const Json::exception&) {
            root = Json::object();
        }
        if (!root.is_object()) root = Json::object();
    }
    // A project read from a file that held a suite and holds none now: the section goes with it.
    const Json* sourceVersion = member(root, "version");
    const bool suiteSource = sourceVersion && sourceVersion->is_number_integer() && sourceVersion->get<std::int64_t>() >= 2;
    root["format"] = std::string(projectFormat);
    // Version 2 only where the project needs it (a suite, processing steps): others read as before.
    bool processed = false;
    for (const ProjectEarthquake& e : project.earthquakes) processed = processed || e.processingX || e.processingY;
    root["version"] = project.suite || processed ? projectVersion : projectVersionWithoutSuite;
    root["dataFirstLine"] = boxJson(project.dataFirstLine);

    Json quakes = Json::array();
    const Json* before = member(root, "earthquakes");
    for (std::size_t n = 0; n < project.earthquakes.size(); ++n) {
        const ProjectEarthquake& e = project.earthquakes[n];
        Json quake = before && before->is_array() && n < before->size() && (*before)[n].is_object() ? (*before)[n]
                                                                                                    : Json::object();
        writeRef(objectIn(quake, "x"), e.x);
        writeRef(objectIn(quake, "y"), e.y);
        writeProcessing(quake["x"], e.processingX);
        writeProcessing(quake["y"], e.processingY);
        quake["firstLine"] = boxJson(e.firstLine);
        quake["lastLine"] = boxJson(e.lastLine);
        quake["timeStep"] = boxJson(e.timeStep);
        quake["scalingFactor"] = boxJson(e.scalingFactor);
        if (e.maxValue.empty())
            quake.erase("maxValue");
        else
            quake["maxValue"] = boxJson(e.maxValue);
        quakes.push_back(std::move(quake));
    }
    root["earthquakes"] = std::move(quakes);

    Json& design = objectIn(root, "design");
    const ProjectDesign& d = project.design;
    design["soil"] = nameOf(soilNames, d.soil);
    design["hazard"] = nameOf(hazardNames, d.hazard);
    design["A"] = boxJson(d.a);
    design["tStart"] = boxJson(d.tStart);
    design["tEnd"] = boxJson(d.tEnd);
    design["step"] = boxJson(d.step);
    if (d.file)
        writeRef(objectIn(design, "file"), *d.file);
    else
        design["file"] = nullptr;

    Json& response = objectIn(root, "response");
    response["damping"] = boxJson(project.response.damping);
    response["quantity"] = nameOf(quantityNames, project.response.quantity);

    Json& comparison = objectIn(root, "comparison");
    comparison["rule"] = nameOf(ruleNames, project.comparison.rule);
    comparison["saScale"] = boxJson(project.comparison.saScale);
    comparison["tStart"] = boxJson(project.comparison.tStart);
    comparison["tEnd"] = boxJson(project.comparison.tEnd);

    if (project.scaleFactor)
        root["scaleFactor"] = *project.scaleFactor;
    else
        root["scaleFactor"] = nullptr;

    if (project.suite)
        writeSuite(objectIn(root, "suite"), *project.suite);
    else if (suiteSource)
        root.erase("suite");

    // The text in the program's line ends. A text or path that is not UTF-8 has no JSON text.
    std::string text;
    try {
        text = root.dump(2) + "\n";
    } catch (const Json::exception&) {
        throw Error("The project cannot be written: a path or box text in it is not UTF-8 text.");
    }
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void writeProjectFile(const std::filesystem::path& path, const ProjectFile& project) {
    ProjectFile written = project;
    const std::filesystem::path folder = normalFolder(std::filesystem::absolute(path).parent_path());
    const auto rebase = [&](ProjectFileRef& ref) {
        if (ref.resolved.empty()) ref.resolved = resolve(ref.path, project.folder);
        ref.path = writtenPath(ref.resolved, folder);
    };
    for (ProjectEarthquake& e : written.earthquakes) {
        rebase(e.x);
        rebase(e.y);
    }
    if (written.design.file) rebase(*written.design.file);
    if (written.suite) {
        for (ProjectSuitePair& pair : written.suite->pairs) {
            rebase(pair.x);
            rebase(pair.y);
        }
        if (written.suite->targetFile) rebase(*written.suite->targetFile);
    }
    writeTextFile(path, projectText(written));
}

ProjectFile readProjectFile(const std::filesystem::path& path) {
    const std::string text = readTextFile(path, maxProjectBytes, "project file");
    ProjectFile project = readProjectText(text, normalFolder(std::filesystem::absolute(path).parent_path()));
    const std::vector<ChangedFile> changed = checkRecordFiles(project);
    if (!changed.empty()) {
        std::string message;
        for (const ChangedFile& file : changed) message += file.message() + "\n";
        throw Error(message + "Nothing is loaded.");
    }
    return project;
}

ProjectFileRef makeFileRef(const std::filesystem::path& file, const std::filesystem::path& projectFolder,
                           int component) {
    ProjectFileRef ref;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    ref.resolved = (error ? file : absolute).lexically_normal();
    ref.path = writtenPath(ref.resolved, projectFolder);
    try {
        ref.checksum = fileHash(ref.resolved, ref.size);
    } catch (const Error& e) {
        throw Error("The file \"" + ref.resolved.string() + "\" " + e.what() + ".");
    }
    ref.component = component;
    return ref;
}

namespace {

bool spectrumField(const std::string& field) { return field == "design.file" || field == "suite.target.file"; }

}  // namespace

std::string ChangedFile::message() const {
    // A folder is no file of either kind: its reason says which one was expected.
    if (folder) return field + ": \"" + file.string() + "\" " + reason;
    const char* kind = spectrumField(field) ? "the spectrum file" : "the record file";
    return field + ": " + kind + " \"" + file.string() + "\" " + reason;
}

std::vector<ChangedFile> checkRecordFiles(const ProjectFile& project) {
    std::vector<ChangedFile> changed;
    const auto check = [&](const ProjectFileRef& ref, const std::string& field) {
        const std::filesystem::path file = ref.resolved.empty() ? resolve(ref.path, project.folder) : ref.resolved;
        std::error_code error;
        if (std::filesystem::is_directory(file, error)) {
            changed.push_back(
                {field, file,
                 spectrumField(field) ? "is a folder, not a spectrum file" : "is a folder, not a record file", true});
            return;
        }
        if (!std::filesystem::is_regular_file(file, error)) {
            changed.push_back({field, file, "is missing (moved or deleted since the project was saved)"});
            return;
        }
        std::uintmax_t size = 0;
        std::uint64_t hash = 0;
        try {
            hash = fileHash(file, size);
        } catch (const Error& e) {
            changed.push_back({field, file, e.what()});
            return;
        }
        if (size != ref.size)
            changed.push_back({field, file,
                               "has changed since the project was saved (" + std::to_string(size) +
                                   " bytes; the project says " + std::to_string(ref.size) + ")"});
        else if (hash != ref.checksum)
            changed.push_back({field, file, "has changed since the project was saved (its content differs)"});
    };
    for (std::size_t n = 0; n < project.earthquakes.size(); ++n) {
        check(project.earthquakes[n].x, quakeField(n) + ".x");
        check(project.earthquakes[n].y, quakeField(n) + ".y");
    }
    if (project.design.file) check(*project.design.file, "design.file");
    if (project.suite) {
        for (std::size_t n = 0; n < project.suite->pairs.size(); ++n) {
            check(project.suite->pairs[n].x, suitePairField(n) + ".x");
            check(project.suite->pairs[n].y, suitePairField(n) + ".y");
        }
        if (project.suite->targetFile) check(*project.suite->targetFile, "suite.target.file");
    }
    return changed;
}

}  // namespace quelvar
