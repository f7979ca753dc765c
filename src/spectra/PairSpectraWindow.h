#pragma once
// "Pair Spectra": the response spectra of a pair of horizontal components as the strong-motion
// databases publish them (computePairSpectra): the two record files (or two components of one
// file), damping, periods, quantity, refinement of short periods and the measures; the diagram of
// the chosen measures with its readout, the polar diagram of D(theta) at one period with RotD50 and
// RotD100 marked, and "Export" of the table `quelvar spectrum` prints (pairSpectraTable).

#include "plot/PolarDiagram.h"
#include "plot/ValueAxes.h"
#include "records/RecordSeries.h"
#include "spectra/PairSpectra.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowBase.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quelvar {

class PlotView;
struct ProjectState;

class PairSpectraWindow final : public WindowBase {
    Q_OBJECT
public:
    PairSpectraWindow(ProjectState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~PairSpectraWindow() override;

    // The spectra of the latest calculation that succeeded (no periods before the first), with the
    // quantity they hold; what the diagram shows and "Export" writes.
    const PairSpectra& spectra() const { return spectra_; }
    PairQuantity spectraQuantity() const { return spectraQuantity_; }
    // The period the polar diagram shows, none when it shows nothing.
    std::optional<double> polarPeriodShown() const;
    // Shows the polar diagram at `period` (s), as "Show" does for the period typed.
    void showPolarAt(double period);
    // The period of the calculated set nearest to the pointer at user coordinate x of the diagram.
    std::optional<std::size_t> periodIndexAt(double x) const;

    // Controls, named as their objects.
    QGroupBox* recordsFrame;    // "Records"
    QLabel* fileXLabel;         // "X component:"
    QLineEdit* fileX;
    QPushButton* browseX;       // "Browse…"
    QLabel* fileXInfo;          // what was read of it
    QLabel* fileYLabel;         // "Y component:"
    QLineEdit* fileY;
    QPushButton* browseY;
    QLabel* fileYInfo;
    QGroupBox* inputFrame;      // "Spectra"
    QLabel* dampingLabel;       // "Damping:"
    QLineEdit* damping;         // percent of critical
    QLabel* dampingUnit;        // "%"
    QLabel* quantityLabel;      // "Quantity:"
    QComboBox* quantity;        // in the order of PairQuantity
    QLabel* refineLabel;        // "Periods below 10 dt:"
    QComboBox* refine;          // linear, band-limited, none
    QGroupBox* periodsFrame;    // "Periods"
    QRadioButton* periodsGrid;  // "Grid (s):"
    QLineEdit* periodStart;
    QLineEdit* periodEnd;
    QLineEdit* periodStep;
    QLabel* periodGridLabels;   // "start  end  step"
    QRadioButton* periodsNga;   // "NGA-West2 (111 periods, 0.01 to 20 s)"
    QRadioButton* periodsFile;  // "From file:"
    QLineEdit* periodFile;
    QPushButton* browsePeriods;
    QLabel* measuresLabel;      // "Measures:"
    QListWidget* measures;      // one checkable line per PairMeasure, in its order
    QPushButton* calculate;     // "Calculate"
    QPushButton* exportButton;  // "Export" (object name "export")
    QCheckBox* logAxes;         // "Logarithmic axes"
    PlotView* plot;             // readout label "readout"
    ProgressPanel progressPanel;  // over the diagram while it calculates, with "Cancel"
    PolarDiagram* polar;
    QLabel* polarPeriodLabel;   // "Polar diagram at T (s):"
    QLineEdit* polarPeriod;
    QPushButton* showPolar;     // "Show"
    QCheckBox* polarFollow;     // "Follow the pointer"

public slots:
    void browseFileX();
    void browseFileY();
    void browsePeriodFile();
    void calculateClicked();
    void exportTable();
    void showPolarClicked();

private:
    // A record box's file with what the user said about it.
    struct RecordChoice {
        QString path;  // as the box held it when chosen
        SeriesChoice choice;
        QString info;
    };

    void layOut();
    void browseRecord(QLineEdit* box, QLabel* info, std::optional<RecordChoice>& chosen, bool second);
    // What the user says about `path` through the prompts; none when a question was cancelled.
    std::optional<RecordChoice> chooseSeries(const QString& path, bool second);
    SeriesRecord loadBox(QLineEdit* box, std::optional<RecordChoice>& chosen, bool second);
    double dampingRatio() const;
    std::vector<double> periods() const;
    std::vector<PairMeasure> checkedMeasures() const;
    PairQuantity chosenQuantity() const;
    ShortPeriods chosenRefine() const;
    void drawSpectra();
    void followPointer(double x);
    PairQuantity polarQuantity() const;
    void showPolarIndex(std::size_t index);

    ProjectState& state_;
    std::optional<RecordChoice> choiceX_, choiceY_;
    // The latest spectra that succeeded, with the pair and the settings they came from.
    PairSpectra spectra_;
    PairQuantity spectraQuantity_ = PairQuantity::PseudoAcceleration;
    RecordPair pair_;
    double damping_ = 0.05;
    ShortPeriods refine_ = ShortPeriods::Linear;
    std::map<double, PolarPeaks> polarCache_;
    AxisScale xScale_, yScale_;  // of the drawn spectra
    std::optional<double> polarShown_;
    std::optional<std::size_t> pointerIndex_;
};

}  // namespace quelvar
