#pragma once
// "Capacity Spec Method": the window of the capacity spectrum method, three pages shown one at a
// time with "Back" and "Next": the capacity spectrum read from a file (Capacity), the demand
// spectrum built or read, drawn and sampled at the capacity periods (Demand), and the performance
// point search (Calculate). "Next" on the last page opens the "Diagram" window. A child window of
// the main window.

#include "capacity/CapacitySpectrum.h"
#include "capacity/CapacityTable.h"
#include "capacity/DemandSpectrum.h"
#include "capacity/DiagramSource.h"
#include "ui/SpectrumPanel.h"
#include "ui/WindowBase.h"
#include "ui/WindowChain.h"

#include <exception>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quelvar {

class ChildHost;
class DiagramWindow;
class PlotView;
class Printing;
class Prompts;
class TextTableModel;
struct ProjectState;

class CapacitySpecWindow final : public WindowBase, public DiagramSource {
    Q_OBJECT
public:
    // `host` shows the diagram window that "Next" on the Calculate page opens; `printing` is handed
    // to it. The project state gives the start directory and keeps the spectrum file in use; its
    // design spectrum is left alone (the window keeps a demand spectrum of its own).
    CapacitySpecWindow(ProjectState& state, Prompts& prompts, Printing& printing, ChildHost& host,
                       QWidget* parent = nullptr);
    ~CapacitySpecWindow() override;

    // The page shown: 0 Capacity, 1 Demand, 2 Calculate.
    int page() const { return page_; }
    const CapacityTable& capacityTable() const { return capacity_; }
    const DemandSpectrum& demandSpectrum() const { return demand_; }
    const DemandTable& demandTable() const { return demandTable_; }
    // Whether the demand spectrum shown was read from a file ("From File").
    bool spectrumFromFile() const { return spectrumFromFile_; }
    // The boxes "Show Diagram" and "CALCULATE..!" read, as they stand.
    DemandBoxes demandBoxes() const;
    CalculateBoxes calculateBoxes() const;
    // The diagram window opened by the latest "Next" on the Calculate page, while it is open.
    DiagramWindow* diagramWindow() const;

    // What the diagram window reads.
    const ResultTable& resultTable() const override { return result_.table; }
    double demandScaleA() const override { return demand_.scaleA; }
    DiagramResultTexts resultTexts() const override;

    // Controls, named as their objects.
    QPushButton* Command5;  // "Back"
    QPushButton* Command3;  // "Next"
    QMenu* menu_file;       // "File", shown only as the pop-up menu of Fg3
    QAction* copy;          // "Copy to Clipboard"

    // Capacity page.
    QGroupBox* Frame1;      // "Capacity"
    QLabel* Label1;         // "Select Capasity Spectrum File :"
    QLineEdit* Text1;       // the chosen file, read-only
    QPushButton* Command1;  // "Browse"
    QPushButton* Command2;  // "Start", never shown: Browse runs it
    QTableView* Fg;         // the CapacityTable

    // Demand page.
    QGroupBox* Frame2;
    QGroupBox* Framex;      // "Input"
    QGroupBox* fsoil;       // "Soil"
    QRadioButton* Option1;  // "I"
    QRadioButton* Option2;  // "II"
    QRadioButton* Option3;  // "III"
    QRadioButton* Option4;  // "IV"
    QGroupBox* Frisk;       // "Risk"
    QRadioButton* Option5;  // "Low"
    QRadioButton* Option6;  // "High"
    QLabel* tstartLabel;    // "T (start)"
    QLineEdit* tstart;
    QLabel* tstartUnit;  // "sec"
    QLabel* tendLabel;   // "T (end)"
    QLineEdit* tend;
    QLabel* tendUnit;    // "sec"
    QLabel* xstepLabel;  // "Step "
    QLineEdit* xstep;
    QLabel* xscaleLabel;         // "Scale(A)"
    QLineEdit* xscale;           // A
    QCheckBox* Check1;           // "From File"
    QPushButton* Command4;       // "Browse": the spectrum file
    QPushButton* Command6;       // "Show Diagram"
    QPushButton* Command7;       // "Calculate Sa"
    QGroupBox* frame2_internal;  // "Calculate Sa": covers the inputs when shown
    QTableView* FG2;             // the DemandTable
    PlotView* plot;              // picContainer, picNemodar, readout Label7, HScroll1, Slider1, Label11

    // Calculate page.
    QGroupBox* Frame3;  // "Calculate"
    QGroupBox* Frame4;  // "Input"
    QLabel* T1Label;    // "g(user unit)  ="
    QLineEdit* T1;      // g
    QComboBox* Combo1;  // "mm", "cm", "m"
    QLabel* T2Label;    // "T0 (s)          ="
    QLineEdit* T2;      // corner period
    QLabel* T4Label;    // "step m        ="
    QLineEdit* T4;      // m
    QGroupBox* Frame5;  // "Structure Type"
    QRadioButton* Op1;  // "A"
    QRadioButton* Op2;  // "B"
    QRadioButton* Op3;  // "C"
    QGroupBox* Frame6;  // "Result"
    QLabel* Re1Label;   // "Target.Disp :"
    QLineEdit* Re1;     // roof displacement of the performance point
    QLabel* vahed;      // the unit of Re1
    QLabel* Re2Label;   // "SRA="
    QLineEdit* Re2;
    QLabel* Re3Label;  // "SRV="
    QLineEdit* Re3;
    QLabel* Re4Label;  // "Beff="
    QLineEdit* Re4;
    QPushButton* Command9;  // "CALCULATE..!"
    QTableView* Fg3;        // the ResultTable

public slots:
    void browseCapacity();   // Command1
    void start();            // Command2: reads the file named in Text1
    void next();             // Command3
    void back();             // Command5
    void showDiagram();      // Command6
    void browseSpectrum();   // Command4
    void calculateSa();      // Command7
    void calculate();        // Command9
    void copyToClipboard();  // copy

protected:
    void closeEvent(QCloseEvent* event) override;
    // The time-step message is a plain box.
    MessageLook failureLook(const std::exception& failure) const override;

private:
    void layOut();
    void layOutCapacityPage();
    void layOutDemandPage();
    void layOutCalculatePage();
    void connectEvents();
    void showPage(int page);
    void fromFileToggled(bool checked);
    void unitSelected(int index);
    void drawSpectrum();
    void showCapacityTable();
    void showDemandTable();
    void showResultTable();

    ProjectState& state_;
    ChildHost& host_;
    WindowChain chain_;  // the diagram window
    int page_ = 0;
    bool spectrumFromFile_ = false;
    SpectrumPanel panel_;  // the soil, risk and period grid controls of the Demand page
    CapacityTable capacity_;
    DemandSpectrum demand_;
    DemandTable demandTable_;
    CapacitySpectrumResult result_;
    TextTableModel* capacityModel_;
    TextTableModel* demandModel_;
    TextTableModel* resultModel_;
};

}  // namespace quelvar
