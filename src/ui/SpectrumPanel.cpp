#include "ui/SpectrumPanel.h"

#include "ui/FormBuilder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace quelvar {

namespace {

template <class Options>
int checkedIndex(const Options& options) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked()) return int(i);
    return 0;
}

TwipsRect lower(TwipsRect r, int by) {
    r.top += by;
    return r;
}

}  // namespace

int SpectrumPanel::soilIndex() const { return checkedIndex(soil); }
int SpectrumPanel::hazardIndex() const { return checkedIndex(hazard); }

SpectrumPanel layOutSpectrumPanel(const Form& input, const SpectrumPanelLayout& layout) {
    constexpr int optionLeft = 150, optionStep = 255, optionHeight = 255;
    SpectrumPanel p;
    p.soilFrame = input.frame(layout.soilName, QStringLiteral("Soil"), layout.soilFrame);
    const Form soil = input.on(p.soilFrame);
    const char* const soilNames[] = {"Option1", "Option2", "Option3", "Option4"};
    const char* const soilCaptions[] = {"I", "II", "III", "IV"};
    for (int i = 0; i < 4; ++i) {
        p.soil[std::size_t(i)] =
            soil.option(soilNames[i], QString::fromLatin1(soilCaptions[i]),
                        {optionLeft, layout.optionTop + i * optionStep, layout.soilOptionWidth, optionHeight});
    }
    p.soil[0]->setChecked(true);

    p.hazardFrame = input.frame(layout.hazardName, layout.hazardCaption, layout.hazardFrame);
    const Form hazard = input.on(p.hazardFrame);
    int top = layout.optionTop;
    for (const auto& [name, caption] : layout.hazardOptions) {
        p.hazard.push_back(hazard.option(name, caption, {optionLeft, top, layout.hazardOptionWidth, optionHeight}));
        top += optionStep;
    }
    p.hazard.front()->setChecked(true);

    const int step = layout.rowStep;
    p.tstartLabel = input.label("tstartLabel", layout.gridCaptions[0], layout.gridLabel);
    p.tstart = input.box("tstart", QStringLiteral("0.01"), layout.gridBox, p.tstartLabel);
    p.tstartUnit = input.label("tstartUnit", QStringLiteral("sec"), layout.gridUnit);
    p.tendLabel = input.label("tendLabel", layout.gridCaptions[1], lower(layout.gridLabel, step));
    p.tend = input.box("tend", QStringLiteral("4"), lower(layout.gridBox, step), p.tendLabel);
    p.tendUnit = input.label("tendUnit", QStringLiteral("sec"), lower(layout.gridUnit, step));
    p.xstepLabel = input.label("xstepLabel", layout.gridCaptions[2], lower(layout.gridLabel, 2 * step));
    p.xstep = input.box("xstep", layout.xstepText, lower(layout.gridBox, 2 * step), p.xstepLabel);
    return p;
}

}  // namespace quelvar
