#pragma once
// The diagram of a spectrum over its periods, as the windows with a spectrum of their own show it
// (the spectral acceleration calculator, the capacity method's demand): x is the period itself
// with every whole second labelled and the tick at the label's left edge, the readout given by the
// window, "Copy data" the periods and Sa of the drawn points.

#include "plot/PlotView.h"

#include <vector>

namespace quelvar {

class Prompts;

// Sets the x labels, the readout, the axis names and the diagram menu of `plot`; the zoom follows
// the slider when it is released, not while it is dragged.
void prepareSpectrumPlot(PlotView& plot, Prompts& prompts, std::function<Readout(double x)> readout);

// Draws one curve through the points (periods[i], sa[i]) with the axes to xMax and yMax, the
// y labels of A = scaleA, and enables the zoom slider.
void drawSpectrum(PlotView& plot, const std::vector<double>& periods, const std::vector<double>& sa, double xMax,
                  double yMax, double scaleA);

}  // namespace quelvar
