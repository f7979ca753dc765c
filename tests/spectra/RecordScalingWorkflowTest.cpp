// The record scaling workflow from the first record file to the comparison export.

#include "records/RecordInputWindow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "support/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <cmath>
#include <vector>

namespace quelvar::test {
namespace {

constexpr double dt = 0.02;
constexpr double damping = 0.05;
constexpr int periods = 10;  // 0.1 s to 1 s, step 0.1 s
constexpr double saScale = 1.17;

// A decaying sine of `lines` samples, as the text of a record file (one value a line) and as the
// values that text holds.
struct Record {
    QByteArray text;
    std::vector<double> values;  // index = line, 0 unused
};

Record decayingSine(int lines, double amplitude, double period, double phase, double decay) {
    Record record;
    record.values.push_back(0);
    for (int i = 1; i <= lines; ++i) {
        const double t = i * dt;
        const QString sample =
            QString::number(amplitude * std::sin(2 * M_PI * t / period + phase) * std::exp(-t / decay), 'f', 6);
        record.text += sample.toLatin1() + "\r\n";
        record.values.push_back(sample.toDouble());
    }
    return record;
}

// Pseudo-acceleration wd^2 max|u| of u'' + 2 xi w u' + w^2 u = -a(t), a linear between samples,
// from rest at line 1, the maximum taken at the samples 1 .. n - 1 (the last line takes no part).
// Runge-Kutta of order 4 with 200 steps per sample.
double pseudoAcceleration(const std::vector<double>& a, double T) {
    const double w = 2 * M_PI / T;
    const double wd = w * std::sqrt(1 - damping * damping);
    constexpr int substeps = 200;
    const double h = dt / substeps;
    double u = 0, v = 0, peak = 0;
    const int last = int(a.size()) - 1;
    for (int i = 1; i < last - 1; ++i) {
        const double a0 = a[std::size_t(i)], a1 = a[std::size_t(i + 1)];
        const auto accel = [&](double t, double uu, double vv) {
            return -(a0 + (a1 - a0) * t / dt) - 2 * damping * w * vv - w * w * uu;
        };
        for (int s = 0; s < substeps; ++s) {
            const double t = s * h;
            const double k1u = v, k1v = accel(t, u, v);
            const double k2u = v + h / 2 * k1v, k2v = accel(t + h / 2, u + h / 2 * k1u, v + h / 2 * k1v);
            const double k3u = v + h / 2 * k2v, k3v = accel(t + h / 2, u + h / 2 * k2u, v + h / 2 * k2v);
            const double k4u = v + h * k3v, k4v = accel(t + h, u + h * k3u, v + h * k3v);
            u += h / 6 * (k1u + 2 * k2u + 2 * k3u + k4u);
            v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
        }
        peak = std::max(peak, std::abs(u));
    }
    return wd * wd * peak;
}

// Ordinates at the periods k = 1 .. periods (index k; index 0 is 0).
std::vector<double> spectrumOf(const Record& record) {
    std::vector<double> s(periods + 1, 0.0);
    for (int k = 1; k <= periods; ++k) s[std::size_t(k)] = pseudoAcceleration(record.values, 0.1 * k);
    return s;
}

// The numbers of a table line separated by `separator`, each written with eight decimals.
std::vector<double> fields(const QString& line, const QString& separator) {
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d{8}$"));
    std::vector<double> out;
    for (const QString& field : line.split(separator)) {
        EXPECT_TRUE(number.match(field).hasMatch()) << "'" << field.toStdString() << "' in " << line.toStdString();
        out.push_back(field.toDouble());
    }
    return out;
}

QStringList lines(const QByteArray& text) {
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << "every line ends with CR LF";
    QStringList out = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.pop_back();
    return out;
}

double at(const std::vector<double>& v, int i) { return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : 0; }

template <class T>
T* onlyWindow(const MainWindow& main) {
    const QList<T*> found = main.mdiArea()->findChildren<T*>();
    EXPECT_EQ(found.size(), 1);
    return found.isEmpty() ? nullptr : found.front();
}

TEST(RecordScalingWorkflow, TwoEarthquakesFromTheirFilesToTheScaledExport) {
    Program program;
    ProjectState& state = program.state;
    state.startDir = program.folder.path().toStdString();

    // Two earthquakes of 30 and 40 lines; their spectra and the SRSS average, computed here.
    const std::array<Record, 4> records = {
        decayingSine(30, 0.30, 0.35, 0.0, 0.40), decayingSine(30, 0.22, 0.55, 0.7, 0.30),
        decayingSine(40, 0.25, 0.20, 0.3, 0.50), decayingSine(40, 0.35, 0.80, 1.1, 0.45)};
    const char* names[] = {"q1x.txt", "q1y.txt", "q2x.txt", "q2y.txt"};
    for (int r = 0; r < 4; ++r) writeFile(program.file(names[r]), records[std::size_t(r)].text);
    std::array<std::vector<double>, 4> spectra;
    for (int r = 0; r < 4; ++r) spectra[std::size_t(r)] = spectrumOf(records[std::size_t(r)]);
    std::vector<double> srss1(periods + 1, 0.0), srss2(periods + 1, 0.0), average(periods + 1, 0.0);
    for (std::size_t k = 1; k <= periods; ++k) {
        srss1[k] = std::hypot(spectra[0][k], spectra[1][k]);
        srss2[k] = std::hypot(spectra[2][k], spectra[3][k]);
        average[k] = (srss1[k] + srss2[k]) / 2;
    }

    // The design spectrum, read from a file: the average reaches 0.8 of Sa Scale x the spectrum,
    // except at 0.4 s, where it falls short by 1 / 1.2345, and at 0.8 s by 1 / 1.1. So the scale
    // factor is 1.2345, applied as 1.24, the smallest two decimals not below it.
    QByteArray design;
    for (int k = 1; k <= periods; ++k) {
        const double ratio = k == 4 ? 1.2345 : k == 8 ? 1.1 : 0.8;
        design += QByteArray::number(ratio * average[std::size_t(k)] / saScale, 'g', 14) + "\r\n";
    }
    writeFile(program.file("design.txt"), design);
    const double z = 1.24;

    // "Open/Add Record": two earthquakes, first data line 1; each earthquake's X and Y records.
    const auto openAdd = [&program](QStringList answers) {
        for (const QString& answer : answers) program.prompts.texts.push_back(answer);
        child<QAction>(program.main.get(), "menu_open")->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(program.prompts.texts.empty());
        program.prompts.texts.clear();
    };
    openAdd({"2", "1", program.file("q1x.txt")});
    openAdd({program.file("q1y.txt")});
    RecordInputWindow* recordWindow = program.main->recordWindow();
    ASSERT_NE(recordWindow, nullptr);
    typeInto(child<QLineEdit>(recordWindow, "xstep"), "0.02");
    clickButton(recordWindow, "Command2");  // Show Diagram
    clickButton(recordWindow, "xnext");
    openAdd({program.file("q2x.txt")});
    openAdd({program.file("q2y.txt")});
    typeInto(child<QLineEdit>(recordWindow, "xstep"), "0.02");
    clickButton(recordWindow, "Command2");
    clickButton(recordWindow, "xnext");
    EXPECT_EQ(state.lastLineOf(1), 30);
    EXPECT_EQ(state.lastLineOf(2), 40);
    EXPECT_EQ(state.accX2(), records[2].values);
    const QStringList peakTargets = recordWindow->peakTargetTexts();

    // "Standard": the period grid 0.1 to 1 s and the spectrum from the file.
    StandardWindow* standard = onlyWindow<StandardWindow>(*program.main);
    ASSERT_NE(standard, nullptr);
    typeInto(standard->tend, "1");
    typeInto(standard->xstep, "0.1");
    QTest::mouseClick(standard->Check1, Qt::LeftButton);
    program.prompts.texts.push_back(program.file("design.txt"));
    clickButton(standard, "Command3");  // Browse
    clickButton(standard, "Command1");  // Show Diagram
    clickButton(standard, "xnext");
    ASSERT_EQ(state.specCount, periods);

    // "Response spectrum": the spectra of the records as read, and their export.
    ResponseSpectrumWindow* response = onlyWindow<ResponseSpectrumWindow>(*program.main);
    ASSERT_NE(response, nullptr);
    clickButton(response, "Command1");
    program.prompts.texts.push_back(program.file("spectra.txt"));
    clickButton(response, "Command5");
    clickButton(response, "Command4");  // Next

    // "Spec-Comparing": the factor, the records scaled by it and their export.
    SpecComparingWindow* comparing = onlyWindow<SpecComparingWindow>(*program.main);
    ASSERT_NE(comparing, nullptr);
    QStringList copied;
    for (QLineEdit* box : {comparing->peakTargets.Text2, comparing->peakTargets.Text3, comparing->peakTargets.Text4,
                           comparing->peakTargets.Text5, comparing->peakTargets.Text6, comparing->peakTargets.Text7})
        copied << box->text();
    EXPECT_EQ(copied, peakTargets);
    EXPECT_EQ(comparing->tend->text(), "1");
    clickButton(comparing, "Command1");
    EXPECT_EQ(comparing->xzarib->text(), "1.24");
    program.prompts.texts.push_back(program.file("compare.txt"));
    clickButton(comparing, "Command3");

    QStringList shown;
    for (const PromptCall& call : program.prompts.messages()) shown << call.title + "|" + call.text;
    EXPECT_EQ(shown, (QStringList{"Information|Done", "Information|Done"}));

    // The response spectrum table: records and spectra as read, 40 rows.
    const QStringList table = lines(readFile(program.file("spectra.txt")));
    ASSERT_EQ(table.size(), 41);
    EXPECT_EQ(table[0].size(), 208);
    EXPECT_TRUE(table[0].startsWith("      a(x1)"));
    for (int r = 1; r <= 40; ++r) {
        SCOPED_TRACE("spectra.txt row " + std::to_string(r));
        const std::vector<double> row = fields(table[r], QStringLiteral("    "));
        ASSERT_EQ(row.size(), 12u);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(row[std::size_t(c)], at(records[std::size_t(c)].values, r), 5e-9) << c;
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(row[std::size_t(6 + c)], at(spectra[std::size_t(c)], r), 1e-8) << c;
        for (const std::size_t c : {4u, 5u, 10u, 11u}) EXPECT_EQ(row[c], 0) << c;
    }

    // The comparison table: records from line 1 scaled by 1.24 except their last lines, and the
    // spectra of the scaled records with their combination and average.
    const QStringList compare = lines(readFile(program.file("compare.txt")));
    ASSERT_EQ(compare.size(), 41);
    EXPECT_EQ(compare[0].size(), 271);
    EXPECT_TRUE(compare[0].endsWith("Srss(Ave)"));
    const int lastLine[] = {30, 30, 40, 40};
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE("compare.txt row " + std::to_string(i));
        const std::vector<double> row = fields(compare[i], QStringLiteral("     "));
        ASSERT_EQ(row.size(), 16u);
        for (int c = 0; c < 4; ++c) {
            const double sample = at(records[std::size_t(c)].values, i);
            EXPECT_NEAR(row[std::size_t(c)], i == lastLine[c] ? sample : z * sample, 5e-9) << c;
            EXPECT_NEAR(row[std::size_t(6 + c)], z * at(spectra[std::size_t(c)], i), 1e-8) << c;
        }
        EXPECT_NEAR(row[12], z * at(srss1, i), 1e-8);
        EXPECT_NEAR(row[13], z * at(srss2, i), 1e-8);
        EXPECT_NEAR(row[15], z * at(average, i), 1e-8);
        for (const std::size_t c : {4u, 5u, 10u, 11u, 14u}) EXPECT_EQ(row[c], 0) << c;
    }
}

}  // namespace
}  // namespace quelvar::test
