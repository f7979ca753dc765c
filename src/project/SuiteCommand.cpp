#include "project/SuiteCommand.h"

#include "base/Error.h"
#include "project/CommandLine.h"
#include "spectra/CodeSpectra.h"
#include "text/TextFile.h"
#include "text/Numbers.h"


#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

constexpr const char* command = "quelvar suite: ";

struct Outputs {
    fs::path table, spectra;
};

Outputs outputsOf(const fs::path& project, const std::optional<fs::path>& outDir) {
    const fs::path folder = outDir ? *outDir : fs::absolute(project).parent_path();
    const std::string base = projectBaseName(project);
    return {folder / (base + "-suite.txt"), folder / (base + "-suite-spectra.txt")};
}

std::string suitePairField(std::size_t index) { return "suite.pairs[" + std::to_string(index + 1) + "]"; }

const char* helpDescription =
    "Runs the record suite of each project file (.quelvar, saved with the suite of \"Record\n"
    "Suite...\") without windows: the pairs are read as the window reads them, their spectra,\n"
    "fits, the suite factor, the mean and its check against the target follow as the window\n"
    "computes them.\n"
    "\n"
    "For each PROJECT (name.quelvar) two files are written, the exports the window writes:\n"
    "  name-suite.txt          the pair table (files, dt, points, peaks, fit factor, factor,\n"
    "                          misfit, used, status; the suite factor, the verdict, notes)\n"
    "  name-suite-spectra.txt  the spectra (period, each pair as scaled, mean, sigma ln,\n"
    "                          target, limit, in range)\n"
    "beside the project file, or into DIR with --out DIR (created when missing). An existing\n"
    "file of that name is replaced.\n"
    "\n"
    "A line per project goes to standard output: the suite factor and the verdict (\"mean at or\n"
    "above 90 % of the target from 0.30 s to 3.00 s: yes; lowest ratio ...\"; for Eurocode 8 also\n"
    "the mean peak acceleration against ag S), then the files written.\n"
    "\n"
    "The projects run one after another, in the order given; the spectra are computed on all\n"
    "processor threads. A project that cannot be run (a file that is not a project, one without\n"
    "a suite, a value out of range, a record file that is missing or has changed since the\n"
    "project was saved, settings the rule cannot take) is reported on standard error with the\n"
    "field it comes from, and the others still run.";

const char* helpFooter =
    "Exit status: 0 when every project ran (whatever its verdict), 1 when one or more could\n"
    "not be run, 2 for unusable arguments.";

struct Arguments {
    std::vector<std::string> projects;
    std::string out;
    bool outGiven = false;
    bool help = false;
};

// The command's arguments, declared once for parsing and for the help text.
class SuiteOptions {
public:
    // The usage and the options first, as the other commands' help, then what the command does.
    SuiteOptions() : app_("", "quelvar suite") {
        useUsageLine(app_, "Usage: quelvar suite PROJECT... [--out DIR]\n");
        app_.add_option("PROJECT", arguments_.projects, "the project files, each with a record suite")
            ->type_name("PROJECT");
        app_.add_option("--out", arguments_.out, "write the exports into DIR")->type_name("DIR");
        app_.set_help_flag("-h,--help", "show this text");
        app_.footer(std::string(helpDescription) + "\n\n" + helpFooter);
    }

    std::string help() const { return app_.help(); }

    // Throws CLI::ParseError for arguments that cannot be used.
    Arguments parse(const std::vector<std::string>& args) {
        try {
            parseArguments(app_, args);
        } catch (const CLI::CallForHelp&) {
            arguments_.help = true;
        }
        arguments_.outGiven = app_.count("--out") > 0;
        return arguments_;
    }

private:
    CLI::App app_;
    Arguments arguments_;
};

// A message with the field it comes from before it, unless it names one already.
std::string withField(const std::string& field, const std::string& message) {
    if (message.starts_with("Project file, field") || message.starts_with(field)) return message;
    return field + ": " + message;
}

}  // namespace

std::vector<SuitePair> projectSuitePairs(const ProjectSuite& suite) {
    std::vector<SuitePair> pairs;
    pairs.reserve(suite.pairs.size());
    for (const ProjectSuitePair& p : suite.pairs) {
        SuitePair pair;
        pair.name = p.name;
        pair.fileX = p.x.resolved;
        pair.fileY = p.y.resolved;
        pair.choiceX = p.choiceX;
        pair.choiceY = p.choiceY;
        pair.choiceX.component = p.x.component;
        pair.choiceY.component = p.y.component;
        pair.used = p.used;
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

SuiteSettings projectSuiteSettings(const ProjectSuite& suite) {
    SuiteSettings settings = suite.settings;
    if (settings.target.kind == TargetKind::File) {
        if (!suite.targetFile) throw Error("suite.target.file: the target is a spectrum file, and none is named");
        const OutsideFile outside = settings.target.file.outside;
        try {
            settings.target.file = readFileSpectrum(suite.targetFile->resolved);
        } catch (const std::exception& e) {
            throw Error(withField("suite.target.file", e.what()));
        }
        settings.target.file.outside = outside;
    }
    return settings;
}

ProjectSuiteRun runProjectSuite(const ProjectFile& project, ProgressSink& progress, WorkerPool& pool) {
    if (!project.suite) throw Error("suite: the project holds no record suite (save one from \"Record Suite...\")");
    ProjectSuiteRun run;
    const SuiteSettings settings = projectSuiteSettings(*project.suite);
    run.pairs = projectSuitePairs(*project.suite);
    // Every pair is read, used or not, as the window reads each pair it lists.
    for (std::size_t n = 0; n < run.pairs.size(); ++n) {
        try {
            loadSuitePair(run.pairs[n]);
        } catch (const std::exception& e) {
            throw Error(withField(suitePairField(n), e.what()));
        }
    }
    try {
        run.result = runSuite(run.pairs, settings, progress, pool);
    } catch (const Error& e) {
        throw Error(withField("suite", e.what()));
    }
    run.table = suiteTable(run.pairs, run.result);
    run.spectraTable = suiteSpectraTable(run.result);
    return run;
}

std::string suiteCommandHelp() { return SuiteOptions().help(); }

int runSuiteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    try {
        a = SuiteOptions().parse(args);
    } catch (const CLI::ParseError& e) {
        err << command << e.what() << " (see quelvar suite --help)\n";
        return 2;
    }
    if (a.help) {
        out << suiteCommandHelp();
        return 0;
    }
    if (a.outGiven && a.out.empty()) {
        err << command << "--out needs a folder (see quelvar suite --help)\n";
        return 2;
    }
    if (a.projects.empty()) {
        err << command << "no project file given (see quelvar suite --help)\n";
        return 2;
    }
    const std::optional<fs::path> outDir = a.outGiven ? std::optional<fs::path>(a.out) : std::nullopt;

    // Two projects whose exports would land on the same files: the second would replace the first.
    std::map<fs::path, fs::path> writers;
    for (const std::string& project : a.projects) {
        const fs::path target = fs::absolute(outputsOf(project, outDir).table).lexically_normal();
        const auto [it, fresh] = writers.emplace(target, project);
        if (!fresh) {
            err << command << "\"" << it->second.string() << "\" and \"" << project
                << "\" would write the same export files (" << target.string()
                << "); run them with different --out folders\n";
            return 2;
        }
    }
    if (outDir) {
        std::error_code error;
        fs::create_directories(*outDir, error);
        if (error || !fs::is_directory(*outDir)) {
            err << command << "the folder \"" << outDir->string() << "\" cannot be made ("
                << (error ? error.message() : std::string("not a folder")) << ")\n";
            return 2;
        }
    }

    int status = 0;
    for (const std::string& name : a.projects) {
        const fs::path project(name);
        try {
            const ProjectFile file = readProjectFile(project);
            NullProgress progress;
            const ProjectSuiteRun run = runProjectSuite(file, progress, WorkerPool::shared());
            const Outputs outputs = outputsOf(project, outDir);
            writeTextFile(outputs.table, run.table);
            writeTextFile(outputs.spectra, run.spectraTable);
            out << project.string() << ": suite factor " << roundTripText(run.result.suiteFactor) << "; "
                << run.result.verdict;
            if (!run.result.peakVerdict.empty()) out << "; " << run.result.peakVerdict;
            out << "\n  " << outputs.table.string() << "\n  " << outputs.spectra.string() << "\n";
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
