// Mouse moves go through the window system layer, so that a move without a button reaches the
// plot surface as it does on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include "spectra/SpecComparingWindow.h"

#include "plot/PlotView.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "support/DiagramMenuSupport.h"
#include "support/QuakeFields.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace quelvar::test {
namespace {

using Kind = PromptCall::Kind;

// Pseudo-acceleration ordinates (damping 0.05, dt 0.02 s, periods 0.25 to 1.25 s) of the base
// records below, by a fine Runge-Kutta integration of the oscillator written apart from the program.
constexpr std::array<double, 5> refX1 = {0.0409637124, 0.0104027679, 0.0046412311, 0.0026150244, 0.0016751411};
constexpr std::array<double, 5> refY1 = {0.0204818562, 0.0052013839, 0.0023206155, 0.0013075122, 0.0008375706};
constexpr std::array<double, 5> refX2 = {0.4595968187, 0.1222437779, 0.0550757378, 0.0311509741, 0.0199941461};
constexpr std::array<double, 5> refY2 = {0.0443453946, 0.0124566261, 0.0056730036, 0.0032217907, 0.0020721151};

// SRSS average of the two earthquakes at period k (1-based) of the reference spectra.
double referenceAverage(int k) {
    const std::size_t i = std::size_t(k - 1);
    return (std::hypot(refX1[i], refY1[i]) + std::hypot(refX2[i], refY2[i])) / 2;
}

// Design spectrum against which the average (Sa Scale 1.17) reaches 0.9 of the target, except at
// 0.75 s where it reaches 1 / 1.2475 (a deficit of 19.8 %: factor 1.25, the smallest two decimals
// not below 1.2475; a deficit of exactly 20 % would leave the factor to the last digits of the
// spectra) and at 1.25 s (1 / 1.1).
const std::vector<double> deficitDesign = {
    0, 0.195203875198, 0.051733635107, 0.0322836959054, 0.0131695476755, 0.0103297037165};
// Half of it: the average is above the target everywhere.
std::vector<double> halved(std::vector<double> v) {
    for (double& x : v) x /= 2;
    return v;
}

// Two earthquakes: a unit pulse at line 2 of three lines (X) with half of it reversed (Y); a pulse
// of 2 at line 2 of four lines (X) with a quarter at line 1 (Y). The working series hold three times
// the base series, as an earlier scaling left them, and their last lines values of their own.
// "Next" of the response spectrum window opens the comparison window.
struct ComparingRoad : Program {
    explicit ComparingRoad(int periods = 5, const std::vector<double>& design = deficitDesign, double step = 0.25) {
        state.quakeCount = 2;
        state.dataFirstLine = 1;
        state.auxX1() = {0, 0, 1, 0};
        state.auxY1() = {0, 0, -0.5, 0};
        state.auxX2() = {0, 0, 2, 0, 0};
        state.auxY2() = {0, 0.25, 0, 0, 0};
        state.accX1() = {0, 0, 3, 0.7};
        state.accY1() = {0, 0, -1.5, 0};
        state.accX2() = {0, 0, 6, 0, 0};
        state.accY2() = {0, 0.75, 0, 0, 0.3};
        setEach(state, &ProjectState::firstLineOf, {0, 1, 1, 0});
        setEach(state, &ProjectState::lastLineOf, {0, 3, 4, 0});
        setEach(state, &ProjectState::dtOf, {0, 0.02, 0.02, 0});
        state.specTStart = state.specStep = step;
        state.specTEnd = step * periods;
        state.specCount = periods;
        state.designSa = design;
        state.designSa.resize(std::size_t(periods) + 1);
        state.scaleA = 0.7;  // the plain spectrum layout would label every second tenth
        state.startDir = folder.path().toStdString();

        response = new ResponseSpectrumWindow(state, prompts, *main);
        const char* targets[] = {"0.3", "0.2", "0.4", "0.5", "0", "0"};
        QLineEdit* const boxes[] = {response->peakTargets.Text2, response->peakTargets.Text3,
                                    response->peakTargets.Text4, response->peakTargets.Text5,
                                    response->peakTargets.Text6, response->peakTargets.Text7};
        for (int i = 0; i < 6; ++i) boxes[i]->setText(QString::fromLatin1(targets[i]));
        main->showchild(response);
        response->next();
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
            if (auto* found = qobject_cast<SpecComparingWindow*>(sub->widget())) window = found;
        }
        EXPECT_FALSE(window.isNull()) << "Next opens the comparison window";
        prompts.clearCalls();
    }

    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    QMdiSubWindow* responseFrame() const { return qobject_cast<QMdiSubWindow*>(response->parentWidget()); }
    void click(const char* name) { clickButton(window, name); }
    // Exports with the given dialog answer; returns the messages shown, as "title|text".
    QStringList exportAs(const QString& answer) {
        prompts.clearCalls();
        prompts.texts.push_back(answer);
        click("Command3");
        QStringList shown;
        for (const PromptCall& call : prompts.messages()) shown << call.title + "|" + call.text;
        return shown;
    }
    void deleteClosed() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QPointer<ResponseSpectrumWindow> response;
    QPointer<SpecComparingWindow> window;
};

// The records and spectra of earthquakes 1 and 2 are those of `before`.
void expectRecordsAndSpectraOf(const ProjectState& state, const ProjectState& before) {
    for (int n = 1; n <= 2; ++n) {
        for (const Component c : {Component::X, Component::Y}) {
            EXPECT_EQ(state.acc(n, c), before.acc(n, c)) << n;
            EXPECT_EQ(state.resp(n, c), before.resp(n, c)) << n;
        }
    }
}

QStringList lines(const QByteArray& text) {
    QStringList out = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.pop_back();
    return out;
}

// Clicks a check box on its indicator, as a user does.
void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

bool surfaceHolds(const PlotView& plot, const QColor& colour) {
    const QImage& image = plot.surfaceImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST(SpecComparingWindow, OpensFromTheResponseSpectrumWindowWithItsControls) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    EXPECT_EQ(window->windowTitle(), "Spec-Comparing");
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    ASSERT_NE(road.frame(), nullptr);
    EXPECT_FALSE(road.frame()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(road.responseFrame()->isVisible());

    const std::pair<const char*, const char*> labels[] = {{"Label9", "Sa Scale :"},
                                                          {"Label66", "T (start) :"},
                                                          {"Label1", "sec"},
                                                          {"Label2", "T (end) :"},
                                                          {"Label4", "sec"},
                                                          {"Label7", "Scale Factor :"},
                                                          {"LabelBlue", "Y: 0.00"},
                                                          {"LabelRed", "X: 0.00"},
                                                          {"Label12", "X: 0.00"},
                                                          {"Label3", "Please Wait..............."},
                                                          {"Label6", "X Axis Scale : 1X"}};
    for (const auto& [name, text] : labels) EXPECT_EQ(child<QLabel>(window, name)->text(), text) << name;
    const std::pair<const char*, QString> buttons[] = {{"Check2", QString::fromUtf8("نشريه 360")},
                                                       {"Check1", "Mouse Co."},
                                                       {"Command1", "Calculate"},
                                                       {"Command2", "Back"},
                                                       {"Command3", "Export"}};
    for (const auto& [name, text] : buttons) EXPECT_EQ(child<QAbstractButton>(window, name)->text(), text) << name;
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), "Setting");
    EXPECT_EQ(child<QGroupBox>(window, "Frame4")->title(), "Result");
    // First activation: the range ends at the grid's end.
    const std::pair<const char*, const char*> boxes[] = {
        {"xbeta", "1.17"}, {"tstart", "0.01"}, {"tend", "1.25"}, {"xzarib", "1.0"}};
    for (const auto& [name, text] : boxes) EXPECT_EQ(child<QLineEdit>(window, name)->text(), text) << name;

    // The peak targets came along from the response spectrum window, hidden.
    const QStringList targets = {"0.3", "0.2", "0.4", "0.5", "0", "0"};
    QStringList copied;
    for (QLineEdit* box : {window->peakTargets.Text2, window->peakTargets.Text3, window->peakTargets.Text4,
                           window->peakTargets.Text5, window->peakTargets.Text6, window->peakTargets.Text7}) {
        copied << box->text();
        EXPECT_FALSE(box->isVisible());
    }
    EXPECT_EQ(copied, targets);

    EXPECT_FALSE(window->Command3->isEnabled());
    EXPECT_TRUE(window->Command1->isEnabled());
    EXPECT_FALSE(window->Check1->isChecked());
    EXPECT_FALSE(window->Check2->isChecked());
    EXPECT_FALSE(window->progressPanel.frame->isVisible());
    EXPECT_TRUE(window->spectra().combinedAvg.empty());
    EXPECT_EQ(window->LabelBlue->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(window->LabelRed->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    // The Persian caption is laid out with a font that has Arabic letters.
    EXPECT_TRUE(QFontMetrics(window->Check2->font()).inFontUcs4(0x0646))
        << window->Check2->font().family().toStdString();

    // Later activations change nothing.
    typeInto(window->tend, "1");
    road.frame()->hide();
    road.frame()->show();
    road.main->mdiArea()->setActiveSubWindow(road.frame());
    EXPECT_EQ(window->tend->text(), "1");
    EXPECT_FALSE(window->Command3->isEnabled());
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(SpecComparingWindow, PublicationOptionResetsTheRangeAndTogglesSaScale) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    road.click("Command1");
    ASSERT_FALSE(window->plot->series().empty());
    for (const bool checked : {true, false}) {
        typeInto(window->xbeta, "2");
        typeInto(window->tstart, "0.5");
        typeInto(window->tend, "1");
        tick(window->Check2);
        EXPECT_EQ(window->Check2->isChecked(), checked);
        EXPECT_EQ(window->selectedRule(), checked ? CombinationRule::StrongerComponent : CombinationRule::Srss);
        EXPECT_EQ(window->tend->text(), "1.25");
        EXPECT_EQ(window->tstart->text(), "0.01");
        EXPECT_EQ(window->xbeta->text(), checked ? "1.3" : "1.17");
        EXPECT_TRUE(window->plot->series().empty()) << "the diagram is cleared";
    }
}

TEST(SpecComparingWindow, RangeEndIsKeptWithinTheSpectrum) {
    struct Case {
        const char* typed;
        int messages;
        const char* kept;
    };
    // specTEnd is 4; "45" passes 4 only at its second key.
    const Case cases[] = {{"5", 1, "4"}, {"45", 1, "4"}, {"4", 0, "4"}, {"3.5", 0, "3.5"}};
    ComparingRoad road(16);
    for (const Case& c : cases) {
        road.prompts.clearCalls();
        typeInto(road.window->tend, QString::fromLatin1(c.typed));
        const std::vector<PromptCall> shown = road.prompts.messages();
        ASSERT_EQ(int(shown.size()), c.messages) << c.typed;
        EXPECT_EQ(road.window->tend->text(), c.kept) << c.typed;
        for (const PromptCall& call : shown) {
            EXPECT_EQ(call.text,
                      QString::fromUtf8("عدد وارد شده بايد برابر يا کمتر از زمان انتهاي طيف معرفي شده باشد"));
            EXPECT_EQ(call.title, "Quelvar");
            EXPECT_EQ(call.buttons, Buttons::Ok);
            EXPECT_EQ(call.icon, Icon::None);
        }
    }
}

TEST(SpecComparingWindow, CalculateAppliesTheFactorToTheBaseRecordsAndComputesTheirSpectraAgain) {
    struct Case {
        const char* name;
        std::vector<double> design;
        double z;
        const char* shown;
    };
    const Case cases[] = {{"20 % short at 0.75 s", deficitDesign, 1.25, "1.25"},
                          {"above the target everywhere", halved(deficitDesign), 1, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComparingRoad road(5, c.design);
        SpecComparingWindow* window = road.window;

        // What the window looks like while the spectra are computed.
        struct During {
            bool seen = false, panelShown = false, anyButtonEnabled = true, secondRun = true;
            QString factor;
        } during;
        QTimer::singleShot(0, window, [&] {
            during.seen = true;
            during.panelShown = window->progressPanel.frame->isVisible();
            during.anyButtonEnabled =
                window->Command1->isEnabled() || window->Command2->isEnabled() || window->Command3->isEnabled();
            during.secondRun = window->calculate();
            during.factor = window->xzarib->text();
        });
        road.click("Command1");
        EXPECT_TRUE(during.seen);
        EXPECT_TRUE(during.panelShown);
        EXPECT_FALSE(during.anyButtonEnabled);
        EXPECT_FALSE(during.secondRun) << "a second calculation is refused while one runs";
        EXPECT_EQ(during.factor, "1") << "the first pass runs with the factor 1";

        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        EXPECT_EQ(window->xzarib->text(), c.shown);
        // Rescaled from the base series; the last line of each record keeps its value.
        const double z = c.z;
        EXPECT_EQ(road.state.accX1(), (std::vector<double>{0, 0, z, 0.7}));
        EXPECT_EQ(road.state.accY1(), (std::vector<double>{0, 0, -0.5 * z, 0}));
        EXPECT_EQ(road.state.accX2(), (std::vector<double>{0, 0, 2 * z, 0, 0}));
        EXPECT_EQ(road.state.accY2(), (std::vector<double>{0, 0.25 * z, 0, 0, 0.3}));

        const ComparisonSpectra& spectra = window->spectra();
        ASSERT_EQ(road.state.respX1().size(), 6u);
        ASSERT_EQ(spectra.combinedAvg.size(), 6u);
        ASSERT_EQ(spectra.targetSpectrum.size(), 6u);
        EXPECT_TRUE(spectra.combinedOf(3).empty()) << "only the announced earthquakes are combined";
        for (int k = 1; k <= 5; ++k) {
            const std::size_t i = std::size_t(k - 1);
            EXPECT_NEAR(road.state.respX1()[std::size_t(k)], z * refX1[i], 1e-9) << k;
            EXPECT_NEAR(road.state.respY2()[std::size_t(k)], z * refY2[i], 1e-9) << k;
            EXPECT_NEAR(spectra.combinedAvg[std::size_t(k)], z * referenceAverage(k), 1e-9) << k;
            EXPECT_DOUBLE_EQ(spectra.targetSpectrum[std::size_t(k)], 1.17 * c.design[std::size_t(k)]) << k;
        }

        for (QPushButton* button : {window->Command1, window->Command2, window->Command3})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_FALSE(window->progressPanel.frame->isVisible());
        // The average in red, its range; the target in dark green, dashed; a label at every tenth.
        EXPECT_EQ(window->plot->series(), spectra.combinedAvg);
        EXPECT_DOUBLE_EQ(window->plot->yMax(), 1.2 * spectra.combinedAvg[1]);
        EXPECT_DOUBLE_EQ(window->plot->step(), 0.25);
        EXPECT_TRUE(surfaceHolds(*window->plot, QColor(255, 0, 0)));
        EXPECT_TRUE(surfaceHolds(*window->plot, QColor(0, 128, 0)));  // the target, dark green and dashed
        std::vector<std::string> yLabels;
        for (const AxisMark& mark : window->plot->yMarks()) yLabels.push_back(mark.text);
        EXPECT_EQ(yLabels, (std::vector<std::string>{"0.0", "0.1", "0.2", "0.3"}));

        // The same inputs give the same result: every calculation starts from the base series.
        road.click("Command1");
        EXPECT_EQ(window->xzarib->text(), c.shown);
        EXPECT_EQ(road.state.accX1(), (std::vector<double>{0, 0, z, 0.7}));
    }
}

TEST(SpecComparingWindow, ReadoutFollowsTheMouseWithTheRuleOfTheMoment) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(road.main.get()));
    road.click("Command1");
    ASSERT_EQ(window->xzarib->text(), "1.25");

    // Five periods over 9165 twips: index 1 lies at 122 pixels (x = 0.998 reads element 1).
    QTest::mouseMove(window->plot->picNemodar, QPoint(122, 40));
    EXPECT_EQ(window->LabelBlue->text(), "SRSS : 0.32");
    EXPECT_EQ(window->LabelRed->text(), "Spa(st): 0.23");
    EXPECT_EQ(window->Label12->text(), "T(Period) : 0.25");
    EXPECT_NEAR(window->plot->line2().x1(), 0.998, 0.001);
    EXPECT_FALSE(window->LineBlue.visible);
    EXPECT_FALSE(window->LineRed.visible);

    // Publication 360 checked after the calculation: the label names the rule of the moment.
    tick(window->Check2);
    tick(window->Check1);
    ASSERT_TRUE(window->Check1->isChecked());
    QTest::mouseMove(window->plot->picNemodar, QPoint(244, 40));
    EXPECT_EQ(window->LabelBlue->text(), "Smax : 0.08");
    EXPECT_EQ(window->LabelRed->text(), "Spa(st): 0.06");
    EXPECT_EQ(window->Label12->text(), "T(Period) : 0.50");
    EXPECT_TRUE(window->LineBlue.visible);
    EXPECT_TRUE(window->LineRed.visible);
    EXPECT_EQ(window->LineBlue.level, window->spectra().combinedAvg[2]);
    EXPECT_EQ(window->LineRed.level, window->spectra().targetSpectrum[2]);

    tick(window->Check1);
    EXPECT_FALSE(window->LineBlue.visible);
    EXPECT_FALSE(window->LineRed.visible);
}

TEST(SpecComparingWindow, ASpectrumFailureIsReportedUnderErrAndTheComparisonGoesOn) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    // A damping that cannot be used stops the run at the first earthquake, whose spectra are
    // started anew; the second keeps those of the response spectrum window, computed from the
    // working series (three times the base).
    const std::vector<double> before = road.state.respX2();
    road.response->Xbeta->setText("1");
    road.click("Command1");

    const std::vector<PromptCall> shown = road.prompts.messages();
    ASSERT_EQ(shown.size(), 2u) << "one report per pass";
    for (const PromptCall& call : shown) {
        EXPECT_EQ(call.title, "Err");
        EXPECT_EQ(call.icon, Icon::Error);
        EXPECT_FALSE(call.text.isEmpty());
    }
    EXPECT_EQ(road.state.respX1(), std::vector<double>(6, 0.0));
    EXPECT_EQ(road.state.respX2(), before);
    // Half of three times the second earthquake's spectra lies above the target: factor 1, records
    // at their base.
    EXPECT_EQ(window->xzarib->text(), "1");
    EXPECT_EQ(road.state.accX2(), road.state.auxX2());
    EXPECT_FALSE(window->progressPanel.frame->isVisible());
    EXPECT_TRUE(window->Command3->isEnabled());
    EXPECT_EQ(window->plot->series(), window->spectra().combinedAvg);
}

TEST(SpecComparingWindow, ASilentRecordIsRefusedAndEverythingKeepsItsValues) {
    {
        ComparingRoad road;
        SpecComparingWindow* window = road.window;
        road.click("Command1");
        ASSERT_EQ(window->xzarib->text(), "1.25");
        const ProjectState before = road.state;
        const ComparisonSpectra spectraBefore = window->spectra();

        // Both earthquakes silent: the average is 0 where the target is not.
        for (std::vector<double>* aux :
             {&road.state.auxX1(), &road.state.auxY1(), &road.state.auxX2(), &road.state.auxY2()})
            std::fill(aux->begin(), aux->end(), 0.0);
        road.click("Command1");

        const std::vector<PromptCall> shown = road.prompts.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Error");
        EXPECT_EQ(shown[0].icon, Icon::Error);
        EXPECT_TRUE(shown[0].text.contains("0.25")) << shown[0].text.toStdString();
        EXPECT_EQ(window->xzarib->text(), "1.25");
        expectRecordsAndSpectraOf(road.state, before);
        EXPECT_EQ(window->spectra().combinedAvg, spectraBefore.combinedAvg);
        EXPECT_EQ(window->plot->series(), spectraBefore.combinedAvg) << "the diagram shows them again";
        EXPECT_TRUE(window->Command3->isEnabled());
    }
    // Refused at the first calculation: there is nothing to export yet.
    ComparingRoad road;
    for (std::vector<double>* aux :
         {&road.state.auxX1(), &road.state.auxY1(), &road.state.auxX2(), &road.state.auxY2()})
        std::fill(aux->begin(), aux->end(), 0.0);
    road.click("Command1");
    EXPECT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_EQ(road.window->xzarib->text(), "1.0");
    EXPECT_EQ(road.state.accX1(), (std::vector<double>{0, 0, 3, 0.7}));
    EXPECT_FALSE(road.window->Command3->isEnabled());
    EXPECT_TRUE(road.window->Command1->isEnabled());
}

TEST(SpecComparingWindow, AnUnusableSaScaleOrRangeEndIsRefusedAndNothingChanges) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    road.click("Command1");
    ASSERT_EQ(window->xzarib->text(), "1.25");
    const ProjectState before = road.state;
    const ComparisonSpectra spectraBefore = window->spectra();

    const QString saScaleRefused =
        "Error|\"Sa Scale\" must be a number greater than 0: the factor on the design "
        "spectrum (1.17 by default); nothing is calculated.";
    const QString tEndRefused =
        "Error|\"T (end)\" must be a period greater than 0 (in seconds): the end of the range "
        "where the average is compared with the target; nothing is calculated.";
    struct Case {
        QLineEdit* box;
        const char* text;
        const QString* message;
    };
    const Case cases[] = {{window->xbeta, "abc", &saScaleRefused}, {window->xbeta, "", &saScaleRefused},
                          {window->xbeta, "0", &saScaleRefused},   {window->xbeta, "-1.17", &saScaleRefused},
                          {window->tend, "abc", &tEndRefused},     {window->tend, "0", &tEndRefused},
                          {window->tend, "-1", &tEndRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " = " + c.text);
        const QString kept = c.box->text();
        typeInto(c.box, c.text);
        road.prompts.clearCalls();
        road.click("Command1");
        EXPECT_EQ(road.errors(), QStringList{*c.message});
        EXPECT_EQ(c.box->text(), c.text) << "the box keeps what was typed";
        EXPECT_EQ(window->xzarib->text(), "1.25");
        expectRecordsAndSpectraOf(road.state, before);
        EXPECT_EQ(window->spectra().combinedAvg, spectraBefore.combinedAvg);
        EXPECT_EQ(window->spectra().targetSpectrum, spectraBefore.targetSpectrum);
        EXPECT_TRUE(window->Command1->isEnabled());
        EXPECT_TRUE(window->Command3->isEnabled());
        c.box->setText(kept);
    }
}

TEST(SpecComparingWindow, OutlivingADestroyedResponseSpectrumWindowItRefusesToCalculate) {
    // The response spectrum window is destroyed without being closed, as when the program ends
    // and the document area deletes it first; its events pass this window's event filter meanwhile.
    ComparingRoad road;
    const std::vector<double> accBefore = road.state.accX1(), respBefore = road.state.respX1();
    delete road.responseFrame();
    ASSERT_TRUE(road.response.isNull());
    ASSERT_FALSE(road.window.isNull());
    road.click("Command1");
    EXPECT_EQ(road.errors(), QStringList{"Error|The \"Response spectrum\" window, whose \"Damping\" the spectra are "
                                         "computed with, is closed; nothing is calculated."});
    EXPECT_EQ(road.state.accX1(), accBefore);
    EXPECT_EQ(road.state.respX1(), respBefore);
    EXPECT_EQ(road.window->xzarib->text(), "1.0");
}

TEST(SpecComparingWindow, ExportWritesTheScaledRecordsAndAllSpectra) {
    ComparingRoad road;
    road.click("Command1");
    ASSERT_EQ(road.window->xzarib->text(), "1.25");
    const QStringList shown = road.exportAs(road.file("compare"));
    ASSERT_FALSE(road.prompts.calls.empty());
    EXPECT_EQ(road.prompts.calls[0].kind, Kind::SaveFile);
    EXPECT_EQ(road.prompts.calls[0].text, "*.txt");
    EXPECT_EQ(road.prompts.calls[0].filter, "*.txt");
    EXPECT_EQ(shown, QStringList{"Information|Done"});
    EXPECT_EQ(road.prompts.messages().back().icon, Icon::Information);
    EXPECT_EQ(road.state.recordPath, road.file("compare.txt").toStdString());

    const QString header =
        "a(x1)               a(y1)             a(x2)              a(y2)             a(x3)             a(y3)"
        "            Sa(x1)           Sa(y1)            Sa(x2)           Sa(y2)           Sa(x3)          Sa(y3)"
        "            Srss(1)          Srss(2)         Srss(3)         Srss(Ave)";
    ASSERT_EQ(header.size(), 271);
    // Records by line from the first data line, spectra (factor 1.25) from their first period.
    const QStringList expected = {
        header,
        "0.00000000     0.00000000     0.00000000     0.31250000     0.00000000     0.00000000     0.05120464     "
        "0.02560232     0.57449602     0.05543174     0.00000000     0.00000000     0.05724853     0.57716407     "
        "0.00000000     0.31720630",
        "1.25000000     -0.62500000     2.50000000     0.00000000     0.00000000     0.00000000     0.01300346     "
        "0.00650173     0.15280472     0.01557078     0.00000000     0.00000000     0.01453831     0.15359600     "
        "0.00000000     0.08406716",
        "0.70000000     0.00000000     0.00000000     0.00000000     0.00000000     0.00000000     0.00580154     "
        "0.00290077     0.06884467     0.00709125     0.00000000     0.00000000     0.00648632     0.06920892     "
        "0.00000000     0.03784762",
        "0.00000000     0.00000000     0.00000000     0.30000000     0.00000000     0.00000000     0.00326878     "
        "0.00163439     0.03893872     0.00402724     0.00000000     0.00000000     0.00365461     0.03914642     "
        "0.00000000     0.02140051",
    };
    const QByteArray written = readFile(road.file("compare.txt"));
    EXPECT_EQ(lines(written), expected);
    EXPECT_TRUE(written.endsWith("\r\n"));
    EXPECT_EQ(written.count('\n'), expected.size()) << "every line ends with CR LF";
    EXPECT_EQ(written.count("\r\n"), expected.size());

    // Nothing is frozen by an export; a second one writes the same table, with the labels of the
    // rule checked at that moment.
    for (QWidget* control :
         {static_cast<QWidget*>(road.window->Frame1), static_cast<QWidget*>(road.window->Command1),
          static_cast<QWidget*>(road.window->Command3), static_cast<QWidget*>(road.window->plot->Slider1)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(road.exportAs(road.file("again.txt")), QStringList{"Information|Done"});
    EXPECT_EQ(readFile(road.file("again.txt")), written);
    road.window->Check2->setChecked(true);
    EXPECT_EQ(road.exportAs(road.file("smax.txt")), QStringList{"Information|Done"});
    QString smax = header;
    smax.replace("Srss", "Smax");
    EXPECT_EQ(lines(readFile(road.file("smax.txt"))).value(0), smax);

    // A cancelled dialog writes nothing and says nothing; Export stays usable.
    for (const char* answer : {"", "*.txt"}) {
        road.state.recordPath = "kept";
        EXPECT_EQ(road.exportAs(QString::fromLatin1(answer)), QStringList{}) << answer;
        EXPECT_EQ(road.state.recordPath, "kept");
        EXPECT_TRUE(road.window->Command3->isEnabled());
    }
    EXPECT_EQ(QDir(road.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(SpecComparingWindow, AFailedExportReportsWhyAndLeavesTheTargetAlone) {
    ComparingRoad road;
    road.click("Command1");

    const QStringList missing = road.exportAs(road.file("missing/out.txt"));
    ASSERT_EQ(missing.size(), 1) << "no \"Done\" after a failed write";
    EXPECT_TRUE(missing[0].startsWith("Error|")) << missing[0].toStdString();
    EXPECT_TRUE(missing[0].contains("No such file")) << missing[0].toStdString();
    EXPECT_EQ(road.prompts.messages().back().icon, Icon::Error);

    // A directory in the target's place stays as it was, with what it holds.
    const std::filesystem::path busy = road.file("busy.txt").toStdString();
    std::filesystem::create_directories(busy / "inner");
    writeFile(road.file("busy.txt/inner/keep.txt"), "keep\r\n");
    const QStringList refused = road.exportAs(road.file("busy.txt"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Error|")) << refused[0].toStdString();
    EXPECT_EQ(readFile(road.file("busy.txt/inner/keep.txt")), "keep\r\n");
    EXPECT_TRUE(QDir(road.folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";

    EXPECT_EQ(road.exportAs(road.file("good.txt")), QStringList{"Information|Done"});
    EXPECT_EQ(lines(readFile(road.file("good.txt"))).size(), 5);
}

TEST(SpecComparingWindow, CloseAsksAndYesTakesTheResponseSpectrumWindowAlong) {
    struct Case {
        const char* how;
        Answer answer;
    };
    const Case cases[] = {{"Back", Answer::No}, {"close", Answer::No}, {"Back", Answer::Yes}, {"close", Answer::Yes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.answer == Answer::Yes ? " Yes" : " No"));
        ComparingRoad road;
        road.click("Command1");
        const QString factor = road.window->xzarib->text();
        road.prompts.answers.push_back(c.answer);
        if (std::string(c.how) == "Back")
            road.click("Command2");
        else
            road.frame()->close();
        road.deleteClosed();

        const std::vector<PromptCall> shown = road.prompts.messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Do you want to close the form?");
        EXPECT_EQ(shown[0].title, "Notice");
        EXPECT_EQ(shown[0].buttons, Buttons::YesNo);
        EXPECT_EQ(shown[0].icon, Icon::None);
        if (c.answer == Answer::Yes) {
            EXPECT_TRUE(road.window.isNull());
            EXPECT_TRUE(road.response.isNull());
        } else {
            ASSERT_FALSE(road.window.isNull());
            ASSERT_FALSE(road.response.isNull());
            EXPECT_TRUE(road.window->isVisible());
            EXPECT_FALSE(road.responseFrame()->isVisible());
            EXPECT_EQ(road.window->xzarib->text(), factor);
            EXPECT_TRUE(road.window->Command3->isEnabled());
        }
    }
}

TEST(SpecComparingWindow, ACloseDuringACalculationWaitsAndTheEarlierWindowsCloseItWithoutAsking) {
    {
        ComparingRoad road;
        QPointer<QMdiSubWindow> frame = road.frame();
        road.prompts.answers.push_back(Answer::Yes);
        bool stillOpen = false;
        std::size_t questionsDuring = 1;
        QTimer::singleShot(0, road.window, [&] {
            frame->close();
            stillOpen = !road.window.isNull() && frame->isVisible();
            questionsDuring = road.prompts.messages().size();
        });
        road.click("Command1");
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(questionsDuring, 0u);
        ASSERT_FALSE(road.window.isNull()) << "the window outlives its calculation";
        EXPECT_EQ(road.window->xzarib->text(), "1.25");
        QTest::qWait(10);
        road.deleteClosed();
        EXPECT_EQ(road.prompts.lastMessage(), "Do you want to close the form?");
        EXPECT_TRUE(road.window.isNull()) << "closed once the calculation ended";
        EXPECT_TRUE(road.response.isNull());
    }
    // The response spectrum window closing (as the design spectrum window closes it) takes this
    // window along without a question.
    ComparingRoad road;
    road.responseFrame()->close();
    road.deleteClosed();
    EXPECT_TRUE(road.window.isNull());
    EXPECT_TRUE(road.response.isNull());
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(SpecComparingWindow, TheFactorReachesTheTargetAtTheTypedEndOfTheRangeWhichTheDiagramMarks) {
    // A grid of 0.01 s to 2 s searched from 0.2 s to 1.5 s. The design spectrum is made from the
    // average of a first calculation so that the average reaches 0.9 of the target everywhere but
    // at 1.49 s, short by 1 / 1.1, and at the typed end 1.5 s, short by 1 / r.
    struct Case {
        double ratio;
        const char *shown, *lowest;
    };
    const Case cases[] = {{3.3032, "3.31", "lowest 1.002 at 1.5 s"},  // 3.31 / 3.3032 = 1.0021
                          {1.25, "1.25", "lowest 1.000 at 1.5 s"},
                          {1.125, "1.13", "lowest 1.004 at 1.5 s"},  // 1.13 / 1.125 = 1.0044
                          {1.2, "1.2", "lowest 1.000 at 1.5 s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        ComparingRoad road(200, std::vector<double>(201, 1e-9), 0.01);
        SpecComparingWindow* window = road.window;
        road.click("Command1");
        ASSERT_EQ(window->xzarib->text(), "1") << "the average lies above so low a target";
        const std::vector<double> average = window->spectra().combinedAvg;
        for (std::size_t k = 1; k <= 200; ++k) {
            const double short_ = k == 150 ? c.ratio : k == 149 ? 1.1 : 0.9;
            road.state.designSa[k] = average[k] * short_ / 1.17;
        }
        typeInto(window->tstart, "0.2");
        typeInto(window->tend, "1.5");
        road.click("Command1");
        ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();

        EXPECT_EQ(window->xzarib->text(), c.shown);
        const double z = leadingNumber(c.shown);
        EXPECT_EQ(window->scaleFactor(), z);
        EXPECT_EQ(road.state.accX1(), (std::vector<double>{0, 0, z, 0.7}));
        EXPECT_EQ(window->search().lastIndex, 150) << "the typed end is searched";
        EXPECT_NEAR(window->search().largestRatio, c.ratio, 1e-12);
        EXPECT_EQ(window->search().governingIndex, 150);
        // The scaled average reaches the target over the whole range (to the 15 digits the ratio
        // is read to: a ratio of 1.25 is 1.2500000000000002 here).
        const ComparisonSpectra& scaled = window->spectra();
        for (std::size_t k = 20; k <= 150; ++k)
            EXPECT_GE(scaled.combinedAvg[k], scaled.targetSpectrum[k] * (1 - 1e-14)) << k;

        // Thin lines at the first and last period searched; the line under the diagram.
        const std::vector<VerticalMarker>& markers = window->plot->verticalMarkers();
        ASSERT_EQ(markers.size(), 2u);
        EXPECT_EQ(markers[0].x, 20);
        EXPECT_EQ(markers[1].x, 150);
        EXPECT_EQ(window->lblLowestRatio->text(), c.lowest);
        EXPECT_TRUE(window->lblLowestRatio->isVisible());
    }
}

TEST(SpecComparingWindow, ARangeThatHoldsNoPeriodIsSaidNamingBothBoxesAndNothingChanges) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    road.click("Command1");
    ASSERT_EQ(window->xzarib->text(), "1.25");
    const ProjectState before = road.state;
    const ComparisonSpectra spectraBefore = window->spectra();
    const QString lowestBefore = window->lblLowestRatio->text();

    struct Case {
        const char *start, *end, *named;
    };
    const Case cases[] = {{"0.01", "0.004", "\"T (start) :\" 0.01 s to \"T (end) :\" 0 s"},  // 0.004 reads as 0.00
                          {"1", "0.5", "\"T (start) :\" 1 s to \"T (end) :\" 0.5 s"},
                          {"0.1", "0.2", "\"T (start) :\" 0.1 s to \"T (end) :\" 0.2 s"}};  // between two periods
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        typeInto(window->tstart, c.start);
        typeInto(window->tend, c.end);
        road.prompts.clearCalls();
        bool panelShown = false;
        QTimer::singleShot(0, window, [&] { panelShown = window->progressPanel.frame->isVisible(); });
        road.click("Command1");
        QApplication::processEvents();
        EXPECT_EQ(road.errors(),
                  QStringList{"Error|The range from " + QString::fromLatin1(c.named) +
                              " holds no period (the periods of the spectra run from 0.25 s to 1.25 s): the scale "
                              "factor is searched over the periods from T (start) to T (end), both read to two "
                              "decimals."});
        EXPECT_FALSE(panelShown) << "no spectrum is computed";
        EXPECT_EQ(window->xzarib->text(), "1.25");
        EXPECT_EQ(window->tstart->text(), c.start);
        EXPECT_EQ(window->tend->text(), c.end);
        expectRecordsAndSpectraOf(road.state, before);
        EXPECT_EQ(window->spectra().combinedAvg, spectraBefore.combinedAvg);
        EXPECT_EQ(window->plot->series(), spectraBefore.combinedAvg);
        EXPECT_EQ(window->lblLowestRatio->text(), lowestBefore);
        EXPECT_TRUE(window->Command3->isEnabled());
    }
}

TEST(SpecComparingWindow, TheReadoutShowsTheValuesOfTheCalculationJustDone) {
    ComparingRoad road;
    SpecComparingWindow* window = road.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(road.main.get()));
    road.click("Command1");
    ASSERT_EQ(window->xzarib->text(), "1.25");
    QTest::mouseMove(window->plot->picNemodar, QPoint(122, 40));  // index 1
    ASSERT_EQ(window->LabelBlue->text(), "SRSS : 0.32");
    ASSERT_EQ(window->LabelRed->text(), "Spa(st): 0.23");

    // Twice the target: the factor doubles, and so does the average under the pointer, which has
    // not moved.
    typeInto(window->xbeta, "2.34");
    road.click("Command1");
    ASSERT_EQ(window->xzarib->text(), "2.5");
    EXPECT_EQ(window->LabelBlue->text(),
              "SRSS : " + QString::fromStdString(formatPattern(window->spectra().combinedAvg[1], 2)));
    EXPECT_EQ(window->LabelBlue->text(), "SRSS : 0.63");
    EXPECT_EQ(window->LabelRed->text(), "Spa(st): 0.46");
    EXPECT_EQ(window->Label12->text(), "T(Period) : 0.25");
}

TEST(SpecComparingWindow, TheDiagramHasALegendNamesItsAxesEndsAtTheLastPeriodAndReadsAtALargeRange) {
    // T end 3.5 with step 0.02 (174 periods in 175 slots) and a design spectrum of 5 g compared at
    // 0.02 s, where the average is largest: it is lifted to 5.85 g, and a tick at every tenth would
    // run together.
    ComparingRoad road(175, std::vector<double>(176, 5.0), 0.02);
    SpecComparingWindow* window = road.window;
    PlotView* plot = window->plot;
    EXPECT_EQ(plot->xAxisName(), "T (s)");
    EXPECT_EQ(plot->yAxisName(), "Sa (g)");
    EXPECT_TRUE(plot->legend().empty()) << "nothing drawn yet";
    EXPECT_EQ(rightClickMenu(plot->picNemodar),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));

    struct Case {
        bool publication;
        const char* average;
        const char* target;
    } cases[] = {{false, "Average (SRSS)", "Target (1.17 × design)"},
                 {true, "Average (Smax)", "Target (1.3 × design)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        if (c.publication) {
            tick(window->Check2);
            EXPECT_TRUE(plot->legend().empty()) << "the cleared diagram has no legend";
        }
        typeInto(window->tstart, "0.02");
        typeInto(window->tend, "0.02");
        road.click("Command1");
        ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        const ComparisonSpectra& spectra = window->spectra();
        ASSERT_EQ(spectra.combinedAvg.size(), 176u);
        ASSERT_GT(spectra.combinedAvg[174], 0);

        // The legend names both and the range searched; the target differs from the red average in
        // colour and in dash.
        const std::vector<LegendEntry>& legend = plot->legend();
        ASSERT_EQ(legend.size(), 3u);
        EXPECT_EQ(legend[2].name, "Range searched");
        EXPECT_EQ(legend[2].style, Qt::DashLine);
        EXPECT_EQ(legend[0].name, QString::fromUtf8(c.average));
        EXPECT_EQ(legend[0].colour, QColor(255, 0, 0));
        EXPECT_EQ(legend[0].style, Qt::SolidLine);
        EXPECT_EQ(legend[1].name, QString::fromUtf8(c.target));
        const std::vector<PlotCurve> curves = plot->drawnCurves();
        ASSERT_EQ(curves.size(), 2u);
        EXPECT_EQ(curves[0].colour, QColor(255, 0, 0));
        EXPECT_EQ(curves[1].colour, legend[1].colour);
        EXPECT_EQ(curves[1].style, legend[1].style);
        EXPECT_NE(curves[1].style, Qt::SolidLine);
        EXPECT_GT(std::abs(curves[1].colour.hue() - curves[0].colour.hue()), 90) << "not a shade of red";
        for (const PlotCurve& curve : curves) EXPECT_EQ(curve.lastSlot, 174u) << "no drop at the empty last slot";

        EXPECT_GT(plot->yMax(), 7);
        EXPECT_LT(plot->yMax(), 9);
        EXPECT_TRUE(readableYLabels(*plot));
        std::vector<double> ticks;
        for (const AxisMark& mark : plot->yMarks()) ticks.push_back(mark.tickY1);
        std::sort(ticks.begin(), ticks.end());
        for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], minimumTickGap) << i;

        const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
        EXPECT_EQ(data.header, (QStringList{"T (s)", QString::fromUtf8(c.average) + " Sa (g)",
                                            QString::fromUtf8(c.target) + " Sa (g)"}));
        ASSERT_EQ(data.rows.size(), 174u);
        for (std::size_t k : {std::size_t(1), std::size_t(174)}) {
            EXPECT_EQ(data.rows[k - 1][0], shortestTextValue(0.02 * double(k)));
            EXPECT_EQ(data.rows[k - 1][1], shortestTextValue(spectra.combinedAvg[k]));
            EXPECT_EQ(data.rows[k - 1][2], shortestTextValue(spectra.targetSpectrum[k]));
        }
    }
}

}  // namespace
}  // namespace quelvar::test
