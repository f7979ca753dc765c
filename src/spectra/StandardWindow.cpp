#include "spectra/StandardWindow.h"

#include "ui/WindowKit.h"
#include "base/Error.h"
#include "ui/WindowChain.h"
#include "ui/Prompts.h"
#include "base/Twips.h"
#include "plot/PlotView.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "text/Numbers.h"
#include "text/TextFileName.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace quelvar {

namespace {

// The message for a T (end) that cannot end a period grid.
QString tEndRefusal(const char* consequence) {
    return QStringLiteral("\"T (end)\" must be a period greater than 0 (in seconds); %1.").arg(QLatin1String(consequence));
}

}  // namespace

StandardWindow::StandardWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts), host_(host) {
    setObjectName(QStringLiteral("StandardWindow"));
    setWindowTitle(QStringLiteral("Standard"));
    setFixedSize(twips(10620), twips(6120));
    useCaptionFont(this);
    layOut();

    // Each hazard level brings its own A.
    const std::pair<QRadioButton*, Hazard> hazards[] = {
        {Option5, Hazard::Low}, {Option7, Hazard::Moderate}, {Option6, Hazard::High}, {Option8, Hazard::VeryHigh}};
    for (const auto& entry : hazards) {
        const Hazard hazard = entry.second;  // a copy: clang before 16 cannot capture a structured binding
        connect(entry.first, &QRadioButton::toggled, this, [this, hazard](bool checked) {
            if (checked) Text1->setText(qtext(shortestText(defaultScaleA(hazard))));
        });
    }
    // The grid starts one step above 0.
    connect(xstep, &QLineEdit::textChanged, tstart, &QLineEdit::setText);
    // A spectrum shown for other inputs is built again before "Next" stores the grid.
    for (QLineEdit* edit : {tend, xstep, Text1})
        connect(edit, &QLineEdit::textChanged, this, [this] { diagramShown_ = false; });
    for (QRadioButton* option : {Option1, Option2, Option3, Option4, Option5, Option6, Option7, Option8})
        connect(option, &QRadioButton::toggled, this, [this] { diagramShown_ = false; });

    connect(Check1, &QCheckBox::toggled, this, &StandardWindow::fromFileToggled);
    connect(Command3, &QPushButton::clicked, this, &StandardWindow::browse);
    connect(Command1, &QPushButton::clicked, this, &StandardWindow::showDiagram);
    connect(xnext, &QPushButton::clicked, this, &StandardWindow::next);
    connect(Command2, &QPushButton::clicked, this, &StandardWindow::back);
}

StandardWindow::~StandardWindow() = default;

void StandardWindow::layOut() {
    Frame1 = named(new QGroupBox(QStringLiteral("Input"), this), "Frame1");
    place(Frame1, 90, 30, 10440, 1590);

    auto options = [](QGroupBox* frame, std::initializer_list<std::pair<QRadioButton**, const char*>> list,
                      std::initializer_list<const char*> captions) {
        int top = 255;
        auto caption = captions.begin();
        for (auto [option, name] : list) {
            *option = named(new QRadioButton(QString::fromLatin1(*caption++), frame), name);
            place(*option, 150, top, frame->width() * twipsPerPixel - 210, 255);
            top += 255;
        }
    };
    Frame2 = named(new QGroupBox(QStringLiteral("Soil"), Frame1), "Frame2");
    place(Frame2, 120, 210, 1080, 1290);
    options(Frame2, {{&Option1, "Option1"}, {&Option2, "Option2"}, {&Option3, "Option3"}, {&Option4, "Option4"}},
            {"I", "II", "III", "IV"});
    Option1->setChecked(true);

    Frame3 = named(new QGroupBox(QStringLiteral("Hazard"), Frame1), "Frame3");
    place(Frame3, 1320, 210, 1560, 1290);
    options(Frame3, {{&Option5, "Option5"}, {&Option7, "Option7"}, {&Option6, "Option6"}, {&Option8, "Option8"}},
            {"Low", "Moderate", "High", "Very High"});
    Option5->setChecked(true);

    // The period grid.
    auto gridBox = [this](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit,
                          const char* editName, const char* defaultText, QLabel** unit, const char* unitName,
                          int top) {
        label = named(new QLabel(QString::fromLatin1(caption), Frame1), labelName);
        edit = named(new QLineEdit(QString::fromLatin1(defaultText), Frame1), editName);
        label->setBuddy(edit);
        place(label, 3060, top + 15, 1020, 285);
        place(edit, 4110, top, 960, 315);
        if (unit) {
            *unit = named(new QLabel(QStringLiteral("sec"), Frame1), unitName);
            place(*unit, 5130, top + 15, 420, 285);
        }
    };
    gridBox(tstartLabel, "tstartLabel", "T (start) :", tstart, "tstart", "0.01", &tstartUnit, "tstartUnit", 285);
    gridBox(tendLabel, "tendLabel", "T (end) :", tend, "tend", "4", &tendUnit, "tendUnit", 675);
    gridBox(xstepLabel, "xstepLabel", "Step :", xstep, "xstep", "0.01", nullptr, nullptr, 1065);
    tstart->setEnabled(false);

    Label8 = named(new QLabel(QStringLiteral("Scale (A) :"), Frame1), "Label8");
    Text1 = named(new QLineEdit(QStringLiteral("0.2"), Frame1), "Text1");
    Label8->setBuddy(Text1);
    place(Label8, 5760, 300, 1080, 285);
    place(Text1, 6870, 285, 960, 315);

    Check1 = named(new QCheckBox(QStringLiteral("From File"), Frame1), "Check1");
    place(Check1, 5760, 690, 1080, 285);
    Command3 = named(new QPushButton(QStringLiteral("Browse"), Frame1), "Command3");
    place(Command3, 6870, 645, 960, 375);
    Command3->setEnabled(false);

    Command1 = named(new QPushButton(QStringLiteral("Show Diagram"), Frame1), "Command1");
    place(Command1, 8220, 420, 1980, 555);

    // The diagram in the spectrum layout; its readout reads the step box.
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("Label7"), this);
    plot->move(twips(180), twips(1680));
    plot->setStepSource([this] { return localeNumber(xstep->text().toStdString()); });

    // Buttons at the right of the zoom slider, below the diagram.
    Command2 = named(new QPushButton(QStringLiteral("Back"), this), "Command2");
    xnext = named(new QPushButton(QStringLiteral("Next"), this), "xnext");
    place(Command2, 7260, 5655, 1335, 375);
    place(xnext, 8760, 5655, 1335, 375);
    xnext->setEnabled(false);

    // The peak targets of the record window, handed on to the response spectra.
    makePeakTargetBoxes(this, {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7});
}

Soil StandardWindow::selectedSoil() const {
    if (Option2->isChecked()) return Soil::II;
    if (Option3->isChecked()) return Soil::III;
    if (Option4->isChecked()) return Soil::IV;
    return Soil::I;
}

Hazard StandardWindow::selectedHazard() const {
    if (Option7->isChecked()) return Hazard::Moderate;
    if (Option6->isChecked()) return Hazard::High;
    if (Option8->isChecked()) return Hazard::VeryHigh;
    return Hazard::Low;
}

StandardWindow::Grid StandardWindow::boxGrid() const { return {boxValue(tend), boxValue(xstep)}; }

void StandardWindow::showError(const QString& message) {
    prompts_.message(message, QStringLiteral("Error"), Buttons::Ok, Icon::Error);
}

void StandardWindow::fromFileToggled(bool checked) {
    Command3->setEnabled(checked);
    for (QWidget* input : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Frame2),
                           static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Command1)})
        input->setEnabled(!checked);
    if (!checked) fromFile_ = false;
    xnext->setEnabled(false);
}

void StandardWindow::browse() {
    // The file is read for the grid up to T (end).
    if (!positiveBoxValue(tend)) {
        showError(tEndRefusal("no spectrum file is read"));
        return;
    }
    const QString path = prompts_.openFile(QStringLiteral("*.txt"), QStringLiteral("*.txt"));
    QString refusal;
    if (!noFileChosen(path.toStdString())) {
        state_.recordPath = path.toStdString();
        const WaitCursor wait;
        enterStartDir(state_);
        try {
            const Grid grid = boxGrid();
            readDesignSpectrum(state_, state_.recordPath, grid.tEnd, grid.step);
            fileGrid_ = grid;
            Command1->setEnabled(true);
            fromFile_ = true;
        } catch (const std::exception& e) {
            refusal = QString::fromStdString(e.what());
        }
    }
    drawSpectrum();
    if (!refusal.isEmpty()) showError(refusal);
}

void StandardWindow::showDiagram() { buildAndDraw(); }

bool StandardWindow::buildAndDraw() {
    // The button is disabled while the spectrum is built and comes back as it was.
    const bool wasEnabled = Command1->isEnabled();
    Command1->setEnabled(false);
    struct Restore {
        QPushButton* button;
        bool enabled;
        ~Restore() { button->setEnabled(enabled); }
    } restore{Command1, wasEnabled};

    const std::optional<double> a = positiveBoxValue(Text1);
    if (!a) {
        showError(QStringLiteral("\"Scale (A)\" must be a number greater than 0: the design base acceleration ratio "
                                 "(in g); the design spectrum is not built."));
        return false;
    }
    if (!positiveBoxValue(tend)) {
        showError(tEndRefusal("the design spectrum is not built"));
        return false;
    }
    try {
        const Grid grid = boxGrid();
        if (fromFile_) {
            // The file was read for the grid of its time; another grid needs the file read again.
            if (!fileGrid_ || !(*fileGrid_ == grid))
                throw Error("T (end) or Step has changed since the spectrum file was read; choose the file again "
                            "with \"Browse\".");
            state_.scaleA = *a;
        } else {
            computeDesignSpectrum(state_, selectedSoil(), selectedHazard(), *a, boxValue(tstart), grid.tEnd, grid.step);
        }
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
        return false;
    }
    diagramShown_ = true;
    xnext->setEnabled(true);
    drawSpectrum();
    return true;
}

void StandardWindow::drawSpectrum() {
    if (state_.designSa.size() < 2) return;  // no spectrum yet: nothing to draw
    plot->setScaleA(state_.scaleA);
    plot->drawCurve(state_.designSa, boxValue(xstep));
}

void StandardWindow::next() {
    if (!diagramShown_ && !buildAndDraw()) return;
    state_.specTStart = boxValue(tstart);
    state_.specTEnd = boxValue(tend);
    state_.specStep = boxValue(xstep);
    openResponseSpectrumWindow();
}

void StandardWindow::openResponseSpectrumWindow() {
    // This window stays open, hidden, with its inputs as they are.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
    // One response spectrum window at a time; it receives the peak targets in its boxes of the same names.
    closeChild(responseWindow_);
    auto* window = new ResponseSpectrumWindow(state_, prompts_, host_);
    copyPeakTargets(peakTargetBoxes(), window->peakTargetBoxes());
    responseWindow_ = window;
    host_.showchild(window);
}

void StandardWindow::back() { closeChild(this); }

void StandardWindow::closeEvent(QCloseEvent* event) {
    // The windows that follow this one close with it.
    closeChild(responseWindow_);
    responseWindow_ = nullptr;
    event->accept();
}

}  // namespace quelvar
