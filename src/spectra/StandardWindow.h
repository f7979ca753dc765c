#pragma once
// "Standard": the design spectrum of the record scaling workflow. The spectrum is computed for a
// soil type, a hazard level and A over the period grid of the boxes, or read from a file; it goes
// into ProjectState (designSa, specCount, scaleA) and is drawn. "Next" stores the period grid and
// goes on to the response spectra.

#include "base/ProjectState.h"
#include "spectra/DesignSpectrum.h"
#include "ui/FileStamp.h"
#include "ui/PeakTargetBoxes.h"
#include "ui/WindowBase.h"
#include "ui/WindowChain.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quelvar {

class ChildHost;
class PlotView;
class Prompts;
class ResponseSpectrumWindow;

// The inputs of the "Standard" window as its boxes show them.
struct DesignBoxes {
    Soil soil = Soil::I;
    Hazard hazard = Hazard::Low;
    QString a = QStringLiteral("0.2");  // "Scale (A) :"
    QString tStart = QStringLiteral("0.01"), tEnd = QStringLiteral("4"), step = QStringLiteral("0.01");
    bool fromFile = false;  // "From File"
};

class StandardWindow final : public WindowBase {
    Q_OBJECT
public:
    StandardWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent = nullptr);
    ~StandardWindow() override;

    // The choices of the "Soil" and "Hazard" frames.
    Soil selectedSoil() const;
    Hazard selectedHazard() const;
    // Whether Show Diagram ran since the inputs last changed.
    bool diagramShown() const { return diagramShown_; }
    // Whether the spectrum in ProjectState was read from a file by "Browse".
    bool fromFile() const { return fromFile_; }
    // The boxes as they stand.
    DesignBoxes designBoxes() const;
    // The file "Browse" read the spectrum in use from, or "" when it was computed.
    std::string spectrumFile() const { return fromFile_ ? spectrumFile_ : std::string(); }
    // That file as it was when it was read.
    FileStamp spectrumFileStamp() const { return spectrumStamp_; }
    // Sets the inputs as a user would choose them: the soil, the hazard (which brings its A), then
    // "Scale (A)", T (end), Step and "From File". T (start) follows Step, as always.
    void applyDesignBoxes(const DesignBoxes& boxes);
    // "Browse" of the spectrum file `chosen` that the workflow read already into ProjectState, with
    // its stamp taken before that read: the window holds it as the file in use and draws it.
    void adoptFile(const std::string& chosen, const FileStamp& stamp);
    // "Show Diagram" of the spectrum the workflow built already: drawn from ProjectState, not built again.
    void adoptDiagram();
    // The response spectrum window "Next" opened, or nullptr.
    // (A template so that this header needs only the window's name; its callers include its header.)
    template <class Window = ResponseSpectrumWindow>
    Window* responseWindow() const {
        return qobject_cast<Window*>(chain_.next());
    }

    // Controls, named as their objects.
    QGroupBox* Frame1;      // "Input"
    QGroupBox* Frame2;      // "Soil"
    QRadioButton* Option1;  // "I"
    QRadioButton* Option2;  // "II"
    QRadioButton* Option3;  // "III"
    QRadioButton* Option4;  // "IV"
    QGroupBox* Frame3;      // "Hazard"
    QRadioButton* Option5;  // "Low"
    QRadioButton* Option7;  // "Moderate"
    QRadioButton* Option6;  // "High"
    QRadioButton* Option8;  // "Very High"
    QLabel* tstartLabel;    // "T (start) :"
    QLineEdit* tstart;      // always the text of xstep; disabled
    QLabel* tstartUnit;     // "sec"
    QLabel* tendLabel;      // "T (end) :"
    QLineEdit* tend;
    QLabel* tendUnit;       // "sec"
    QLabel* xstepLabel;     // "Step :"
    QLineEdit* xstep;       // period step
    QLabel* Label8;         // "Scale (A) :"
    QLineEdit* Text1;       // A
    QCheckBox* Check1;      // "From File"
    QPushButton* Command3;  // "Browse"
    QPushButton* Command1;  // "Show Diagram"
    PlotView* plot;         // readout Label7
    QPushButton* Command2;  // "Back"
    QPushButton* xnext;     // "Next"
    // The peak targets handed on from the record window, hidden.
    PeakTargetBoxes peakTargets;

public slots:
    void showDiagram();  // Command1
    void browse();       // Command3
    void next();         // xnext
    void back();         // Command2

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The period grid a spectrum was built on.
    struct Grid {
        double tEnd = 0;
        double step = 0;
        bool operator==(const Grid&) const = default;
    };

    void layOut();
    void fromFileToggled(bool checked);
    // Draws designSa with the step of xstep; nothing while no spectrum exists.
    void drawSpectrum();
    // Show Diagram; false when the spectrum was refused (the message is shown, nothing changed).
    // Without `build` the spectrum in ProjectState is the one built for the boxes, and is drawn.
    bool buildAndDraw(bool build = true);
    // The spectrum file `chosen`, read into ProjectState, becomes the one in use.
    void takeSpectrumFile(const std::string& chosen, const FileStamp& stamp);
    Grid boxGrid() const;
    // Leaves this window for the response spectrum window, which receives Text2 ... Text7.
    void openResponseSpectrumWindow();

    ProjectState& state_;
    ChildHost& host_;
    bool diagramShown_ = false;
    bool fromFile_ = false;
    std::int64_t computedPeriods_ = 0;  // periods of designSa that hold a value, from slot 1 on
    std::optional<Grid> fileGrid_;      // the grid of the spectrum read by "Browse"
    std::string spectrumFile_;          // the file it was read from
    FileStamp spectrumStamp_;           // and its stamp when it was read
    WindowChain chain_;                 // to the response spectrum window opened by "Next"
};

}  // namespace quelvar
