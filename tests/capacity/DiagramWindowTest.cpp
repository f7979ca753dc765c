#include "capacity/DiagramWindow.h"

#include "capacity/CapacitySpectrum.h"
#include "capacity/CapacityTable.h"
#include "capacity/DemandSpectrum.h"
#include "plot/PlotView.h"
#include "support/DiagramMenuSupport.h"
#include "support/WindowTestSupport.h"
#include "text/Numbers.h"
#include "ui/DiagramExport.h"
#include "ui/WindowChain.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quelvar::test {
namespace {

// The capacity spectrum window as the diagram sees it.
class Source final : public QWidget, public DiagramSource {
public:
    ResultTable table;
    double scaleA = 0.3;
    DiagramResultTexts texts{"51.2345", "0.7512", "0.8123", "11.3456", "mm"};

    const ResultTable& resultTable() const override { return table; }
    double demandScaleA() const override { return scaleA; }
    DiagramResultTexts resultTexts() const override { return texts; }
};

// The fixture capacity file through the demand spectrum of A = `xscale` (soil I, low risk) and the
// performance point search with the Calculate page's defaults.
CapacitySpectrumResult fixtureResult(const char* xscale = "0.3") {
    const CapacityTable capacity =
        readCapacityFile(std::filesystem::path(QUELVAR_TEST_DATA) / "capacity" / "capacity.txt");
    DemandBoxes boxes;
    boxes.xscale = xscale;
    const DemandTable demand = calculare_sa(computeDemandSpectrum(boxes), capacity, "0.02", "4");
    return calculate({}, capacity, demand);
}

// A small ResultTable by hand: capacity points (S(dpi), S(api)), the demand columns on the same
// points and Sa(Reduce), Sd(Reduce) of each row; no bilinear columns (no performance point).
ResultTable handTable(const std::vector<std::pair<double, double>>& points, bool withDemand = true) {
    ResultTable table;
    for (const auto& [d, a] : points) {
        ResultRow row;
        row[resSdpi] = formatPattern(d, 4);
        row[resSapi] = formatPattern(a, 4);
        row[resSdReduce] = formatPattern(d / 2, 4);
        row[resSaReduce] = formatPattern(a / 2, 4);
        if (withDemand) {
            row[resSdDemand] = formatPattern(d, 4);
            row[resSaDemand] = formatPattern(2 * a, 4);
            row[resSdReDemand] = "0";
            row[resSaReDemand] = "0";
        }
        table.rows.push_back(row);
        table.stepColour.push_back(StepColour::Blue);
    }
    return table;
}

double cell(const ResultTable& table, std::size_t row, std::size_t column) {
    return leadingNumber(table.rows[row - 1][column]);
}

// The diagram window of a source, shown in a document area as the capacity window shows it.
struct DiagramRoad {
    Source source;
    ScriptedPrompts prompts;
    RecordingPrinting printing{{QStringLiteral("Office"), QStringLiteral("Lab")}, QStringLiteral("Office")};
    QMdiArea area;
    QPointer<DiagramWindow> window;

    explicit DiagramRoad(ResultTable table) {
        source.table = std::move(table);
        area.resize(1000, 700);
        area.show();
    }
    DiagramWindow* open() {
        window = new DiagramWindow(&source, prompts, printing);
        QMdiSubWindow* sub = area.addSubWindow(window);
        sub->show();
        return window;
    }
    QStringList shown() const {
        QStringList messages;
        for (const PromptCall& call : prompts.messages()) messages << call.title + "|" + call.text;
        return messages;
    }
};

std::vector<std::string> texts(const std::vector<AxisMark>& marks) {
    std::vector<std::string> out;
    for (const AxisMark& mark : marks) {
        if (!mark.text.empty()) out.push_back(mark.text);
    }
    return out;
}

// The place of a control in twips of the window, as pixels.
QRect placeIn(const QWidget* window, const QWidget* control) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

TEST(DiagramWindow, ControlsStandAtTheirPlacesInAFixedFrameWithoutMinimiseOrMaximise) {
    DiagramRoad road(fixtureResult().table);
    DiagramWindow* w = road.open();
    EXPECT_EQ(w->windowTitle(), "Diagram");
    EXPECT_EQ(w->size(), QSize(twips(10485), twips(6480)));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    auto* sub = qobject_cast<QMdiSubWindow*>(frameOf(w));
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Place {
        const char* name;
        const char* caption;
        QRect rect;
    };
    for (const Place& p : std::vector<Place>{
             // Down to the scroll bar, so that the x axis' name stands below the x labels.
             {"picContainer", "", twipsRect(195, 120, 10200, 5610)},
             {"picNemodar1", "", twipsRect(195 + 480, 120 + 405, 9165, 4515)},
             {"picNemodar", "", twipsRect(195 + 480, 120 + 405 + 60, 9165, 4455)},
             {"Label7", "", twipsRect(195 + 7530, 120 + 60, 2115, 270)},
             {"Picture1", "", twipsRect(8520, 525, 1365, 1530)},
             {"HScroll1", "", twipsRect(105, 5730, 10215, 225)},
             {"Slider1", "", twipsRect(1650, 6060, 2040, 225)},
             {"Label11", "X Axis Scale : 1X", twipsRect(105, 6105, 1530, 255)},
             {"Label1", "Select Device :", twipsRect(3840, 6105, 1170, 255)},
             {"xprinter", "", twipsRect(5055, 6075, 2580, 315)},
             {"Command2", "Print", twipsRect(7695, 6030, 1260, 360)},
             {"Command1", "Close", twipsRect(9030, 6030, 1260, 360)},
         }) {
        const QWidget* control = child<QWidget>(w, p.name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(placeIn(w, control), p.rect) << p.name;
        if (*p.caption) {
            EXPECT_EQ(captionOf(control), p.caption) << p.name;
        }
    }
    // The label strips: their rectangles as the view lays them out.
    const PlotGeometry& g = w->plot->layoutGeometry();
    const auto rect = [](const TwipsRect& r) { return QRect(r.left, r.top, r.width, r.height); };
    EXPECT_EQ(rect(g.yStrip), QRect(150, 315, 300, 4635));
    EXPECT_EQ(rect(g.xStrip), QRect(450, 4965, 9195, 330));
    EXPECT_EQ(child<QLabel>(w, "Label7")->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(w->HScroll1->isEnabled());
    EXPECT_EQ(w->HScroll1->pageStep(), 20);
    EXPECT_EQ(w->Slider1->minimum(), 1);
    EXPECT_EQ(w->Slider1->maximum(), 10);
    // The plot's background, &H00EEFFFF&.
    EXPECT_EQ(w->plot->surfaceImage().pixelColor(2, 2), QColor(255, 255, 238));
    // The legend over the plot.
    QStringList legend;
    for (const QLabel* label : w->Picture1->findChildren<QLabel*>()) legend << label->text();
    EXPECT_EQ(legend, (QStringList{"Demand", "R.Demand", "Capacity", "Banana.Cr", "bilinear"}));
    const QImage picture = w->Picture1->grab().toImage();
    for (int k = 0; k < 5; ++k) {
        const QColor expected = diagramLegend[std::size_t(k)].colour;
        EXPECT_EQ(picture.pixelColor(twips(240), twips(15 + 300 * k + 150) - 1), expected) << k;
    }
}

TEST(DiagramWindow, TheFirstActivationReadsTheTableAndDrawsTheFiveSeriesInTheirColours) {
    const ResultTable table = fixtureResult().table;
    DiagramRoad road(table);
    DiagramWindow* w = road.open();
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    ASSERT_TRUE(w->diagram().hasBilinear()) << "the fixture has a performance point";

    // The printer list: the installed printers and the PDF entry, the current printer selected.
    QStringList printers;
    for (int i = 0; i < w->xprinter->count(); ++i) printers << w->xprinter->itemText(i);
    EXPECT_EQ(printers, (QStringList{"Office", "Lab", pdfFilePrinter}));
    EXPECT_EQ(w->xprinter->currentText(), "Office");

    // The capacity rows and the demand rows, straight from the table's cells.
    std::size_t capacityRows = 0, demandRows = 0;
    while (capacityRows < table.rows.size() && !table.rows[capacityRows][resSdpi].empty()) ++capacityRows;
    while (demandRows < table.rows.size() && !table.rows[demandRows][resSdDemand].empty()) ++demandRows;
    ASSERT_GT(capacityRows, 3u);
    ASSERT_GT(demandRows, capacityRows);
    double xRange = 0;
    for (std::size_t i = 1; i <= capacityRows; ++i) xRange = std::max(xRange, cell(table, i, resSdpi));

    const std::vector<PlotCurve> curves = w->plot->drawnCurves();
    ASSERT_EQ(curves.size(), 5u);
    // Demand, R.Demand, Capacity, bilinear, Banana.Cr: colour, width and count of points.
    const std::vector<std::tuple<QColor, std::size_t, std::size_t, std::size_t>> expected{
        {QColor(0, 0, 255), demandRows, resSdDemand, resSaDemand},
        {QColor(0, 255, 0), demandRows, resSdReDemand, resSaReDemand},
        {QColor(255, 0, 0), capacityRows, resSdpi, resSapi},
        {QColor(0, 0, 0), 3, resBilinearX, resBilinearY},
        {QColor(0, 255, 255), capacityRows - 1, resSdReduce, resSaReduce},
    };
    for (std::size_t c = 0; c < 5; ++c) {
        const auto& [colour, count, xColumn, yColumn] = expected[c];
        SCOPED_TRACE(c);
        EXPECT_EQ(curves[c].colour, colour);
        EXPECT_EQ(curves[c].width, 2);
        ASSERT_EQ(curves[c].y.size(), count);
        ASSERT_EQ(curves[c].x.size(), count);
        // Element 1 is table row 1; Banana.Cr's element i is the next row's.
        const std::size_t shift = c == 4 ? 1 : 0;
        for (std::size_t i = 1; i <= count; ++i) {
            EXPECT_EQ(curves[c].x[i - 1], cell(table, i + shift, xColumn)) << i;
            EXPECT_EQ(curves[c].y[i - 1], cell(table, i + shift, yColumn)) << i;
        }
        // Every colour shows on the surface.
        const QImage& image = w->plot->surfaceImage();
        bool seen = false;
        for (int y = 0; y < image.height() && !seen; ++y)
            for (int x = 0; x < image.width() && !seen; ++x) seen = image.pixelColor(x, y) == colour;
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(curves[3].x[0], 0);
    EXPECT_EQ(curves[3].y[0], 0);

    // x from 0 to the largest S(dpi); y from 0 to 1.5 x the last capacity S(api), or higher where a
    // series reaches above it: the demand does, and every series lies wholly within the range.
    EXPECT_EQ(w->plot->xMax(), xRange);
    double highest = 0;
    for (const PlotCurve& curve : curves)
        highest = std::max(highest, *std::max_element(curve.y.begin(), curve.y.end()));
    ASSERT_GT(highest, 1.5 * cell(table, capacityRows, resSapi)) << "the fixture's demand runs above the old top";
    EXPECT_DOUBLE_EQ(w->plot->yMax(), 1.2 * highest);
    for (const PlotCurve& curve : curves)
        for (double y : curve.y) EXPECT_LE(y, w->plot->yMax());
    // The y labels of the spectrum layout: A = 0.3 gives a label at every tenth up to 10 Ymax.
    const std::vector<std::string> yLabels = texts(w->plot->yMarks());
    ASSERT_EQ(yLabels.size(), std::size_t(std::floor(10 * w->plot->yMax())) + 1);
    EXPECT_EQ(yLabels.front(), "0.0");
    EXPECT_EQ(yLabels[1], "0.1");
}

TEST(DiagramWindow, TheYLabelStepFollowsTheSourcesA) {
    DiagramRoad road(fixtureResult().table);
    road.source.scaleA = 0.8;  // floor(0.8 / 0.35) = 2 tenths
    DiagramWindow* w = road.open();
    const std::vector<std::string> labels = texts(w->plot->yMarks());
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "0.0");
    EXPECT_EQ(labels[1], "0.2");
    EXPECT_EQ(labels[2], "0.4");
}

TEST(DiagramWindow, XLabelsStandAtTheStepOfTheRangeWithTheirTicksAtTheLeftEdge) {
    struct Case {
        double range;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases{
        // Below 1: a tenth of the range.
        {0.5, {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50"}},
        // From 1 to below 9.5 the whole-number rule gives 0: a tenth of the range.
        {4, {"0.00", "0.40", "0.80", "1.20", "1.60", "2.00", "2.40", "2.80", "3.20", "3.60", "4.00"}},
        // Else the whole part of the rounded range / 10: 57.3 rounds to 57, step 5.
        {57.3,
         {"0.00", "5.00", "10.00", "15.00", "20.00", "25.00", "30.00", "35.00", "40.00", "45.00", "50.00", "55.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        DiagramRoad road(handTable({{c.range / 4, 0.1}, {c.range / 2, 0.2}, {c.range, 0.3}}));
        DiagramWindow* w = road.open();
        EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
        EXPECT_EQ(w->plot->xMax(), c.range);
        EXPECT_EQ(texts(w->plot->xMarks()), c.labels);

        // d = 9165 / W x i rounded, the label's left edge at d - h, the tick two pixels wide there;
        // at zoom 2 the places double, and a scroll of 7 moves them 700 twips to the left.
        const QFontMetricsF metrics(w->plot->PicxSxale->font());
        const auto check = [&](int zoom, int scroll) {
            const std::vector<AxisMark>& marks = w->plot->xMarks();
            ASSERT_EQ(marks.size(), c.labels.size());
            const double step = c.range < 10 ? c.range / 10 : 5;
            for (std::size_t k = 0; k < marks.size(); ++k) {
                const AxisMark& mark = marks[k];
                const double d = roundHalfEven(9165.0 * zoom / c.range * (double(k) * step), 0);
                const double h =
                    roundHalfEven(metrics.horizontalAdvance(QString::fromStdString(mark.text)) * 15 / 2, 0);
                EXPECT_EQ(mark.textLeft, d - h - 100 * scroll) << k;
                EXPECT_EQ(mark.textTop, 100);
                EXPECT_EQ(mark.tickX1, mark.textLeft);
                EXPECT_EQ(mark.tickX2, mark.textLeft);
                EXPECT_EQ(mark.tickY1, 0);
                EXPECT_EQ(mark.tickY2, 100);
                EXPECT_EQ(mark.penWidth, 2);
            }
        };
        check(1, 0);
        w->Slider1->setValue(2);
        check(2, 0);
        w->HScroll1->setValue(7);
        check(2, 7);
    }
}

// Whether a plot's labels read: at least three on each strip, the x ones with different texts, no
// two label boxes of a strip overlapping.
void expectReadableLabels(const PlotView* plot) {
    EXPECT_TRUE(readableYLabels(*plot));
    const QFontMetricsF xMetrics(plot->PicxSxale->font());
    const double stripWidth = plot->PicxSxale->width() * twipsPerPixel;
    std::vector<std::pair<double, double>> boxes;
    std::set<std::string> texts;
    for (const AxisMark& mark : plot->xMarks()) {
        if (mark.text.empty()) continue;
        const double width = xMetrics.horizontalAdvance(QString::fromStdString(mark.text)) * twipsPerPixel;
        if (mark.textLeft + width <= 0 || mark.textLeft >= stripWidth) continue;  // not on the strip
        EXPECT_TRUE(texts.insert(mark.text).second) << mark.text;
        boxes.emplace_back(mark.textLeft, mark.textLeft + width);
    }
    EXPECT_GE(boxes.size(), 3u);
    std::sort(boxes.begin(), boxes.end());
    for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i].first, boxes[i - 1].second) << i;
}

TEST(DiagramWindow, TheAxesAreNamedAndTheirLabelsReadWhereTheRulesDoNot) {
    // S(dpi) to 0.05 (in m): the rule's step of 0.005 in "0.00" writes 0.01 twice over; the demand to
    // 4 sets the range to 4.8, where a label at every tenth would stand 93 twips apart: a 1-2-5 scale.
    DiagramRoad road(handTable({{0.0125, 0.5}, {0.025, 1}, {0.05, 2}}));
    road.source.texts.unit = "m";
    DiagramWindow* w = road.open();
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    EXPECT_EQ(w->plot->xAxisName(), "Sd (m)");
    EXPECT_EQ(w->plot->yAxisName(), "Sa (g)");
    EXPECT_EQ(texts(w->plot->xMarks()), (std::vector<std::string>{"0.00", "0.01", "0.02", "0.03", "0.04", "0.05"}));
    EXPECT_DOUBLE_EQ(w->plot->yMax(), 1.2 * 4);
    EXPECT_EQ(texts(w->plot->yMarks()), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    expectReadableLabels(w->plot);
    // A stepped label stands centred on the tick at its displacement's place: the surface starts 30
    // twips into the x strip.
    const AxisMark& mark = w->plot->xMarks()[2];
    EXPECT_NEAR(mark.tickX1, 30 + 0.02 / 0.05 * 9165, 1e-9);
    const double width = QFontMetricsF(w->plot->PicxSxale->font()).horizontalAdvance("0.02") * twipsPerPixel;
    EXPECT_NEAR(mark.textLeft + width / 2, mark.tickX1, 1e-9);

    // Zoomed in, the rule keeps one or two labels in view; the scale follows the part shown.
    const struct {
        std::vector<std::pair<double, double>> points;
        int zoom, scroll;
    } zoomed[] = {{{{0.0125, 0.5}, {0.025, 1}, {0.05, 2}}, 4, 0}, {{{25, 0.1}, {50, 0.2}, {100, 0.3}}, 10, 300}};
    for (const auto& z : zoomed) {
        SCOPED_TRACE(z.zoom);
        DiagramRoad other(handTable(z.points));
        DiagramWindow* v = other.open();
        v->Slider1->setValue(z.zoom);
        v->HScroll1->setValue(z.scroll);
        expectReadableLabels(v->plot);
        // The labels name the displacements under their ticks.
        const double width = surfaceWidth(z.zoom), range = v->plot->xMax();
        for (const AxisMark& m : v->plot->xMarks())
            EXPECT_NEAR((m.tickX1 - 30 + 100.0 * z.scroll) / width * range, std::stod(m.text), 1e-9) << m.text;
    }

    // Without a unit the x axis is "Sd".
    DiagramRoad bare(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}));
    bare.source.texts.unit = "";
    EXPECT_EQ(bare.open()->plot->xAxisName(), "Sd");
}

TEST(DiagramWindow, CopyDataGivesEverySeriesWithItsOwnDisplacements) {
    DiagramRoad road(fixtureResult().table);
    DiagramWindow* w = road.open();
    EXPECT_EQ(rightClickMenu(w->plot->picNemodar),
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
    const QStringList lines = copiedDiagramData(w->plot->picNemodar).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[0].split('\t'),
              (QStringList{"Sd (mm)", "Demand Sa (g)", "Sd (mm)", "R.Demand Sa (g)", "Sd (mm)", "Capacity Sa (g)",
                           "Sd (mm)", "Banana.Cr Sa (g)", "Sd (mm)", "bilinear Sa (g)"}));
    // Column pair k holds the elements 1 up of series k, in the legend's order; blank below its end.
    const ResultDiagram& d = w->diagram();
    ASSERT_TRUE(d.hasBilinear());
    const std::array<const DiagramSeries*, 5> series{&d.demand, &d.reducedDemand, &d.capacity, &d.banana, &d.bilinear};
    std::size_t rows = 0;
    for (const DiagramSeries* s : series) rows = std::max(rows, s->y.size() - 1);
    ASSERT_EQ(std::size_t(lines.size()), rows + 2);
    for (std::size_t i = 0; i < rows; ++i) {
        const QStringList cells = lines[int(i) + 1].split('\t');
        ASSERT_EQ(cells.size(), 10) << i;
        for (std::size_t k = 0; k < series.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "row " << i << ", series " << k);
            const DiagramSeries& s = *series[k];
            if (i + 1 < s.y.size()) {
                EXPECT_EQ(strictNumber(cells[int(2 * k)].toStdString()), s.x[i + 1]);
                EXPECT_EQ(strictNumber(cells[int(2 * k + 1)].toStdString()), s.y[i + 1]);
            } else {
                EXPECT_EQ(cells[int(2 * k)] + cells[int(2 * k + 1)], "");
            }
        }
    }
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();

    // Without a performance point there is no bilinear curve and no column pair for it.
    DiagramRoad without(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}));
    const QString text = copiedDiagramData(without.open()->plot->picNemodar);
    EXPECT_TRUE(
        text.startsWith("Sd (mm)\tDemand Sa (g)\tSd (mm)\tR.Demand Sa (g)\tSd (mm)\tCapacity Sa (g)\tSd "
                        "(mm)\tBanana.Cr Sa (g)\r\n"))
        << text.toStdString();
}

TEST(DiagramWindow, TheReadoutShowsTheCapacityAccelerationOfTheSegmentUnderThePointer) {
    // S(dpi) 1, 2, 3, 4 with S(api) 0.1, 0.2, 0.25, 0.28: x range 4.
    DiagramRoad road(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}, {4, 0.28}}));
    DiagramWindow* w = road.open();
    auto* readout = child<QLabel>(w, "Label7");
    EXPECT_EQ(readout->text(), "");
    struct Case {
        int pixel;
        const char* text;
        double level;
    };
    // x = pixel x 15 x 4 / 9165.
    for (const Case& c : std::vector<Case>{
             {76, "X: 0.50, Y: 0.10  ", 0.1},   // between 0 and S(dpi)(1): S(api)(1)
             {229, "X: 1.50, Y: 0.20  ", 0.2},  // between rows 1 and 2: S(api)(2)
             {382, "X: 2.50, Y: 0.25  ", 0.25},
             {535, "X: 3.50, Y: 0.00  ", 0},  // the last segment is not read
         }) {
        SCOPED_TRACE(c.pixel);
        QTest::mouseMove(w->plot->picNemodar, QPoint(c.pixel, 200));  // below the legend
        EXPECT_EQ(readout->text(), c.text);
        const double x = c.pixel * 15.0 * 4 / 9165;
        EXPECT_DOUBLE_EQ(w->plot->line2().x1(), x);
        EXPECT_EQ(w->plot->line2().y1(), w->plot->yMax());
        EXPECT_EQ(w->plot->line2().y2(), 0);
        EXPECT_EQ(w->plot->line3().y1(), c.level);
        EXPECT_EQ(w->plot->line3().x2(), 4);
    }
}

TEST(DiagramWindow, ThePerformancePointIsMarkedWithItsValuesAndTheSavedImageHasTheLegend) {
    const CapacitySpectrumResult result = fixtureResult();
    ASSERT_TRUE(result.found);
    DiagramRoad road(result.table);
    road.source.texts.unit = "mm";
    DiagramWindow* w = road.open();
    // The point is the bilinear curve's end, where the reduced demand meets the capacity.
    const DiagramSeries& bilinear = w->diagram().bilinear;
    ASSERT_EQ(w->plot->pointMarks().size(), 1u);
    const PointMark& mark = w->plot->pointMarks().front();
    EXPECT_EQ(mark.x, bilinear.x.back());
    EXPECT_EQ(mark.y, bilinear.y.back());
    EXPECT_EQ(mark.label, QString::fromStdString("Performance point: Sd = " + formatPattern(mark.x, 2) +
                                                 " mm, Sa = " + formatPattern(mark.y, 3) + " g"));
    // Its label lies on the surface, clear of the legend over the plot.
    const QRectF label = w->plot->pointLabelRect(mark);
    ASSERT_FALSE(label.isNull());
    EXPECT_TRUE(QRectF(w->plot->picNemodar->rect()).contains(label));
    const QRect legend(w->plot->picNemodar->mapFrom(w, w->Picture1->mapTo(w, QPoint(0, 0))), w->Picture1->size());
    EXPECT_FALSE(label.intersects(legend));
    // The marker's white-filled circle stands on the point.
    const QImage& surface = w->plot->surfaceImage();
    const double px = mark.x / w->plot->xMax() * surface.width();
    const double py = (1 - mark.y / w->plot->yMax()) * (surface.height() - 1);
    EXPECT_EQ(surface.pixelColor(int(std::lround(px)), int(std::lround(py))), QColor(Qt::white));

    // The saved image holds the legend with the curves.
    const QImage image = diagramImage(*w->plot->picContainer);
    const QPoint inLegend = w->Picture1->mapTo(w->plot->picContainer, QPoint(twips(240), twips(15 + 150) - 1));
    EXPECT_EQ(image.pixelColor(inLegend), diagramLegend[0].colour) << "the legend's Demand line";

    // Without a crossing there is no point to mark.
    DiagramRoad none(fixtureResult("0.05").table);
    EXPECT_TRUE(none.open()->plot->pointMarks().empty());
}

TEST(DiagramWindow, WithoutAPerformancePointTheBilinearCurveIsLeftOutSilently) {
    const CapacitySpectrumResult result = fixtureResult("0.05");
    ASSERT_FALSE(result.found) << "a weak demand never reaches the capacity";
    DiagramRoad road(result.table);
    DiagramWindow* w = road.open();
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    const std::vector<PlotCurve> curves = w->plot->drawnCurves();
    ASSERT_EQ(curves.size(), 4u);
    EXPECT_EQ(curves[0].colour, QColor(0, 0, 255));
    EXPECT_EQ(curves[1].colour, QColor(0, 255, 0));
    EXPECT_EQ(curves[2].colour, QColor(255, 0, 0));
    EXPECT_EQ(curves[3].colour, QColor(0, 255, 255));
    // R.Demand lies on the origin: its cells are all "0".
    for (std::size_t i = 0; i < curves[1].y.size(); ++i) {
        EXPECT_EQ(curves[1].x[i], 0);
        EXPECT_EQ(curves[1].y[i], 0);
    }
    // Zoom draws the four again, still silently.
    w->Slider1->setValue(4);
    EXPECT_EQ(w->plot->drawnCurves().size(), 4u);
    EXPECT_TRUE(road.prompts.messages().empty());
}

TEST(DiagramWindow, ASeriesThatCannotBeDrawnIsSaidOncePerPassAndTheOthersAreDrawn) {
    // No demand columns: Demand and R.Demand cannot be drawn.
    DiagramRoad road(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}, false));
    DiagramWindow* w = road.open();
    EXPECT_EQ(road.shown(), (QStringList{"Quelvar|Error Reading File", "Quelvar|Error Reading File"}));
    for (const PromptCall& call : road.prompts.messages()) EXPECT_EQ(call.buttons, Buttons::Ok);
    std::vector<PlotCurve> curves = w->plot->drawnCurves();
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(curves[1].colour, QColor(0, 255, 255));
    EXPECT_EQ(curves[1].x, (std::vector<double>{1, 1.5}));  // Sd(Reduce) of rows 2 and 3

    // Every zoom is a new pass.
    road.prompts.clearCalls();
    w->Slider1->setValue(3);
    EXPECT_EQ(road.shown(), (QStringList{"Quelvar|Error Reading File", "Quelvar|Error Reading File"}));
    EXPECT_EQ(w->plot->drawnCurves().size(), 2u);
    EXPECT_EQ(w->Label11->text(), "X Axis Scale :3X");
    EXPECT_TRUE(w->HScroll1->isEnabled());

    // An empty table has no range to draw in: every series fails, nothing is drawn, the readout
    // stays empty.
    DiagramRoad empty{ResultTable{}};
    DiagramWindow* e = empty.open();
    EXPECT_EQ(empty.prompts.messages().size(), 4u);
    EXPECT_TRUE(e->plot->drawnCurves().empty());
    EXPECT_TRUE(e->plot->xMarks().empty());
    QTest::mouseMove(e->plot->picNemodar, QPoint(100, 200));
    EXPECT_EQ(child<QLabel>(e, "Label7")->text(), "");
}

TEST(DiagramWindow, OnlyTheFirstActivationReadsTheSource) {
    DiagramRoad road(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}));
    DiagramWindow* w = road.open();
    EXPECT_EQ(w->plot->xMax(), 3);
    const std::vector<PlotCurve> before = w->plot->drawnCurves();
    road.printing.installed << QStringLiteral("New");

    // A new table and A in the source, then the window is activated again.
    road.source.table = handTable({{5, 1}, {10, 2}, {20, 3}});
    road.source.scaleA = 2;
    QMdiSubWindow* other = road.area.addSubWindow(new QWidget);
    other->show();
    road.area.setActiveSubWindow(other);
    road.area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frameOf(w)));
    frameOf(w)->hide();
    frameOf(w)->show();
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(w, &activation);

    EXPECT_EQ(w->plot->xMax(), 3);
    EXPECT_EQ(w->diagram().xRange, 3);
    const std::vector<PlotCurve> after = w->plot->drawnCurves();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t c = 0; c < after.size(); ++c) EXPECT_EQ(after[c].x, before[c].x);
    EXPECT_EQ(w->xprinter->count(), 3) << "the printer list is filled once";
    // A zoom redraws the series read at the first activation.
    w->Slider1->setValue(2);
    EXPECT_EQ(w->plot->xMax(), 3);
    EXPECT_EQ(w->plot->drawnCurves().size(), before.size());
}

TEST(DiagramWindow, ZoomAndScrollMoveTheSurface) {
    DiagramRoad road(fixtureResult().table);
    DiagramWindow* w = road.open();
    w->Slider1->setValue(10);
    EXPECT_EQ(w->Label11->text(), "X Axis Scale :10X");
    EXPECT_TRUE(w->HScroll1->isEnabled());
    EXPECT_EQ(w->HScroll1->maximum(), 825);
    EXPECT_EQ(w->plot->picNemodar->width(), twips(91650));
    EXPECT_EQ(w->plot->drawnCurves().size(), 5u);
    w->HScroll1->setValue(40);
    EXPECT_EQ(w->plot->picNemodar->x(), -twips(4000));
    w->Slider1->setValue(1);
    EXPECT_FALSE(w->HScroll1->isEnabled());
    EXPECT_EQ(w->HScroll1->value(), 0);
    EXPECT_EQ(w->HScroll1->maximum(), 0);
    EXPECT_EQ(w->plot->picNemodar->geometry(), QRect(0, twips(60), twips(9165), twips(4455)));
}

TEST(DiagramWindow, PrintSendsTheCapturedDiagramAndTheResultsOnTheChosenPrinter) {
    DiagramRoad road(fixtureResult().table);
    DiagramWindow* w = road.open();
    w->xprinter->setCurrentIndex(1);  // "Lab"
    road.source.texts = {"48.1000", "0.6000", "0.7000", "12.0000", "cm"};
    clickButton(w, "Command2");
    EXPECT_TRUE(road.prompts.messages().empty()) << road.prompts.lastMessage().toStdString();
    ASSERT_EQ(road.printing.pages.size(), 1u);
    EXPECT_EQ(road.printing.pages[0].printer, "Lab");
    EXPECT_EQ(road.printing.currentPrinter(), "Lab");

    const PrintPage& page = road.printing.pages[0].page;
    EXPECT_EQ(page.unit, PageUnit::Twips);
    EXPECT_TRUE(page.images.empty()) << "no screen capture";
    ASSERT_EQ(page.drawings.size(), 1u);
    // picContainer whole (10200 x 5610 twips, down to the scroll bar so that the x axis' name
    // stands below its labels), where the capture from the window's pixel (20, 10) into the image
    // at (20, 1400) twips put it: 13 pixels right and 8 + 10 pixels down of the image's corner.
    const PageDrawing& drawing = page.drawings[0];
    EXPECT_EQ(drawing.sourceSize, w->plot->size());
    EXPECT_EQ(drawing.place, QRectF(215, 1670, 10200, 5610));
    EXPECT_EQ(drawing.fit, PageFit::Place);
    EXPECT_EQ(QByteArray(w->pic1().data(), w->pic1().size()), QByteArray(drawing.picture.data(), drawing.picture.size()));
    // Replayed at 144 dpi (10 twips to a pixel): the diagram fills its place and shows the blue
    // demand curve and the legend; nothing of it stands outside the place.
    PrintPage diagramOnly = page;
    diagramOnly.texts.clear();
    const QImage paper = paintedA4(diagramOnly, 144);
    QRect ink;
    int blue = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) {
            const QColor c = paper.pixelColor(x, y);
            if (c != QColor(Qt::white)) ink |= QRect(x, y, 1, 1);
            blue += c == QColor(0, 0, 255);
        }
    EXPECT_NEAR(ink.left(), 21.5, 1.5);
    EXPECT_NEAR(ink.top(), 167, 1.5);
    EXPECT_NEAR(ink.right() + 1, 1041.5, 1.5);
    EXPECT_NEAR(ink.bottom() + 1, 728, 1.5);
    EXPECT_GT(blue, 20);
    // The texts: the title in the printer's font, then the results in Tahoma 7 as they stand now.
    ASSERT_EQ(page.texts.size(), 5u);
    EXPECT_EQ(page.texts[0].text, "Diagram & Result");
    EXPECT_EQ(page.texts[0].topLeft, QPointF(100, 100));
    EXPECT_EQ(page.texts[0].fontFamily, "");
    EXPECT_EQ(page.texts[0].pointSize, 0);
    const std::vector<std::pair<double, QString>> lines{
        {400, "Target.Disp : 48.1000 cm"}, {700, "SRA= 0.6000"}, {1000, "SRV= 0.7000"}, {1300, "Beff= 12.0000"}};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const PageText& text = page.texts[k + 1];
        EXPECT_EQ(text.text, lines[k].second);
        EXPECT_EQ(text.topLeft, QPointF(100, lines[k].first));
        EXPECT_EQ(text.fontFamily, "Tahoma");
        EXPECT_EQ(text.pointSize, 7);
    }
}

TEST(DiagramWindow, WithoutItsSourcePrintUsesTheResultsOfTheFirstActivation) {
    auto road = std::make_unique<DiagramRoad>(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}));
    road->source.texts = {"", "", "", "", "mm"};  // a run without a performance point
    DiagramWindow* w = road->open();
    // The source goes (the capacity window closes) while the diagram stays.
    auto* source = new Source;
    source->table = road->source.table;
    source->texts = {"1.0000", "0.5000", "0.6000", "7.0000", "m"};
    DiagramWindow* second = new DiagramWindow(source, road->prompts, road->printing);
    road->area.addSubWindow(second)->show();
    source->texts = {"9", "9", "9", "9", "mm"};
    delete source;
    clickButton(second, "Command2");
    clickButton(w, "Command2");
    ASSERT_EQ(road->printing.pages.size(), 2u);
    QStringList gone, empty;
    for (const PageText& text : road->printing.pages[0].page.texts) gone << text.text;
    for (const PageText& text : road->printing.pages[1].page.texts) empty << text.text;
    EXPECT_EQ(gone, (QStringList{"Diagram & Result", "Target.Disp : 1.0000 m", "SRA= 0.5000", "SRV= 0.6000",
                                 "Beff= 7.0000"}));
    EXPECT_EQ(empty, (QStringList{"Diagram & Result", "Target.Disp :  mm", "SRA= ", "SRV= ", "Beff= "}));
}

TEST(DiagramWindow, APrinterFailureIsShownAndACancelledPdfSaysNothing) {
    DiagramRoad road(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}));
    DiagramWindow* w = road.open();
    road.printing.failure = QStringLiteral("The printer Office is out of paper.");
    clickButton(w, "Command2");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_EQ(road.shown(), QStringList{"Error|The printer Office is out of paper."});
    EXPECT_EQ(road.prompts.messages()[0].icon, Icon::Error);
    EXPECT_TRUE(road.printing.pages.empty());
    EXPECT_TRUE(w->isVisible());

    road.prompts.clearCalls();
    road.printing.cancelPdfFile = true;
    w->xprinter->setCurrentIndex(w->xprinter->findText(pdfFilePrinter));
    clickButton(w, "Command2");
    EXPECT_TRUE(road.prompts.messages().empty());
    EXPECT_TRUE(road.printing.pages.empty());
}

TEST(DiagramWindow, WithNoPrinterInstalledTheDiagramIsDrawnAndPrintSaysSo) {
    DiagramRoad road(handTable({{1, 0.1}, {2, 0.2}, {3, 0.25}}));
    road.printing.installed.clear();
    road.printing.setCurrentPrinter(QString());
    DiagramWindow* w = road.open();
    EXPECT_EQ(w->xprinter->count(), 1);  // "PDF file…" alone
    EXPECT_EQ(w->xprinter->currentIndex(), -1);
    EXPECT_EQ(w->plot->drawnCurves().size(), 4u);
    clickButton(w, "Command2");
    ASSERT_EQ(road.prompts.messages().size(), 1u);
    EXPECT_EQ(road.prompts.messages()[0].title, "Error");
    EXPECT_TRUE(road.prompts.lastMessage().startsWith("No printer is installed"));
    EXPECT_TRUE(road.printing.pages.empty());
}

TEST(DiagramWindow, CloseClosesTheWindow) {
    DiagramRoad road(handTable({{1, 0.1}, {2, 0.2}}));
    road.open();
    clickButton(road.window, "Command1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(road.window.isNull());
    EXPECT_TRUE(road.area.subWindowList().isEmpty());
}

}  // namespace
}  // namespace quelvar::test
