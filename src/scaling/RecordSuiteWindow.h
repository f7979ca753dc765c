#pragma once
// "Record Suite": a suite of record pairs scaled to a target spectrum by the rule of a code
// (runSuite). The pairs table with "Add Pair…", "Add Files…" (paired by pairRecordFiles) and
// "Remove"; the target (2800, ASCE 7, Eurocode 8 or a file) and the rule with its defaults, each
// changeable; "Calculate" with the progress panel and its Cancel, the verdict; the diagram of the
// used pairs' scaled spectra, their mean with mean·exp(±σln), the target, its limit and the range;
// "Export" of the pair table and of the spectra (suiteTable, suiteSpectraTable) and "Write Scaled
// Records…" to a folder (writeScaledRecords).

#include "plot/ValueAxes.h"
#include "scaling/RecordSuite.h"
#include "scaling/SuiteSelectionWindow.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowBase.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace quelvar {

class PlotView;

class TextTableModel;
struct ProjectState;

class RecordSuiteWindow final : public WindowBase {
    Q_OBJECT
public:
    RecordSuiteWindow(ProjectState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~RecordSuiteWindow() override;

    // The pairs of the table, in its order, loaded.
    const std::vector<SuitePair>& pairs() const { return pairs_; }
    // The settings the boxes stand for; throws quelvar::Error naming the box that cannot be used.
    SuiteSettings suiteSettings() const;
    // The file of a file target as its box holds it ("" when none is chosen).
    QString targetFilePath() const;
    // Shows a saved suite: its pairs (loaded) in the table and its settings in the boxes, a file
    // target read from `targetFile`. Periods the boxes cannot give (a list of the project's own),
    // the refinement and a suite factor of the user's own are kept as saved until the target kind
    // or the grid changes. The last result goes. Throws quelvar::Error for a file target that
    // cannot be read (the boxes then hold the rest).
    void showSuite(std::vector<SuitePair> pairs, const SuiteSettings& settings, const QString& targetFile);
    // The latest calculation that succeeded, with the pairs it ran on; none before the first.
    const std::optional<SuiteResult>& result() const { return result_; }
    // The "Select from Folder" window last opened, while it is open.
    SuiteSelectionWindow* selectionWindow() const { return selection_; }
    // Loads the pairs chosen in "Select from Folder" and puts them in the table: in place of its
    // pairs or after them, as the user answers when the table holds any. Throws quelvar::Error,
    // the table as it was, when a pair cannot be loaded.
    void takePairs(std::vector<SuitePair> chosen);
    const std::vector<SuitePair>& resultPairs() const { return resultPairs_; }
    // The pair of the curve last clicked in the diagram, or none.
    std::optional<std::size_t> pickedPair() const { return picked_; }

    // Controls, named as their objects.
    QGroupBox* pairsFrame;        // "Pairs"
    QTableView* pairTable;
    QPushButton* addPair;         // "Add Pair…"
    QPushButton* addFiles;        // "Add Files…"
    QPushButton* removePair;      // "Remove"
    QPushButton* selectFolder;    // "Select from Folder…"
    QLabel* pairCount;            // "3 pairs, 3 used"
    QGroupBox* targetFrame;       // "Target spectrum"
    QComboBox* targetKind;        // in the order of TargetKind
    QStackedWidget* targetPages;  // one page per kind
    // Standard 2800, laid out as the Standard window's group.
    QGroupBox* Frame2;            // "Soil"
    QRadioButton* Option1;        // "I"
    QRadioButton* Option2;        // "II"
    QRadioButton* Option3;        // "III"
    QRadioButton* Option4;        // "IV"
    QGroupBox* Frame3;            // "Hazard"
    QRadioButton* Option5;        // "Low"
    QRadioButton* Option7;        // "Moderate"
    QRadioButton* Option6;        // "High"
    QRadioButton* Option8;        // "Very High"
    QLabel* tstartLabel;          // "T (start) :"
    QLineEdit* tstart;            // always the text of xstep; disabled
    QLabel* tstartUnit;
    QLabel* tendLabel;            // "T (end) :"
    QLineEdit* tend;
    QLabel* tendUnit;
    QLabel* xstepLabel;           // "Step :"
    QLineEdit* xstep;
    QLabel* Label8;               // "Scale (A) :"
    QLineEdit* Text1;             // A
    // ASCE 7-16 / 7-22.
    QLineEdit* sds;               // SDS (g)
    QLineEdit* sd1;               // SD1 (g)
    QLineEdit* tl;                // TL (s)
    QCheckBox* mcer;              // "MCER (1.5 × design)"
    // Eurocode 8.
    QComboBox* ec8Type;           // Type 1, Type 2
    QComboBox* ec8Ground;         // A to E
    QLineEdit* agR;               // agR (g)
    QLineEdit* importance;        // γI
    QLineEdit* ec8Damping;        // ξ (%)
    QLabel* ec8Corners;           // S, TB, TC, TD of the choice
    // A file of periods and Sa.
    QLineEdit* targetFile;
    QPushButton* browseTarget;    // "Browse…"
    QCheckBox* holdOutside;       // "Hold the end values outside the file"
    QLabel* targetFileInfo;
    // The rule.
    QGroupBox* ruleFrame;         // "Rule"
    QComboBox* rule;              // in the order of SuiteRule
    QLineEdit* structurePeriod;   // T of the structure (s)
    QComboBox* measure;           // the pair measures, then "Each component"
    QLineEdit* limitRatio;        // × target
    QLineEdit* periodLow;         // s
    QLineEdit* periodHigh;        // s
    QLineEdit* fitLow;
    QLineEdit* fitHigh;
    QCheckBox* neverBelowOne;     // "Suite factor never below 1"
    QLineEdit* damping;           // % of critical
    QLabel* periodsInfo;          // the periods the spectra are computed at
    QPushButton* calculate;       // "Calculate"
    QPushButton* exportTable;     // "Export Table…"
    QPushButton* exportSpectra;   // "Export Spectra…"
    QPushButton* writeRecords;    // "Write Scaled Records…"
    QComboBox* recordLayout;      // one value per line, time and value
    QLabel* verdict;              // the verdict line
    QLabel* verdictNotes;         // the peak check and the notes
    PlotView* plot;               // readout label "readout"
    ProgressPanel progressPanel;  // over the diagram while it calculates or writes, with "Cancel"
    QCheckBox* logAxes;           // "Logarithmic axes"
    QLabel* pickedLabel;          // the pair of the curve clicked

public slots:
    void addPairClicked();
    void addFilesClicked();
    void removeClicked();
    void selectFromFolderClicked();
    void browseTargetFile();
    void calculateClicked();
    void exportTableClicked();
    void exportSpectraClicked();
    void writeRecordsClicked();

private:
    void layOut();
    void layOutTargetPages();
    void layOutRule();
    void connectControls();
    // The rule's defaults for the T typed into the boxes; `rangeOnly` fills the range alone.
    void fillRuleDefaults(bool rangeOnly);
    void showEc8Corners();
    TargetSpectrum targetSpectrum() const;
    std::vector<double> suiteGrid() const;
    // One file chosen for a pair's component: what the user says about it (a one-value-per-line
    // file offered what `before` says); none on cancel.
    std::optional<SeriesChoice> chooseComponent(const QString& path, const QString& role, int taken,
                                                const SeriesChoice* before = nullptr);
    // Adds the pairs at the end of the table; the result then no longer stands for the table.
    void appendPairs(std::vector<SuitePair> added);
    void pairsChanged();
    void fillTable();
    void showResult();
    void drawSuite();
    void pickCurve(double x, double y);
    std::optional<std::size_t> periodIndexAt(double x) const;

    ProjectState& state_;
    QPointer<SuiteSelectionWindow> selection_;
    std::vector<SuitePair> pairs_;
    TextTableModel* model_ = nullptr;
    std::optional<SuiteResult> result_;
    std::vector<SuitePair> resultPairs_;  // the pairs result_ ran on
    bool resultCurrent_ = false;          // the table is still the one result_ ran on
    AxisScale xScale_, yScale_;
    std::optional<std::size_t> picked_;
    // What a saved suite holds beyond the boxes (see showSuite).
    std::optional<std::vector<double>> savedPeriods_;
    ShortPeriods refine_ = ShortPeriods::Linear;
    std::optional<double> ownSuiteFactor_;
    // For each curve drawn, the result's curve it shows; none for the mean, target and limit lines.
    std::vector<std::optional<std::size_t>> drawnCurves_;
};

}  // namespace quelvar
