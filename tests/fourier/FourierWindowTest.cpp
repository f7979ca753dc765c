#include "fourier/FourierWindow.h"
#include "fourier/OmegaCalculatorWindow.h"
#include "plot/PlotView.h"
#include "records/RecordInputWindow.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/ComputationRun.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <vector>

namespace quelvar::test {
namespace {

constexpr double pi = 3.14159265358979;

// A record of `lines` samples a(j dt) = sum of amplitude x cos(omega j dt), one per line, as
// another program writes it.
struct Wave {
    double amplitude, omega;
};
QByteArray record(int lines, double dt, std::vector<Wave> waves) {
    QByteArray text;
    for (int j = 1; j <= lines; ++j) {
        double a = 0;
        for (const Wave& w : waves) a += w.amplitude * std::cos(w.omega * j * dt);
        text += QByteArray::number(a, 'g', 15) + "\r\n";
    }
    return text;
}

// The samples of a record text, indexed by line.
std::vector<double> samplesOf(const QByteArray& text) {
    std::vector<double> a{0};
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty()) a.push_back(line.trimmed().toDouble());
    return a;
}

QString cell(const QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}
double cellValue(const QTableView* view, int row, int column) { return cell(view, row, column).toDouble(); }
int rows(const QTableView* view) { return view->model()->rowCount(); }
QStringList headers(const QTableView* view) {
    QStringList shown;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        shown << view->model()->headerData(c, Qt::Horizontal).toString();
    return shown;
}
// The alignment a column's caption is drawn with: the model's, else the header's own.
Qt::Alignment captionAlignment(const QTableView* view, int column) {
    const QVariant alignment = view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    return alignment.isValid() ? alignment.value<Qt::Alignment>() : view->horizontalHeader()->defaultAlignment();
}

// The program with a record window holding the X and Y records of one or two earthquakes, and the
// Fourier window opened from it.
struct FourierRoad : Program {
    // X: a pure cosine of 10 rad/s; Y: 10 rad/s and, half as strong, 25 rad/s. 3500 lines at 0.005 s.
    const QByteArray quakeX = record(3500, 0.005, {{1, 10}});
    const QByteArray quakeY = record(3500, 0.005, {{1, 10}, {0.5, 25}});

    FourierRoad() {
        writeFile(file("x.txt"), quakeX);
        writeFile(file("y.txt"), quakeY);
    }

    // One earthquake, both records read, Show Diagram pressed.
    void loadRecords(int quakes = 1) {
        openAdd({QString::number(quakes), "1", file("x.txt")});
        openAdd({file("y.txt")});
        clickButton(records(), "Command2");
    }

    RecordInputWindow* records() const { return main->recordWindow(); }

    // "Fourier" of the record window; the window it shows.
    FourierWindow* openFourier() {
        clickButton(records(), "Command1");
        QApplication::processEvents();
        FourierWindow* window = records()->findChild<FourierWindow*>();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Answers for the next save dialogs.
    void answer(QStringList texts) {
        for (const QString& text : texts) prompts.texts.push_back(text);
    }

    // The message boxes shown, as "title|text".
    QStringList shown() const {
        QStringList messages;
        for (const PromptCall& call : prompts.messages()) messages << call.title + "|" + call.text;
        return messages;
    }
};

// Re and Im of the direct sum over lines first..last at the i-th frequency of the grid (omega
// accumulated by addition), computed here independently of the program.
struct Sum {
    double omega = 0, re = 0, im = 0;
};
Sum directSum(const std::vector<double>& a, int first, int last, double dt, double deltaOmega, int i) {
    Sum s;
    for (int k = 1; k <= i; ++k) s.omega += deltaOmega;
    for (int j = first; j <= last; ++j) {
        s.re += a[j] * std::cos(s.omega * j * dt) * dt;
        s.im += a[j] * std::sin(s.omega * j * dt) * dt;
    }
    return s;
}

// Accessibility tools see a separate window as a window named by its title.
void expectAnnouncedAsWindow(QWidget* window, const QString& title) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), title);
}

TEST(FourierWindow, OpensAsASeparateWindowWithItsControls) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(window->parentWidget()), nullptr);
    EXPECT_EQ(window->windowTitle(), "Fourier Transform");
    expectAnnouncedAsWindow(window, "Fourier Transform");
    EXPECT_EQ(window->size(), QSize(734, 600));  // 11010 x 9000 twips
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    // "Time(Sec)=" covers the record: 3500 lines x 0.005 s.
    const std::vector<std::pair<const char*, const char*>> boxes = {
        {"Text1", "50"},   {"Text2", "0.05"}, {"Text3", ""},  {"Text4", ""},
        {"Text5", "17.5"}, {"Text6", "0.05"}, {"Text8", "5"}, {"Text9", "0"}};
    for (auto [name, text] : boxes) EXPECT_EQ(child<QLineEdit>(window, name)->text(), text) << name;
    const std::vector<std::pair<const char*, const char*>> captions = {{"omegaLimLabel", "Omega Lim="},
                                                                       {"omegaLimUnit", "Rad/Sec"},
                                                                       {"deltaOmegaLabel", "Delta omega="},
                                                                       {"omega1Label", "Omega1="},
                                                                       {"fAmpLabel", "F.Amp="},
                                                                       {"periodLabel", "Rad/Sec,T(s)="},
                                                                       {"timeLabel", "Time(Sec)="},
                                                                       {"deltaTLabel", "Delta t ="},
                                                                       {"omegaStpLabel", "Omega Stp="},
                                                                       {"waitLabel", "Please Wait..............."},
                                                                       {"Label11", ""}};
    for (auto [name, text] : captions) EXPECT_EQ(child<QLabel>(window, name)->text(), text) << name;
    EXPECT_EQ(window->Check1->text(), "No. Omega=");
    EXPECT_FALSE(window->Check1->isChecked());

    // Only GO, "T" and "Ok" can be used before anything is computed.
    const std::vector<std::tuple<const char*, const char*, bool>> buttons = {
        {"Command1", "GO--!", true},      {"Command7", "T", true},       {"Command8", "Ok", true},
        {"Command3", "Accel", false},     {"Command4", "Export", false}, {"Command5", "Find Omega", false},
        {"Command9", "Export.fft", false}};
    for (auto [name, caption, enabled] : buttons) {
        auto* button = child<QPushButton>(window, name);
        EXPECT_EQ(button->text(), caption) << name;
        EXPECT_EQ(button->isEnabled(), enabled) << name;
    }
    for (const char* name : {"Text5", "Text6", "Text8"})
        EXPECT_FALSE(child<QLineEdit>(window, name)->isEnabled()) << name;
    EXPECT_FALSE(window->Check1->isEnabled());

    // The tables as laid out, each a model over the results.
    EXPECT_EQ(headers(window->Grid1), (QStringList{"Real", "Imag", "Amp", "Omega"}));
    EXPECT_EQ(headers(window->Grid3), (QStringList{"Real", "Imag", "Amp", "Omega", "T(sec)"}));
    EXPECT_EQ(headers(window->Grid2), (QStringList{"Time", "Accel"}));
    EXPECT_EQ(window->Grid1->geometry(), QRect(32, 96, 235, 221));  // (480, 1440) 3525 x 3315 twips
    EXPECT_EQ(window->Grid3->geometry(), QRect(280, 96, 260, 109));
    EXPECT_EQ(window->Grid2->geometry(), QRect(552, 96, 147, 221));
    EXPECT_EQ(rows(window->Grid1), 0);
    EXPECT_EQ(rows(window->Grid3), 100);
    EXPECT_EQ(rows(window->Grid2), 5000);
    // Values stand at the right of their cells, captions in the middle.
    for (const QTableView* grid : {window->Grid1, window->Grid3, window->Grid2}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(captionAlignment(grid, 1), Qt::AlignCenter);
        EXPECT_FALSE(grid->verticalHeader()->isVisible());
    }
    EXPECT_EQ(window->Grid3->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // The amplitude plot at zoom 1 without readout, zoom or scroll controls; the progress panel hidden.
    EXPECT_EQ(window->plot->pos(), QPoint(32, 328));
    EXPECT_EQ(window->plot->picContainer->size(), QSize(673, 237));
    EXPECT_EQ(window->plot->readoutLabel, nullptr);
    EXPECT_FALSE(window->plot->Slider1->isVisible());
    EXPECT_FALSE(window->plot->Label6->isVisible());
    EXPECT_FALSE(window->plot->HScroll1->isVisible());
    EXPECT_FALSE(window->Picbar.frame->isVisible());
    EXPECT_EQ(window->Picbar.frame->pos(), QPoint(168, 336));

    // A second "Fourier" brings the same window to the front.
    clickButton(road.records(), "Command1");
    EXPECT_EQ(road.records()->findChildren<FourierWindow*>().size(), 1);
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(FourierWindow, GoComputesTheSpectrumOfTheShownRecord) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);

    // While GO runs the progress panel shows, the start buttons are disabled and a second run is
    // refused (a GO that ran would report the 12020 frequencies asked for here).
    bool checkedDuringRun = false;
    QTimer::singleShot(0, window, [&] {
        checkedDuringRun = true;
        EXPECT_TRUE(window->running());
        EXPECT_TRUE(window->Picbar.frame->isVisible());
        for (const char* name : {"Command1", "Command3", "Command4", "Command5", "Command8", "Command9"})
            EXPECT_FALSE(child<QPushButton>(window, name)->isEnabled()) << name;
        window->Text1->setText("601");
        window->transform();
        window->Text1->setText("50");
    });
    clickButton(window, "Command1");
    EXPECT_TRUE(checkedDuringRun);
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->Picbar.frame->isVisible());
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();

    // The defaults: 1000 frequencies from 0.05 to 50 rad/s.
    QTableView* spectrum = window->Grid1;
    ASSERT_EQ(rows(spectrum), 1000);
    EXPECT_EQ(cell(spectrum, 0, 3), "0.05");
    EXPECT_EQ(cell(spectrum, 999, 3), "50");

    // The cosine of 10 rad/s peaks at 10 rad/s with Imag near 0; the cells are the direct sum over
    // the record's lines 1 to 3500 at t = j dt, Real and Imag to 5 decimals, Amp to 4.
    const std::vector<double> a = samplesOf(road.quakeX);
    for (int row : {1, 200, 417}) {
        SCOPED_TRACE(row);
        const Sum s = directSum(a, 1, 3500, 0.005, 0.05, row);
        EXPECT_NEAR(cellValue(spectrum, row - 1, 0), s.re, 0.5e-5 + 1e-9);
        EXPECT_NEAR(cellValue(spectrum, row - 1, 1), s.im, 0.5e-5 + 1e-9);
        EXPECT_NEAR(cellValue(spectrum, row - 1, 2), std::hypot(s.re, s.im), 0.5e-4 + 1e-9);
    }
    EXPECT_EQ(cell(spectrum, 199, 3), "10");
    EXPECT_EQ(window->Text3->text(), "10");
    EXPECT_LT(std::abs(cellValue(spectrum, 199, 1)), 0.01 * cellValue(spectrum, 199, 0));
    double largest = 0;
    for (int r = 0; r < 1000; ++r) largest = std::max(largest, cellValue(spectrum, r, 2));
    EXPECT_EQ(window->Text4->text(), cell(spectrum, 199, 2));
    EXPECT_DOUBLE_EQ(window->Text4->text().toDouble(), largest);
    EXPECT_EQ(window->Label11->text(), "0.63");  // 6.2832 / 10

    // Now the history can be rebuilt and the spectrum exported; finding frequencies needs the check box.
    for (const char* name : {"Command3", "Command9"})
        EXPECT_TRUE(child<QPushButton>(window, name)->isEnabled()) << name;
    for (const char* name : {"Text5", "Text6"}) EXPECT_TRUE(child<QLineEdit>(window, name)->isEnabled()) << name;
    EXPECT_TRUE(window->Check1->isEnabled());
    EXPECT_FALSE(window->Command5->isEnabled());
    EXPECT_FALSE(window->Command4->isEnabled());
    window->Check1->click();
    EXPECT_TRUE(window->Command5->isEnabled());
    EXPECT_TRUE(window->Text8->isEnabled());
    window->Check1->click();
    EXPECT_FALSE(window->Command5->isEnabled());
    EXPECT_FALSE(window->Text8->isEnabled());

    // The amplitude plot: index 0 to 1000, values up to 1.2 x the largest amplitude, x labels in
    // rad/s where t mod 4 = 0 (L = 50 x 800 / 9165 = 4.36, rounded).
    const PlotView* plot = window->plot;
    EXPECT_DOUBLE_EQ(plot->xMax(), 1000);
    EXPECT_NEAR(plot->yMax(), 1.2 * largest, 1e-12);
    QStringList labels;
    for (const AxisMark& mark : plot->xMarks())
        if (!mark.text.empty()) labels << QString::fromStdString(mark.text);
    EXPECT_EQ(plot->xMarks().size(), 51u);  // a tick at every whole rad/s from 0 to 50
    EXPECT_EQ(labels.first(), "0");
    EXPECT_EQ(labels.at(1), "4");
    EXPECT_EQ(labels.last(), "48");
    // Each y label stands at its value's height on the plot's scale (0 at the bottom, yMax at the top).
    const double stripHeight = plot->layoutGeometry().yStrip.height;
    int yLabels = 0;
    for (const AxisMark& mark : plot->yMarks()) {
        if (mark.text.empty()) continue;
        ++yLabels;
        const double v = std::stod(mark.text);
        EXPECT_NEAR(mark.tickY1, (1 - v / plot->yMax()) * stripHeight, 1e-6) << mark.text;
    }
    EXPECT_GE(yLabels, 5);

    // A grid of 12020 frequencies is refused; the spectrum of the last GO stays.
    typeInto(window->Text1, "601");
    road.prompts.clearCalls();
    clickButton(window, "Command1");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    const PromptCall message = road.prompts.messages().front();
    EXPECT_EQ(message.text, "Steps are too many...! Change Omega Lim or Delta Omega");
    EXPECT_EQ(message.title, "Error");
    EXPECT_EQ(message.icon, Icon::Information);
    EXPECT_EQ(rows(spectrum), 1000);
    EXPECT_EQ(window->Text3->text(), "10");
}

TEST(FourierWindow, AWindowClosedDuringGoClosesWhenTheSpectrumIsDone) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    const QPointer<FourierWindow> alive(window);
    bool openAfterClose = false;
    QTimer::singleShot(0, window, [&] {
        ASSERT_TRUE(window->running());
        window->close();
        openAfterClose = window->isVisible();
    });
    clickButton(window, "Command1");
    EXPECT_TRUE(openAfterClose) << "the run goes on";
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(rows(window->Grid1), 1000) << "the run ends with its results shown";
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "then the window closes";
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(FourierWindow, GoAndAccelWaitForTheRunOfAnotherWindow) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    clickButton(window, "Command1");
    const auto expectRefused = [&](const char* button) {
        SCOPED_TRACE(button);
        road.prompts.clearCalls();
        clickButton(window, button);
        ASSERT_EQ(road.prompts.messages().size(), 1u);
        EXPECT_EQ(road.prompts.messages()[0].text, ComputationRun::busyText());
        EXPECT_EQ(road.prompts.messages()[0].icon, Icon::Information);
        EXPECT_TRUE(child<QPushButton>(window, button)->isEnabled());
        EXPECT_FALSE(window->running());
    };
    {
        // As while the response spectrum window's "Calculate" lets events run.
        QWidget otherWindow;
        ScriptedPrompts otherPrompts;
        const ComputationRun otherRun(otherWindow, otherPrompts, ProgressPanel{});
        window->Check1->click();
        expectRefused("Command1");
        EXPECT_TRUE(window->Check1->isChecked()) << "a refused GO leaves the box as it was";
        window->Check1->click();
        expectRefused("Command3");
        EXPECT_EQ(cell(window->Grid2, 0, 0), "") << "nothing was rebuilt";
        EXPECT_FALSE(window->exportReady());
    }
    road.prompts.clearCalls();
    clickButton(window, "Command3");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(cell(window->Grid2, 0, 0), "0.05");
}

TEST(FourierWindow, ReadsTheEarthquakeTheRecordWindowShows) {
    // Earthquake 2 is a cosine of 5 rad/s, 2000 lines at 0.01 s, analysed from line 101.
    FourierRoad road;
    const QByteArray quake2 = record(2000, 0.01, {{0.3, 5}});
    writeFile(road.file("x2.txt"), quake2);
    road.loadRecords(2);
    clickButton(road.records(), "xnext");
    road.openAdd({road.file("x2.txt")});
    road.openAdd({road.file("x2.txt")});
    typeInto(road.records()->xstep, "0.01");
    typeInto(road.records()->Xfline, "101");
    clickButton(road.records(), "Command2");
    ASSERT_EQ(road.state.quakeIndex, 2);

    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Text5->text(), "20");
    clickButton(window, "Command1");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(window->Text3->text(), "5");
    const Sum s = directSum(samplesOf(quake2), 101, 2000, 0.01, 0.05, 100);
    EXPECT_NEAR(cellValue(window->Grid1, 99, 0), s.re, 0.5e-5 + 1e-9);
    EXPECT_NEAR(cellValue(window->Grid1, 99, 1), s.im, 0.5e-5 + 1e-9);
}

// A box of the Fourier or of the record window that cannot be used: a clear message, nothing computed.
TEST(FourierWindow, RefusesInputsThatCannotBeUsed) {
    struct Case {
        const char* name;
        std::function<QLineEdit*(FourierRoad&, FourierWindow&)> box;
        const char* text;
        const char* button;  // run after GO with the defaults, or instead of it ("Command1")
        const char* mentions;
    };
    const auto fourier = [](const char* name) {
        return [name](FourierRoad&, FourierWindow& w) { return child<QLineEdit>(&w, name); };
    };
    const auto recordBox = [](const char* name) {
        return [name](FourierRoad& road, FourierWindow&) { return child<QLineEdit>(road.records(), name); };
    };
    const std::vector<Case> cases = {
        {"Omega Lim not a number", fourier("Text1"), "abc", "Command1", "Omega Lim="},
        {"Omega Lim 0", fourier("Text1"), "0", "Command1", "Omega Lim="},
        {"Delta omega negative", fourier("Text2"), "-0.05", "Command1", "Delta omega="},
        {"First Line 0", recordBox("Xfline"), "0", "Command1", "First Line"},
        {"Last Line beyond the record", recordBox("xeline"), "3501", "Command1", "3500"},
        {"Time Step dt 0", recordBox("xstep"), "0", "Command1", "Time Step dt"},
        {"Delta t 0", fourier("Text6"), "0", "Command3", "Delta t ="},
        {"Time(Sec) not a number", fourier("Text5"), "x", "Command3", "Time(Sec)="},
        {"more than a million time steps", fourier("Text5"), "50001", "Command3", "1000000"},
        {"Delta omega not a number for Accel", fourier("Text2"), "0.05.", "Command3", "Delta omega="},
        {"more frequencies than the spectrum has", fourier("Text1"), "51", "Command3", "GO--!"},
        {"more than a million frequencies to find", fourier("Text8"), "1000001", "Command5", "No. Omega="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FourierRoad road;
        road.loadRecords();
        FourierWindow* window = road.openFourier();
        ASSERT_NE(window, nullptr);
        const bool afterGo = std::string(c.button) != "Command1";
        if (afterGo) {
            clickButton(window, "Command1");
            ASSERT_EQ(rows(window->Grid1), 1000);
            if (std::string(c.button) == "Command5") window->Check1->click();
        }
        road.prompts.clearCalls();
        typeInto(c.box(road, *window), c.text);
        clickButton(window, c.button);

        const std::vector<PromptCall> messages = road.prompts.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Error");
        EXPECT_EQ(messages[0].icon, Icon::Error);
        EXPECT_TRUE(messages[0].text.contains(c.mentions)) << messages[0].text.toStdString();
        EXPECT_EQ(rows(window->Grid1), afterGo ? 1000 : 0);
        EXPECT_EQ(cell(window->Grid2, 0, 0), "");
        EXPECT_EQ(cell(window->Grid3, 0, 0), "");
        EXPECT_FALSE(window->exportReady());
        EXPECT_FALSE(window->running());
    }
}

TEST(FourierWindow, FindOmegaPicksTheStrongestFrequenciesApart) {
    FourierRoad road;
    road.loadRecords();
    QTest::mouseClick(child<QRadioButton>(road.records(), "Option4"), Qt::LeftButton);  // 10 and 25 rad/s
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    clickButton(window, "Command1");
    const QImage plain = window->plot->surfaceImage();

    window->Check1->click();
    typeInto(window->Text8, "2");
    typeInto(window->Text9, "0.5");
    clickButton(window, "Command5");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();

    // Row 1 the strongest, row 2 the strongest more than 0.5 rad/s away from it, each with the cells
    // of its spectrum row; the other rows of the table stay empty.
    QTableView* found = window->Grid3;
    ASSERT_EQ(rows(found), 100);
    EXPECT_EQ(cell(found, 0, 3), "10");
    EXPECT_EQ(cell(found, 0, 4), "0.63");
    EXPECT_EQ(cell(found, 1, 3), "25");
    EXPECT_EQ(cell(found, 1, 4), "0.25");
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(cell(found, 0, column), cell(window->Grid1, 199, column)) << column;
        EXPECT_EQ(cell(found, 1, column), cell(window->Grid1, 499, column)) << column;
    }
    for (int column = 0; column < 5; ++column) EXPECT_EQ(cell(found, 2, column), "") << column;

    // The two peaks are marked in colour value 270, each by a line ending at its element.
    const QRgb mark = qRgb(14, 1, 0);
    const auto marked = [&](const QImage& image) {
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) pixels += image.pixel(x, y) == mark;
        return pixels;
    };
    EXPECT_EQ(marked(plain), 0);
    const QImage marks = window->plot->surfaceImage();
    EXPECT_GE(marked(marks), 4);

    // More rows than the table's 100 make it grow.
    typeInto(window->Text8, "150");
    clickButton(window, "Command5");
    EXPECT_EQ(rows(found), 150);
    EXPECT_NE(cell(found, 149, 3), "");
}

TEST(FourierWindow, FindOmegaOnAnAllZeroSpectrumShowsAMessage) {
    // Lines 2 to 5 hold zeros: nothing to find.
    FourierRoad road;
    writeFile(road.file("x.txt"), "1\r\n0\r\n0\r\n0\r\n0\r\n");
    writeFile(road.file("y.txt"), "1\r\n0\r\n0\r\n0\r\n0\r\n");
    road.loadRecords();
    typeInto(road.records()->Xfline, "2");
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    clickButton(window, "Command1");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(window->Text3->text(), "0");
    EXPECT_EQ(window->Text4->text(), "0");
    EXPECT_EQ(window->Label11->text(), "");  // no strongest frequency, so no period

    window->Check1->click();
    clickButton(window, "Command5");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_EQ(road.prompts.messages()[0].title, "Error");
    EXPECT_EQ(road.prompts.messages()[0].icon, Icon::Error);
    EXPECT_EQ(cell(window->Grid3, 0, 3), "");
}

TEST(FourierWindow, AccelRebuildsTheHistoryFromTheSpectrumOrTheFoundFrequencies) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    clickButton(window, "Command1");

    // From the whole spectrum: 17.5 s at 0.05 s; the inverse of the transform gives the cosine back.
    clickButton(window, "Command3");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    QTableView* history = window->Grid2;
    EXPECT_EQ(rows(history), 5000);
    EXPECT_EQ(cell(history, 0, 0), "0.05");
    EXPECT_EQ(cell(history, 349, 0), "17.5");
    EXPECT_EQ(cell(history, 350, 0), "");
    for (int row : {19, 100, 300}) {
        SCOPED_TRACE(row);
        const double tau = cellValue(history, row, 0);
        EXPECT_NEAR(cellValue(history, row, 1), std::cos(10 * tau), 0.05);
        // The sum over the spectrum table's cells as they are shown.
        double sum = 0;
        for (int j = 1; j <= 1000; ++j) {
            const double w = 0.05 * j;
            sum += cellValue(window->Grid1, j - 1, 0) * std::cos(tau * w) * 0.05 +
                   0.05 * (std::sin(tau * w) * cellValue(window->Grid1, j - 1, 1));
        }
        EXPECT_NEAR(cellValue(history, row, 1), sum / pi, 0.5e-5 + 1e-9);
    }
    EXPECT_TRUE(window->exportReady());
    EXPECT_TRUE(window->Command4->isEnabled());

    // From the strongest frequency alone, with "Omega Stp=" 0.5 replacing the step of 0.05.
    window->Check1->click();
    typeInto(window->Text8, "1");
    clickButton(window, "Command5");
    typeInto(window->Text9, "0.5");
    typeInto(window->Text5, "300");  // 6000 steps: more than the table's 5000 rows
    clickButton(window, "Command3");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(window->deltaOmega(), 0.5);
    ASSERT_EQ(rows(history), 6000);
    EXPECT_EQ(cell(history, 5999, 0), "300");
    const double re = cellValue(window->Grid3, 0, 0), im = cellValue(window->Grid3, 0, 1);
    for (int row : {0, 5999}) {
        const double tau = cellValue(history, row, 0);
        EXPECT_NEAR(cellValue(history, row, 1), (re * std::cos(tau * 10) * 0.5 + 0.5 * std::sin(tau * 10) * im) / pi,
                    0.5e-5 + 1e-9)
            << row;
    }
}

TEST(FourierWindow, ExportsTheHistoryAndTheSpectrum) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);

    // Before "Accel" there is nothing to export: no dialog, no message.
    road.prompts.clearCalls();
    window->exportTime();
    EXPECT_TRUE(road.prompts.calls.empty());

    clickButton(window, "Command1");
    clickButton(window, "Command3");
    road.prompts.clearCalls();

    // "result" is saved as result.txt: the header, then time and acceleration of every row.
    road.answer({road.file("result")});
    clickButton(window, "Command4");
    ASSERT_EQ(road.prompts.calls.size(), 2u);
    EXPECT_EQ(road.prompts.calls[0].kind, PromptCall::Kind::SaveFile);
    EXPECT_EQ(road.prompts.calls[0].text, "*.txt");
    EXPECT_EQ(road.prompts.calls[0].filter, "*.txt");
    EXPECT_EQ(road.shown(), (QStringList{"Information|Done"}));
    EXPECT_EQ(road.prompts.calls[1].icon, Icon::Information);
    EXPECT_EQ(road.state.recordPath, road.file("result.txt").toStdString());
    const QByteArray time = readFile(road.file("result.txt"));
    QList<QByteArray> lines = time.split('\n');
    ASSERT_EQ(lines.size(), 352);  // header, 350 rows, nothing after the last line end
    EXPECT_EQ(lines.last(), "");
    for (int i = 0; i < 351; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "time               accel       \r");
    for (int row : {0, 19, 349}) {
        const QByteArray expected = QByteArray::number(cellValue(window->Grid2, row, 0), 'f', 8) + "    " +
                                    QByteArray::number(cellValue(window->Grid2, row, 1), 'f', 8) + "\r";
        EXPECT_EQ(lines[row + 1], expected) << row;
    }
    EXPECT_TRUE(lines[1].startsWith("0.05000000    "));

    // Export.fft under a name that holds ".TXT": the header, then omega and Amp of the 1000 rows.
    road.prompts.clearCalls();
    road.answer({road.file("spectrum.TXT")});
    clickButton(window, "Command9");
    EXPECT_EQ(road.shown(), (QStringList{"Information|Done"}));
    lines = readFile(road.file("spectrum.TXT")).split('\n');
    ASSERT_EQ(lines.size(), 1002);
    EXPECT_EQ(lines[0], "      omega               Amp \r");
    EXPECT_EQ(lines[1], "0.05000000    " + QByteArray::number(cellValue(window->Grid1, 0, 2), 'f', 8) + "\r");
    EXPECT_EQ(lines[200], "10.00000000    " + QByteArray::number(cellValue(window->Grid1, 199, 2), 'f', 8) + "\r");
    EXPECT_TRUE(lines[1000].startsWith("50.00000000    "));

    // A cancelled dialog (empty, or "*.txt" unchanged) writes nothing and says nothing, for either export.
    road.state.recordPath = "kept";
    for (const char* button : {"Command9", "Command4"}) {
        for (const QString& cancel : {QString(), QStringLiteral("*.txt")}) {
            road.prompts.clearCalls();
            road.answer({cancel});
            clickButton(window, button);
            EXPECT_EQ(road.prompts.calls.size(), 1u) << button;
            EXPECT_EQ(road.shown(), QStringList{}) << button;
            EXPECT_TRUE(child<QPushButton>(window, button)->isEnabled()) << button;
        }
    }
    EXPECT_EQ(road.state.recordPath, "kept");
    EXPECT_EQ(QDir(road.folder.path()).entryList(QDir::Files).size(), 4);  // x, y, result, spectrum

    // A file that cannot be written: the reason under "Error", no "Done", the existing file as it was.
    const QByteArray before = readFile(road.file("result.txt"));
    QDir(road.folder.path()).mkdir("taken.txt");
    for (const QString& path : {road.file("missing/out.txt"), road.file("taken.txt")}) {
        road.prompts.clearCalls();
        road.answer({path});
        clickButton(window, "Command4");
        ASSERT_EQ(road.prompts.messages().size(), 1u) << path.toStdString();
        EXPECT_EQ(road.prompts.messages()[0].title, "Error");
        EXPECT_EQ(road.prompts.messages()[0].icon, Icon::Error);
        EXPECT_FALSE(road.prompts.messages()[0].text.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(road.file("taken.txt")).isDir());
    EXPECT_EQ(readFile(road.file("result.txt")), before);
}

TEST(FourierWindow, OkDisablesNextAndCloses) {
    FourierRoad road;
    road.loadRecords();
    ASSERT_TRUE(road.records()->xnext->isEnabled());
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    const QPointer<FourierWindow> alive(window);
    clickButton(window, "Command8");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(road.records()->xnext->isEnabled());
    EXPECT_TRUE(alive.isNull());

    // "Fourier" afterwards opens a new window.
    FourierWindow* again = road.openFourier();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
}

TEST(OmegaCalculatorWindow, TurnsAPeriodIntoOmegaLim) {
    FourierRoad road;
    road.loadRecords();
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    clickButton(window, "Command7");
    OmegaCalculatorWindow* calculator = window->calculator();
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_TRUE(calculator->isWindow());
    EXPECT_EQ(calculator->windowTitle(), "Omega Calculator");
    expectAnnouncedAsWindow(calculator, "Omega Calculator");
    EXPECT_EQ(calculator->size(), QSize(248, 111));  // 3720 x 1665 twips
    EXPECT_EQ(calculator->Label1->text(), "T (sec) =");
    EXPECT_EQ(calculator->Label2->text(), "Rad/Sec");
    EXPECT_EQ(calculator->Command1->text(), "Calculate");
    EXPECT_EQ(calculator->Command2->text(), "Transfer");
    EXPECT_FALSE(calculator->Command2->isEnabled());

    // A period of 0 does nothing.
    typeInto(calculator->Text1, "0");
    clickButton(calculator, "Command1");
    EXPECT_EQ(calculator->Text2->text(), "");
    EXPECT_FALSE(calculator->Command2->isEnabled());

    typeInto(calculator->Text1, "0.5");
    clickButton(calculator, "Command1");
    EXPECT_EQ(calculator->Text2->text(), "12.5664");
    EXPECT_TRUE(calculator->Command2->isEnabled());

    // "Transfer" puts the frequency rounded half to even into "Omega Lim=" and closes.
    typeInto(calculator->Text2, "12.5");
    const QPointer<OmegaCalculatorWindow> first(calculator);
    clickButton(calculator, "Command2");
    EXPECT_EQ(window->Text1->text(), "12");
    EXPECT_TRUE(first.isNull() || !first->isVisible());

    clickButton(window, "Command7");
    calculator = window->calculator();
    ASSERT_NE(calculator, nullptr);
    typeInto(calculator->Text1, "0.5");
    clickButton(calculator, "Command1");
    clickButton(calculator, "Command2");
    EXPECT_EQ(window->Text1->text(), "13");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
}

TEST(FourierWindow, TheAmplitudePlotNamesItsAxesReadsAtSmallAmplitudesAndGivesItsData) {
    // A weak record: amplitudes below 0.1, where tenths would label 0.0 alone.
    FourierRoad road;
    writeFile(road.file("weak.txt"), record(3500, 0.005, {{0.002, 10}, {0.001, 25}}));
    road.openAdd({"1", "1", road.file("weak.txt")});
    road.openAdd({road.file("y.txt")});
    clickButton(road.records(), "Command2");
    FourierWindow* window = road.openFourier();
    ASSERT_NE(window, nullptr);
    PlotView* plot = window->plot;
    EXPECT_EQ(plot->xAxisName(), QStringLiteral("ω (rad/s)"));
    EXPECT_EQ(plot->yAxisName(), QStringLiteral("Amplitude (g·s)")) << "a record of one value per line is in g";
    EXPECT_TRUE(copiedDiagramData(plot->picNemodar).isEmpty()) << "nothing drawn, nothing copied";

    clickButton(window, "Command1");
    ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    const std::vector<double>& amp = window->spectrum().amp;
    ASSERT_EQ(amp.size(), 1001u);
    EXPECT_LT(window->spectrum().maxAmp, 0.1);
    EXPECT_TRUE(readableYLabels(*plot));
    EXPECT_TRUE(plot->legend().empty()) << "one series";

    const DataTable data = parseDataText(copiedDiagramData(plot->picNemodar));
    EXPECT_EQ(data.header, (QStringList{QStringLiteral("ω (rad/s)"), QStringLiteral("Amplitude (g·s)")}));
    ASSERT_EQ(data.rows.size(), 1000u);
    for (std::size_t i : {std::size_t(1), std::size_t(200), std::size_t(1000)}) {
        EXPECT_EQ(data.rows[i - 1][0], shortestTextValue(0.05 * double(i))) << i;
        EXPECT_EQ(data.rows[i - 1][1], amp[i]) << i;  // amplitudes have 4 decimals
    }

    // The found peaks are marked, and the legend tells them from the spectrum.
    window->Check1->click();
    typeInto(window->Text8, "2");
    clickButton(window, "Command5");
    ASSERT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    ASSERT_EQ(plot->legend().size(), 2u);
    EXPECT_EQ(plot->legend()[0].name, "Amplitude");
    EXPECT_EQ(plot->legend()[1].name, "Found peaks");
    EXPECT_EQ(plot->legend()[1].colour, plot->drawnCurves().at(1).colour);
}

}  // namespace
}  // namespace quelvar::test
