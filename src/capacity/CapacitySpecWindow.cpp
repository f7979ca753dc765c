#include "capacity/CapacitySpecWindow.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/Twips.h"
#include "capacity/DiagramWindow.h"
#include "plot/PlotView.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/SpectrumPanel.h"
#include "ui/SpectrumPlot.h"
#include "ui/TextTableModel.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <string>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Capacity Spec Method");
const QString drawFailure = QStringLiteral("Error Reading File");
const QString capacityFilter = QStringLiteral("Pushover File (*.txt)");

template <std::size_t N>
QStringList headerList(const std::array<std::string_view, N>& headers) {
    QStringList list;
    for (std::string_view h : headers) list << QString::fromUtf8(h.data(), qsizetype(h.size()));
    return list;
}

GridStyle leftAlignedGrid() {
    GridStyle style;
    style.headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return style;
}

}  // namespace

CapacitySpecWindow::CapacitySpecWindow(ProjectState& state, Prompts& prompts, Printing& printing, ChildHost& host,
                                       QWidget* parent)
    : WindowBase(
          {.name = "CapacitySpecWindow", .title = caption, .width = 10755, .height = 7545, .closeButtonOnly = true},
          prompts, parent, {}, &printing),
      state_(state),
      host_(host) {
    layOut();
    fitCaptions(this);
    connectEvents();

    // Window load: the Capacity page alone, "Calculate Sa" and the slider disabled, "mm" chosen
    // (which writes g and the unit), Back and Next disabled.
    showPage(0);
    frame2_internal->hide();
    Command7->setEnabled(false);
    plot->Slider1->setEnabled(false);
    Combo1->setCurrentIndex(0);
    unitSelected(0);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
}

CapacitySpecWindow::~CapacitySpecWindow() = default;

void CapacitySpecWindow::layOut() {
    const Form form(this);
    Command5 = form.button("Command5", QStringLiteral("Back"), {8085, 7080, 1215, 375});
    Command3 = form.button("Command3", QStringLiteral("Next"), {9405, 7080, 1215, 375});

    menu_file = named(new QMenu(QStringLiteral("File"), this), "menu_file");
    copy = named(menu_file->addAction(QStringLiteral("Copy to Clipboard")), "copy");

    layOutCapacityPage();
    layOutDemandPage();
    layOutCalculatePage();
}

void CapacitySpecWindow::layOutCapacityPage() {
    const Form form(this);
    Frame1 = form.frame("Frame1", QStringLiteral("Capacity"), {120, 120, 10485, 6900});
    const Form page = form.on(Frame1);
    Label1 = page.label("Label1", QStringLiteral("Select Capasity Spectrum File :"), {120, 600, 2370, 285});
    Text1 = page.box("Text1", QString(), {2490, 600, 6285, 285}, Label1);
    Text1->setReadOnly(true);
    Command1 = page.button("Command1", QStringLiteral("Browse"), {8895, 600, 1335, 285});
    Command2 = page.button("Command2", QStringLiteral("Start"), {8895, 960, 1335, 285});
    Command2->hide();

    capacityModel_ = new TextTableModel(headerList(capacityHeaders), this);
    Fg = makeGridView(Frame1, "Fg", {210, 1695, 10125, 5070}, capacityModel_, {500}, leftAlignedGrid());
}

void CapacitySpecWindow::layOutDemandPage() {
    const Form form(this);
    Frame2 = form.frame("Frame2", QString(), {120, 120, 10455, 6885});
    const Form page = form.on(Frame2);
    Framex = page.frame("Framex", QStringLiteral("Input"), {0, 0, 10365, 2430});
    const Form input = form.on(Framex);

    panel_ = layOutSpectrumPanel(
        input, {.soilName = "fsoil",
                .soilFrame = {120, 240, 1080, 1350},
                .hazardName = "Frisk",
                .hazardCaption = QStringLiteral("Risk"),
                .hazardFrame = {1320, 240, 1200, 1350},
                .optionTop = 270,
                .soilOptionWidth = 810,
                .hazardOptionWidth = 930,
                .hazardOptions = {{"Option5", QStringLiteral("Low")}, {"Option6", QStringLiteral("High")}},
                .gridCaptions = {QStringLiteral("T (start)"), QStringLiteral("T (end)"), QStringLiteral("Step ")},
                .gridLabel = {2760, 330, 960, 285},
                .gridBox = {3720, 300, 900, 315},
                .gridUnit = {4680, 330, 420, 285},
                .rowStep = 420,
                .xstepText = QStringLiteral("0.02")});
    takeTwoLevelSpectrumPanel(*this, panel_);
    xscaleLabel = input.label("xscaleLabel", QStringLiteral("Scale(A)"), {2760, 1590, 960, 285});
    xscale = input.box("xscale", QString(), {3720, 1560, 900, 315}, xscaleLabel);

    // The buttons stand right of the "Calculate Sa" frame, so they stay visible over the table.
    Check1 = input.check("Check1", QStringLiteral("From File"), {8790, 270, 1455, 285});
    Command4 = input.button("Command4", QStringLiteral("Browse"), {8790, 600, 1455, 375});
    Command4->setEnabled(false);
    Command6 = input.button("Command6", QStringLiteral("Show Diagram"), {8790, 1110, 1455, 495});
    Command7 = input.button("Command7", QStringLiteral("Calculate Sa"), {8790, 1740, 1455, 495});

    frame2_internal = input.frame("frame2_internal", QStringLiteral("Calculate Sa"), {0, 0, 8670, 2430});
    frame2_internal->setAutoFillBackground(true);  // it covers the inputs and the caption "Input"
    demandModel_ = new TextTableModel(headerList(demandHeaders), this);
    FG2 = makeGridView(frame2_internal, "FG2", {90, 240, 8520, 2130}, demandModel_, {1000, 2000, 1000, 2000},
                       leftAlignedGrid());

    // The demand spectrum over its periods: the container at its place, the scroll bar, the zoom
    // caption and the slider on the page below it.
    PlotGeometry geometry = plotGeometry(PlotLayout::Spectrum);
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("Label7"), geometry, Frame2);
    plot->move(twips(195), twips(2460));
    plot->Label6->setObjectName(QStringLiteral("Label11"));
    for (QWidget* below : std::initializer_list<QWidget*>{plot->HScroll1, plot->Slider1, plot->Label6}) {
        below->setParent(Frame2);
        below->show();
    }
    place(plot->HScroll1, 165, 6150, 10215, 225);
    place(plot->Slider1, 1605, 6390, 3075, 225);
    place(plot->Label6, 60, 6435, 1545, 255);
    plot->Slider1->setTickPosition(QSlider::NoTicks);
    plot->setFixedSize(twips(geometry.containerWidth), twips(geometry.containerHeight));
    prepareSpectrumPlot(*plot, prompts_, [this](double x) {
        return Readout{readoutValue(demand_, x, Precision::Single), readoutText(demand_, x, Precision::Single)};
    });
}

void CapacitySpecWindow::layOutCalculatePage() {
    const Form form(this);
    Frame3 = form.frame("Frame3", QStringLiteral("Calculate"), {120, 120, 10500, 6885});
    const Form page = form.on(Frame3);

    Frame4 = page.frame("Frame4", QStringLiteral("Input"), {120, 300, 3840, 1860});
    const Form input = form.on(Frame4);
    T1Label = input.label("T1Label", QStringLiteral("g(user unit)  ="), {120, 360, 1320, 285});
    T1 = input.box("T1", QStringLiteral("9810"), {1440, 345, 1080, 315}, T1Label);
    Combo1 = input.add(new QComboBox(Frame4), "Combo1", {2580, 345, 1080, 315});
    Combo1->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m")});
    T2Label = input.label("T2Label", QStringLiteral("T0 (s)          ="), {120, 840, 1320, 285});
    T2 = input.box("T2", QStringLiteral("0.4358"), {1440, 825, 1080, 315}, T2Label);
    T4Label = input.label("T4Label", QStringLiteral("step m        ="), {120, 1320, 1320, 285});
    T4 = input.box("T4", QStringLiteral("2"), {1440, 1305, 1080, 315}, T4Label);

    Frame5 = page.frame("Frame5", QStringLiteral("Structure Type"), {4080, 300, 1560, 1860});
    const Form type = form.on(Frame5);
    Op1 = type.option("Op1", QStringLiteral("A"), {240, 360, 1080, 285});
    Op2 = type.option("Op2", QStringLiteral("B"), {240, 840, 1080, 285});
    Op3 = type.option("Op3", QStringLiteral("C"), {240, 1320, 1080, 285});
    Op1->setChecked(true);

    Frame6 = page.frame("Frame6", QStringLiteral("Result"), {5760, 300, 4620, 1860});
    const Form result = form.on(Frame6);
    Re1Label = result.label("Re1Label", QStringLiteral("Target.Disp :"), {120, 345, 1140, 285});
    Re1 = result.box("Re1", QString(), {1260, 330, 1320, 315}, Re1Label);
    vahed = result.label("vahed", QStringLiteral("mm"), {2640, 345, 480, 285});
    Re2Label = result.label("Re2Label", QStringLiteral("SRA="), {120, 735, 1140, 285});
    Re2 = result.box("Re2", QString(), {1260, 720, 1320, 315}, Re2Label);
    Re3Label = result.label("Re3Label", QStringLiteral("SRV="), {120, 1125, 1140, 285});
    Re3 = result.box("Re3", QString(), {1260, 1110, 1320, 315}, Re3Label);
    Re4Label = result.label("Re4Label", QStringLiteral("Beff="), {120, 1515, 1140, 285});
    Re4 = result.box("Re4", QString(), {1260, 1500, 1320, 315}, Re4Label);
    Command9 = result.button("Command9", QStringLiteral("CALCULATE..!"), {3180, 690, 1320, 735});

    resultModel_ = new TextTableModel(headerList(header()), this);
    // Columns as the model shows them (the hidden ones left out): the long demand headers wider.
    std::vector<int> widths;
    for (std::size_t c = 0; c < resultColumnCount; ++c) {
        if (isHiddenResultColumn(c)) continue;
        widths.push_back(header()[c].size() > 8 ? 1350 : 900);
    }
    Fg3 = makeGridView(Frame3, "Fg3", {120, 2250, 10320, 4590}, resultModel_, widths, leftAlignedGrid());
    Fg3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Fg3->setContextMenuPolicy(Qt::CustomContextMenu);
    for (std::size_t c = 0; c < resultColumnCount; ++c)
        if (isHiddenResultColumn(c)) resultModel_->setColumnHidden(int(c), true);
}

void CapacitySpecWindow::connectEvents() {
    connect(Command1, &QPushButton::clicked, this, &CapacitySpecWindow::browseCapacity);
    connect(Command2, &QPushButton::clicked, this, &CapacitySpecWindow::start);
    connect(Command3, &QPushButton::clicked, this, &CapacitySpecWindow::next);
    connect(Command5, &QPushButton::clicked, this, &CapacitySpecWindow::back);
    connect(Check1, &QCheckBox::toggled, this, &CapacitySpecWindow::fromFileToggled);
    connect(Command4, &QPushButton::clicked, this, &CapacitySpecWindow::browseSpectrum);
    connect(Command6, &QPushButton::clicked, this, &CapacitySpecWindow::showDiagram);
    connect(Command7, &QPushButton::clicked, this, &CapacitySpecWindow::calculateSa);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &CapacitySpecWindow::unitSelected);
    connect(Command9, &QPushButton::clicked, this, &CapacitySpecWindow::calculate);
    connect(Fg3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_file->popup(Fg3->viewport()->mapToGlobal(at)); });
    connect(copy, &QAction::triggered, this, &CapacitySpecWindow::copyToClipboard);
}

void CapacitySpecWindow::closeEvent(QCloseEvent* event) {
    // The diagram reads this window: it never outlives it.
    chain_.closeNext();
    WindowBase::closeEvent(event);
}

DemandBoxes CapacitySpecWindow::demandBoxes() const {
    DemandBoxes b;
    b.xscale = xscale->text().toStdString();
    b.tstart = tstart->text().toStdString();
    b.tend = tend->text().toStdString();
    b.xstep = xstep->text().toStdString();
    b.soil = static_cast<Soil>(panel_.soilIndex());
    b.hazard = panel_.hazardIndex() == 1 ? Hazard::High : Hazard::Low;
    return b;
}

CalculateBoxes CapacitySpecWindow::calculateBoxes() const {
    CalculateBoxes b;
    b.T1 = T1->text().toStdString();
    b.T2 = T2->text().toStdString();
    b.T4 = T4->text().toStdString();
    b.type = Op2->isChecked() ? StructureType::B : Op3->isChecked() ? StructureType::C : StructureType::A;
    return b;
}

DiagramWindow* CapacitySpecWindow::diagramWindow() const { return qobject_cast<DiagramWindow*>(chain_.next()); }

DiagramResultTexts CapacitySpecWindow::resultTexts() const {
    return {Re1->text().toStdString(), Re2->text().toStdString(), Re3->text().toStdString(), Re4->text().toStdString(),
            vahed->text().toStdString()};
}

MessageLook CapacitySpecWindow::failureLook(const std::exception& failure) const {
    if (failure.what() == timeStepErrorMessage) return plainLook();
    return WindowBase::failureLook(failure);
}

void CapacitySpecWindow::showPage(int page) {
    page_ = page;
    Frame1->setVisible(page == 0);
    Frame2->setVisible(page == 1);
    Frame3->setVisible(page == 2);
}

// Capacity page.

void CapacitySpecWindow::browseCapacity() {
    QString path;
    {
        const WaitCursor wait;
        path = prompts_.openFile(QString(), capacityFilter);
    }
    if (path.isEmpty()) return;  // cancelled: the table stays
    Text1->setText(path);
    start();
}

void CapacitySpecWindow::start() {
    try {
        const WaitCursor wait;
        CapacityTable table = readCapacityFile(Text1->text().toStdString());
        capacity_ = std::move(table);
    } catch (const std::exception&) {
        // The table stays as it was; the way on is closed until a file is read.
        showError(qtext(std::string(capacityReadErrorMessage)));
        Command3->setEnabled(false);
        Command5->setEnabled(false);
        showPage(0);
        return;
    }
    showCapacityTable();
    if (capacity_.empty()) {
        // Nothing to go on with: the demand and the search need capacity rows.
        Command3->setEnabled(false);
        showError(qtext(std::string(noCapacityDataMessage)));
        return;
    }
    Command3->setEnabled(true);
}

void CapacitySpecWindow::showCapacityTable() {
    capacityModel_->show(int(capacity_.rows.size()), [this](int row, int column) {
        return qtext(capacity_.rows[std::size_t(row)][std::size_t(column)]);
    });
}

// Page state machine.

void CapacitySpecWindow::next() {
    if (page_ == 0) {
        // A new demand: "From File" cleared (its flag with it) and A back to 1.
        Check1->setChecked(false);
        fromFileToggled(false);
        Command4->setEnabled(false);
        Command3->setEnabled(false);
        xscale->setText(QStringLiteral("1"));
        Command5->setEnabled(true);
        frame2_internal->hide();
        showPage(1);
    } else if (page_ == 1) {
        Command3->setEnabled(false);
        showPage(2);
    } else {
        // A new diagram reads the latest results; the one left from an earlier opening closes.
        Command3->setEnabled(false);
        try {
            chain_.open(host_, new DiagramWindow(this, prompts_, printing()));
        } catch (const std::exception& e) {
            showFailure(e);
        }
    }
}

void CapacitySpecWindow::back() {
    if (page_ == 1) {
        Command5->setEnabled(false);
        Command3->setEnabled(true);
        showPage(0);
    } else if (page_ == 2) {
        showPage(1);
    }
}

// Demand page.

void CapacitySpecWindow::fromFileToggled(bool checked) {
    Command4->setEnabled(checked);
    fsoil->setEnabled(!checked);
    Frisk->setEnabled(!checked);
    Command6->setEnabled(!checked);
    if (!checked) spectrumFromFile_ = false;
}

void CapacitySpecWindow::showDiagram() {
    frame2_internal->hide();
    Command6->setEnabled(false);
    try {
        // A spectrum read from a file is drawn as it is; otherwise the boxes build a new one.
        if (!spectrumFromFile_) demand_ = computeDemandSpectrum(demandBoxes());
        Command7->setEnabled(true);
        drawSpectrum();
    } catch (const std::exception& e) {
        showFailure(e);
        Command7->setEnabled(false);
        Command3->setEnabled(false);
    }
    Command6->setEnabled(!Check1->isChecked());
}

void CapacitySpecWindow::browseSpectrum() {
    const QString path = prompts_.openFile(QString(), QStringLiteral("*.txt"));
    if (path.isEmpty()) return;  // cancelled
    try {
        const WaitCursor wait;
        enterStartDir(state_);
        DemandSpectrum spectrum = readDemandSpectrumFile(path.toStdString());
        demand_ = std::move(spectrum);
        spectrumFromFile_ = true;
        state_.recordPath = path.toStdString();
        Command7->setEnabled(true);
    } catch (const std::exception& e) {
        // The spectrum shown stays; the DemandTable no longer goes with what the user chose.
        showFailure(e);
        Command3->setEnabled(false);
        return;
    }
    drawSpectrum();
}

void CapacitySpecWindow::drawSpectrum() {
    try {
        // Infinite values do not stretch the axes here.
        const std::optional<SpectrumDrawing> drawing = spectrumDrawing(demand_, NonFinite::Skipped);
        if (!drawing) return;  // nothing to draw yet
        quelvar::drawSpectrum(*plot, drawing->x, drawing->y, drawing->xMax, drawing->yMax, demand_.scaleA);
    } catch (const std::exception&) {
        prompts_.message(drawFailure);
    }
}

void CapacitySpecWindow::calculateSa() {
    const WaitCursor wait;
    QCoreApplication::processEvents();
    frame2_internal->show();
    try {
        DemandTable table = calculare_sa(demand_, capacity_, xstep->text().toStdString(), tend->text().toStdString());
        demandTable_ = std::move(table);
    } catch (const std::exception& e) {
        // The table stays as it was, and the way on stays closed until it is filled.
        Command3->setEnabled(false);
        showFailure(e);
        return;
    }
    showDemandTable();
    Command3->setEnabled(true);
}

void CapacitySpecWindow::showDemandTable() {
    demandModel_->show(int(demandTable_.rows.size()), [this](int row, int column) {
        return qtext(demandTable_.rows[std::size_t(row)][std::size_t(column)]);
    });
}

// Calculate page.

void CapacitySpecWindow::unitSelected(int index) {
    const QString unit = Combo1->itemText(index);
    T1->setText(qtext(gravityText(unit.toStdString())));
    vahed->setText(unit);
}

void CapacitySpecWindow::calculate() {
    CapacitySpectrumResult result;
    try {
        const WaitCursor wait;
        result = quelvar::calculate(calculateBoxes(), capacity_, demandTable_);
    } catch (const std::exception& e) {
        // Nothing computed: the results stay as they were.
        showFailure(e);
        return;
    }
    result_ = std::move(result);
    showResultTable();
    QLineEdit* const boxes[] = {Re1, Re2, Re3, Re4};
    for (std::size_t i = 0; i < 4; ++i) boxes[i]->setText(qtext(result_.boxes[i]));
    if (!result_.found)
        prompts_.message(qtext(std::string(noPerformancePointMessage)), QString(), Buttons::Ok, Icon::Information);
    Command3->setEnabled(true);
}

void CapacitySpecWindow::showResultTable() {
    const ResultTable& table = result_.table;
    resultModel_->show(int(table.rows.size()), [this](int row, int column) {
        return qtext(result_.table.rows[std::size_t(row)][std::size_t(column)]);
    });
    for (std::size_t c = 0; c < resultColumnCount; ++c)
        if (isHiddenResultColumn(c)) resultModel_->setColumnHidden(int(c), true);
    for (std::size_t i = 0; i < table.stepColour.size() && i < table.rows.size(); ++i) {
        if (table.stepColour[i] == StepColour::Red)
            resultModel_->setCellColour(int(i), resStep, QColor::fromRgb(stepRed));
        else if (table.stepColour[i] == StepColour::Blue)
            resultModel_->setCellColour(int(i), resStep, QColor::fromRgb(stepBlue));
    }
}

void CapacitySpecWindow::copyToClipboard() {
    try {
        std::vector<std::size_t> selected;
        if (QItemSelectionModel* selection = Fg3->selectionModel()) {
            for (const QModelIndex& index : selection->selectedRows()) {
                const int row = resultModel_->tableRow(index.row());
                if (row >= 0) selected.push_back(std::size_t(row) + 1);  // table rows count from 1
            }
        }
        std::sort(selected.begin(), selected.end());
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(qtext(resultClipboardText(result_.table, selected)));
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

}  // namespace quelvar
