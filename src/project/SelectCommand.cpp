#include "project/SelectCommand.h"

#include "base/Error.h"
#include "project/CommandLine.h"
#include "project/SuiteCommand.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cmath>
#include <exception>
#include <tuple>
#include <system_error>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

constexpr const char* command = "quelvar select: ";

const char* helpDescription =
    "Chooses the pairs of a folder of records that fit the target of a project's record suite\n"
    "best. The target, the rule's period range and the measure are those of the project's suite\n"
    "section (saved from \"Record Suite...\"). Every file of FOLDER and its subfolders is read and\n"
    "paired as \"Add Files...\" pairs them; what cannot be read or paired is listed with the\n"
    "reason. For each pair its spectrum at the suite's measure, its best factor (the ASCE 7 fit,\n"
    "exp(mean of ln(target / S)) over the range) and its misfit (the RMS of ln(factor S / target)\n"
    "over the range) are computed; the pairs are ranked by misfit and the N best that pass the\n"
    "filters (the factor within MIN:MAX, the mean D5-95 of the two components within MIN:MAX s,\n"
    "at most K pairs of one event, as their headers name it) are chosen.\n"
    "\n"
    "Two files are written beside the project file, or into DIR with --out DIR:\n"
    "  name-candidates.txt   every pair ranked: files, event, station, dt, points, PGA, D5-95,\n"
    "                        Ia, factor, misfit, passes, chosen, why not; then the files left out\n"
    "  name-selected.quelvar the project with the chosen pairs as its suite (a new file; the\n"
    "                        project given is never written)\n"
    "The chosen pairs are printed, one a line, with their factor and misfit.\n"
    "\n"
    "Spectra are kept in the user's cache folder ($XDG_CACHE_HOME/quelvar or ~/.cache/quelvar),\n"
    "by the files' size, time of change and checksum, so a second selection on the same folder\n"
    "computes none again.";

const char* helpFooter = "Exit status: 0 when the selection ran, 1 when it could not be run, 2 for unusable arguments.";

struct Arguments {
    std::string project, folder, out, factor, duration;
    int count = 11, perEvent = 3;
    bool help = false;
};

class SelectOptions {
public:
    SelectOptions() : app_("", "quelvar select") {
        useUsageLine(app_, "Usage: quelvar select PROJECT FOLDER [--count N] [--per-event K] [--factor MIN:MAX]\n"
                           "                      [--duration MIN:MAX] [--out DIR]\n");
        app_.add_option("PROJECT", a_.project, "the project file, with a record suite")->type_name("PROJECT");
        app_.add_option("FOLDER", a_.folder, "the folder of record files")->type_name("FOLDER");
        app_.add_option("--count", a_.count, "pairs to choose (11)")->type_name("N");
        app_.add_option("--per-event", a_.perEvent, "at most K pairs of one event (3; 0: no limit)")->type_name("K");
        app_.add_option("--factor", a_.factor, "bounds of a pair's factor (0.25:4)")->type_name("MIN:MAX");
        app_.add_option("--duration", a_.duration, "bounds of the mean D5-95, s (none)")->type_name("MIN:MAX");
        app_.add_option("--out", a_.out, "write the files into DIR")->type_name("DIR");
        app_.set_help_flag("-h,--help", "show this text");
        app_.footer(std::string(helpDescription) + "\n\n" + helpFooter);
    }
    std::string help() const { return app_.help(); }
    Arguments parse(const std::vector<std::string>& args) {
        try {
            parseArguments(app_, args);
        } catch (const CLI::CallForHelp&) {
            a_.help = true;
        }
        outGiven = app_.count("--out") > 0;
        factorGiven = app_.count("--factor") > 0;
        durationGiven = app_.count("--duration") > 0;
        return a_;
    }
    bool outGiven = false, factorGiven = false, durationGiven = false;

private:
    CLI::App app_;
    Arguments a_;
};

// "MIN:MAX", both numbers; throws quelvar::Error naming the option.
std::pair<double, double> bounds(const std::string& option, const std::string& text) {
    const std::size_t colon = text.find(':');
    const std::optional<double> low = colon == std::string::npos ? std::nullopt : strictNumber(text.substr(0, colon));
    const std::optional<double> high = colon == std::string::npos ? std::nullopt : strictNumber(text.substr(colon + 1));
    if (!low || !high || !(*low > 0) || !(*low <= *high) || !std::isfinite(*high))
        throw Error(option + " needs MIN:MAX, two numbers with 0 < MIN <= MAX (\"" + text + "\" given)");
    return {*low, *high};
}

}  // namespace

ProjectFile projectWithSelection(const ProjectFile& project, const SuiteSelection& selection) {
    if (!project.suite) throw Error("suite: the project holds no record suite (save one from \"Record Suite...\")");
    ProjectFile chosen = project;
    chosen.suite->pairs.clear();
    for (const SuitePair& p : markedPairs(selection)) {
        ProjectSuitePair pair;
        pair.name = p.name;
        pair.x = makeFileRef(p.fileX, project.folder, p.choiceX.component);
        pair.y = makeFileRef(p.fileY, project.folder, p.choiceY.component);
        pair.choiceX = p.choiceX;
        pair.choiceY = p.choiceY;
        pair.used = true;
        chosen.suite->pairs.push_back(std::move(pair));
    }
    return chosen;
}

std::string selectCommandHelp() { return SelectOptions().help(); }

int runSelectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::optional<fs::path>& cacheFolder) {
    SelectOptions options;
    Arguments a;
    SelectionFilters filters;
    try {
        a = options.parse(args);
        if (a.help) {
            out << selectCommandHelp();
            return 0;
        }
        if (a.project.empty() || a.folder.empty()) throw Error("a project file and a folder are needed");
        if (options.outGiven && a.out.empty()) throw Error("--out needs a folder");
        if (a.count < 1) throw Error("--count needs a whole number of at least 1");
        if (a.perEvent < 0) throw Error("--per-event needs a whole number of at least 0");
        filters.count = static_cast<std::size_t>(a.count);
        filters.perEvent = static_cast<std::size_t>(a.perEvent);
        if (options.factorGiven) std::tie(filters.factorMin, filters.factorMax) = bounds("--factor", a.factor);
        if (options.durationGiven) {
            const auto [low, high] = bounds("--duration", a.duration);
            filters.durationMin = low;
            filters.durationMax = high;
        }
    } catch (const CLI::ParseError& e) {
        err << command << e.what() << " (see quelvar select --help)\n";
        return 2;
    } catch (const Error& e) {
        err << command << e.what() << " (see quelvar select --help)\n";
        return 2;
    }

    const fs::path projectPath(a.project);
    const fs::path folder = options.outGiven ? fs::path(a.out) : fs::absolute(projectPath).parent_path();
    const std::string base = projectBaseName(projectPath);
    const fs::path tablePath = folder / (base + "-candidates.txt");
    const fs::path chosenPath = folder / (base + "-selected" + std::string(projectExtension));
    std::error_code same;
    if (fs::equivalent(chosenPath, projectPath, same)) {
        err << command << "\"" << chosenPath.string() << "\" is the project given; it is never written over\n";
        return 2;
    }
    try {
        const ProjectFile project = readProjectFile(projectPath);
        if (!project.suite) throw Error("suite: the project holds no record suite (save one from \"Record Suite...\")");
        const SuiteSettings settings = projectSuiteSettings(*project.suite);
        NullProgress progress;
        const SuiteSelection selection =
            selectFromFolder(a.folder, settings, filters, progress, WorkerPool::shared(), cacheFolder);
        const ProjectFile chosen = projectWithSelection(project, selection);
        if (options.outGiven) {
            std::error_code error;
            fs::create_directories(folder, error);
            if (error || !fs::is_directory(folder))
                throw Error("the folder \"" + folder.string() + "\" cannot be made");
        }
        writeTextFile(tablePath, selectionTable(selection));
        writeProjectFile(chosenPath, chosen);
        std::size_t marked = 0;
        for (const SelectionCandidate& c : selection.candidates) {
            if (!c.marked) continue;
            ++marked;
            out << c.name << "\tfactor " << roundTripText(c.factor) << "\tmisfit " << roundTripText(c.misfit) << "\n";
        }
        out << marked << " of " << selection.candidates.size() << " pairs chosen";
        if (!selection.problems.empty()) out << "; " << selection.problems.size() << " files or pairs left out";
        out << "\n  " << tablePath.string() << "\n  " << chosenPath.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << projectPath.string() << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace quelvar
