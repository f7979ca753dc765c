#include "records/RecordInputWindow.h"

#include "base/Error.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "records/QuakeSteps.h"
#include "records/RecordLayouts.h"
#include "text/Numbers.h"
#include "ui/DiagramExport.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/TextTableModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cmath>
#include <exception>
#include <filesystem>
#include <string_view>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Input file parameters");

// A peak target as its box shows it: rounded to 8 decimals, halves to even.
QString targetText(double target) { return qtext(shortestText(roundHalfEven(target, 8))); }

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::size_t side(Component c) { return c == Component::X ? 0 : 1; }

// The record grids: line numbers as row headers, headers a size smaller than the cells, so that
// "Acceleration with Scale" fits beside the 2500-twip column and the line numbers.
GridStyle recordGridStyle() {
    GridStyle style;
    style.rowHeaders = true;
    style.headerPixels = 10;
    style.headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return style;
}

}  // namespace

QString recordFileFilter() {
    // Every layout the reader recognises first, then "*.txt" (one value per line) and one filter
    // per layout, from the table of layouts.
    return QString::fromStdString(recordLayoutFilter());
}

RecordInputWindow::RecordInputWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent)
    : WindowBase(
          {.name = "RecordInputWindow", .title = caption, .width = 10800, .height = 9540, .deleteOnClose = false},
          prompts, parent),
      state_(state),
      host_(host) {
    layOut();
    setenb(1);

    connect(Command2, &QPushButton::clicked, this, &RecordInputWindow::showDiagram);
    connect(xnext, &QPushButton::clicked, this, &RecordInputWindow::next);
    connect(xBack, &QPushButton::clicked, this, &RecordInputWindow::back);
    connect(Command1, &QPushButton::clicked, this, &RecordInputWindow::openFourierWindow);
    connect(cmdProcess, &QPushButton::clicked, this, &RecordInputWindow::openProcessWindow);
    // Choosing the other component draws it at once.
    for (QRadioButton* option : {Option3, Option4}) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) showDiagram();
        });
    }
}

RecordInputWindow::~RecordInputWindow() = default;

void RecordInputWindow::layOut() {
    const Form form(this);
    // Line range, time step and scaling factor.
    Frame1 = form.frame("Frame1", QString(), {60, 30, 3480, 1545});
    const Form lines = form.on(Frame1);
    Label1 = lines.label("Label1", QStringLiteral("First Line :"), {150, 210, 1380, 285});
    Xfline = lines.box("Xfline", QStringLiteral("1"), {1560, 195, 1770, 315}, Label1);
    Label2 = lines.label("Label2", QStringLiteral("Last Line :"), {150, 540, 1380, 285});
    xeline = lines.box("xeline", QStringLiteral("3500"), {1560, 525, 1770, 315}, Label2);
    Label3 = lines.label("Label3", QStringLiteral("Time Step dt :"), {150, 870, 1380, 285});
    xstep = lines.box("xstep", QStringLiteral("0.005"), {1560, 855, 1770, 315}, Label3);
    Label4 = lines.label("Label4", QStringLiteral("Scaling Factor :"), {150, 1200, 1380, 285});
    xscale = lines.box("xscale", QStringLiteral("1.0"), {1560, 1185, 1770, 315}, Label4);

    // Peak targets, the new peak value, the component to draw and Show Diagram.
    Frame2 = form.frame("Frame2", QStringLiteral("Change Unit"), {3630, 30, 7110, 1545});
    const Form unit = form.on(Frame2);
    Label9 = unit.label("Label9", QStringLiteral("Max ABS(acc. X) :"), {150, 345, 1950, 285});
    Text1 = unit.box("Text1", QString(), {2130, 330, 1200, 315}, Label9);
    Label10 = unit.label("Label10", QStringLiteral("Max ABS(acc. Y) :"), {150, 750, 1950, 285});
    Text2 = unit.box("Text2", QString(), {2130, 735, 1200, 315}, Label10);
    Label5 = unit.label("Label5", QStringLiteral("Change Max Value To:"), {150, 1155, 1950, 285});
    xvalue = unit.box("xvalue", QString(), {2130, 1140, 1200, 315}, Label5);
    Label7 = unit.label("Label7", QStringLiteral("(g)"), {3360, 1155, 360, 285});

    Draw = unit.frame("Draw", QStringLiteral("Draw"), {3780, 270, 1740, 1140});
    const Form draw = form.on(Draw);
    Option3 = draw.option("Option3", QStringLiteral("Acceleration X"), {150, 345, 1620, 300});
    Option4 = draw.option("Option4", QStringLiteral("Acceleration Y"), {150, 720, 1620, 300});
    Option3->setChecked(true);

    Command2 = unit.button("Command2", QStringLiteral("Show Diagram"), {5610, 570, 1410, 495});

    // The record tables, X on the left and Y on the right, one pair per earthquake.
    Label11 = form.label("Label11", QStringLiteral("Acceleration X"), {60, 1620, 3000, 240});
    Label12 = form.label("Label12", QStringLiteral("Acceleration Y"), {5415, 1620, 3000, 240});
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    for (QLabel* title : {Label11, Label12}) title->setFont(titleFont);

    Grid1 = makeRecordGrid("Grid1", {60, 1875, 5205, 3075}, 1, Component::X);
    grid2 = makeRecordGrid("grid2", {5415, 1890, 5100, 3060}, 1, Component::Y);
    Grid3 = makeRecordGrid("Grid3", {60, 1875, 5205, 3075}, 2, Component::X);
    grid4 = makeRecordGrid("grid4", {5415, 1890, 5100, 3060}, 2, Component::Y);
    grid5 = makeRecordGrid("grid5", {60, 1875, 5205, 3075}, 3, Component::X);
    grid6 = makeRecordGrid("grid6", {5415, 1890, 5100, 3060}, 3, Component::Y);

    Line1 = form.panel("Line1", QFrame::VLine, QFrame::Sunken, {5310, 1620, 30, 3330});

    // The diagram of the chosen component; its readout reads the time step box.
    plot = new PlotView(PlotLayout::Record, QStringLiteral("Label8"), this);
    plot->move(twips(300), twips(5040));
    plot->setStepSource([this] { return localeNumber(xstep->text().toStdString()); });
    // Its right-click menu copies or saves the image and copies the shown record as t and a.
    enableDiagramMenu(*plot, prompts_, [this] {
        return plot->series().size() < 2
                   ? std::string()
                   : plotDataText({plot->shownSeries("", "t (s)", plot->yAxisName().toStdString())});
    });

    // Under the tables, in the strip above the diagram and left of its readout.
    lblRecordLayout = form.label("lblRecordLayout", QString(), {300, 5070, 6600, 270});
    lblRecordLayout->raise();

    // Buttons at the right of the zoom slider, below the diagram.
    cmdProcess = form.button("cmdProcess", QStringLiteral("Process…"), {4815, 8985, 1335, 405});
    Command1 = form.button("Command1", QStringLiteral("Fourier"), {6270, 8985, 1335, 405});
    xBack = form.button("xBack", QStringLiteral("Back"), {7725, 8985, 1335, 405});
    xnext = form.button("xnext", QStringLiteral("Next"), {9180, 8985, 1335, 405});
}

QTableView* RecordInputWindow::makeRecordGrid(const char* name, const TwipsRect& place, int quake, Component c) {
    auto* model = new TextTableModel({QStringLiteral("Acceleration"), QStringLiteral("Acceleration with Scale")}, this);
    model->setRowHeader([](int row) { return qtext(shortestText(row + 1)); });
    QTableView* view = makeGridView(this, name, place, model, {2500}, recordGridStyle());
    models_[quake][side(c)] = model;
    grids_[quake][side(c)] = view;
    return view;
}

const RecordInfo* RecordInputWindow::recordInfo(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return nullptr;
    const std::optional<RecordInfo>& held = infos_[quake][side(c)];
    return held ? &*held : nullptr;
}

const RecordTable* RecordInputWindow::table(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return nullptr;
    const std::optional<RecordTable>& held = tables_[quake][side(c)];
    return held ? &*held : nullptr;
}

RecordTable* RecordInputWindow::table(int quake, Component c) {
    return const_cast<RecordTable*>(std::as_const(*this).table(quake, c));
}

TextTableModel* RecordInputWindow::model(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return nullptr;
    return models_[quake][side(c)];
}

void RecordInputWindow::showRecord(int quake, Component c, RecordTable table) {
    TextTableModel* shown = model(quake, c);
    shown->clear();
    std::optional<RecordTable>& held = tables_[quake][side(c)];
    held = std::move(table);
    const RecordTable* record = &*held;
    // Row r shows line r + 1.
    shown->show(record->lineCount(), [record](int row, int column) {
        return toQString(column == 0 ? record->sampleText(row + 1) : record->scaledText(row + 1));
    });
}

void RecordInputWindow::clearRecord(int quake, Component c) {
    model(quake, c)->clear();
    tables_[quake][side(c)].reset();
    fileTables_[quake][side(c)].reset();
    processed_[quake][side(c)].reset();
    infos_[quake][side(c)].reset();
    fileMarks_[quake][side(c)].reset();
    // A pair that exists forgets the file; the list of pairs grows only as earthquakes are read.
    if (std::size_t(quake) <= state_.quakes.size()) state_.quake(quake).file(c).clear();
}

const RecordTable* RecordInputWindow::shownRecord() const { return table(state_.quakeIndex, selectedComponent()); }

std::string RecordInputWindow::shownUnit() const { return recordUnit(state_.quakeIndex, selectedComponent()); }

std::string RecordInputWindow::recordUnit(int quake, Component c) const {
    const RecordInfo* info = recordInfo(quake, c);
    const std::optional<std::string> unit = info ? knownUnit(info->unit) : std::nullopt;
    return unit ? *unit : "g";
}

const RecordTable* RecordInputWindow::fileRecord(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return nullptr;
    const std::optional<RecordTable>& file = fileTables_[quake][side(c)];
    return file ? &*file : table(quake, c);
}

const ProcessedSamples* RecordInputWindow::processedRecord(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return nullptr;
    const std::optional<ProcessedSamples>& held = processed_[quake][side(c)];
    return held ? &*held : nullptr;
}

void RecordInputWindow::applyProcessedRecords(int quake,
                                              const std::vector<std::pair<Component, ProcessedSamples>>& records) {
    if (quake != state_.quakeIndex || quake < 1 || quake > maxQuakes)
        throw Error("The record window shows earthquake " + shortestText(state_.quakeIndex) + ", not earthquake " +
                    shortestText(quake) + "; nothing is applied.");
    // Every table is made before any is put in place: a record that does not fit changes nothing.
    std::vector<std::pair<Component, RecordTable>> tables;
    for (const auto& [c, record] : records) {
        const RecordTable* file = fileRecord(quake, c);
        const char* name = c == Component::X ? "X" : "Y";
        if (!file) throw Error(std::string("No ") + name + " record is loaded; nothing is applied.");
        try {
            tables.emplace_back(c, withProcessedLines(*file, record.lines, record.samples));
        } catch (const Error& e) {
            throw Error(std::string(name) + " record: " + e.what() + " Nothing is applied.");
        }
    }
    const double oldLarger = largerPeak(peaks_[quake]);
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const Component c = tables[k].first;
        std::optional<RecordTable>& file = fileTables_[quake][side(c)];
        if (!file) file = std::move(*tables_[quake][side(c)]);
        processed_[quake][side(c)] = records[k].second;
        replaceShownRecord(quake, c, std::move(tables[k].second));
    }
    recordsReplaced(quake, oldLarger);
}

void RecordInputWindow::revertRecords(int quake, const std::vector<Component>& components) {
    if (quake != state_.quakeIndex || quake < 1 || quake > maxQuakes) return;
    const double oldLarger = largerPeak(peaks_[quake]);
    bool any = false;
    for (const Component c : components) {
        std::optional<RecordTable>& file = fileTables_[quake][side(c)];
        if (!file) continue;
        RecordTable table = std::move(*file);
        file.reset();
        processed_[quake][side(c)].reset();
        replaceShownRecord(quake, c, std::move(table));
        any = true;
    }
    if (any) recordsReplaced(quake, oldLarger);
}

void RecordInputWindow::replaceShownRecord(int quake, Component c, RecordTable table) {
    const double peak = table.peak();
    showRecord(quake, c, std::move(table));
    // The peaks as if the records had been read now: the targets start at the record peaks.
    RecordPeaks& p = peaks_[quake];
    (c == Component::X ? p.px : p.py) = peak;
    p.tx = p.px;
    p.ty = p.py;
}

void RecordInputWindow::recordsReplaced(int quake, double oldLargerPeak) {
    const RecordPeaks& p = peaks_[quake];
    // A "Change Max Value To" the user typed stays; the one that showed the larger peak follows it.
    if (state_.componentTag == "Z" && xvalue->text() == qtext(shortestText(oldLargerPeak))) {
        const double larger = largerPeak(p);
        xvalue->setText(qtext(shortestText(larger)));
        state_.scaleA = larger;
    }
    if (p.px != 0) Text1->setText(targetText(p.tx));
    if (p.py != 0) Text2->setText(targetText(p.ty));
    showRecordLayouts(quake);
    // The series and the diagram follow the records they were built from.
    if (seriesBuilt_) {
        seriesBuilt_ = buildSeriesAndPlot() == Build::Built;
    } else {
        for (TextTableModel* shown : models_[quake]) {
            if (built_[quake].last > 0) shown->showRowRange(built_[quake].first - 1, built_[quake].last - 1);
        }
    }
}

std::string RecordInputWindow::firstLineText() const { return Xfline->text().toStdString(); }

std::string RecordInputWindow::lastLineText() const { return xeline->text().toStdString(); }

std::string RecordInputWindow::timeStepText() const { return xstep->text().toStdString(); }

void RecordInputWindow::disableNext() { xnext->setEnabled(false); }

void RecordInputWindow::showDataFirstLine() { Xfline->setText(qtext(shortestText(firstDataLine(state_.quakeIndex)))); }

double RecordInputWindow::firstDataLine(int quake) const { return layoutRecords(quake) ? 1 : state_.dataFirstLine; }

bool RecordInputWindow::layoutRecords(int quake) const {
    if (quake < 1 || quake > maxQuakes) return false;
    bool any = false;
    for (const std::optional<RecordInfo>& info : infos_[quake]) {
        if (!info) continue;
        if (info->layout == RecordLayout::OneValuePerLine) return false;
        any = true;
    }
    return any;
}

void RecordInputWindow::showRecordLayouts(int quake) {
    const RecordInfo* x = recordInfo(quake, Component::X);
    const RecordInfo* y = recordInfo(quake, Component::Y);
    QString text, tip;
    // Two components of one file of several differ only in their names: said once, with both names.
    const auto withoutComponent = [](RecordInfo info) {
        info.componentCount = 1;
        return describeRecord(info);
    };
    if (x && y && describeRecord(*x) == describeRecord(*y)) {
        text = QStringLiteral("X and Y: ") + qtext(describeRecord(*x));
    } else if (x && y && x->componentCount > 1 && withoutComponent(*x) == withoutComponent(*y)) {
        text = QStringLiteral("X and Y: ") + qtext(withoutComponent(*x)) + QStringLiteral(", components ") +
               qtext(x->component) + QStringLiteral(" and ") + qtext(y->component);
    } else {
        if (x) text = QStringLiteral("X: ") + qtext(describeRecord(*x));
        if (y)
            text += (text.isEmpty() ? QString() : QStringLiteral("   ")) + QStringLiteral("Y: ") +
                    qtext(describeRecord(*y));
    }
    // The whole of it, with the header's station, component and event, in the tooltip.
    for (const auto& [name, info] : {std::pair{"X", x}, {"Y", y}}) {
        if (!info) continue;
        QString line = QString::fromLatin1(name) + QStringLiteral(": ") + qtext(info->source) + QStringLiteral(" — ") +
                       qtext(describeRecord(*info));
        for (const auto& [what, value] :
             {std::pair{"station", &info->station}, {"component", &info->component}, {"event", &info->event}}) {
            if (!value->empty())
                line += QStringLiteral(", ") + QString::fromLatin1(what) + QStringLiteral(" ") + qtext(*value);
        }
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    // What was done to the records comes first: the processing steps of each component.
    QString done;
    for (const auto& [name, c] : {std::pair{"X", Component::X}, {"Y", Component::Y}}) {
        const ProcessedSamples* processed = processedRecord(quake, c);
        if (!processed) continue;
        const QString line = QString::fromLatin1(name) + QStringLiteral(" processed: ") + qtext(processed->description);
        done += (done.isEmpty() ? QString() : QStringLiteral("   ")) + line;
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    if (!done.isEmpty()) text = done + (text.isEmpty() ? QString() : QStringLiteral("   ") + text);
    const QFontMetrics metrics(lblRecordLayout->font());
    lblRecordLayout->setText(metrics.elidedText(text, Qt::ElideRight, lblRecordLayout->width()));
    lblRecordLayout->setToolTip(tip);
}

Component RecordInputWindow::selectedComponent() const { return Option4->isChecked() ? Component::Y : Component::X; }

const RecordPeaks& RecordInputWindow::peaks(int quake) const {
    if (quake < 1 || quake > maxQuakes) throw Error("Earthquake " + std::to_string(quake) + " does not exist (1 to 3)");
    return peaks_[quake];
}

QStringList RecordInputWindow::peakTargetTexts() const {
    QStringList texts;
    for (int q = 1; q <= maxQuakes; ++q)
        texts << qtext(shortestText(taken_[q] ? std::as_const(state_).quake(q).tx : 0))
              << qtext(shortestText(taken_[q] ? std::as_const(state_).quake(q).ty : 0));
    return texts;
}

std::optional<RecordSourceFile> RecordInputWindow::sourceFile(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return std::nullopt;
    const std::optional<FileMark>& mark = fileMarks_[quake][side(c)];
    if (!mark) return std::nullopt;
    return RecordSourceFile{std::as_const(state_).quake(quake).file(c), mark->component, mark->stamp};
}

std::optional<RecordBoxes> RecordInputWindow::usedBoxes(int quake) const {
    if (quake < 1 || quake > maxQuakes || !taken_[quake]) return std::nullopt;
    return builtBoxes_[quake];
}

void RecordInputWindow::applyRecordBoxes(const RecordBoxes& boxes) {
    Xfline->setText(boxes.firstLine);
    xeline->setText(boxes.lastLine);
    xstep->setText(boxes.timeStep);
    xscale->setText(boxes.scalingFactor);
    if (!boxes.maxValue.isEmpty()) xvalue->setText(boxes.maxValue);
}

void RecordInputWindow::setenb(int n) {
    if (n < 1 || n > maxQuakes) return;
    for (int q = 1; q <= maxQuakes; ++q)
        for (QTableView* view : grids_[q]) view->setVisible(q == n);
}

void RecordInputWindow::setCaption(int quake) { setWindowTitle(caption + " (" + qtext(shortestText(quake)) + ")"); }

void RecordInputWindow::showEvent(QShowEvent* event) {
    WindowBase::showEvent(event);
    activate();
}

void RecordInputWindow::activate() {
    if (activated_) return;
    activated_ = true;
    xnext->setEnabled(false);
    QString refusal;
    {
        const WaitCursor wait;
        enterStartDir(state_);
        setCaption(state_.quakeIndex);
        setenb(state_.quakeIndex);
        QApplication::processEvents();
        if (state_.quakeIndex == 1) xBack->setEnabled(false);
        refusal = readRecord();
    }
    if (!refusal.isEmpty()) showError(refusal);
}

void RecordInputWindow::fillgrid() {
    const QString refusal = readRecord();
    if (!refusal.isEmpty()) showError(refusal);
}

QString RecordInputWindow::readRecord() {
    const int q = state_.quakeIndex;
    const std::string tag = state_.componentTag;
    if (tag != "X" && tag != "Y") return {};  // both records of the earthquake are read already
    if (q < 1 || q > maxQuakes) return {};
    const Component c = tag == "X" ? Component::X : Component::Y;
    // A record read already is shown as read from the file it was chosen as. The path is a copy:
    // the component question lets events run.
    std::optional<ReadRecord> given = std::exchange(readRecord_, std::nullopt);
    const std::string path = given ? given->chosen : chosenFile_;
    try {
        // Taken before the read: a file changed while it is read does not pass for the one read.
        const FileStamp stamp = given ? given->stamp : fileStamp(path);
        RecordInfo info;
        std::optional<RecordTable> read;
        if (given) {
            info = given->info;
            read = std::move(given->table);
        } else {
            read = readLayoutOrLines(c, info);
        }
        if (!read) return {};  // the choice of a component was cancelled: nothing changes
        const int lines = read->lineCount();
        const double peak = read->peak();
        showRecord(q, c, std::move(*read));
        // A record read from its file stands unprocessed.
        fileTables_[q][side(c)].reset();
        processed_[q][side(c)].reset();
        infos_[q][side(c)] = info;
        state_.quake(q).file(c) = std::filesystem::absolute(path).lexically_normal().string();
        fileMarks_[q][side(c)] = FileMark{info.componentCount > 1 ? info.componentIndex : 0, stamp};
        // Only a file that was read becomes the one in use.
        state_.recordPath = path;
        xeline->setText(qtext(shortestText(lines)));
        if (info.layout != RecordLayout::OneValuePerLine) {
            // The table holds only the samples, and the header gives the time step.
            Xfline->setText(QStringLiteral("1"));
            if (info.dt > 0) xstep->setText(qtext(shortestText(info.dt)));
        }
        showRecordLayouts(q);
        RecordPeaks& p = peaks_[q];
        if (c == Component::X) {
            p.px = p.tx = peak;
            Text1->setText(targetText(peak));
            state_.componentTag = "Y";
        } else {
            p.py = p.ty = peak;
            state_.componentTag = "Z";
            const double larger = p.py > p.px ? p.py : p.px;
            xvalue->setText(qtext(shortestText(larger)));
            state_.scaleA = larger;
            Text2->setText(targetText(peak));
        }
        return {};
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

std::optional<RecordTable> RecordInputWindow::readLayoutOrLines(Component c, RecordInfo& info) {
    RecordFileRead read = readRecordOrLayouts(chosenFile_, state_.dataFirstLine);
    if (read.lines) {
        info = read.linesInfo;
        return std::move(read.lines);
    }
    std::vector<LayoutRecord>& components = read.components;
    const std::optional<std::size_t> chosen = chooseComponent(components, c);
    if (!chosen) return std::nullopt;
    LayoutRecord& record = components[*chosen];
    const RecordInfo* x = recordInfo(state_.quakeIndex, Component::X);
    if (c == Component::Y && x) checkComponentsMatch(*x, record.info);
    info = record.info;
    return layoutTable(std::move(record));
}

std::optional<std::size_t> RecordInputWindow::chooseComponent(const std::vector<LayoutRecord>& components,
                                                              Component c) {
    if (components.size() == 1) return 0;
    // Offered first: a horizontal component (BHRC names the vertical one "V...", the CESMD "Up"),
    // for Y another than the one X took from the same file.
    const RecordInfo* x = recordInfo(state_.quakeIndex, Component::X);
    std::size_t offered = 0;
    for (std::size_t k = components.size(); k-- > 0;) {
        const RecordInfo& info = components[k].info;
        const bool vertical = info.component.starts_with('V') || info.component.starts_with('v') ||
                              QString::fromStdString(info.component).compare(QStringLiteral("up"), Qt::CaseInsensitive) == 0;
        const bool takenByX =
            c == Component::Y && x && x->source == info.source && x->componentIndex == info.componentIndex;
        if (!vertical && !takenByX) offered = k;
    }
    QString names;
    for (std::size_t k = 0; k < components.size(); ++k) {
        const RecordInfo& info = components[k].info;
        names += (k ? QStringLiteral(", ") : QString()) + qtext(std::to_string(k + 1)) + QStringLiteral(" ") +
                 qtext(info.component.empty() ? std::string("(no name)") : info.component);
    }
    const QString count = qtext(std::to_string(components.size()));
    const QString prompt =
        QStringLiteral("The %1 file \"%2\" holds %3 components: %4. Which one is the %5 record (1 to %3)?")
            .arg(qtext(layoutName(components[0].info.layout)), qtext(components[0].info.source), count, names,
                 c == Component::X ? QStringLiteral("X") : QStringLiteral("Y"));
    const std::optional<QString> answer =
        prompts_.input(prompt, QStringLiteral("Input"), qtext(std::to_string(offered + 1)));
    if (!answer) return std::nullopt;
    const std::string typed = answer->trimmed().toStdString();
    for (std::size_t k = 0; k < components.size(); ++k) {
        const std::string& name = components[k].info.component;
        if (!name.empty() && QString::fromStdString(name).compare(answer->trimmed(), Qt::CaseInsensitive) == 0)
            return k;
    }
    if (const std::optional<double> number = strictNumber(typed)) {
        if (*number >= 1 && *number <= static_cast<double>(components.size()) && *number == std::floor(*number))
            return static_cast<std::size_t>(*number) - 1;
    }
    throw Error("\"" + typed + "\" names none of the " + std::to_string(components.size()) + " components (1 to " +
                std::to_string(components.size()) + "); the record is not read.");
}

void RecordInputWindow::showDiagram() { seriesBuilt_ = buildSeriesAndPlot() == Build::Built; }

void RecordInputWindow::adoptDiagram(const RecordPeaks& built) {
    seriesBuilt_ = buildSeriesAndPlot([this, &built](int quake, double, double, const std::optional<LineRange>&) {
                       peaks_[quake] = built;
                   }) == Build::Built;
}

RecordInputWindow::Build RecordInputWindow::buildSeriesAndPlot() {
    return buildSeriesAndPlot([this](int quake, double v, double s, const std::optional<LineRange>& lines) {
        showDiagramStep(state_, quake, *tables_[quake][0], *tables_[quake][1], peaks_[quake], v, s, lines);
    });
}

RecordInputWindow::Build RecordInputWindow::buildSeriesAndPlot(const BuildStep& build) {
    // The button stays disabled while the series are built, and is usable again whatever happens.
    Command2->setEnabled(false);
    struct Reenable {
        QPushButton* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{Command2};

    const int q = state_.quakeIndex;
    if (state_.componentTag != "Z" || !table(q, Component::X) || !table(q, Component::Y)) {
        showError(QStringLiteral("enter File y"));
        return Build::Refused;
    }
    const double v = boxValue(xvalue);
    if (!usableMaxValue(v)) {
        showError(qtext(std::string(maxValueError) + "; the series are not built."));
        return Build::Refused;
    }
    const std::optional<double> s = positiveBoxValue(xscale);
    if (!s) {
        showError(
            qtext(std::string(scalingFactorError) + " (1 keeps the records as they are); the series are not built."));
        return Build::Refused;
    }
    diagramShown_ = true;
    xnext->setEnabled(true);

    try {
        const double f = boxValue(Xfline), l = boxValue(xeline);
        std::optional<LineRange> lines;
        if (f != 0 && l != 0) {
            lastScale_ = *s;
            lines = lineRange(f, l);
            if (!lines) throw Error(lineRangeError);
        }
        // Throws before anything changes when the range or a record does not fit.
        build(q, v, lastScale_, lines);
        const Build result = lines ? Build::Built : Build::Skipped;
        if (lines) {
            for (TextTableModel* shown : models_[q]) shown->showRowRange(lines->first - 1, lines->last - 1);
            built_[q] = *lines;
            builtBoxes_[q] = {Xfline->text(), xeline->text(), QString(), xscale->text(), xvalue->text()};
            plotSelected();
        }
        showTargets();
        return result;
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
        return Build::Refused;
    }
}

void RecordInputWindow::plotSelected() {
    const int q = state_.quakeIndex;
    const RecordPeaks& p = peaks_[q];
    plot->setRecordScale(p.ty > p.tx ? p.ty : p.tx, boxValue(xvalue), lastScale_);
    plot->setAxisNames(QStringLiteral("t (s)"), qtext("a (" + shownUnit() + ")"));
    plot->drawCurve(state_.acc(q, selectedComponent()), boxValue(xstep));
}

void RecordInputWindow::showTargets() {
    const RecordPeaks& p = peaks_[state_.quakeIndex];
    if (p.tx != 0) Text1->setText(targetText(p.tx));
    if (p.ty != 0) Text2->setText(targetText(p.ty));
}

void RecordInputWindow::next() {
    const int q = state_.quakeIndex;
    if (q < 1 || q > maxQuakes) return;

    // The stored line range is always the one the series were built with: build first when no
    // diagram was shown or when the line boxes were edited since.
    // A line box beyond the integer range names no range: Show Diagram reports it.
    const std::optional<LineRange> typed = lineRange(boxValue(Xfline), boxValue(xeline));
    const bool sameRange = typed && *typed == built_[q];
    if (!diagramShown_ || !sameRange || built_[q].last == 0) {
        const Build result = buildSeriesAndPlot();
        if (result == Build::Skipped)
            showError(
                QStringLiteral("Enter First Line and Last Line: the series of this earthquake are built from "
                               "them before \"Next\"."));
        if (result != Build::Built) return;
    }

    if (state_.componentTag != "Z") return;

    // The targets are taken from Text1 and Text2; the files stay those the records were read from.
    const QuakePair& pair = std::as_const(state_).quake(q);
    takeQuake(state_, q,
              {built_[q], boxValue(xstep), layoutRecords(q), leadingNumber(shortestText(boxValue(Text1))),
               leadingNumber(shortestText(boxValue(Text2))), pair.fileX, pair.fileY});
    builtBoxes_[q].timeStep = xstep->text();
    taken_[q] = true;

    if (q < state_.quakeCount) {
        const int n = q + 1;
        xvalue->clear();
        Text1->clear();
        Text2->clear();
        xnext->setEnabled(false);
        diagramShown_ = false;
        seriesBuilt_ = false;
        state_.quakeIndex = n;
        setCaption(n);
        setenb(n);
        // The next earthquake's records are loaded afresh.
        clearRecord(n, Component::X);
        clearRecord(n, Component::Y);
        peaks_[n] = {};
        built_[n] = {};
        taken_[n] = false;
        showRecordLayouts(n);
        plot->clearSurface();
        state_.componentTag = "X";
        xBack->setEnabled(true);
    } else if (q == state_.quakeCount) {
        openStandardWindow();
    }
}

void RecordInputWindow::back() {
    const int q = state_.quakeIndex;
    if (q < 2 || q > maxQuakes) return;
    const int p = q - 1;
    state_.quakeIndex = p;

    const double tx = roundHalfEven(state_.quake(p).tx, 8), ty = roundHalfEven(state_.quake(p).ty, 8);
    Text1->setText(qtext(shortestText(tx)));
    Text2->setText(qtext(shortestText(ty)));
    xvalue->setText(qtext(shortestText(tx > ty ? tx : ty)));
    peaks_[p].tx = tx;
    peaks_[p].ty = ty;

    plot->clearSurface();
    Xfline->setText(qtext(shortestText(firstDataLine(p))));
    xeline->setText(qtext(shortestText(state_.lastLineOf(p))));
    xstep->setText(qtext(shortestText(state_.stepOf(p))));

    if (p == 1) xBack->setEnabled(false);
    setCaption(p);
    setenb(p);
    showRecordLayouts(p);
    state_.componentTag = "Z";
}

void RecordInputWindow::openStandardWindow() {
    // Only one design spectrum window at a time: one left from an earlier "Next" closes first. It
    // receives peakTargetTexts().
    chain_.open(host_, ChainWindow::Standard, state_, prompts_, *this, peakTargetTexts());
}

void RecordInputWindow::openFourierWindow() {
    // One Fourier window per record window: a second click brings the open one to the front. It is
    // a separate top-level window that closes with this window, whose record it reads.
    if (fourierWindow_ && fourierWindow_->isVisible()) {
        fourierWindow_->raise();
        fourierWindow_->activateWindow();
        return;
    }
    fourierWindow_ = host_.makeFourierWindow(state_, prompts_, *this);
    if (fourierWindow_) fourierWindow_->show();
}

void RecordInputWindow::openProcessWindow() {
    // One "Process…" window per record window, as for the Fourier window.
    if (processWindow_ && processWindow_->isVisible()) {
        processWindow_->raise();
        processWindow_->activateWindow();
        return;
    }
    processWindow_ = host_.makeProcessWindow(state_, prompts_, *this);
    if (processWindow_) processWindow_->show();
}

void RecordInputWindow::closeEvent(QCloseEvent* event) {
    // The design spectrum window closes the windows that follow it.
    chain_.closeNext();
    resetOnRecordWindowClose(state_);
    WindowBase::closeEvent(event);
    emit closed();
}

}  // namespace quelvar
