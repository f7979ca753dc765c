#include "scaling/SuiteSelectionWindow.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/Twips.h"
#include "base/WorkerPool.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"
#include "ui/LineDiagram.h"
#include "ui/TextTableModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quelvar {

namespace {

// Places given in pixels of the design (15 twips each).
TwipsRect px(int left, int top, int width, int height) {
    return {left * twipsPerPixel, top * twipsPerPixel, width * twipsPerPixel, height * twipsPerPixel};
}

enum Column { Marked, Rank, Name, Factor, Misfit, Event, Station, Dt, Pga, D595, Arias, Reason, ColumnCount };

QString number(double v, int digits = 4) { return qtext(significantText(v, digits)); }

// The value of a box that may be left empty (no bound).
std::optional<double> optionalValue(const QLineEdit* box, const QString& caption) {
    if (box->text().trimmed().isEmpty()) return std::nullopt;
    return strictBoxValue(box, caption);
}

// The value of a box that must hold a whole number of 0 or more.
std::size_t countValue(const QLineEdit* box, const QString& caption) {
    const double v = strictBoxValue(box, caption);
    if (v < 0 || v != std::floor(v) || v > 1e9)
        throw Error("\"" + caption.toStdString() + "\" must be a whole number of 0 or more, not \"" +
                    box->text().toStdString() + "\".");
    return std::size_t(v);
}

const QColor markedColour(120, 120, 120);
const QColor targetColour(0, 70, 200);

}  // namespace

SuiteSelectionWindow::SuiteSelectionWindow(ProjectState& state, Prompts& prompts, SuiteSettings settings,
                                           std::function<void(std::vector<SuitePair>)> taker, QWidget* parent)
    : WindowBase({.name = "SuiteSelectionWindow",
                  .title = QStringLiteral("Select from Folder"),
                  .width = 15600,
                  .height = 9300,
                  .separate = true},
                 prompts, parent, Qt::Window),
      state_(state),
      settings_(std::move(settings)),
      take_(std::move(taker)) {
    const Form form(this);
    const SelectionFilters defaults;
    form.label("folderLabel", QStringLiteral("Folder :"), px(8, 10, 50, 20));
    folderBox = form.box("folderBox", QString(), px(60, 8, 470, 22));
    folderBox->setReadOnly(true);
    chooseFolder = form.button("chooseFolder", QStringLiteral("Choose Folder…"), px(538, 6, 120, 26));

    // The filters, two rows of caption, box and unit.
    int left = 8;
    const auto filterBox = [&](const char* name, const QString& caption, const QString& text, int top, int width) {
        form.label((std::string(name) + "Label").c_str(), caption, px(left, top + 2, width, 20));
        QLineEdit* box = form.box(name, text, px(left + width, top, 56, 22));
        left += width + 64;
        return box;
    };
    maxTimeStep = filterBox("maxTimeStep", QStringLiteral("dt at most (s) :"), QString(), 40, 96);
    durationMin = filterBox("durationMin", QStringLiteral("D5-95 from (s) :"), QString(), 40, 100);
    durationMax = filterBox("durationMax", QStringLiteral("to :"), QString(), 40, 26);
    pgaMin = filterBox("pgaMin", QStringLiteral("PGA from (g) :"), QString(), 40, 92);
    pgaMax = filterBox("pgaMax", QStringLiteral("to :"), QString(), 40, 26);
    left = 8;
    perEvent = filterBox("perEvent", QStringLiteral("Pairs per event :"), QString::number(defaults.perEvent), 68, 96);
    factorMin =
        filterBox("factorMin", QStringLiteral("Factor from :"), qtext(shortestText(defaults.factorMin)), 68, 100);
    factorMax = filterBox("factorMax", QStringLiteral("to :"), qtext(shortestText(defaults.factorMax)), 68, 26);
    count = filterBox("count", QStringLiteral("Pairs marked :"), QString::number(defaults.count), 68, 92);
    rankAgain = form.button("rankAgain", QStringLiteral("Rank Again"), px(left, 66, 100, 26));
    rankAgain->setEnabled(false);

    model_ =
        new TextTableModel({QStringLiteral("Take"), QStringLiteral("Rank"), QStringLiteral("Pair"),
                            QStringLiteral("Factor"), QStringLiteral("Misfit"), QStringLiteral("Event"),
                            QStringLiteral("Station"), QStringLiteral("dt (s)"), QStringLiteral("PGA (g)"),
                            QStringLiteral("D5-95 (s)"), QStringLiteral("Ia (m/s)"), QStringLiteral("Filtered out by")},
                           this);
    model_->setCheckColumn(
        Marked,
        [this](int row) {
            return selection_ && row >= 0 && row < int(selection_->candidates.size()) &&
                   selection_->candidates[std::size_t(row)].marked;
        },
        [this](int row, bool on) {
            if (running() || !selection_ || row < 0 || row >= int(selection_->candidates.size())) return;
            selection_->candidates[std::size_t(row)].marked = on;
            markedChanged();
        });
    candidateTable = makeGridView(this, "candidateTable", px(8, 100, 520, 330), model_,
                                  {480, 480, 1500, 720, 720, 1200, 1200, 690, 780, 780, 780, 2400},
                                  {.rowHeaders = false, .headerPixels = 10, .cellPixels = 11});
    summary = form.label("summary", QStringLiteral("Choose the folder of the records."), px(8, 436, 520, 20));
    problemList = form.add(new QPlainTextEdit(this), "problemList", px(8, 460, 520, 110));
    problemList->setReadOnly(true);
    problemList->setPlaceholderText(QStringLiteral("Files not read or not paired are listed here."));

    diagram = form.add(new LineDiagram(this), "diagram", px(536, 100, 496, 440));
    diagram->setAxes(DiagramAxis(QStringLiteral("T (s)"), true), DiagramAxis(QStringLiteral("PSA (g)"), true));
    ProgressPanelLayout panel;
    panel.frame = {(496 * twipsPerPixel - 4500) / 2, (440 * twipsPerPixel - 1560) / 2, 4500, 1560};
    panel.label = {180, 150, 4140, 285};
    panel.bar = {180, 540, 4140, 375};
    panel.cancel = TwipsRect{(4500 - 1500) / 2, 1035, 1500, 375};
    progressPanel = makeProgressPanel(diagram, "progressPanel", "waitLabel", panel);

    take = form.button("take", QStringLiteral("Take"), px(912, 546, 120, 26));
    take->setEnabled(false);
    fitCaptions(this);

    connect(chooseFolder, &QPushButton::clicked, this, &SuiteSelectionWindow::chooseFolderClicked);
    connect(rankAgain, &QPushButton::clicked, this, &SuiteSelectionWindow::rankAgainClicked);
    connect(take, &QPushButton::clicked, this, &SuiteSelectionWindow::takeClicked);
}

SuiteSelectionWindow::~SuiteSelectionWindow() = default;

SelectionFilters SuiteSelectionWindow::filters() const {
    SelectionFilters f;
    f.maxTimeStep = optionalValue(maxTimeStep, QStringLiteral("dt at most (s)"));
    f.durationMin = optionalValue(durationMin, QStringLiteral("D5-95 from (s)"));
    f.durationMax = optionalValue(durationMax, QStringLiteral("D5-95 to (s)"));
    f.pgaMin = optionalValue(pgaMin, QStringLiteral("PGA from (g)"));
    f.pgaMax = optionalValue(pgaMax, QStringLiteral("PGA to (g)"));
    f.perEvent = countValue(perEvent, QStringLiteral("Pairs per event"));
    f.factorMin = strictBoxValue(factorMin, QStringLiteral("Factor from"));
    f.factorMax = strictBoxValue(factorMax, QStringLiteral("Factor to"));
    f.count = countValue(count, QStringLiteral("Pairs marked"));
    checkSelectionFilters(f);
    return f;
}

void SuiteSelectionWindow::chooseFolderClicked() {
    if (running()) return;
    SelectionFilters chosen;
    try {
        chosen = filters();
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    const QString folder = prompts_.chooseFolder(QStringLiteral("Folder of the records"));
    if (folder.isEmpty()) return;
    compute(progressPanel, {chooseFolder, rankAgain, take, candidateTable},
            [this, folder, chosen](ComputationRun& run) {
                SuiteSelection made =
                    selectFromFolder(folder.toStdString(), settings_, chosen, run.progress(), WorkerPool::shared());
                if (!run.end()) return;
                // Only a run that finished replaces what the window shows.
                selection_ = std::move(made);
                folderBox->setText(folder);
                showSelection();
            });
}

void SuiteSelectionWindow::rankAgainClicked() {
    operate([this] {
        if (!selection_) return;
        rankCandidates(*selection_, settings_, filters());
        showSelection();
    });
}

void SuiteSelectionWindow::takeClicked() {
    operate([this] {
        if (!selection_) return;
        std::vector<SuitePair> pairs = markedPairs(*selection_);
        if (pairs.empty()) throw Error("Check the pairs to take in the table first.");
        take_(std::move(pairs));
    });
}

void SuiteSelectionWindow::showSelection() {
    const SuiteSelection& s = *selection_;
    std::vector<QStringList> rows;
    for (std::size_t k = 0; k < s.candidates.size(); ++k) {
        const SelectionCandidate& c = s.candidates[k];
        QStringList cells(ColumnCount);
        cells[Rank] = QString::number(k + 1);
        cells[Name] = qtext(c.name);
        cells[Factor] = number(c.factor);
        cells[Misfit] = number(c.misfit, 3);
        cells[Event] = qtext(c.event);
        cells[Station] = qtext(c.station);
        cells[Dt] = qtext(shortestText(c.dt));
        cells[Pga] = number(c.pga());
        cells[D595] = number(c.d595());
        cells[Arias] = number(std::max(c.ariasX, c.ariasY));
        cells[Reason] = qtext(c.rejectedBy);
        rows.push_back(std::move(cells));
    }
    model_->setRows(std::move(rows));
    for (int row = 0; row < int(s.candidates.size()); ++row)
        if (!s.candidates[std::size_t(row)].passes) model_->setCellColour(row, Reason, QColor(190, 0, 0));
    QStringList problems;
    for (const SelectionProblem& p : s.problems) problems << qtext(p.message);
    problemList->setPlainText(problems.join(QLatin1Char('\n')));
    rankAgain->setEnabled(true);
    markedChanged();
}

void SuiteSelectionWindow::markedChanged() {
    const SuiteSelection& s = *selection_;
    const std::size_t marked = std::size_t(
        std::count_if(s.candidates.begin(), s.candidates.end(), [](const SelectionCandidate& c) { return c.marked; }));
    summary->setText(QStringLiteral("%1 pairs, %2 marked; %3 files read, %4 not taken")
                         .arg(s.candidates.size())
                         .arg(marked)
                         .arg(s.filesRead)
                         .arg(s.problems.size()));
    take->setEnabled(marked > 0);
    drawMarked();
}

// The marked pairs' spectra, each at its best factor, against the target; the range marked.
void SuiteSelectionWindow::drawMarked() {
    const SuiteSelection& s = *selection_;
    std::vector<DiagramCurve> curves;
    bool named = false;
    for (const SelectionCandidate& c : s.candidates) {
        if (!c.marked) continue;
        for (const std::vector<double>& sa : c.spectra) {
            DiagramCurve curve{
                named ? QString() : QStringLiteral("marked pairs × factor"), markedColour, s.periods, {}};
            for (double v : sa) curve.y.push_back(v * c.factor);
            curves.push_back(std::move(curve));
            named = true;
        }
    }
    DiagramCurve target{QStringLiteral("target"), targetColour, {}, {}, 2};
    for (std::size_t k = 0; k < s.periods.size() && k < s.target.size(); ++k)
        if (s.target[k] > 0) {
            target.x.push_back(s.periods[k]);
            target.y.push_back(s.target[k]);
        }
    curves.push_back(std::move(target));
    std::vector<DiagramMark> marks;
    if (s.lastInRange < s.periods.size() && s.firstInRange <= s.lastInRange) {
        marks.push_back({s.periods[s.firstInRange], QStringLiteral("range"), QColor(200, 0, 0)});
        marks.push_back({s.periods[s.lastInRange], QString(), QColor(200, 0, 0)});
    }
    diagram->setCurves(std::move(curves), std::move(marks));
}

}  // namespace quelvar
