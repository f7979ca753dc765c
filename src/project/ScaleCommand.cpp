#include "project/ScaleCommand.h"

#include "base/Error.h"
#include "project/CommandLine.h"
#include "project/ProjectFile.h"
#include "project/ScalingRun.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

struct Outputs {
    fs::path response, comparison;
};

Outputs outputsOf(const fs::path& project, const std::optional<fs::path>& outDir) {
    const fs::path folder = outDir ? *outDir : fs::absolute(project).parent_path();
    const std::string base = projectBaseName(project);
    return {folder / (base + "-response.txt"), folder / (base + "-comparison.txt")};
}

std::string periodText(double seconds) { return shortestText(seconds) + " s"; }

const char* helpText =
    "Runs the record scaling workflow of each project file (.quelvar, saved with\n"
    "\"Save Project...\") without windows: the records are read and built as the record\n"
    "window builds them, the design spectrum, the response spectra and the scale factor\n"
    "follow as the Standard, Response spectrum and comparison windows compute them.\n"
    "\n"
    "For each PROJECT (name.quelvar) two files are written, the exports the windows write:\n"
    "  name-response.txt    the response spectrum export (records and response spectra)\n"
    "  name-comparison.txt  the comparison export (scaled records, spectra, combined and\n"
    "                       average spectra)\n"
    "beside the project file, or into DIR with --out DIR (created when missing). An existing\n"
    "file of that name is replaced.\n"
    "\n"
    "With --report FILE.pdf (one PROJECT only) the run's report is written too: an A4\n"
    "PDF with the input files (layout, size, checksum), the boxes, the scale factor and\n"
    "governing period, the target and scaled spectra as a diagram and a table. It is\n"
    "drawn on Qt's \"offscreen\" platform and needs no display. A run that fails writes\n"
    "no report.\n"
    "\n"
    "A summary line per project goes to standard output: the scale factor applied, the\n"
    "largest target/average ratio, the period where it was found, the period range\n"
    "searched, the lowest ratio of the scaled average to the target there and its\n"
    "period, and the factor the project was saved with where that differs. The factor\n"
    "is the smallest number of two decimals not below the largest ratio.\n"
    "\n"
    "The projects run one after another, in the order given; each one's response spectra\n"
    "are computed on all processor threads. A project that cannot be run (a file that is not\n"
    "a project, a value out of range, a record file that is missing or has changed since the\n"
    "project was saved, a period range that holds no period) is reported on standard error\n"
    "with the field it comes from, and the others still run.\n"
    "\n"
    "Exit status: 0 when every project ran, 1 when one or more failed, 2 for unusable\n"
    "arguments.";

// Arguments that cannot be used: exit status 2, nothing run.
class ArgumentError : public std::runtime_error {
public:
    explicit ArgumentError(const std::string& message) : std::runtime_error(message) {}
};

struct Arguments {
    std::vector<fs::path> projects;
    std::optional<fs::path> outDir;
    std::optional<fs::path> report;
    bool help = false;
};

// The command's arguments, declared once for parsing and for the help text.
class ScaleOptions {
public:
    ScaleOptions() : app_("", "quelvar scale") {
        useUsageLine(app_, "Usage: quelvar scale PROJECT... [--out DIR] [--report FILE.pdf]\n");
        // Unknown options are named by this command's own words (below).
        app_.allow_extras();
        app_.add_option("PROJECT", projects_, "the project files")->type_name("PROJECT");
        // Given twice, the last one counts.
        app_.add_option("--out", out_, "write the exports into DIR")
            ->type_name("DIR")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app_.add_option("--report", report_, "write the run's report as a PDF (one project)")
            ->type_name("FILE.pdf")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app_.set_help_flag("-h,--help", "show this text");
        app_.footer(helpText);
    }

    std::string help() const { return app_.help(); }

    // Throws ArgumentError for arguments that cannot be used.
    Arguments parse(const std::vector<std::string>& args) {
        Arguments a;
        try {
            parseArguments(app_, args);
        } catch (const CLI::CallForHelp&) {
            a.help = true;
            return a;
        } catch (const CLI::ArgumentMismatch&) {
            throw ArgumentError(args.empty() || args.back() != "--report" ? "--out needs a folder"
                                                                          : "--report needs a file name");
        } catch (const CLI::ParseError& e) {
            throw ArgumentError(e.what());
        }
        for (const std::string& extra : app_.remaining())
            if (extra != "--") throw ArgumentError("unknown option \"" + extra + "\" (see quelvar scale --help)");
        if (app_.count("--out") > 0) {
            if (out_.empty()) throw ArgumentError("--out needs a folder");
            a.outDir = fs::path(out_);
        }
        a.projects.assign(projects_.begin(), projects_.end());
        if (app_.count("--report") > 0) {
            if (report_.empty()) throw ArgumentError("--report needs a file name");
            if (a.projects.size() > 1) throw ArgumentError("--report writes the report of one project; give one PROJECT");
            a.report = fs::path(report_);
        }
        return a;
    }

private:
    CLI::App app_;
    std::vector<std::string> projects_;
    std::string out_, report_;
};

}  // namespace

std::string scaleCommandHelp() { return ScaleOptions().help(); }

int runScaleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const ScaleReportWriter& report) {
    Arguments a;
    try {
        a = ScaleOptions().parse(args);
    } catch (const ArgumentError& e) {
        err << "quelvar scale: " << e.what() << "\n";
        return 2;
    }
    if (a.help) {
        out << scaleCommandHelp();
        return 0;
    }
    const std::vector<fs::path>& projects = a.projects;
    const std::optional<fs::path>& outDir = a.outDir;
    if (projects.empty()) {
        err << "quelvar scale: no project file given (see quelvar scale --help)\n";
        return 2;
    }

    // Two projects whose exports would land on the same files: the second would replace the first.
    std::map<fs::path, fs::path> writers;
    for (const fs::path& project : projects) {
        const fs::path target = fs::absolute(outputsOf(project, outDir).response).lexically_normal();
        const auto [it, fresh] = writers.emplace(target, project);
        if (!fresh) {
            err << "quelvar scale: \"" << it->second.string() << "\" and \"" << project.string()
                << "\" would write the same export files (" << target.string()
                << "); run them with different --out folders\n";
            return 2;
        }
    }
    if (outDir) {
        std::error_code error;
        fs::create_directories(*outDir, error);
        if (error || !fs::is_directory(*outDir)) {
            err << "quelvar scale: the folder \"" << outDir->string() << "\" cannot be made ("
                << (error ? error.message() : std::string("not a folder")) << ")\n";
            return 2;
        }
    }

    int status = 0;
    for (const fs::path& project : projects) {
        try {
            const ProjectFile file = readProjectFile(project);
            NullProgress progress;
            const ScalingRunResult result = runScaling(file, progress);
            const Outputs outputs = outputsOf(project, outDir);
            writeTextFile(outputs.response, result.responseExport);
            writeTextFile(outputs.comparison, result.comparisonExport);
            out << project.string() << ": scale factor " << shortestText(result.scaleFactor) << " (largest ratio "
                << shortestText(roundHalfEven(result.largestRatio, 4)) << "), governing period ";
            if (result.governingPeriod > 0)
                out << periodText(result.governingPeriod);
            else
                out << "none (the average reaches the target over the range)";
            out << ", search range " << periodText(result.searchStart) << " to " << periodText(result.searchEnd)
                << ", scaled average / target: " << result.lowestRatio;
            // A project saved with another factor no longer gives it (the windows' values changed since, or it
            // was saved when the factor was the largest ratio rounded).
            if (file.scaleFactor && *file.scaleFactor != result.scaleFactor)
                out << "; the project was saved with scale factor " << shortestText(*file.scaleFactor);
            out << "\n  " << outputs.response.string() << "\n  " << outputs.comparison.string() << "\n";
            if (a.report) {
                if (!report) throw Error("this build cannot write reports");
                report(file, result, project, *a.report);
                out << "  " << a.report->string() << "\n";
            }
            out.flush();
        } catch (const std::exception& e) {
            err << project.string() << ": " << e.what() << "\n";
            err.flush();
            status = 1;
        }
    }
    return status;
}

}  // namespace quelvar
