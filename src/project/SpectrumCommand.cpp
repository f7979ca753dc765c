#include "project/SpectrumCommand.h"

#include "base/Error.h"
#include "base/ProgressSink.h"
#include "project/CommandArguments.h"
#include "records/RecordFormats.h"
#include "records/RecordSeries.h"
#include "spectra/PairSpectra.h"
#include "spectra/PairSpectraTable.h"
#include "spectra/PeriodList.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

constexpr const char* command = "quelvar spectrum: ";

struct Arguments {
    std::vector<fs::path> files;
    std::vector<PairMeasure> measures;  // empty: the default of the files given
    double damping = 0.05;
    std::optional<std::vector<double>> periods;  // --periods
    std::optional<fs::path> periodsFile;
    PairQuantity quantity = PairQuantity::PseudoAcceleration;
    ShortPeriods refine = ShortPeriods::Linear;
    std::optional<double> dt;
    int firstLine = 1;
    std::optional<std::string> unit;
    std::optional<int> componentX, componentY;  // --component N[,M]
    std::optional<fs::path> out;
    bool help = false;
};

std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string measureNames() {
    std::string names;
    for (int m = static_cast<int>(PairMeasure::X); m <= static_cast<int>(PairMeasure::GMRotI50); ++m)
        names += (names.empty() ? "" : ", ") + pairMeasureName(static_cast<PairMeasure>(m));
    return names;
}

std::vector<PairMeasure> measuresOf(std::string_view list) {
    std::vector<PairMeasure> measures;
    for (const std::string_view name : split(list, ',')) {
        const std::optional<PairMeasure> measure = pairMeasureFromName(name);
        if (!measure) {
            throw ArgumentError("--measure names \"" + std::string(name) + "\", which is not a measure (the measures: " +
                                measureNames() + ")");
        }
        for (const PairMeasure known : measures)
            if (known == *measure) throw ArgumentError("--measure names " + pairMeasureName(*measure) + " twice");
        measures.push_back(*measure);
    }
    return measures;
}

std::vector<double> periodsOf(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "nga") return ngaPeriods();
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() != 3) {
        throw ArgumentError("--periods takes START:END:STEP (s) or nga, not \"" + std::string(text) + "\"");
    }
    const double start = numberArgument("--periods START", parts[0]);
    const double end = numberArgument("--periods END", parts[1]);
    const double step = numberArgument("--periods STEP", parts[2]);
    try {
        return periodGrid(start, end, step);
    } catch (const Error& e) {
        throw ArgumentError(std::string("--periods: ") + e.what());
    }
}

Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    const ParsedArguments parsed =
        parseArguments(args,
                       {"--measure", "--damping", "--periods", "--periods-file", "--quantity", "--refine", "--dt",
                        "--first-line", "--unit", "--component", "--out"},
                       {});
    if (parsed.help) {
        a.help = true;
        return a;
    }
    a.files = parsed.files;
    for (const auto& [option, value] : parsed.values) {
        if (option == "--measure") {
            a.measures = measuresOf(value);
        } else if (option == "--damping") {
            a.damping = numberArgument(option, value);
            if (!(a.damping >= 0 && a.damping < 1))
                throw ArgumentError("--damping is a ratio from 0 to below 1 (0.05 for 5 %), not " + value);
        } else if (option == "--periods") {
            a.periods = periodsOf(value);
        } else if (option == "--periods-file") {
            a.periodsFile = fs::path(value);
        } else if (option == "--quantity") {
            const std::optional<PairQuantity> quantity = pairQuantityFromName(value);
            if (!quantity) throw ArgumentError("--quantity takes psa, sd, psv, sv or sa, not \"" + value + "\"");
            a.quantity = *quantity;
        } else if (option == "--refine") {
            const std::optional<ShortPeriods> refine = shortPeriodsFromName(value);
            if (!refine) throw ArgumentError("--refine takes linear, fourier or none, not \"" + value + "\"");
            a.refine = *refine;
        } else if (option == "--dt") {
            a.dt = numberArgument(option, value);
            if (!(*a.dt > 0)) throw ArgumentError("--dt is a time step above 0 s, not " + value);
        } else if (option == "--first-line") {
            a.firstLine = countArgument(option, value);
        } else if (option == "--unit") {
            if (!knownUnit(value)) {
                throw ArgumentError("--unit takes an acceleration unit (g, g/10, gal, cm/s^2, m/s^2, mm/s^2), not \"" +
                                    value + "\"");
            }
            a.unit = value;
        } else if (option == "--component") {
            const std::vector<std::string_view> parts = split(value, ',');
            if (parts.size() > 2) throw ArgumentError("--component takes N or N,M, not \"" + value + "\"");
            a.componentX = countArgument(option, parts[0]);
            if (parts.size() == 2) a.componentY = countArgument(option, parts[1]);
        } else if (option == "--out") {
            a.out = fs::path(value);
        }
    }
    if (a.files.empty()) throw ArgumentError("no record file given");
    if (a.files.size() > 2) throw ArgumentError("more than two record files given (FILE_X and FILE_Y)");
    if (a.periods && a.periodsFile) throw ArgumentError("--periods and --periods-file cannot both be given");
    if (!a.periods && !a.periodsFile) a.periods = ngaPeriods();

    // Two components: FILE_X and FILE_Y, or two of one file named by --component N,M.
    const bool pair = a.files.size() == 2 || a.componentY.has_value();
    if (a.measures.empty()) {
        a.measures = pair ? std::vector<PairMeasure>{PairMeasure::X, PairMeasure::Y, PairMeasure::RotD50,
                                                     PairMeasure::RotD100}
                          : std::vector<PairMeasure>{PairMeasure::X};
    }
    for (const PairMeasure measure : a.measures) {
        if (!pair && measure != PairMeasure::X) {
            throw ArgumentError("--measure " + pairMeasureName(measure) +
                                " needs a second component: FILE_Y, or --component N,M of a file of several");
        }
        const bool ownPeaks =
            a.quantity == PairQuantity::RelativeVelocity || a.quantity == PairQuantity::AbsoluteAcceleration;
        if (ownPeaks && isRotatedMeasure(measure)) {
            throw ArgumentError("--quantity " + pairQuantityName(a.quantity) + " is not one of " +
                                pairMeasureName(measure) + " (the rotated measures give psa, sd and psv)");
        }
    }
    if (a.out) {
        for (const fs::path& file : a.files) {
            std::error_code error;
            if (fs::equivalent(file, *a.out, error))
                throw ArgumentError("--out \"" + a.out->string() + "\" would replace the record file \"" +
                                    file.string() + "\"");
        }
    }
    return a;
}

SeriesChoice choiceOf(const Arguments& a, std::optional<int> component) {
    SeriesChoice choice;
    choice.dt = a.dt;
    choice.firstLine = a.firstLine;
    choice.unit = a.unit;
    choice.component = component.value_or(0);
    return choice;
}

// A file's own time step or unit where one was given too: the file's wins, and the user is told.
void noteOverruled(const Arguments& a, const fs::path& file, const SeriesRecord& series, std::ostream& err) {
    if (a.dt && series.info.dt > 0 && series.info.dt != *a.dt) {
        err << command << "note: \"" << file.string() << "\" gives its own time step, " << shortestText(series.info.dt)
            << " s; --dt " << shortestText(*a.dt) << " is not used for it\n";
    }
    if (a.unit && !series.info.unit.empty() && knownUnit(series.info.unit) != knownUnit(*a.unit)) {
        err << command << "note: \"" << file.string() << "\" gives its own unit, " << series.unit << "; --unit "
            << *a.unit << " is not used for it\n";
    }
}

}  // namespace

std::string spectrumCommandHelp() {
    return "Usage: quelvar spectrum FILE_X [FILE_Y] [options]\n"
           "\n"
           "Computes the response spectra of a record, or of a pair of horizontal components, as\n"
           "the strong-motion databases publish them, and prints them as a text table.\n"
           "\n"
           "FILE_X and FILE_Y are record files in any layout the record window reads (PEER NGA,\n"
           "K-NET, KiK-net, ESM, BHRC, USGS SMC, CESMD .v2 and .V2c, columns) or one value per\n"
           "line. A layout's own time step and unit are used; --dt and --unit are for files that\n"
           "give none. The two components must have the same time step and number of points.\n"
           "\n"
           "Options:\n"
           "  --measure LIST       a comma list of: x, y (each component's own spectrum), srss,\n"
           "                       larger (the component of the larger peak acceleration), geomean,\n"
           "                       rotd00, rotd50, rotd100 (Boore 2010), gmrotd50, gmroti50\n"
           "                       (Boore, Watson-Lamprey and Abrahamson 2006); columns in the\n"
           "                       order given. Default: x for one component, x,y,rotd50,rotd100\n"
           "                       for a pair. Every measure but x needs two components.\n"
           "  --damping RATIO      damping ratio, 0 to below 1 (default 0.05)\n"
           "  --periods START:END:STEP\n"
           "                       periods START, START + STEP, ... up to END (s), END included\n"
           "                       where it lies on the grid (each period START + k STEP taken\n"
           "                       to 15 significant digits)\n"
           "  --periods nga        the 111 periods of the NGA-West2 database, 0.01 to 20 s\n"
           "                       (the default)\n"
           "  --periods-file F     the periods of a file: the first number on each line (s), so\n"
           "                       a file of one period per line, a period-and-Sa file or a table\n"
           "                       of this command; blank lines and a first line without a number\n"
           "                       (a header) are passed over\n"
           "  --quantity Q         psa: pseudo-acceleration w^2 D (g, the default); sd: relative\n"
           "                       displacement D (cm); psv: pseudo-velocity w D (cm/s); for x, y,\n"
           "                       srss, larger and geomean also sv: relative velocity (cm/s) and\n"
           "                       sa: absolute acceleration (g). w = 2 pi / T.\n"
           "  --refine HOW         periods below 10 dt run on the record resampled to dt/m,\n"
           "                       m = ceil(10 dt / T) at most 32: linear (interpolation between\n"
           "                       samples, as the NGA-West2 database computes its spectra; the\n"
           "                       default), fourier (band-limited interpolation) or none\n"
           "  --dt DT              time step (s) of a file that gives none (one value per line,\n"
           "                       columns)\n"
           "  --first-line N       the first line of samples of a one-value-per-line file\n"
           "                       (default 1); the lines before it are a header\n"
           "  --unit U             the unit of a file that names none: g (the default), g/10,\n"
           "                       gal, cm/s^2, m/s^2, mm/s^2\n"
           "  --component N[,M]    the component of a file of several (1-based): N for FILE_X\n"
           "                       and FILE_Y alike, or N for FILE_X and M for FILE_Y; with one\n"
           "                       file, N,M takes components N and M of it as the pair. A file\n"
           "                       of several components without --component is listed and\n"
           "                       nothing is computed.\n"
           "  --out F              write the table into F (replaced only by a complete new one)\n"
           "                       instead of standard output\n"
           "  --help, -h           show this text\n"
           "\n"
           "The table: a header line naming each column with its unit (\"T(s)\", \"rotd50 psa(g)\",\n"
           "...; \"rotd100 angle(deg)\" after rotd100, the angle from x towards y of the largest\n"
           "response, and \"gmroti50 angle(deg)\" after gmroti50, the one angle of the whole period\n"
           "set), then one row per period; columns separated by a tab, numbers in the shortest\n"
           "text that reads back as the same double.\n"
           "\n"
           "Exit status: 0 when the table was written, 1 for a file or record that cannot be used\n"
           "(the message names it and the line), 2 for unusable arguments.\n";
}

int runSpectrumCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    try {
        a = parse(args);
    } catch (const ArgumentError& e) {
        err << command << e.what() << " (see quelvar spectrum --help)\n";
        return 2;
    }
    if (a.help) {
        out << spectrumCommandHelp();
        return 0;
    }

    try {
        PairSpectraOptions options;
        options.damping = a.damping;
        options.periods = a.periodsFile ? readPeriodsFile(*a.periodsFile) : *a.periods;
        options.measures = a.measures;
        options.quantity = a.quantity;
        options.refine = a.refine;

        const fs::path& fileX = a.files[0];
        const SeriesRecord x = loadRecordSeries(fileX, choiceOf(a, a.componentX));
        noteOverruled(a, fileX, x, err);
        RecordPair pair;
        pair.nameX = fileX.string();
        pair.dtX = x.dt;
        pair.x = x.acceleration;
        if (a.files.size() == 2 || a.componentY) {
            const fs::path& fileY = a.files.size() == 2 ? a.files[1] : a.files[0];
            const SeriesRecord y = loadRecordSeries(fileY, choiceOf(a, a.componentY ? a.componentY : a.componentX));
            if (a.files.size() == 2) noteOverruled(a, fileY, y, err);
            pair.nameY = fileY.string();
            if (a.files.size() == 1) {
                pair.nameX += " (component " + std::to_string(*a.componentX) + ")";
                pair.nameY += " (component " + std::to_string(*a.componentY) + ")";
            }
            pair.dtY = y.dt;
            pair.y = y.acceleration;
        }

        NullProgress progress;
        const PairSpectra spectra = computePairSpectra(pair, options, progress);
        const std::string table = pairSpectraTable(spectra, a.quantity);
        if (a.out) {
            writeTextFile(*a.out, table);
        } else {
            out << table;
            out.flush();
        }
    } catch (const std::exception& e) {
        err << command << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quelvar
