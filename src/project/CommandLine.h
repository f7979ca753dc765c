#pragma once
// What the subcommands share in reading their arguments with CLI11 (included by their .cpp files
// only): the usage line each command's help starts with, and the arguments taken in order.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quelvar {

// Writes the command's own usage line ("Usage: quelvar scale PROJECT... [--out DIR]") where
// CLI11 would write its generic one; the rest of the help is CLI11's, from the declarations.
class UsageFormatter final : public CLI::Formatter {
public:
    explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) {}
    std::string make_usage(const CLI::App*, std::string) const override { return usage_; }

private:
    std::string usage_;
};

inline void useUsageLine(CLI::App& app, std::string usage) {
    app.formatter(std::make_shared<UsageFormatter>(std::move(usage)));
}

// Parses the arguments after the subcommand's name, in the order given. Throws CLI::ParseError
// (CLI::CallForHelp for --help) as CLI::App::parse does, and CLI::ArgumentMismatch ("--out needs
// a value") for an option written with "=" and no value: CLI11 would take the next argument as
// its value.
inline void parseArguments(CLI::App& app, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg.size() > 3 && arg.starts_with("--") && arg.back() == '=' && arg.find('=') == arg.size() - 1)
            throw CLI::ArgumentMismatch(arg.substr(0, arg.size() - 1) + " needs a value");
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them from the back
    app.parse(reversed);
}

}  // namespace quelvar
