// Mouse moves go through the window system layer, so that a move without a button reaches the
// plot surface as it does on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include "spectra/ResponseSpectrumWindow.h"
#include "ui/ComputationRun.h"

#include "spectra/StandardWindow.h"

#include "plot/PlotView.h"
#include "support/DiagramMenuSupport.h"
#include "support/QuakeFields.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

namespace quelvar::test {
namespace {

using Kind = PromptCall::Kind;

// Ordinates of the small records below (damping 0.05, dt 0.02 s, periods 0.25 to 1.25 s), by the
// piecewise-exact recurrence written out apart from the program, in "0.00000000".
const QStringList pseudoAccelerationX1 = {"0.04096371", "0.01040277", "0.00464123", "0.00261502", "0.00167514"};
const QStringList displacementX1 = {"0.00006501", "0.00006604", "0.00006630", "0.00006641", "0.00006647"};
const QStringList pseudoVelocityX1 = {"0.00163194", "0.00082886", "0.00055470", "0.00041672", "0.00033368"};
const QStringList velocityX1 = {"0.00962989", "0.00986475", "0.00992117", "0.00994516", "0.00995819"};

// Two earthquakes: a unit pulse at line 2 of three lines (X), half of it reversed (Y); and a pulse
// of 2 at line 2 of four lines (X) with a quarter at line 1 (Y). The grid has five periods of 0.25 s.
struct ResponseWindow : Program {
    // The records alone, for a road that starts at the design spectrum window.
    struct RecordsOnly {};
    explicit ResponseWindow(RecordsOnly) { loadRecords(); }

    ResponseWindow() {
        loadRecords();
        state.specTStart = state.specStep = 0.25;
        state.specTEnd = 1.25;
        state.specCount = 5;
        state.designSa = {0, 0.5, 0.5, 0.4, 0.3, 0.25};
        window = new ResponseSpectrumWindow(state, prompts, *main);
        main->showchild(window);
    }

    void loadRecords() {
        state.quakeCount = 2;
        state.accX1() = {0, 0, 1, 0};
        state.accY1() = {0, 0, -0.5, 0};
        state.accX2() = {0, 0, 2, 0, 0};
        state.accY2() = {0, 0.25, 0, 0, 0};
        setEach(state, &ProjectState::firstLineOf, {0, 1, 1, 0});
        setEach(state, &ProjectState::lastLineOf, {0, 3, 4, 0});
        setEach(state, &ProjectState::dtOf, {0, 0.02, 0.02, 0});
        state.startDir = folder.path().toStdString();
    }

    QPushButton* button(const char* name) const { return child<QPushButton>(window, name); }
    QCheckBox* check(const char* name) const { return child<QCheckBox>(window, name); }
    void click(const char* name) { clickButton(window, name); }
    void clickWidget(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    bool frozen() const {
        return !window->Frame1->isEnabled() && !window->plot->Slider1->isEnabled() && !window->Command5->isEnabled();
    }
    // Exports with the given dialog answer; returns the messages shown, as "title|text".
    QStringList exportAs(const QString& answer) {
        prompts.clearCalls();
        prompts.texts.push_back(answer);
        click("Command5");
        QStringList shown;
        for (const PromptCall& call : prompts.messages()) shown << call.title + "|" + call.text;
        return shown;
    }

    QPointer<ResponseSpectrumWindow> window;
};

QStringList formatted(const std::vector<double>& series, std::size_t from, std::size_t to) {
    QStringList texts;
    for (std::size_t k = from; k <= to && k < series.size(); ++k)
        texts << QString::fromStdString(formatPattern(series[k], 8));
    return texts;
}

QStringList lines(const QByteArray& text) {
    QStringList out = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.pop_back();
    return out;
}

TEST(ResponseSpectrumWindow, LoadsWithItsControlsAndDefaults) {
    ResponseWindow w;
    ResponseSpectrumWindow* window = w.window;
    EXPECT_EQ(window->windowTitle(), "Response spectrum");
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    ASSERT_NE(w.frame(), nullptr);
    EXPECT_FALSE(w.frame()->windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::pair<const char*, const char*> captions[] = {{"Label1", " Damping :"},
                                                            {"Label2", "Select earthquake :"},
                                                            {"Label4", "(Default : Pseudo.Acceleration)"},
                                                            {"Label3", "Please Wait..............."},
                                                            {"Label6", "X Axis Scale : 1X"},
                                                            {"Label8", "0 Sec"}};
    for (const auto& [name, text] : captions) EXPECT_EQ(child<QLabel>(window, name)->text(), text) << name;
    const std::pair<const char*, const char*> buttons[] = {{"Option1", "Acceleration X"}, {"Option2", "Acceleration Y"},
                                                           {"Check1", "Displacement"},    {"Check2", "Ps.Velocity"},
                                                           {"Check3", "Velocity"},        {"Command1", "Calculate"},
                                                           {"Command3", "Show diagram"},  {"Command5", "Export"},
                                                           {"Command2", "Back"},          {"Command4", "Next"}};
    for (const auto& [name, text] : buttons) EXPECT_EQ(child<QAbstractButton>(window, name)->text(), text) << name;
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), "Input");
    EXPECT_EQ(child<QLineEdit>(window, "Xbeta")->text(), "0.05");

    QComboBox* combo = child<QComboBox>(window, "Combo1");
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "1");
    EXPECT_EQ(combo->itemText(1), "2");
    EXPECT_EQ(combo->currentText(), "1");

    EXPECT_TRUE(window->Option1->isChecked());
    for (const char* name : {"Check1", "Check2", "Check3"}) EXPECT_FALSE(w.check(name)->isChecked()) << name;
    EXPECT_FALSE(window->Command3->isVisible());
    EXPECT_FALSE(window->progressPanel.frame->isVisible());
    EXPECT_FALSE(window->Command4->isEnabled());
    EXPECT_FALSE(window->Command5->isEnabled());
    EXPECT_TRUE(window->Command1->isEnabled());
    for (const char* name : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7"})
        EXPECT_FALSE(child<QLineEdit>(window, name)->isVisible()) << name;
    EXPECT_FALSE(window->calculated());
    EXPECT_TRUE(w.state.respX1().empty()) << "loading computes nothing";
}

TEST(ResponseSpectrumWindow, CalculateRunsWithItsButtonsDisabledAndDrawsTheSelectedSpectrum) {
    ResponseWindow w;
    ResponseSpectrumWindow* window = w.window;
    w.click("Command1");  // a first run, so that "Export" is enabled when the second starts
    ASSERT_TRUE(window->Command5->isEnabled());

    // What the window looks like while the run lets events through.
    struct During {
        bool seen = false, panelShown = false, anyRunButtonEnabled = true;
        int barMaximum = -1;
    } during;
    QTimer::singleShot(0, window, [&] {
        during.seen = true;
        during.panelShown = window->progressPanel.frame->isVisible();
        during.anyRunButtonEnabled = window->Command1->isEnabled() || window->Command2->isEnabled() ||
                                     window->Command3->isEnabled() || window->Command4->isEnabled() ||
                                     window->Command5->isEnabled();
        during.barMaximum = window->progressPanel.bar->maximum();
        // A second run is refused while one runs: a damping of 1 would report an error.
        window->calculate(1.0, 2);
        window->calculateClicked();
        window->showDiagram();
    });
    w.click("Command1");

    EXPECT_TRUE(during.seen) << "the run lets pending events run";
    EXPECT_TRUE(during.panelShown);
    EXPECT_FALSE(during.anyRunButtonEnabled);
    EXPECT_EQ(during.barMaximum, 5);
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();

    EXPECT_EQ(formatted(w.state.respX1(), 1, 5), pseudoAccelerationX1);
    ASSERT_EQ(w.state.respY2().size(), 6u);
    EXPECT_FALSE(window->progressPanel.frame->isVisible());
    EXPECT_EQ(window->progressPanel.bar->value(), 0);
    EXPECT_EQ(window->progressPanel.bar->maximum(), 5);
    for (const char* name : {"Command1", "Command2", "Command4", "Command5"})
        EXPECT_TRUE(w.button(name)->isEnabled()) << name;
    EXPECT_FALSE(window->Command3->isVisible());
    EXPECT_EQ(window->Label4->text(), "(Pseudo.Acceleration)");
    EXPECT_TRUE(window->calculated());
    EXPECT_EQ(window->plot->series(), w.state.respX1());
    EXPECT_DOUBLE_EQ(window->plot->step(), 0.25);
}

TEST(ResponseSpectrumWindow, CheckBoxesExcludeEachOtherAndChooseTheQuantity) {
    ResponseWindow w;
    // Clicking one clears the others; clicking a checked one clears it.
    w.clickWidget(w.check("Check1"));
    w.clickWidget(w.check("Check3"));
    EXPECT_FALSE(w.check("Check1")->isChecked());
    EXPECT_TRUE(w.check("Check3")->isChecked());
    w.clickWidget(w.check("Check3"));
    for (const char* name : {"Check1", "Check2", "Check3"}) EXPECT_FALSE(w.check(name)->isChecked()) << name;

    struct Case {
        const char* check;  // nullptr: none checked
        const char* caption;
        const QStringList* ordinates;
    };
    const Case cases[] = {{"Check1", "(Displacement)", &displacementX1},
                          {"Check2", "(Pseudo.Velocity)", &pseudoVelocityX1},
                          {"Check3", "(Velocity)", &velocityX1},
                          {nullptr, "(Pseudo.Acceleration)", &pseudoAccelerationX1}};
    for (const Case& c : cases) {
        for (const char* name : {"Check1", "Check2", "Check3"}) {
            if (w.check(name)->isChecked()) w.clickWidget(w.check(name));
        }
        if (c.check) w.clickWidget(w.check(c.check));
        w.click("Command1");
        EXPECT_EQ(w.window->Label4->text(), c.caption);
        EXPECT_EQ(formatted(w.state.respX1(), 1, 5), *c.ordinates) << c.caption;
    }
}

TEST(ResponseSpectrumWindow, OptionsAndEarthquakeChooseTheDrawnSpectrum) {
    ResponseWindow w;
    ResponseSpectrumWindow* window = w.window;

    // Before any calculation, choosing the earthquake draws nothing and computes nothing.
    window->Combo1->setCurrentIndex(1);
    EXPECT_TRUE(w.state.respX1().empty());
    window->Combo1->setCurrentIndex(0);

    // "Acceleration Y" before any calculation calculates first.
    w.clickWidget(window->Option2);
    EXPECT_TRUE(window->calculated());
    ASSERT_EQ(w.state.respY1().size(), 6u);
    EXPECT_EQ(window->plot->series(), w.state.respY1());
    EXPECT_TRUE(window->Command4->isEnabled());
    EXPECT_TRUE(window->Command5->isEnabled());
    EXPECT_EQ(window->Label4->text(), "(Pseudo.Acceleration)");

    window->Combo1->setCurrentIndex(1);
    EXPECT_EQ(window->plot->series(), w.state.respY2());
    w.clickWidget(window->Option1);
    EXPECT_EQ(window->plot->series(), w.state.respX2());

    // The zoom draws the selected spectrum again at its new width.
    window->plot->Slider1->setValue(3);
    EXPECT_EQ(window->plot->zoom(), 3);
    EXPECT_EQ(window->plot->series(), w.state.respX2());
    EXPECT_TRUE(window->plot->HScroll1->isEnabled());

    // Y labels: a tick at every tenth up to Ymax = 1.2 x 0.4596 = 0.55, a label every G = 1 + 1 tenths.
    std::vector<std::string> labels;
    for (const AxisMark& mark : window->plot->yMarks()) labels.push_back(mark.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "", "0.2", "", "0.4", ""}));
}

TEST(ResponseSpectrumWindow, ReadoutFollowsTheMouseWithPeriodAndOrdinate) {
    ResponseWindow w;
    ResponseSpectrumWindow* window = w.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.main.get()));
    window->Combo1->setCurrentIndex(1);
    w.click("Command1");
    // Five periods over 9165 twips: index 1 lies at 122 pixels (x = 0.998 reads element 1).
    QTest::mouseMove(window->plot->picNemodar, QPoint(122, 40));
    EXPECT_EQ(window->plot->readoutLabel->text(), "T(Period): 0.25 , Spa: 0.46  ");
    QTest::mouseMove(window->plot->picNemodar, QPoint(366, 40));
    EXPECT_EQ(window->plot->readoutLabel->text(), "T(Period): 0.75 , Spa: 0.06  ");
}

TEST(ResponseSpectrumWindow, FailedRunReportsItsErrorAndKeepsExportAsItWas) {
    ResponseWindow w;
    ResponseSpectrumWindow* window = w.window;
    // A record time step of 0: the computation refuses the run.
    w.state.dtOf(2) = 0;
    w.click("Command1");
    const std::vector<PromptCall> shown = w.prompts.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].icon, Icon::Error);
    EXPECT_FALSE(shown[0].text.isEmpty());
    EXPECT_FALSE(window->progressPanel.frame->isVisible());
    // The click enables "Next" at its end; "Export" needs a successful run.
    EXPECT_TRUE(window->Command4->isEnabled());
    EXPECT_FALSE(window->Command5->isEnabled());
    EXPECT_TRUE(window->calculated());
    EXPECT_FALSE(window->calculationSucceeded());

    // The failing procedure itself leaves "Next" disabled; a good run enables both, and a failure
    // after it leaves "Export" enabled.
    window->calculate(0.05, 2);
    EXPECT_FALSE(window->Command4->isEnabled());
    w.state.dtOf(2) = 0.02;
    w.click("Command1");
    EXPECT_TRUE(window->Command5->isEnabled());
    w.state.dtOf(2) = 0;
    w.click("Command1");
    EXPECT_TRUE(window->Command5->isEnabled());
    EXPECT_TRUE(window->Command4->isEnabled());
}

TEST(ResponseSpectrumWindow, ExportWritesTheTableAndFreezesTheInputs) {
    ResponseWindow w;
    w.click("Command1");
    const QStringList shown = w.exportAs(w.file("spectra"));

    ASSERT_FALSE(w.prompts.calls.empty());
    EXPECT_EQ(w.prompts.calls[0].kind, Kind::SaveFile);
    EXPECT_EQ(w.prompts.calls[0].text, "*.txt");
    EXPECT_EQ(w.prompts.calls[0].filter, "*.txt");
    EXPECT_EQ(shown, QStringList{"Information|Done"});
    EXPECT_EQ(w.prompts.messages().back().icon, Icon::Information);
    EXPECT_EQ(w.state.recordPath, w.file("spectra.txt").toStdString());

    const QString z = "0.00000000";
    const QString header =
        "      a(x1)               a(y1)             a(x2)              a(y2)             a(x3)             a(y3)"
        "            S(x1)           S(y1)            S(x2)           S(y2)           S(x3)          S(y3)       ";
    ASSERT_EQ(header.size(), 208);
    const QStringList expected = {
        header,
        "0.00000000    0.00000000    0.00000000    0.25000000    " + z + "    " + z +
            "    0.04096371    0.02048186    0.45959682    0.04434539    " + z + "    " + z,
        "1.00000000    -0.50000000    2.00000000    0.00000000    " + z + "    " + z +
            "    0.01040277    0.00520138    0.12224378    0.01245663    " + z + "    " + z,
        "0.00000000    0.00000000    0.00000000    0.00000000    " + z + "    " + z +
            "    0.00464123    0.00232062    0.05507574    0.00567300    " + z + "    " + z,
        "0.00000000    0.00000000    0.00000000    0.00000000    " + z + "    " + z +
            "    0.00261502    0.00130751    0.03115097    0.00322179    " + z + "    " + z,
    };
    const QByteArray written = readFile(w.file("spectra.txt"));
    EXPECT_EQ(lines(written), expected);
    EXPECT_TRUE(written.endsWith("\r\n"));
    EXPECT_EQ(written.count("\r\n"), expected.size());
    EXPECT_EQ(written.count('\n'), expected.size()) << "no bare line feeds";

    // After the export the inputs stay frozen; the diagram still reads the mouse.
    EXPECT_TRUE(w.frozen());
    EXPECT_FALSE(w.window->Command1->isEnabled());
    EXPECT_FALSE(w.check("Check1")->isEnabled());
    EXPECT_TRUE(w.window->plot->picNemodar->isEnabled());
    EXPECT_TRUE(w.window->Command4->isEnabled());
}

TEST(ResponseSpectrumWindow, ExportNameGetsTxtOnlyWhenItHoldsItNowhere) {
    ResponseWindow w;
    struct Case {
        const char* answer;
        const char* written;
    };
    const Case cases[] = {{"result", "result.txt"}, {"result.TXT", "result.TXT"}, {"old.txt.bak", "old.txt.bak"}};
    for (const Case& c : cases) {
        auto* window = new ResponseSpectrumWindow(w.state, w.prompts, *w.main);
        w.main->showchild(window);
        w.window = window;
        w.click("Command1");
        EXPECT_EQ(w.exportAs(w.file(c.answer)), QStringList{"Information|Done"}) << c.answer;
        EXPECT_TRUE(QFile::exists(w.file(c.written))) << c.written;
        EXPECT_EQ(w.state.recordPath, w.file(c.written).toStdString());
    }
    EXPECT_EQ(QDir(w.folder.path()).entryList(QDir::Files).size(), 3);
}

TEST(ResponseSpectrumWindow, CancelledDialogSaysNothingAndLeavesTheWindowUsable) {
    for (const char* answer : {"", "*.txt"}) {
        ResponseWindow w;
        w.click("Command1");
        w.state.recordPath = "kept";
        EXPECT_EQ(w.exportAs(QString::fromLatin1(answer)), QStringList{}) << answer;
        EXPECT_TRUE(QDir(w.folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(w.state.recordPath, "kept");
        for (QWidget* control :
             {static_cast<QWidget*>(w.window->Frame1), static_cast<QWidget*>(w.window->Command1),
              static_cast<QWidget*>(w.window->Command5), static_cast<QWidget*>(w.window->plot->Slider1)})
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

        // Calculate and Export still work; "Done" follows the file that was written.
        w.click("Command1");
        EXPECT_EQ(w.exportAs(w.file("later")), QStringList{"Information|Done"});
        EXPECT_TRUE(QFile::exists(w.file("later.txt")));
    }
}

TEST(ResponseSpectrumWindow, DampingThatIsNoNumberOrNoRatioIsRefusedAndNothingRuns) {
    const QString noNumber =
        "Error|\"Damping\" must be a number: the damping ratio, at least 0 and less than 1 "
        "(0.05 for 5 %); nothing is calculated.";
    const auto noRatio = [](const QString& typed) {
        return "Error|\"Damping\" must be a damping ratio of at least 0 and less than 1 (0.05 for 5 %), not \"" +
               typed + "\"; nothing is calculated.";
    };
    const std::pair<const char*, QString> cases[] = {
        {"", noNumber},      {"abc", noNumber},       {"x0.05", noNumber},       {" - ", noNumber},
        {"1", noRatio("1")}, {"1.5", noRatio("1.5")}, {"-0.1", noRatio("-0.1")}, {"1e999", noRatio("1e999")},
    };
    for (const auto& [damping, refusal] : cases) {
        SCOPED_TRACE(damping);
        ResponseWindow w;
        ResponseSpectrumWindow* window = w.window;
        typeInto(window->Xbeta, damping);
        // Calculate and the component options (which calculate first) refuse it.
        w.click("Command1");
        w.clickWidget(window->Option2);
        EXPECT_EQ(w.errors(), QStringList(2, refusal));
        EXPECT_TRUE(w.state.respX1().empty()) << "nothing computed";
        EXPECT_FALSE(window->calculated());
        EXPECT_EQ(window->Label4->text(), "(Default : Pseudo.Acceleration)");
        EXPECT_TRUE(window->plot->series().empty());
        EXPECT_FALSE(window->Command4->isEnabled()) << "Next as the window loaded";
        EXPECT_FALSE(window->Command5->isEnabled());
        EXPECT_TRUE(window->Command1->isEnabled());
        EXPECT_EQ(window->Xbeta->text(), damping);

        // After a calculation the spectra, "Next" and "Export" stay as that calculation left them.
        typeInto(window->Xbeta, "0.05");
        w.click("Command1");
        const std::vector<double> computed = w.state.respX1();
        ASSERT_EQ(computed.size(), 6u);
        typeInto(window->Xbeta, damping);
        w.prompts.clearCalls();
        w.click("Command1");
        EXPECT_EQ(w.errors(), QStringList{refusal});
        EXPECT_EQ(w.state.respX1(), computed);
        EXPECT_TRUE(window->calculationSucceeded());
        EXPECT_TRUE(window->Command4->isEnabled());
        EXPECT_TRUE(window->Command5->isEnabled());

        // "Next" refuses it too: the comparison window would compute with it.
        w.prompts.clearCalls();
        w.click("Command4");
        EXPECT_EQ(w.errors(), QStringList{refusal});
        EXPECT_TRUE(w.frame()->isVisible()) << "Next stays here";
        EXPECT_FALSE(w.frozen());
        EXPECT_EQ(w.main->mdiArea()->subWindowList().size(), 1);
    }

    // A damping of 0 is a number: the undamped spectra are computed.
    ResponseWindow w;
    typeInto(w.window->Xbeta, "0");
    w.click("Command1");
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(w.state.respX1().size(), 6u);
    EXPECT_TRUE(w.window->calculated());
}

TEST(ResponseSpectrumWindow, FailedWriteReportsWhyAndLeavesTheTargetAlone) {
    ResponseWindow w;
    w.click("Command1");

    // A folder that does not exist.
    const QStringList missing = w.exportAs(w.file("missing/out.txt"));
    ASSERT_EQ(missing.size(), 1);
    EXPECT_TRUE(missing[0].startsWith("Error|")) << missing[0].toStdString();
    EXPECT_TRUE(missing[0].contains("No such file")) << missing[0].toStdString();
    EXPECT_EQ(w.prompts.messages().back().icon, Icon::Error);
    // Nothing was written: Export stays usable to choose another place.
    EXPECT_FALSE(w.frozen());

    // A directory in the target's place stays as it was, with what it holds.
    const std::filesystem::path busy = w.file("busy.txt").toStdString();
    std::filesystem::create_directories(busy / "inner");
    writeFile(w.file("busy.txt/inner/keep.txt"), "keep\r\n");
    const QStringList refused = w.exportAs(w.file("busy.txt"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Error|")) << refused[0].toStdString();
    EXPECT_EQ(readFile(w.file("busy.txt/inner/keep.txt")), "keep\r\n");
    EXPECT_EQ(QDir(w.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file left";

    // Another place then works.
    EXPECT_EQ(w.exportAs(w.file("good.txt")), QStringList{"Information|Done"});
    EXPECT_EQ(lines(readFile(w.file("good.txt"))).size(), 5);
    EXPECT_TRUE(w.frozen());
}

TEST(ResponseSpectrumWindow, NextCalculatesFirstHidesTheWindowAndFreezesIt) {
    ResponseWindow w;
    // "Next" before any calculation (the button itself is enabled by the first run).
    w.window->next();
    EXPECT_TRUE(w.window->calculated());
    EXPECT_EQ(formatted(w.state.respX1(), 1, 5), pseudoAccelerationX1);
    EXPECT_FALSE(w.frame()->isVisible());
    EXPECT_TRUE(w.frozen());
    EXPECT_EQ(w.window->Label4->text(), "(Pseudo.Acceleration)");
}

TEST(ResponseSpectrumWindow, BackClosesAndAClosingDuringARunWaitsForItsEnd) {
    {
        ResponseWindow w;
        w.click("Command2");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.window.isNull());
    }
    ResponseWindow w;
    QPointer<QMdiSubWindow> frame = w.frame();
    bool stillOpen = false;
    QTimer::singleShot(0, w.window, [&] {
        frame->close();
        stillOpen = !w.window.isNull() && frame->isVisible();
    });
    w.click("Command1");
    EXPECT_TRUE(stillOpen);
    ASSERT_FALSE(w.window.isNull()) << "the window outlives its run";
    EXPECT_EQ(w.state.respX1().size(), 6u);
    QTest::qWait(10);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.window.isNull()) << "closed once the run ended";
}

// The response spectrum windows in the document area.
std::vector<ResponseSpectrumWindow*> responseWindows(const MainWindow& main) {
    std::vector<ResponseSpectrumWindow*> found;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
        if (auto* window = qobject_cast<ResponseSpectrumWindow*>(sub->widget())) found.push_back(window);
    }
    return found;
}

TEST(ResponseSpectrumWindow, OpensFromTheDesignSpectrumWindowWithItsGridAndPeakTargets) {
    ResponseWindow w{ResponseWindow::RecordsOnly{}};
    QPointer<StandardWindow> standard = new StandardWindow(w.state, w.prompts, *w.main);
    w.main->showchild(standard);
    const QStringList targets = {"0.3", "0.2", "0.4", "0.5", "0", "0"};
    QLineEdit* const boxes[] = {standard->peakTargets.Text2, standard->peakTargets.Text3, standard->peakTargets.Text4,
                                standard->peakTargets.Text5, standard->peakTargets.Text6, standard->peakTargets.Text7};
    for (int i = 0; i < 6; ++i) boxes[i]->setText(targets[i]);
    typeInto(standard->tend, "1.25");
    typeInto(standard->xstep, "0.25");
    clickButton(standard, "Command1");
    clickButton(standard, "xnext");

    std::vector<ResponseSpectrumWindow*> shown = responseWindows(*w.main);
    ASSERT_EQ(shown.size(), 1u);
    QPointer<ResponseSpectrumWindow> first = shown[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(standard->isVisible());
    QStringList copied;
    for (QLineEdit* box : {first->peakTargets.Text2, first->peakTargets.Text3, first->peakTargets.Text4,
                           first->peakTargets.Text5, first->peakTargets.Text6, first->peakTargets.Text7})
        copied << box->text();
    EXPECT_EQ(copied, targets);

    // The spectra are computed on the grid that "Next" handed on.
    clickButton(first, "Command1");
    EXPECT_EQ(formatted(w.state.respX1(), 1, 5), pseudoAccelerationX1);
    EXPECT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();

    // "Back" here shows nothing new; the design spectrum window's "Next" again replaces the window.
    qobject_cast<QMdiSubWindow*>(standard->parentWidget())->show();
    clickButton(standard, "xnext");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    shown = responseWindows(*w.main);
    ASSERT_EQ(shown.size(), 1u);
    QPointer<ResponseSpectrumWindow> second = shown[0];

    // Closing the design spectrum window closes the response spectrum window too.
    qobject_cast<QMdiSubWindow*>(standard->parentWidget())->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

}  // namespace
}  // namespace quelvar::test

namespace quelvar::test {
namespace {

TEST(ResponseSpectrumWindow, CalculateWaitsForTheRunOfAnotherWindow) {
    ResponseWindow road;
    {
        // As while the Fourier window's GO lets events run.
        QWidget otherWindow;
        ScriptedPrompts otherPrompts;
        const ComputationRun otherWindowRun(otherWindow, otherPrompts, ProgressPanel{});
        road.click("Command1");
        EXPECT_TRUE(road.state.respX1().empty()) << "no spectrum is computed while another run is in progress";
        ASSERT_EQ(road.prompts.messages().size(), 1u);
        EXPECT_EQ(road.prompts.lastMessage(), ComputationRun::busyText());
    }
    road.prompts.clearCalls();
    road.click("Command1");
    EXPECT_EQ(road.state.respX1().size(), 6u);
    EXPECT_TRUE(road.prompts.messages().empty());
}

TEST(ResponseSpectrumWindow, TheDiagramNamesItsQuantityEndsAtTheLastPeriodAndGivesItsData) {
    // T end 3.5 with step 0.02: 174 periods in 175 slots.
    ResponseWindow w{ResponseWindow::RecordsOnly{}};
    w.state.specTStart = w.state.specStep = 0.02;
    w.state.specTEnd = 3.5;
    w.state.specCount = 175;
    w.state.designSa.assign(176, 0.5);
    w.window = new ResponseSpectrumWindow(w.state, w.prompts, *w.main);
    w.main->showchild(w.window);
    PlotView* plot = w.window->plot;
    EXPECT_EQ(plot->xAxisName(), "T (s)");
    EXPECT_EQ(plot->yAxisName(), "Sa (g)");

    struct Case {
        const char* check;  // the quantity's check box, none for pseudo-acceleration
        const char* name;
    } cases[] = {{nullptr, "Sa (g)"}, {"Check1", "Sd (g·s²)"}, {"Check2", "PSv (g·s)"}, {"Check3", "Sv (g·s)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Check1", "Check2", "Check3"}) w.check(name)->setChecked(name == c.check);
        w.click("Command1");
        ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
        EXPECT_EQ(plot->yAxisName(), c.name);
        const std::vector<double>& series = w.state.respX1();
        ASSERT_EQ(series.size(), 176u);
        ASSERT_GT(series[174], 0);
        EXPECT_EQ(series[175], 0) << "the empty last slot";
        ASSERT_EQ(plot->drawnCurves().size(), 1u);
        EXPECT_EQ(plot->drawnCurves()[0].lastSlot, 174u);
        EXPECT_LT(seriesPeak(series), c.check ? 0.1 : 1) << "values below 0.1 still get a scale";
        EXPECT_TRUE(readableYLabels(*plot));
        const QImage& image = plot->surfaceImage();
        for (int x = image.width() - 4; x < image.width(); ++x)
            EXPECT_NE(image.pixel(x, image.height() - 1), qRgb(255, 0, 0)) << "no drop at " << x;

        const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
        EXPECT_EQ(data.header, (QStringList{"T (s)", c.name}));
        ASSERT_EQ(data.rows.size(), 174u);
        EXPECT_EQ(data.rows[173][0], shortestTextValue(0.02 * 174));
        EXPECT_EQ(data.rows[173][1], shortestTextValue(series[174]));
        EXPECT_EQ(data.rows[0][1], shortestTextValue(series[1]));
    }
}

}  // namespace
}  // namespace quelvar::test
