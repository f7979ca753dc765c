#pragma once
// "Spec-Comparing": the last step of the record scaling workflow. The combined spectra of the
// earthquakes are averaged and compared with Sa Scale times the design spectrum over a period
// range; the smallest factor of at least 1 that lifts the average to the target is applied to the
// records, whose spectra are computed again. The average and the target are drawn, and the scaled
// records with all spectra are exported as one text table.

#include "base/ProjectState.h"
#include "spectra/DampingSource.h"
#include "ui/PeakTargetBoxes.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowBase.h"
#include "spectra/SpectrumScaling.h"
#include "ui/Report.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quelvar {

class ChildHost;
class PlotView;
class Prompts;

// The settings of the "Spec-Comparing" window as its boxes show them.
struct ComparisonBoxes {
    CombinationRule rule = CombinationRule::Srss;  // "نشريه 360" checked: the stronger component
    QString saScale = QStringLiteral("1.17");      // "Sa Scale :"
    QString tStart = QStringLiteral("0.01"), tEnd = QStringLiteral("4");
};

class SpecComparingWindow final : public WindowBase {
    Q_OBJECT
public:
    // `responseWindow` is the hidden response spectrum window that opened this one, and `damping`
    // what it offers: its damping box gives the damping of the spectra, and it closes after this window.
    SpecComparingWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget& responseWindow,
                        const DampingSource& damping, QWidget* parent = nullptr);
    ~SpecComparingWindow() override;

    // What the latest calculation found, as the report gives it (s for the periods).
    struct ScalingOutcome {
        double scaleFactor = 0, largestRatio = 0, governingPeriod = 0, searchStart = 0, searchEnd = 0;
        std::string lowestRatio;
    };
    // Makes "Report…"'s report of a calculation from what it found, the state and its spectra, with
    // the project the windows hold (files and boxes); the program sets it, as the project belongs to
    // the windows together. Throws quelvar::Error when the project cannot be gathered.
    using ReportSource = std::function<Report(const ScalingOutcome&, const ProjectState&, const ComparisonSpectra&)>;
    void setReportSource(ReportSource source) { reportSource_ = std::move(source); }
    // The report of the latest calculation, as `quelvar scale --report` writes it for the same
    // project. Throws quelvar::Error when the latest calculation failed (or none ran) and without
    // a project source.
    Report report() const;

    // Scales the records to the target: the records are rescaled from their base series by 1, their
    // spectra computed, combined, averaged and compared with the target, and the factor found is
    // applied in a second pass. Returns whether a factor was applied. A search that cannot lift the
    // average (a silent record) is reported under "Error" and leaves the records, their spectra, the
    // arrays and "Scale Factor :" as they were. Refused (false) while a calculation runs.
    bool calculate();

    // "Calculate" of the scaling the workflow did already with `inputs` (ProjectState holds the
    // scaled records and their spectra): the window shows `result` as its calculation shows it.
    void adoptScaling(const ScalingInputs& inputs, const ScalingResult& result);

    // The combination rule "نشريه 360" asks for.
    CombinationRule selectedRule() const;
    // The settings as they stand.
    ComparisonBoxes comparisonBoxes() const;
    // Sets the settings as a user would: "نشريه 360" clicked when the rule differs (which puts back
    // Sa Scale and the range), then Sa Scale, T (start) and T (end), which is kept at or below specTEnd.
    void applyComparisonBoxes(const ComparisonBoxes& boxes);
    // The factor the latest successful calculation applied; none before.
    std::optional<double> scaleFactor() const { return appliedFactor_; }
    // Results of the latest calculation (empty arrays before the first).
    const ComparisonSpectra& spectra() const { return spectra_; }
    // The search of the latest calculation: its largest ratio, and the range the diagram marks.
    const ScaleFactor& search() const { return search_; }
    // The lowest ratio of the scaled average to the target over that range.
    const LowestRatio& lowest() const { return lowest_; }
    // Whether the window was activated (export runs only then).
    bool activated() const { return activated_; }
    // A horizontal line on the plot surface at the value under the mouse.
    struct LevelLine {
        double level = 0;
        bool visible = false;
    };

    // Controls, named as their objects.
    QGroupBox* Frame1;            // "Setting"
    QLabel* Label9;               // "Sa Scale :"
    QLineEdit* xbeta;             // Sa Scale, factor on the design spectrum
    QCheckBox* Check2;            // "نشريه 360": Publication 360, the stronger component instead of SRSS
    QLabel* Label66;              // "T (start) :"
    QLineEdit* tstart;            // first period of the range, s
    QLabel* Label1;               // "sec"
    QLabel* Label2;               // "T (end) :"
    QLineEdit* tend;              // last period of the range, s; kept at or below specTEnd
    QLabel* Label4;               // "sec"
    QGroupBox* Frame4;            // "Result"
    QLabel* Label7;               // "Scale Factor :"
    QLineEdit* xzarib;            // the applied factor
    QCheckBox* Check1;            // "Mouse Co.": shows LineBlue and LineRed
    QPushButton* Command1;        // "Calculate"
    PlotView* plot;               // the average (red) and the target (blue, dashed); no readout label of its own
    ProgressPanel progressPanel;  // on the plot while the spectra are computed: Label3 "Please Wait...", pbar
    QLabel* LabelBlue;            // readout of the average
    QLabel* LabelRed;             // readout of the target
    QLabel* Label12;              // readout of the period
    QLabel* lblLowestRatio;       // under the diagram: the lowest scaled average / target in the range, and where
    LevelLine LineBlue;           // at the average under the mouse
    LevelLine LineRed;            // at the target under the mouse
    QPushButton* Command2;        // "Back"
    QPushButton* Command3;        // "Export"
    QPushButton* cmdReport;       // "Report…": the PDF report of the scaling, then its print preview
    // Peak targets copied in by the response spectrum window; hidden.
    PeakTargetBoxes peakTargets;

public slots:
    void calculateClicked();    // Command1
    void publicationClicked();  // Check2
    void exportTable();         // Command3
    void writeReport();         // cmdReport
    void back();                // Command2

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void activate();
    // The inputs of a calculation, or a message naming the box that cannot be used.
    std::optional<ScalingInputs> usableInputs();
    // The spectra of `state` with the window's progress; a failure is reported under "Err".
    bool computeSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile);
    // The factor of `result` applied with `inputs`: the results, the factor and the diagram shown.
    void showScaling(const ScalingInputs& inputs, const ScalingResult& result);
    void limitRangeEnd();
    void followPointer(double x);
    void showLevelLines();
    void draw();
    // The names of the drawn series in the legend and in the data.
    std::string averageName() const;
    std::string targetName() const;

    ProjectState& state_;
    ChildHost& host_;
    QPointer<QWidget> responseWindow_;
    const DampingSource& damping_;  // the response window's; read only while responseWindow_ lives
    ComparisonSpectra spectra_;
    ScaleFactor search_;
    LowestRatio lowest_;
    std::optional<double> pointerX_;  // where the readout last followed the pointer (diagram units)
    // What the drawn spectra were calculated with: the rule and Sa Scale, for the legend and the data.
    CombinationRule drawnRule_ = CombinationRule::Srss;
    double drawnSaScale_ = 0;
    std::optional<double> appliedFactor_;
    bool activated_ = false;
    bool limiting_ = false;        // the range end limit is putting specTEnd back
    bool closeConfirmed_ = false;  // the close was answered Yes (or needs no answer)
    ReportSource reportSource_;
    bool reportable_ = false;  // the latest calculation succeeded: its results are the report's
};

}  // namespace quelvar
