#include "project/ProcessCommand.h"

#include "base/Error.h"
#include "processing/RecordProcessing.h"
#include "project/CommandArguments.h"
#include "records/RecordSeries.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelvar {

namespace {

namespace fs = std::filesystem;

constexpr const char* command = "quelvar process: ";

struct Arguments {
    fs::path file;
    SeriesChoice choice;
    ProcessingSteps steps;
    std::optional<fs::path> out, velocity, displacement;
    bool help = false;
};

double cornerOf(const std::string& option, const std::string& text) {
    const double hz = numberArgument(option, text);
    if (!(hz > 0)) throw ArgumentError(option + " is a corner frequency above 0 Hz, not " + text);
    return hz;
}

Arguments parse(const std::vector<std::string>& args) {
    const ParsedArguments parsed =
        parseArguments(args,
                       {"--component", "--baseline", "--taper", "--highpass", "--lowpass", "--order", "--dt",
                        "--first-line", "--unit", "--out", "--velocity", "--displacement"},
                       {"--causal"});
    Arguments a;
    if (parsed.help) {
        a.help = true;
        return a;
    }
    if (parsed.files.empty()) throw ArgumentError("no record file given");
    if (parsed.files.size() > 1) throw ArgumentError("more than one record file given");
    a.file = parsed.files.front();
    a.choice = seriesChoiceOf(parsed);

    ProcessingSteps& steps = a.steps;
    if (const std::string* baseline = parsed.value("--baseline")) {
        const std::optional<Baseline> b = baselineFromName(*baseline);
        if (!b) throw ArgumentError("--baseline takes mean, 1, 2, 3 or velocity-1, -2, -3, not \"" + *baseline + "\"");
        steps.baseline = *b;
    }
    if (const std::string* taper = parsed.value("--taper")) {
        steps.taper = numberArgument("--taper", *taper);
        if (!(steps.taper >= 0 && steps.taper <= 1))
            throw ArgumentError("--taper is a share of the record's length from 0 to 1 (0.05 for 5 %), not " + *taper);
    }
    if (const std::string* low = parsed.value("--highpass")) steps.lowCut = cornerOf("--highpass", *low);
    if (const std::string* high = parsed.value("--lowpass")) steps.highCut = cornerOf("--lowpass", *high);
    if (steps.lowCut && steps.highCut && !(*steps.lowCut < *steps.highCut)) {
        throw ArgumentError("--highpass " + shortestText(*steps.lowCut) + " Hz must lie below --lowpass " +
                            shortestText(*steps.highCut) + " Hz");
    }
    if (const std::string* order = parsed.value("--order")) {
        const std::optional<double> n = strictNumber(*order);
        if (!n || !(*n >= 1 && *n <= maxFilterOrder) || static_cast<int>(*n) != *n) {
            throw ArgumentError("--order takes a whole number from 1 to " + std::to_string(maxFilterOrder) +
                                ", not \"" + *order + "\"");
        }
        steps.order = static_cast<int>(*n);
    }
    steps.causal = parsed.flags.contains("--causal");
    if (!steps.filters() && (parsed.value("--order") || steps.causal))
        throw ArgumentError("--order and --causal are of the filter: give --highpass or --lowpass with them");

    if (const std::string* out = parsed.value("--out")) a.out = fs::path(*out);
    if (const std::string* velocity = parsed.value("--velocity")) a.velocity = fs::path(*velocity);
    if (const std::string* displacement = parsed.value("--displacement")) a.displacement = fs::path(*displacement);
    const std::pair<const char*, const std::optional<fs::path>*> outputs[] = {
        {"--out", &a.out}, {"--velocity", &a.velocity}, {"--displacement", &a.displacement}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        if (!*outputs[i].second) continue;
        checkNotARecord(outputs[i].first, **outputs[i].second, {a.file});
        for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
            if (*outputs[j].second && fs::absolute(**outputs[j].second).lexically_normal() ==
                                          fs::absolute(**outputs[i].second).lexically_normal()) {
                throw ArgumentError(std::string(outputs[i].first) + " and " + outputs[j].first + " name the same file");
            }
        }
    }
    return a;
}

// The series under its header line, one value per line in the shortest text that reads back.
std::string seriesText(const std::string& header, const std::vector<double>& values) {
    std::string text = header + "\r\n";
    text.reserve(values.size() * 22 + text.size());
    for (const double v : values) {
        text += roundTripText(v);
        text += "\r\n";
    }
    return text;
}

}  // namespace

std::string processCommandHelp() {
    return "Usage: quelvar process FILE [options]\n"
           "\n"
           "Processes one component of a record and prints it in g, one value per line, under a\n"
           "line that says what was done (\"baseline order 1, 0.10 to 25 Hz acausal order 4\"),\n"
           "the line the record window shows under its tables. The steps run in this order, each\n"
           "only when asked for: the baseline, the taper, the filter; then the processed record is\n"
           "integrated to velocity and displacement (trapezoid rule, from rest). The processed\n"
           "record keeps the file's time step and number of points; read it back with\n"
           "--first-line 2 and the time step.\n"
           "\n"
           "FILE is a record file in any layout the record window reads, or one value per line.\n"
           "\n"
           "Options:\n"
           "  --component N        the component of a file of several (1-based)\n"
           "  --baseline B         mean: the mean removed; 1, 2 or 3: a polynomial of that order\n"
           "                       in time fitted to the acceleration by least squares, removed;\n"
           "                       velocity-1, -2 or -3: a polynomial fitted to the velocity, its\n"
           "                       derivative removed from the acceleration\n"
           "  --taper P            a cosine (Tukey) taper over the share P of the record's length,\n"
           "                       P / 2 at each end, 0 to 1 (0.05 for 5 %)\n"
           "  --highpass F         a Butterworth high-pass filter of corner F Hz (the low-cut)\n"
           "  --lowpass F          a Butterworth low-pass filter of corner F Hz (the high-cut);\n"
           "                       with --highpass, a band-pass of the two in cascade. Corners lie\n"
           "                       above 0 and below the Nyquist frequency 1 / (2 dt).\n"
           "  --order N            the order of each filter, 1 to 8 (default 4)\n"
           "  --causal             filter forward only; without it the filter runs forward and\n"
           "                       backward (zero phase, twice the order's roll-off) on the record\n"
           "                       padded with zeros, 1.5 N / F s in total (Boore and Bommer 2005,\n"
           "                       F the low-cut corner, or the high-cut without one), the padding\n"
           "                       cut off after\n"
           "  --dt DT              time step (s) of a file that gives none (one value per line)\n"
           "  --first-line N       the first line of samples of a one-value-per-line file\n"
           "                       (default 1); the lines before it are a header\n"
           "  --unit U             the unit of a file that names none: g (the default), g/10,\n"
           "                       gal, cm/s^2, m/s^2, mm/s^2\n"
           "  --out F              write the processed record into F instead of standard output\n"
           "  --velocity F         write the velocity (cm/s) into F, one value per line\n"
           "  --displacement F     write the displacement (cm) into F, one value per line\n"
           "  --help, -h           show this text\n"
           "\n"
           "Each file is replaced only by a complete new one; none is written when the record\n"
           "cannot be read or processed.\n"
           "\n"
           "Exit status: 0 when everything was written, 1 for a file or record that cannot be used\n"
           "(the message names it and the line) or steps its time step does not allow, 2 for\n"
           "unusable arguments.\n";
}

int runProcessCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    try {
        a = parse(args);
    } catch (const ArgumentError& e) {
        err << command << e.what() << " (see quelvar process --help)\n";
        return 2;
    }
    if (a.help) {
        out << processCommandHelp();
        return 0;
    }

    try {
        const SeriesRecord series = loadRecordSeries(a.file, a.choice);
        noteOverruled(command, a.choice, a.file, series, err);
        ProcessedRecord processed;
        try {
            processed = processRecord(series.acceleration, series.dt, a.steps);
        } catch (const std::exception& e) {
            throw Error("The record \"" + a.file.string() + "\" (dt " + shortestText(series.dt) + " s): " + e.what());
        }
        const std::string record = seriesText(processed.description, processed.acceleration);
        if (a.velocity)
            writeTextFile(*a.velocity, seriesText(processed.description + ": velocity (cm/s)", processed.velocity));
        if (a.displacement) {
            writeTextFile(*a.displacement,
                          seriesText(processed.description + ": displacement (cm)", processed.displacement));
        }
        if (a.out) {
            writeTextFile(*a.out, record);
        } else {
            out << record;
            out.flush();
        }
    } catch (const std::exception& e) {
        err << command << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quelvar
