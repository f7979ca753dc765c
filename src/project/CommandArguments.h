#pragma once
// The argument rules `quelvar process` and `quelvar measures` share: files and options in any
// order, "--option value" or "--option=value", "--" ending the options, each option once; the
// options of a record file that gives no time step or unit; and the note when a file's own wins.

#include "records/RecordSeries.h"

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// Arguments that cannot be used: exit status 2, nothing read.
class ArgumentError : public std::runtime_error {
public:
    explicit ArgumentError(const std::string& message) : std::runtime_error(message) {}
};

struct ParsedArguments {
    std::vector<std::filesystem::path> files;
    std::map<std::string, std::string> values;  // option -> its value, for options that take one
    std::set<std::string> flags;                // options given that take none
    bool help = false;                          // --help or -h: nothing else is looked at

    const std::string* value(const std::string& option) const {
        const auto found = values.find(option);
        return found == values.end() ? nullptr : &found->second;
    }
};

// Throws ArgumentError for an option not in `withValue` or `flags`, one given twice, a missing or
// empty value, or a value given to a flag.
ParsedArguments parseArguments(const std::vector<std::string>& args, const std::set<std::string>& withValue,
                               const std::set<std::string>& flags);

// A finite number ("--taper takes a number, not \"x\""), a whole number of 1 or more.
double numberArgument(const std::string& option, std::string_view text);
int countArgument(const std::string& option, std::string_view text);

// --dt, --first-line, --unit and --component of the parsed arguments, checked as `quelvar
// spectrum` checks them.
SeriesChoice seriesChoiceOf(const ParsedArguments& parsed);

// Throws ArgumentError when `out` (given for `option`) is one of the record files.
void checkNotARecord(const std::string& option, const std::filesystem::path& out,
                     const std::vector<std::filesystem::path>& files);

// "<command>note: ..." when the file gives its own time step or unit beside --dt or --unit.
void noteOverruled(const std::string& command, const SeriesChoice& choice, const std::filesystem::path& file,
                   const SeriesRecord& series, std::ostream& err);

}  // namespace quelvar
