#pragma once
// The soil / hazard / period-grid group of a spectrum's input frame, laid out the same in every
// window that builds a design spectrum: a "Soil" frame with the options I to IV, a frame of hazard
// levels, and the boxes T (start), T (end) and Step with their labels and units. Each window gives
// its names, captions and places; the controls are made in the same order everywhere.

#include "base/Twips.h"

#include <QString>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quelvar {

class Form;

struct SpectrumPanelLayout {
    const char* soilName;  // the "Soil" frame
    TwipsRect soilFrame;
    const char* hazardName;  // the frame of hazard levels
    QString hazardCaption;
    TwipsRect hazardFrame;
    // The options stand 255 twips apart from 150, `optionTop` in their frame, 255 high.
    int optionTop;
    int soilOptionWidth;
    int hazardOptionWidth;
    std::vector<std::pair<const char*, QString>> hazardOptions;  // names and captions, top down
    // The first row of the grid (T (start)); the next rows stand `rowStep` lower. Step has no unit.
    std::array<QString, 3> gridCaptions;  // T (start), T (end), Step
    TwipsRect gridLabel, gridBox, gridUnit;
    int rowStep;
    QString xstepText;  // the starting step; T (start) starts at 0.01 and T (end) at 4
};

struct SpectrumPanel {
    QGroupBox* soilFrame = nullptr;
    std::array<QRadioButton*, 4> soil{};  // Option1 to Option4: I to IV
    QGroupBox* hazardFrame = nullptr;
    std::vector<QRadioButton*> hazard;  // in the order of the layout's hazardOptions
    QLabel* tstartLabel = nullptr;
    QLineEdit* tstart = nullptr;
    QLabel* tstartUnit = nullptr;
    QLabel* tendLabel = nullptr;
    QLineEdit* tend = nullptr;
    QLabel* tendUnit = nullptr;
    QLabel* xstepLabel = nullptr;
    QLineEdit* xstep = nullptr;

    // The place of the checked option of each group, 0 when none is checked.
    int soilIndex() const;
    int hazardIndex() const;
};

// Lays the group out on `input` (the window's input frame): the first soil and hazard options
// checked, the boxes with their starting texts.
SpectrumPanel layOutSpectrumPanel(const Form& input, const SpectrumPanelLayout& layout);

// Gives the soil options and the grid's controls to the members of a window that names them as
// their objects (Option1 to Option4, tstartLabel, tstart, ...); the frames and the hazard options,
// named differently in each window, the window takes itself.
template <class Window>
void takeSpectrumPanel(Window& w, const SpectrumPanel& p) {
    w.Option1 = p.soil[0];
    w.Option2 = p.soil[1];
    w.Option3 = p.soil[2];
    w.Option4 = p.soil[3];
    w.tstartLabel = p.tstartLabel;
    w.tstart = p.tstart;
    w.tstartUnit = p.tstartUnit;
    w.tendLabel = p.tendLabel;
    w.tend = p.tend;
    w.tendUnit = p.tendUnit;
    w.xstepLabel = p.xstepLabel;
    w.xstep = p.xstep;
}

// The same for a window of two hazard levels that names its frames fsoil and Frisk and its levels
// Option5 ("Low") and Option6 ("High").
template <class Window>
void takeTwoLevelSpectrumPanel(Window& w, const SpectrumPanel& p) {
    takeSpectrumPanel(w, p);
    w.fsoil = p.soilFrame;
    w.Frisk = p.hazardFrame;
    w.Option5 = p.hazard.at(0);
    w.Option6 = p.hazard.at(1);
}

}  // namespace quelvar
