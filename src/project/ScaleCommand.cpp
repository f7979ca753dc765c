#include "project/ScaleCommand.h"

#include "base/Error.h"
#include "project/ProjectFile.h"
#include "project/ScalingRun.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <exception>
#include <filesystem>
#include <map>
#include <optional>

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

}  // namespace

std::string scaleCommandHelp() {
    return "Usage: quelvar scale PROJECT... [--out DIR]\n"
           "\n"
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
           "A summary line per project goes to standard output: the scale factor applied, the\n"
           "largest target/average ratio, the period where it was found, the period range\n"
           "searched, the lowest ratio of the scaled average to the target there and its\n"
           "period, and the factor the project was saved with where that differs. The factor\n"
           "is the smallest number of two decimals not below the largest ratio.\n"
           "\n"
           "The projects run one after another, in the order given; each one's response spectra\n"
           "are computed on all processor threads. A project that cannot be run (a file that is not\n"
           "a project, a value out of range, a record file that is missing or has changed since the\n"
           "project was saved, a period range that holds no period) is reported on standard error with the field it "
           "comes from, and the\n"
           "others still run.\n"
           "\n"
           "Options:\n"
           "  --out DIR   write the exports into DIR\n"
           "  --help, -h  show this text\n"
           "\n"
           "Exit status: 0 when every project ran, 1 when one or more failed, 2 for unusable\n"
           "arguments.\n";
}

int runScaleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<fs::path> projects;
    std::optional<fs::path> outDir;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            out << scaleCommandHelp();
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--out" || arg.starts_with("--out="))) {
            std::string dir;
            if (arg == "--out") {
                if (i + 1 >= args.size()) {
                    err << "quelvar scale: --out needs a folder\n";
                    return 2;
                }
                dir = args[++i];
            } else {
                dir = arg.substr(6);
            }
            if (dir.empty()) {
                err << "quelvar scale: --out needs a folder\n";
                return 2;
            }
            outDir = fs::path(dir);
        } else if (!optionsEnded && arg.starts_with("-") && arg != "-") {
            err << "quelvar scale: unknown option \"" << arg << "\" (see quelvar scale --help)\n";
            return 2;
        } else {
            projects.emplace_back(arg);
        }
    }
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
