#include "ui/SpectrumPlot.h"

#include "plot/PlotAxes.h"
#include "plot/PlotData.h"
#include "ui/DiagramExport.h"

#include <QSlider>

#include <string>
#include <utility>

namespace quelvar {

void prepareSpectrumPlot(PlotView& plot, Prompts& prompts, std::function<Readout(double x)> readout) {
    plot.Slider1->setTracking(false);
    plot.setXLabelRule([](const XAxisFrame& frame) {
        XAxisInput axis;
        axis.length = frame.xMax;
        axis.surfaceWidth = surfaceWidth(frame.zoom);
        axis.twipsPerUnit = frame.xMax > 0 ? axis.surfaceWidth / frame.xMax : 0;
        axis.scrollValue = frame.scrollValue;
        axis.centredTicks = false;
        axis.thinned = false;
        return xAxisMarks(axis, frame.textWidth);
    });
    plot.setReadoutRule([readout = std::move(readout)](double x, double) { return readout(x); });
    plot.setAxisNames(QStringLiteral("T (s)"), QStringLiteral("Sa (g)"));
    enableDiagramMenu(plot, prompts, [&plot] {
        const std::vector<PlotCurve> drawn = plot.drawnCurves();
        if (drawn.empty()) return std::string();
        return plotDataText({{"", "T (s)", "Sa (g)", drawn.front().x, drawn.front().y}});
    });
}

void drawSpectrum(PlotView& plot, const std::vector<double>& periods, const std::vector<double>& sa, double xMax,
                  double yMax, double scaleA) {
    PlotCurve curve;
    curve.x = periods;
    curve.y = sa;
    plot.setScaleA(scaleA);
    plot.drawCurves(xMax, yMax, {curve});
    plot.Slider1->setEnabled(true);
}

}  // namespace quelvar
