#include "project/ProjectFile.h"

#include "base/Error.h"
#include "records/RecordFile.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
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

}  // namespace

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
           folder == other.folder;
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

    const Json* quakes = member(root, "earthquakes");
    if (!quakes) refuse("earthquakes", "is missing");
    if (!quakes->is_array()) refuse("earthquakes", "must be a JSON array of the earthquakes");
    if (quakes->empty() || quakes->size() > std::size_t(maxQuakes))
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
    root["format"] = std::string(projectFormat);
    // Version 2 only where the project needs it: a project without processing reads as before.
    bool processed = false;
    for (const ProjectEarthquake& e : project.earthquakes) processed = processed || e.processingX || e.processingY;
    root["version"] = processed ? 2 : 1;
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

std::string ChangedFile::message() const {
    // A folder is no file of either kind: its reason says which one was expected.
    if (folder) return field + ": \"" + file.string() + "\" " + reason;
    const char* kind = field == "design.file" ? "the spectrum file" : "the record file";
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
                 field == "design.file" ? "is a folder, not a spectrum file" : "is a folder, not a record file", true});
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
    return changed;
}

}  // namespace quelvar
