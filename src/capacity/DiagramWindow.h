#pragma once
// "Diagram": the outcome of the capacity spectrum method in the acceleration-displacement format
// (demand, reduced demand, capacity, bilinear and the reduced demand at the capacity periods over
// spectral displacement), with zoom, scroll, a readout and printing. A child window of the main
// window, opened by "Next" on the Calculate page of the capacity spectrum window.

#include "capacity/CapacitySpectrum.h"
#include "capacity/DiagramSource.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "ui/Printing.h"
#include "ui/WindowBase.h"

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QPointer>
#include <QString>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;

namespace quelvar {

class Prompts;

// One entry of the legend and of the drawing order: its name and colour.
struct DiagramSeriesStyle {
    const char* name;
    QColor colour;
};
// The legend's entries, top to bottom: "Demand", "R.Demand", "Capacity", "Banana.Cr", "bilinear".
extern const std::array<DiagramSeriesStyle, 5> diagramLegend;

class DiagramWindow final : public WindowBase {
    Q_OBJECT
public:
    // `source` is the capacity spectrum window: a widget that is a DiagramSource. Its ResultTable
    // and A are read at the first activation, its result boxes at every Print while it is open.
    DiagramWindow(QWidget* source, Prompts& prompts, Printing& printing, QWidget* parent = nullptr);
    ~DiagramWindow() override;

    // The series read at the first activation (empty before it).
    const ResultDiagram& diagram() const { return diagram_; }
    // Whether the first activation has run.
    bool activated() const { return activated_; }
    // The page that Print sends: the diagram with its legend and label strips, and the five lines
    // of the results.
    PrintPage printPage();
    // The diagram's drawing of the latest Print (pic1), kept until the next Print.
    const QPicture& pic1() const { return pic1_; }
    // The drawn series, in the legend's order, as "Copy data" gives them.
    const std::vector<DataSeries>& shownData() const { return shown_; }
    // The x axis name: "Sd" with the unit of the result at the first activation ("Sd (mm)").
    std::string sdAxisName() const;

    // Controls, named as their objects.
    PlotView* plot;         // picContainer with picNemodar1, picNemodar, PicxSxale, PicySxale, Label7
    QWidget* Picture1;      // the legend
    QScrollBar* HScroll1;   // the plot's scroll bar
    QSlider* Slider1;       // the plot's zoom, 1 to 10
    QLabel* Label11;        // zoom caption, "X Axis Scale : 1X"
    QLabel* Label1;         // "Select Device :"
    QComboBox* xprinter;    // printer names
    QPushButton* Command2;  // "Print"
    QPushButton* Command1;  // "Close"

public slots:
    void print();  // Command2

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    // First activation: the printer list, the series and the drawing.
    void activate();
    // One drawing pass: the five series in their order; "Error Reading File" for each one that
    // cannot be drawn.
    void drawSeries();
    DiagramResultTexts resultTexts() const;
    std::vector<PointMark> performancePointMarks() const;

    QPointer<QWidget> source_;
    bool activated_ = false;
    ResultDiagram diagram_;
    DiagramResultTexts firstTexts_;  // the result boxes at the first activation
    QPicture pic1_;
    std::vector<DataSeries> shown_;
};

}  // namespace quelvar
