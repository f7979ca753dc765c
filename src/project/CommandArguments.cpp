#include "project/CommandArguments.h"

#include "records/RecordFormats.h"
#include "text/Numbers.h"

#include <cmath>
#include <system_error>

namespace quelvar {

namespace fs = std::filesystem;

ParsedArguments parseArguments(const std::vector<std::string>& args, const std::set<std::string>& withValue,
                               const std::set<std::string>& flags) {
    ParsedArguments parsed;
    std::set<std::string> seen;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            parsed.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        }
        const std::size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        const bool isFlag = flags.contains(option);
        if (!isFlag && !withValue.contains(option)) throw ArgumentError("unknown option \"" + arg + "\"");
        if (!seen.insert(option).second) throw ArgumentError(option + " is given twice");
        if (isFlag) {
            if (equals != std::string::npos) throw ArgumentError(option + " takes no value");
            parsed.flags.insert(option);
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            if (i + 1 >= args.size()) throw ArgumentError(option + " needs a value");
            value = args[++i];
        }
        if (value.empty()) throw ArgumentError(option + " needs a value");
        parsed.values[option] = value;
    }
    return parsed;
}

double numberArgument(const std::string& option, std::string_view text) {
    const std::optional<double> value = strictNumber(text);
    if (!value || !std::isfinite(*value))
        throw ArgumentError(option + " takes a number, not \"" + std::string(text) + "\"");
    return *value;
}

int countArgument(const std::string& option, std::string_view text) {
    const std::optional<double> value = strictNumber(text);
    if (!value || !(*value >= 1) || *value > 1e9 || std::floor(*value) != *value)
        throw ArgumentError(option + " takes a whole number of 1 or more, not \"" + std::string(text) + "\"");
    return static_cast<int>(*value);
}

SeriesChoice seriesChoiceOf(const ParsedArguments& parsed) {
    SeriesChoice choice;
    if (const std::string* dt = parsed.value("--dt")) {
        choice.dt = numberArgument("--dt", *dt);
        if (!(*choice.dt > 0)) throw ArgumentError("--dt is a time step above 0 s, not " + *dt);
    }
    if (const std::string* first = parsed.value("--first-line"))
        choice.firstLine = countArgument("--first-line", *first);
    if (const std::string* unit = parsed.value("--unit")) {
        if (!knownUnit(*unit)) {
            throw ArgumentError("--unit takes an acceleration unit (g, g/10, gal, cm/s^2, m/s^2, mm/s^2), not \"" +
                                *unit + "\"");
        }
        choice.unit = *unit;
    }
    if (const std::string* component = parsed.value("--component"))
        choice.component = countArgument("--component", *component);
    return choice;
}

void checkNotARecord(const std::string& option, const fs::path& out, const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        std::error_code error;
        if (fs::equivalent(file, out, error))
            throw ArgumentError(option + " \"" + out.string() + "\" would replace the record file \"" + file.string() +
                                "\"");
    }
}

void noteOverruled(const std::string& command, const SeriesChoice& choice, const fs::path& file,
                   const SeriesRecord& series, std::ostream& err) {
    if (choice.dt && series.info.dt > 0 && series.info.dt != *choice.dt) {
        err << command << "note: \"" << file.string() << "\" gives its own time step, " << shortestText(series.info.dt)
            << " s; --dt " << shortestText(*choice.dt) << " is not used for it\n";
    }
    if (choice.unit && !series.info.unit.empty() && knownUnit(series.info.unit) != knownUnit(*choice.unit)) {
        err << command << "note: \"" << file.string() << "\" gives its own unit, " << series.unit << "; --unit "
            << *choice.unit << " is not used for it\n";
    }
}

}  // namespace quelvar
