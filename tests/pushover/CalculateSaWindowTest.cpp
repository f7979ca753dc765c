#include "plot/PlotView.h"
#include "pushover/CalculateSaWindow.h"
#include "support/DiagramMenuSupport.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quelvar::test {
namespace {

// A calculator on its own, as "Cal" opens it, with te_input set.
struct Calculator {
    ProjectState state;
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    std::unique_ptr<CalculateSaWindow> window;
    std::unique_ptr<QSignalSpy> handedBack;

    explicit Calculator(double te = 0) {
        state.startDir = folder.path().toStdString();
        window = std::make_unique<CalculateSaWindow>(state, prompts);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->te_input = te;
        handedBack = std::make_unique<QSignalSpy>(window.get(), &CalculateSaWindow::saCalculated);
        window->show();
    }
    ~Calculator() { window->close(); }

    QLineEdit* box(const char* name) const { return child<QLineEdit>(window.get(), name); }
    QString spectrumFile(const QByteArray& text) {
        const QString path = folder.filePath(QStringLiteral("spectrum.txt"));
        writeFile(path, text);
        return path;
    }
    void browse(const QString& answer) {
        child<QCheckBox>(window.get(), "Check1")->setChecked(true);
        prompts.texts.push_back(answer);
        clickButton(window.get(), "Command4");
        EXPECT_TRUE(prompts.texts.empty());
    }
};

TEST(CalculateSaWindow, IsTheDesignSpectrumWindowWithItsOwnDifferences) {
    Calculator c;
    CalculateSaWindow* window = c.window.get();
    EXPECT_EQ(window->windowTitle(), "Calculate SA");
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->size(), QSize(698, 404));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    struct Control {
        const char* name;
        const char* parent;
        QString caption;
        bool enabled;
    };
    const Control controls[] = {
        {"Framex", "CalculateSaWindow", "Input", true},
        {"fsoil", "Framex", "Soil", true},
        {"Option1", "fsoil", "I", true},
        {"Option4", "fsoil", "IV", true},
        {"Frisk", "Framex", "Hazard", true},
        {"Option5", "Frisk", "Low", true},
        {"Option6", "Frisk", "High", true},
        {"tstartLabel", "Framex", "T (start) =", true},
        {"tstart", "Framex", "0.01", true},
        {"tendLabel", "Framex", "T (end) =", true},
        {"tend", "Framex", "4", true},
        {"xstepLabel", "Framex", "Step =", true},
        {"xstep", "Framex", "0.01", true},
        {"Label8", "Framex", "Scale(A) =", true},
        {"xscale", "Framex", "1", true},
        {"Check1", "Framex", "From File", true},
        {"Command4", "Framex", "Browse", false},
        {"Command6", "Framex", "Show Diagram", true},
        {"Command7", "CalculateSaWindow", "Calculate Sa", false},
        {"Label11", "", "X Axis Scale : 1X", true},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = child<QWidget>(window, control.name);
        ASSERT_NE(widget, nullptr);
        if (*control.parent) {
            EXPECT_EQ(widget->parentWidget()->objectName(), control.parent);
        }
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
        if (auto* box = qobject_cast<QLineEdit*>(widget)) caption = box->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) caption = frame->title();
        EXPECT_EQ(caption, control.caption);
        EXPECT_EQ(widget->isEnabled(), control.enabled);
    }
    EXPECT_TRUE(window->Option1->isChecked());
    EXPECT_TRUE(window->Option5->isChecked());
    EXPECT_FALSE(window->Check1->isChecked());
    // Two hazard levels only, and choosing one leaves A alone.
    EXPECT_EQ(window->Frisk->findChildren<QRadioButton*>().size(), 2);
    window->Option6->click();
    EXPECT_EQ(window->xscale->text(), "1");
    // T (start) is independent of the step.
    typeInto(window->xstep, "0.02");
    EXPECT_EQ(window->tstart->text(), "0.01");
    EXPECT_FALSE(window->findChild<QWidget*>("Text2"));
    EXPECT_FALSE(window->findChild<QWidget*>("xnext"));
}

TEST(CalculateSaWindow, FromFileSwitchesBetweenBrowseAndTheSpectrumInputs) {
    Calculator c;
    CalculateSaWindow* w = c.window.get();
    const QWidget* inputs[] = {w->fsoil, w->Frisk, w->xscale, w->tstart, w->tend, w->xstep, w->Command6};
    for (bool checked : {true, false}) {
        w->Check1->setChecked(checked);
        EXPECT_EQ(w->Command4->isEnabled(), checked);
        for (const QWidget* input : inputs)
            EXPECT_EQ(input->isEnabled(), !checked) << input->objectName().toStdString();
    }
}

TEST(CalculateSaWindow, ShowDiagramBuildsItsOwnSpectrumOverThePeriodAxis) {
    Calculator c(0.5);
    CalculateSaWindow* w = c.window.get();
    c.state.designSa = {0, 7};
    c.state.specCount = 1;
    clickButton(w, "Command6");
    const CalculatorSpectrum& s = w->spectrum();
    ASSERT_EQ(s.designT.size(), 401u);
    EXPECT_EQ(s.designT[1], 0.01);
    EXPECT_EQ(s.designT[50], 0.5);
    EXPECT_EQ(s.designT[400], 4);
    EXPECT_EQ(s.specCount, 400);
    EXPECT_TRUE(w->Command7->isEnabled());
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_TRUE(w->plot->Slider1->isEnabled());
    // The workflow's design spectrum is not touched.
    EXPECT_EQ(c.state.designSa, (std::vector<double>{0, 7}));
    EXPECT_EQ(c.state.specCount, 1);

    // x is the period: 0 to 4 s, every whole second labelled.
    EXPECT_DOUBLE_EQ(w->plot->xMax(), 4);
    QStringList labels;
    for (const AxisMark& mark : w->plot->xMarks())
        if (!mark.text.empty()) labels << QString::fromStdString(mark.text);
    EXPECT_EQ(labels, (QStringList{"0", "1", "2", "3", "4"}));
    double peak = 0;
    for (double v : s.designSa) peak = std::max(peak, std::abs(v));
    EXPECT_DOUBLE_EQ(w->plot->yMax(), 1.2 * peak);
    EXPECT_FALSE(w->plot->Slider1->hasTracking());

    // The readout names the pointer's period and the Sa of the element above it.
    QWidget* surface = w->plot->picNemodar;
    const int x = surface->width() / 8;  // 0.5 s at zoom 1
    QTest::mouseMove(surface, QPoint(x, surface->height() / 2));
    QApplication::processEvents();
    const QString readout = w->plot->readoutText();
    EXPECT_TRUE(readout.startsWith("T(Period): 0.")) << readout.toStdString();
    EXPECT_TRUE(readout.contains(", B.A: ")) << readout.toStdString();
    EXPECT_TRUE(readout.endsWith("  "));
}

TEST(CalculateSaWindow, ALaterTStartDrawsOnlyThePeriodsItsLoopReached) {
    Calculator c;
    CalculateSaWindow* w = c.window.get();
    typeInto(c.box("tstart"), "0.5");
    clickButton(w, "Command6");
    const CalculatorSpectrum& s = w->spectrum();
    ASSERT_EQ(s.designT.size(), 401u);
    EXPECT_EQ(s.designT[1], 0.5);
    EXPECT_EQ(s.designT[351], 4);
    EXPECT_EQ(s.designT[352], 0) << "elements the loop did not reach belong to no period";
    EXPECT_DOUBLE_EQ(w->plot->xMax(), 4);
    // At 2 s the only ink is the spectrum itself (about 0.59 g of 2.43): nothing runs along the
    // bottom back to the period 0.
    const QImage& surface = w->plot->surfaceImage();
    ASSERT_FALSE(surface.isNull());
    const int x = surface.width() / 2;
    int redBelow = 0, redAbove = 0;
    for (int y = 0; y < surface.height(); ++y) {
        const QColor pixel = surface.pixelColor(x, y);
        if (pixel.red() < 200 || pixel.green() > 120 || pixel.blue() > 120) continue;
        (y > surface.height() * 0.85 ? redBelow : redAbove) += 1;
    }
    EXPECT_GT(redAbove, 0) << "the spectrum is drawn";
    EXPECT_EQ(redBelow, 0);
}

TEST(CalculateSaWindow, ARefusedSpectrumSaysWhyAndKeepsTheOneShown) {
    Calculator c;
    CalculateSaWindow* w = c.window.get();
    clickButton(w, "Command6");
    const std::vector<double> before = w->spectrum().designSa;
    for (const char* start : {"0", "-0.5"}) {
        typeInto(w->tstart, start);
        c.prompts.clearCalls();
        clickButton(w, "Command6");
        ASSERT_EQ(c.prompts.messages().size(), 1u) << start;
        EXPECT_EQ(c.prompts.messages()[0].title, "Error");
        EXPECT_EQ(w->spectrum().designSa, before);
        EXPECT_TRUE(w->Command6->isEnabled());
    }
}

TEST(CalculateSaWindow, CalculateSaHandsBackTheInterpolatedValueAndCloses) {
    struct Case {
        double te;
        double expected;  // NaN: the element at 0.5 s
    };
    const Case cases[] = {{0.5, std::nan("")}, {0, 0}, {4, std::nan("")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.te);
        Calculator c(k.te);
        clickButton(c.window.get(), "Command6");
        const CalculatorSpectrum& s = c.window->spectrum();
        const double expected = std::isnan(k.expected) ? s.designSa[std::size_t(std::lround(k.te * 100))] : k.expected;
        clickButton(c.window.get(), "Command7");
        EXPECT_TRUE(c.prompts.messages().empty()) << c.prompts.lastMessage().toStdString();
        ASSERT_EQ(c.handedBack->size(), 1);
        EXPECT_DOUBLE_EQ(c.handedBack->at(0).at(0).toDouble(), expected);
        EXPECT_DOUBLE_EQ(c.window->sa_cal, expected);
        EXPECT_FALSE(c.window->isVisible());
    }
}

TEST(CalculateSaWindow, AFailedCalculationHandsNothingBackAndStaysOpen) {
    struct Case {
        double te;
        const char* step;
        QString message, title;
    };
    const Case cases[] = {
        {0.5, "0", "Error Time Step", "Quelvar"},
        {0.5, "abc", "Error Time Step", "Quelvar"},
        {5, "0.01", "", "Error"},  // beyond the last period
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.step);
        Calculator c(k.te);
        clickButton(c.window.get(), "Command6");
        typeInto(c.box("xstep"), k.step);
        clickButton(c.window.get(), "Command7");
        ASSERT_EQ(c.prompts.messages().size(), 1u);
        if (!k.message.isEmpty()) {
            EXPECT_EQ(c.prompts.messages()[0].text, k.message);
        }
        EXPECT_EQ(c.prompts.messages()[0].title, k.title);
        EXPECT_EQ(c.handedBack->size(), 0);
        EXPECT_EQ(c.window->sa_cal, 0);
        EXPECT_TRUE(c.window->isVisible());
    }
}

TEST(CalculateSaWindow, BrowseReadsAPeriodAndSaFile) {
    Calculator c(0.15);
    const QString path = c.spectrumFile("0.1 0.5\r\n0.2 0.75\r\n");
    c.browse(path);
    EXPECT_TRUE(c.prompts.messages().empty()) << c.prompts.lastMessage().toStdString();
    EXPECT_EQ(c.prompts.calls[0].text, "");  // an empty file name preset
    EXPECT_EQ(c.prompts.calls[0].filter, "*.txt");
    EXPECT_EQ(c.state.recordPath, path.toStdString());
    EXPECT_EQ(c.window->spectrum().designT, (std::vector<double>{0, 0.1, 0.2, 0}));
    EXPECT_TRUE(c.window->Command7->isEnabled());
    EXPECT_DOUBLE_EQ(c.window->plot->xMax(), 0.2);
    clickButton(c.window.get(), "Command7");
    ASSERT_EQ(c.handedBack->size(), 1);
    EXPECT_DOUBLE_EQ(c.handedBack->at(0).at(0).toDouble(), 0.625);
}

// The period-and-Sa text of a smooth spectrum that peaks at 3 g near 0.6 s, one period every 0.02 s.
QByteArray strongSpectrum() {
    QByteArray text;
    for (int i = 1; i <= 150; ++i) {
        const double t = 0.02 * i;
        text += QByteArray::number(t) + ' ' + QByteArray::number(3 * std::exp(-(t - 0.6) * (t - 0.6)), 'g', 8) + "\r\n";
    }
    return text;
}

TEST(CalculateSaWindow, TheDiagramNamesItsAxesReadsAndGivesItsPoints) {
    Calculator c;
    PlotView* plot = c.window->plot;
    EXPECT_EQ(plot->xAxisName(), "T (s)");
    EXPECT_EQ(plot->yAxisName(), "Sa (g)");
    EXPECT_EQ(rightClickMenu(plot->picNemodar),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
    EXPECT_EQ(copiedDiagramData(plot->picNemodar), "") << "nothing drawn, nothing copied";

    // A file spectrum has no A, so its label rule marks every tenth: 37 labels 69 twips apart
    // up to 1.2 x 3. The labels read all the same.
    c.browse(c.spectrumFile(strongSpectrum()));
    ASSERT_TRUE(c.prompts.messages().empty()) << c.prompts.lastMessage().toStdString();
    QStringList labels;
    for (const AxisMark& mark : plot->yMarks())
        if (!mark.text.empty()) labels << QString::fromStdString(mark.text);
    EXPECT_EQ(labels, (QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5"}));
    EXPECT_TRUE(readableYLabels(*plot));

    // Copy data: the periods and Sa of the file, without the zero pad after its last period.
    const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
    const CalculatorSpectrum& s = c.window->spectrum();
    ASSERT_EQ(s.designT.size(), 152u);
    ASSERT_EQ(data.rows.size(), 150u);
    EXPECT_EQ(data.header, (QStringList{"T (s)", "Sa (g)"}));
    for (std::size_t k = 1; k <= 150; ++k) {
        EXPECT_EQ(data.rows[k - 1][0], s.designT[k]) << k;
        EXPECT_EQ(data.rows[k - 1][1], s.designSa[k]) << k;
    }

    // A computed spectrum gives its periods 0.01 to 3.99 (the last one is not drawn) and no 0.
    c.window->Check1->setChecked(false);
    clickButton(c.window.get(), "Command6");
    const QStringList computed = copiedDiagramData(plot->picNemodar).split(QStringLiteral("\r\n"));
    ASSERT_EQ(computed.size(), 1 + 399 + 1);
    EXPECT_TRUE(computed[1].startsWith("0.01\t"));
    EXPECT_TRUE(computed[399].startsWith("3.99\t")) << computed[399].toStdString();
    for (int k = 1; k <= 399; ++k) EXPECT_GT(computed[k].section('\t', 1).toDouble(), 0) << k;
}

TEST(CalculateSaWindow, ABrowseThatReadsNothingChangesNothing) {
    Calculator c;
    clickButton(c.window.get(), "Command6");
    const std::vector<double> shown = c.window->spectrum().designT;
    // Cancelled, "*.txt" unchanged: nothing read, nothing said.
    for (const QString& answer : {QString(), QStringLiteral("*.txt")}) {
        c.browse(answer);
        EXPECT_TRUE(c.prompts.messages().empty());
        EXPECT_EQ(c.window->spectrum().designT, shown);
    }
    EXPECT_EQ(c.state.recordPath, "");
    // Missing, not text, no number: a message, the spectrum as it was.
    const QString notText = c.folder.filePath("binary.txt");
    writeFile(notText, QByteArray("0.1\0 0.5", 8));
    const QString words = c.folder.filePath("words.txt");
    writeFile(words, "period sa\r\n");
    for (const QString& path : {c.folder.filePath("missing.txt"), notText, words}) {
        SCOPED_TRACE(path.toStdString());
        c.prompts.clearCalls();
        c.browse(path);
        ASSERT_EQ(c.prompts.messages().size(), 1u);
        EXPECT_EQ(c.prompts.messages()[0].title, "Error");
        EXPECT_EQ(c.window->spectrum().designT, shown);
        EXPECT_EQ(c.state.recordPath, "") << "the file that read nothing is not the one in use";
    }
}

}  // namespace
}  // namespace quelvar::test
