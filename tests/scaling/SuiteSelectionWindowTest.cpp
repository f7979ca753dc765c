#include "scaling/SuiteSelectionWindow.h"

#include "scaling/RecordSuiteWindow.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/LineDiagram.h"
#include "ui/TextTableModel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace quelvar::test {
namespace {

using ::testing::HasSubstr;

// A made-up component: a sine of period `period` (s) under a rising then decaying envelope, n
// samples at dt 0.01 s, peak near `amplitude` g.
std::vector<double> motion(int n, double period, double amplitude, double phase) {
    std::vector<double> a;
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.01;
        const double envelope = t < 1 ? t * t : std::exp(-0.8 * (t - 1));
        a.push_back(amplitude * envelope * std::sin(2 * std::numbers::pi * t / period + phase));
    }
    return a;
}

// A PEER NGA file of the samples (g, dt 0.01 s).
QByteArray at2(const std::vector<double>& a, const QString& event, const QString& station, const QString& component) {
    QByteArray text = "PEER NGA STRONG MOTION DATABASE RECORD\r\n";
    text += (event + ", 01/01/2000, " + station + ", " + component + "\r\n").toLatin1();
    text += "ACCELERATION TIME SERIES IN UNITS OF G\r\n";
    text += QStringLiteral("NPTS=%1, DT=   0.0100 SEC\r\n").arg(a.size(), 8).toLatin1();
    for (std::size_t i = 0; i < a.size(); ++i)
        text += QByteArray::number(a[i], 'E', 7) + (i % 5 == 4 || i + 1 == a.size() ? "\r\n" : "  ");
    return text;
}

enum { Take, Rank, Name, Factor, Misfit, Event, Station, Dt, Pga, D595, Arias, Reason };

// The suite window from the menu, a folder of downloads and the cache in the test folder.
struct SelectWindows : Program {
    RecordSuiteWindow* suite = nullptr;
    QString downloads;

    SelectWindows() {
        qputenv("XDG_CACHE_HOME", file(QStringLiteral("cache")).toLocal8Bit());
        main->findChild<QAction*>(QStringLiteral("menu_recordsuite"))->trigger();
        suite = main->recordSuiteWindow();
        downloads = file(QStringLiteral("downloads"));
        QDir().mkpath(downloads + "/sub");
    }
    ~SelectWindows() { qunsetenv("XDG_CACHE_HOME"); }

    void writePair(const QString& stem, const QString& event, double period, double amplitude) {
        const QString station = QStringLiteral("Station ") + QFileInfo(stem).fileName();
        writeFile(downloads + "/" + stem + "_H1.AT2", at2(motion(900, period, amplitude, 0), event, station, "H1"));
        writeFile(downloads + "/" + stem + "_H2.AT2",
                  at2(motion(900, period * 1.3, amplitude * 0.8, 0.7), event, station, "H2"));
    }

    // Six pairs of three events (one in a subfolder), a file without partner, one no record.
    void fill() {
        writePair("best", "Quake One", 0.6, 0.3);
        writePair("one1", "Quake One", 0.25, 0.2);
        writePair("one2", "Quake One", 1.6, 0.25);
        writePair("two1", "Quake Two", 0.4, 0.15);
        writePair("sub/two2", "Quake Two", 1.1, 0.3);
        writePair("three1", "Quake Three", 2.5, 0.2);
        writeFile(downloads + "/lone_H1.AT2", at2(motion(900, 0.5, 0.2, 0), "Quake Four", "Lone", "H1"));
        writeFile(downloads + "/notes.txt", "downloaded on Monday\r\n");
    }

    // "Select from Folder…" opened, the folder chosen; returns the window.
    SuiteSelectionWindow* select() {
        clickButton(suite, "selectFolder");
        SuiteSelectionWindow* w = suite->selectionWindow();
        if (!w) return nullptr;
        prompts.texts.push_back(downloads);
        clickButton(w, "chooseFolder");
        return w;
    }

    static QString cell(const SuiteSelectionWindow* w, int row, int column, int role = Qt::DisplayRole) {
        const QAbstractItemModel* model = w->candidateTable->model();
        return model->data(model->index(row, column), role).toString();
    }
};

TEST(SuiteSelectionWindow, RanksTheTargetShapedPairFirstListsWhatItCannotReadAndTakesTheMarked) {
    SelectWindows p;
    p.fill();
    SuiteSelectionWindow* first = p.select();
    ASSERT_TRUE(first);
    // The filters' defaults.
    EXPECT_EQ(first->perEvent->text(), "3");
    EXPECT_EQ(first->factorMin->text(), "0.25");
    EXPECT_EQ(first->factorMax->text(), "4");
    EXPECT_EQ(first->count->text(), "11");
    EXPECT_TRUE(first->maxTimeStep->text().isEmpty());
    ASSERT_TRUE(first->selection()) << p.prompts.lastMessage().toStdString();
    const SuiteSelection& s0 = *first->selection();
    ASSERT_EQ(s0.candidates.size(), 6u);
    EXPECT_EQ(s0.filesRead, 14u);
    // The lone file and the text that is no record are listed with the reason.
    const QString problems = first->problemList->toPlainText();
    EXPECT_THAT(problems.toStdString(), HasSubstr("lone_H1.AT2"));
    EXPECT_THAT(problems.toStdString(), HasSubstr("notes.txt"));
    EXPECT_EQ(problems.count(QLatin1Char('\n')), 1);

    // A file target of twice the "best" pair's spectrum (the spectra as the selection gave them, at
    // its periods): that pair ranks first with the factor 2 and no misfit.
    const SelectionCandidate* best = nullptr;
    for (const SelectionCandidate& c : s0.candidates)
        if (c.name == "best") best = &c;
    ASSERT_TRUE(best);
    ASSERT_EQ(best->spectra.size(), 1u);
    QByteArray target;
    for (std::size_t k = 0; k < s0.periods.size(); ++k)
        target += QByteArray::fromStdString(roundTripText(s0.periods[k]) + " " +
                                            roundTripText(2 * best->spectra[0][k]) + "\r\n");
    writeFile(p.file("target.txt"), target);
    p.suite->targetKind->setCurrentIndex(3);
    emit p.suite->targetKind->activated(3);
    p.prompts.texts.push_back(p.file("target.txt"));
    clickButton(p.suite, "browseTarget");

    SuiteSelectionWindow* w = p.select();
    ASSERT_TRUE(w);
    EXPECT_NE(w, first);  // the window opened before has gone
    ASSERT_TRUE(w->selection()) << p.prompts.lastMessage().toStdString();
    const SuiteSelection& s = *w->selection();
    EXPECT_EQ(s.spectraFromCache, 6u);  // the second run on the folder computes none
    ASSERT_EQ(s.candidates.size(), 6u);
    EXPECT_EQ(s.candidates[0].name, "best");
    EXPECT_NEAR(s.candidates[0].factor, 2, 1e-9);
    EXPECT_LT(s.candidates[0].misfit, 1e-9);
    EXPECT_EQ(SelectWindows::cell(w, 0, Name), "best");
    EXPECT_EQ(SelectWindows::cell(w, 0, Factor), "2");
    EXPECT_EQ(SelectWindows::cell(w, 0, Event), "Quake One, 01/01/2000");
    // Ranked by misfit; the marked ones checked: at most 3 of one event, all that pass otherwise.
    std::size_t marked = 0;
    for (std::size_t i = 0; i < s.candidates.size(); ++i) {
        if (i) EXPECT_LE(s.candidates[i - 1].misfit, s.candidates[i].misfit);
        EXPECT_EQ(SelectWindows::cell(w, int(i), Take, Qt::CheckStateRole).toInt(),
                  s.candidates[i].marked ? Qt::Checked : Qt::Unchecked);
        marked += s.candidates[i].marked;
    }
    ASSERT_GE(marked, 3u);
    // The diagram: the marked pairs' spectra times their factors and the target.
    ASSERT_EQ(w->diagram->curves().size(), marked + 1);
    EXPECT_EQ(w->diagram->curves().back().name, "target");
    EXPECT_NEAR(w->diagram->curves().front().y[10], s.target[10], 1e-9 * s.target[10]);

    // A mark taken off: the summary, the diagram and what is taken follow it.
    const int lastMarked = [&] {
        int last = 0;
        for (int i = 0; i < int(s.candidates.size()); ++i)
            if (s.candidates[std::size_t(i)].marked) last = i;
        return last;
    }();
    const std::string droppedName = s.candidates[std::size_t(lastMarked)].name;
    QAbstractItemModel* model = w->candidateTable->model();
    model->setData(model->index(lastMarked, Take), Qt::Unchecked, Qt::CheckStateRole);
    --marked;
    EXPECT_EQ(w->diagram->curves().size(), marked + 1);
    EXPECT_THAT(w->summary->text().toStdString(), HasSubstr(std::to_string(marked) + " marked"));

    // Taken into an empty table without a question, in rank order, loaded.
    clickButton(w, "take");
    ASSERT_EQ(p.suite->pairs().size(), marked) << p.prompts.lastMessage().toStdString();
    EXPECT_EQ(p.suite->pairs()[0].name, "best");
    EXPECT_TRUE(p.suite->pairs()[0].records);
    for (const SuitePair& pair : p.suite->pairs()) EXPECT_NE(pair.name, droppedName);
    EXPECT_TRUE(p.prompts.messages().empty());

    // Again: asked; No adds them after (their names made unique), Yes replaces the table.
    p.prompts.answers = {Answer::No};
    clickButton(w, "take");
    ASSERT_EQ(p.suite->pairs().size(), 2 * marked);
    EXPECT_EQ(p.suite->pairs()[marked].name, "best (2)");
    EXPECT_THAT(p.prompts.lastMessage().toStdString(), HasSubstr("Replace them"));
    p.prompts.answers = {Answer::Yes};
    clickButton(w, "take");
    ASSERT_EQ(p.suite->pairs().size(), marked);
    EXPECT_EQ(p.suite->pairs()[0].name, "best");

    // The taken suite calculates at once.
    clickButton(p.suite, "calculate");
    EXPECT_TRUE(p.suite->result()) << p.prompts.lastMessage().toStdString();
}

TEST(SuiteSelectionWindow, CancelKeepsTheSuiteAndWhatWasShown) {
    SelectWindows p;
    p.fill();
    SuiteSelectionWindow* w = p.select();
    ASSERT_TRUE(w && w->selection());
    clickButton(w, "take");
    const std::size_t taken = p.suite->pairs().size();
    ASSERT_GT(taken, 0u);
    const QString shown = SelectWindows::cell(w, 0, Name);

    // Another folder, cancelled as it runs: the selection shown and the suite stay as they were.
    p.downloads = p.file(QStringLiteral("other"));
    QDir().mkpath(p.downloads);
    p.writePair("x1", "Quake Nine", 0.7, 0.2);
    struct OnShow final : QObject {
        std::function<void()> act;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && act) QTimer::singleShot(0, std::exchange(act, {}));
            return false;
        }
    } onShow;
    bool panelShown = false;
    onShow.act = [&] {
        panelShown = w->progressPanel.frame->isVisible();
        QTest::mouseClick(w->progressPanel.cancel, Qt::LeftButton);
    };
    w->progressPanel.frame->installEventFilter(&onShow);
    p.prompts.texts.push_back(p.downloads);
    clickButton(w, "chooseFolder");
    w->progressPanel.frame->removeEventFilter(&onShow);
    EXPECT_TRUE(panelShown);
    EXPECT_FALSE(w->progressPanel.frame->isVisible());
    ASSERT_TRUE(w->selection());
    EXPECT_EQ(w->selection()->candidates.size(), 6u);
    EXPECT_EQ(SelectWindows::cell(w, 0, Name), shown);
    EXPECT_EQ(w->folderBox->text(), p.file(QStringLiteral("downloads")));
    EXPECT_EQ(p.suite->pairs().size(), taken);
    EXPECT_TRUE(p.prompts.messages().empty());

    // A filter that cannot be used is named, and nothing is asked or run.
    w->factorMin->setText(QStringLiteral("5"));
    clickButton(w, "rankAgain");
    EXPECT_THAT(p.prompts.lastMessage().toStdString(), HasSubstr("factor bounds"));
    EXPECT_EQ(w->selection()->candidates.size(), 6u);
}

// The suite window closed while its selection window reads: the selection window, a window of its
// own, is not deleted under its run, and goes when the run has ended.
TEST(SuiteSelectionWindow, ClosingTheSuiteWhileItSelects) {
    SelectWindows p;
    p.fill();
    clickButton(p.suite, "selectFolder");
    QPointer<SuiteSelectionWindow> w = p.suite->selectionWindow();
    ASSERT_TRUE(w);
    struct OnShow final : QObject {
        std::function<void()> act;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && act) QTimer::singleShot(0, std::exchange(act, {}));
            return false;
        }
    } onShow;
    QPointer<RecordSuiteWindow> suite = p.suite;
    onShow.act = [&] { suite->close(); };
    w->progressPanel.frame->installEventFilter(&onShow);
    p.prompts.texts.push_back(p.downloads);
    clickButton(w, "chooseFolder");
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(suite);
    EXPECT_FALSE(w);  // closed with the suite window once its run had ended
    if (w) delete w.data();
}

}  // namespace
}  // namespace quelvar::test
