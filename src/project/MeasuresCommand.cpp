#include "project/MeasuresCommand.h"

#include "base/Error.h"
#include "processing/IntensityMeasures.h"
#include "project/CommandArguments.h"
#include "records/RecordSeries.h"
#include "text/TextFile.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

constexpr const char* command = "quelvar measures: ";

struct Arguments {
    std::vector<fs::path> files;
    SeriesChoice choice;
    std::optional<fs::path> out;
    bool help = false;
};

Arguments parse(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {"--component", "--dt", "--first-line", "--unit", "--out"}, {});
    Arguments a;
    if (parsed.help) {
        a.help = true;
        return a;
    }
    if (parsed.files.empty()) throw ArgumentError("no record file given");
    a.files = parsed.files;
    a.choice = seriesChoiceOf(parsed);
    if (const std::string* out = parsed.value("--out")) {
        a.out = fs::path(*out);
        checkNotARecord("--out", *a.out, a.files);
    }
    return a;
}

MeasuresRow measured(const fs::path& file, SeriesChoice choice, int component, std::ostream& err) {
    const SeriesRecord series = loadRecordSeries(file, choice);
    noteOverruled(command, choice, file, series, err);
    try {
        return {file.string(), component, measureRecord(series.acceleration, series.dt)};
    } catch (const std::exception& e) {
        throw Error("The record \"" + file.string() + "\": " + e.what());
    }
}

}  // namespace

std::string measuresCommandHelp() {
    return "Usage: quelvar measures FILE... [options]\n"
           "\n"
           "Prints the intensity measures of records as a text table: one row per file and\n"
           "component (every component of a file of several, or the one of --component), one\n"
           "column per measure, the records as the files hold them.\n"
           "\n"
           "The measures (a the acceleration, v and d its trapezoid integrals from rest):\n"
           "  PGA(g), PGV(cm/s), PGD(cm)  the largest |a|, |v| and |d|\n"
           "  Ia(m/s)        Arias intensity, pi / (2 g) times the integral of a^2 (Arias 1970)\n"
           "  D5-75(s), D5-95(s)  significant durations: the time the Husid curve (the running\n"
           "                 integral of a^2 over its whole) takes from 5 % to 75 % and to 95 %\n"
           "                 (Trifunac and Brady 1975)\n"
           "  Dbracket(s)    from the first to the last time |a| reaches 0.05 g (Bolt 1969)\n"
           "  CAV(g*s)       the integral of |a| (EPRI 1988)\n"
           "  Arms(g)        the root mean square of a over D5-95\n"
           "  Tp(s)          the period of the largest 5 % pseudo-acceleration (periods 0.02 to 4 s)\n"
           "  Tm(s)          the mean period, sum C^2 / f over sum C^2 of the Fourier amplitudes C\n"
           "                 between 0.25 and 20 Hz (Rathje et al. 1998)\n"
           "  SI(cm)         Housner's spectrum intensity, the integral of the 5 % PSV over 0.1 to\n"
           "                 2.5 s (Housner 1952)\n"
           "  ASI(g*s)       the acceleration spectrum intensity, the integral of the 5 % PSA over\n"
           "                 0.1 to 0.5 s (Von Thun et al. 1988)\n"
           "\n"
           "FILE is a record file in any layout the record window reads, or one value per line.\n"
           "\n"
           "Options:\n"
           "  --component N        the component N (1-based) of every file\n"
           "  --dt DT              time step (s) of a file that gives none (one value per line)\n"
           "  --first-line N       the first line of samples of a one-value-per-line file\n"
           "                       (default 1); the lines before it are a header\n"
           "  --unit U             the unit of a file that names none: g (the default), g/10,\n"
           "                       gal, cm/s^2, m/s^2, mm/s^2\n"
           "  --out F              write the table into F (replaced only by a complete new one)\n"
           "                       instead of standard output\n"
           "  --help, -h           show this text\n"
           "\n"
           "The table: a header line \"file\", \"component\", then each measure with its unit;\n"
           "columns separated by a tab, numbers in the shortest text that reads back as the same\n"
           "double.\n"
           "\n"
           "Exit status: 0 when the table was written, 1 for a file or record that cannot be used\n"
           "(the message names it and the line; nothing is written), 2 for unusable arguments.\n";
}

int runMeasuresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    try {
        a = parse(args);
    } catch (const ArgumentError& e) {
        err << command << e.what() << " (see quelvar measures --help)\n";
        return 2;
    }
    if (a.help) {
        out << measuresCommandHelp();
        return 0;
    }

    try {
        std::vector<MeasuresRow> rows;
        for (const fs::path& file : a.files) {
            SeriesChoice choice = a.choice;
            if (choice.component > 0) {
                rows.push_back(measured(file, choice, choice.component, err));
                continue;
            }
            const std::size_t count = recordComponents(file).size();
            for (std::size_t k = 1; k <= count; ++k) {
                choice.component = count > 1 ? static_cast<int>(k) : 0;
                rows.push_back(measured(file, choice, static_cast<int>(k), err));
            }
        }
        const std::string table = measuresTable(rows);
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
