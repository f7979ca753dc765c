// Mouse moves go through the window system layer, so that a move without a button reaches the
// widget under the pointer as it does on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include "plot/PlotView.h"

#include "base/Twips.h"
#include "plot/PlotData.h"
#include "support/DiagramMenuSupport.h"
#include "support/ScriptedPrompts.h"
#include "text/Numbers.h"
#include "ui/DiagramExport.h"

#include <QAbstractSlider>
#include <QFontMetricsF>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quelvar {
namespace {

const QRgb background = qRgb(255, 255, 238);
const QRgb red = qRgb(255, 0, 0);

// A decaying sine of n samples at dt (element 0 unused, as in a record), peak near `amplitude`.
std::vector<double> decayingSine(int n, double dt, double amplitude) {
    std::vector<double> series(std::size_t(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double t = i * dt;
        series[std::size_t(i)] = amplitude * std::exp(-0.2 * t) * std::sin(2 * M_PI * 1.3 * t);
    }
    return series;
}

std::vector<std::string> labelTexts(const std::vector<AxisMark>& marks) {
    std::vector<std::string> texts;
    for (const AxisMark& mark : marks) {
        if (!mark.text.empty()) texts.push_back(mark.text);
    }
    return texts;
}

// The first row from the top that holds a pixel of `colour`, or -1.
int firstRowWith(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) return y;
        }
    }
    return -1;
}

int countOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    }
    return count;
}

// A shown view, so that the mouse can be moved over it.
class ShownPlot {
public:
    ShownPlot(PlotLayout layout, const char* readoutName) : view(layout, QString::fromLatin1(readoutName)) {
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Moves the mouse to pixel column `x` of the surface.
    void moveTo(int x) { QTest::mouseMove(view.picNemodar, QPoint(x, 40)); }
    QString readout() const { return view.readoutLabel->text(); }

    PlotView view;
};

TEST(PlotView, ControlsCarryTheirNamesAndStartUndrawn) {
    struct Case {
        PlotLayout layout;
        const char* readout;
        QString readoutText;
        QPoint surface;  // before the first drawing, pixels
    };
    const Case cases[] = {{PlotLayout::Record, "Label8", QStringLiteral("0 Sec"), {-2, 1}},
                          {PlotLayout::Spectrum, "Label7", QString(), {-3, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        PlotView view(c.layout, QString::fromLatin1(c.readout));
        for (const char* name : {"picContainer", "PicySxale", "picNemodar1", "picNemodar", "PicxSxale"}) {
            EXPECT_NE(view.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
        }
        QWidget* window = view.findChild<QWidget*>(QStringLiteral("picNemodar1"));
        QWidget* surface = view.findChild<QWidget*>(QStringLiteral("picNemodar"));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->parentWidget(), window);
        EXPECT_EQ(window->geometry(), QRect(twips(480), twips(405), twips(9165), twips(2565)));
        EXPECT_EQ(surface->geometry(), QRect(c.surface, QSize(611, 171)));
        EXPECT_TRUE(surface->hasMouseTracking());

        auto* readout = view.findChild<QLabel*>(QString::fromLatin1(c.readout));
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->text(), c.readoutText);
        EXPECT_EQ(readout->width(), twips(plotGeometry(c.layout).readoutWidth));

        auto* slider = view.findChild<QSlider*>(QStringLiteral("Slider1"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->minimum(), 1);
        EXPECT_EQ(slider->maximum(), 10);
        EXPECT_EQ(slider->value(), 1);
        auto* caption = view.findChild<QLabel*>(QStringLiteral("Label6"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QStringLiteral("X Axis Scale : 1X"));
        auto* scroll = view.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->isEnabled());
        EXPECT_EQ(scroll->minimum(), 0);
        EXPECT_EQ(scroll->maximum(), 0);
        EXPECT_EQ(scroll->pageStep(), 20);
        EXPECT_EQ(scroll->singleStep(), 1);
        EXPECT_TRUE(view.xMarks().empty());
        EXPECT_TRUE(view.yMarks().empty());
    }
}

TEST(PlotView, SliderZoomsTheSurfaceAndResetsTheScroll) {
    PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
    view.setRecordScale(0.35, 0.35, 1);
    view.drawCurve(decayingSine(3500, 0.005, 0.7), 0.005);
    QSignalSpy zoomed(&view, &PlotView::zoomChanged);

    view.Slider1->setValue(10);
    EXPECT_EQ(view.Label6->text(), QStringLiteral("X Axis Scale :10X"));
    EXPECT_TRUE(view.HScroll1->isEnabled());
    EXPECT_EQ(view.HScroll1->maximum(), 825);
    EXPECT_EQ(view.picNemodar->geometry(), QRect(0, 0, 6110, 171));
    EXPECT_EQ(view.surfaceImage().width(), 6110);
    EXPECT_EQ(labelTexts(view.xMarks()).size(), 18u);  // every second labelled at zoom 10

    view.HScroll1->setValue(300);
    view.Slider1->setValue(4);
    EXPECT_EQ(view.HScroll1->value(), 0);
    EXPECT_EQ(view.HScroll1->maximum(), 275);  // 274.95
    EXPECT_EQ(view.picNemodar->x(), 0);
    EXPECT_EQ(view.xMarks().front().tickX1, view.xMarks().front().textLeft);  // unscrolled: 0 - h - 0

    view.Slider1->setValue(1);
    EXPECT_EQ(view.Label6->text(), QStringLiteral("X Axis Scale :1X"));
    EXPECT_FALSE(view.HScroll1->isEnabled());
    EXPECT_EQ(view.HScroll1->maximum(), 0);
    EXPECT_EQ(labelTexts(view.xMarks()), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "12", "14", "16"}));

    ASSERT_EQ(zoomed.count(), 3);
    EXPECT_EQ(zoomed.at(2).at(0).toInt(), 1);
}

TEST(PlotView, ScrollMovesTheSurfaceAndTheXLabelsButKeepsTheCurve) {
    PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
    view.setRecordScale(0.35, 0.35, 1);
    view.drawCurve(decayingSine(3500, 0.005, 0.7), 0.005);
    view.Slider1->setValue(3);
    const std::vector<AxisMark> before = view.xMarks();
    const qint64 drawing = view.surfaceImage().cacheKey();

    view.HScroll1->setValue(40);
    EXPECT_EQ(view.picNemodar->x(), twips(-4000));
    ASSERT_EQ(view.xMarks().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(view.xMarks()[i].tickX1, before[i].tickX1 - 4000);
        EXPECT_EQ(view.xMarks()[i].textLeft, before[i].textLeft - (before[i].text.empty() ? 0 : 4000));
    }
    view.HScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.HScroll1->value(), 60);
    EXPECT_EQ(view.picNemodar->x(), twips(-6000));
    EXPECT_EQ(view.surfaceImage().cacheKey(), drawing);  // the curve was not drawn again
}

// Zoom 2 over 611 indices puts index x at pixel 2 x: pixel 21 is x = 10.5, pixel 23 is x = 11.5.
TEST(PlotView, MouseReadoutRoundsTheIndexHalfToEven) {
    ShownPlot plot(PlotLayout::Record, "Label8");
    std::vector<double> series(612);
    for (std::size_t i = 0; i < series.size(); ++i) series[i] = 0.01 * double(i);
    plot.view.setRecordScale(6.11, 0.35, 1);
    plot.view.setStepSource([] { return localeNumber("0.02"); });
    plot.view.Slider1->setValue(2);
    plot.view.drawCurve(series, 0.005);
    QSignalSpy moved(&plot.view, &PlotView::pointerMoved);

    plot.moveTo(21);
    EXPECT_EQ(plot.readout(), QStringLiteral("t: 0.21 , Accel: 0.10  "));
    EXPECT_EQ(plot.view.line2(), QLineF(10.5, plot.view.yMax(), 10.5, -plot.view.yMax()));
    EXPECT_EQ(plot.view.line3(), QLineF(0, 0.1, 611, 0.1));  // the unscaled element

    plot.moveTo(23);
    EXPECT_EQ(plot.readout(), QStringLiteral("t: 0.23 , Accel: 0.12  "));
    EXPECT_EQ(plot.view.line3(), QLineF(0, 0.12, 611, 0.12));
    ASSERT_EQ(moved.count(), 2);
    EXPECT_DOUBLE_EQ(moved.at(1).at(0).toDouble(), 11.5);
}

TEST(PlotView, ReadoutKeepsItsTextWhenTheStepIsNotANumberAndReadsZeroOutsideTheSeries) {
    ShownPlot plot(PlotLayout::Record, "Label8");
    std::optional<double> step = 0.005;
    plot.view.setStepSource([&step] { return step; });
    plot.view.setRecordScale(0.35, 0.35, 1);
    plot.view.drawCurve(decayingSine(3500, 0.005, 0.35), 0.005);

    plot.moveTo(100);
    const QString shown = plot.readout();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("t: 2.86 , Accel: ")));  // x = 100 x 3500 / 611 = 572.8
    step.reset();
    plot.moveTo(200);
    EXPECT_EQ(plot.readout(), shown);
    EXPECT_DOUBLE_EQ(plot.view.line2().x1(), 200 * 3500 / 611.0);  // the crosshair still follows

    step = 0.005;
    plot.view.clearSurface();
    plot.moveTo(300);  // x = 1718.5: the series is gone, so it reads 0
    EXPECT_EQ(plot.readout(), QStringLiteral("t: 8.59 , Accel: 0.00  "));
}

TEST(PlotView, SpectrumReadoutUsesTheDrawingStepUnlessAWindowSuppliesItsOwnText) {
    ShownPlot plot(PlotLayout::Spectrum, "Label7");
    std::vector<double> series(612);
    for (std::size_t i = 0; i < series.size(); ++i) series[i] = 0.01 * double(i);
    plot.view.Slider1->setValue(2);
    plot.view.drawCurve(series, 0.02);
    plot.moveTo(21);
    EXPECT_EQ(plot.readout(), QStringLiteral("T(Period): 0.21, B.A: 0.10  "));

    double specStep = 0.01;
    plot.view.setReadoutRule([&specStep](double x, double value) {
        return Readout{std::nullopt,
                       "T(Period): " + formatPattern(x * specStep, 2) + " , Spa: " + formatPattern(value, 2) + "  "};
    });
    plot.moveTo(23);
    EXPECT_EQ(plot.readout(), QStringLiteral("T(Period): 0.12 , Spa: 0.12  "));
    EXPECT_TRUE(plot.view.line3().isNull());  // this rule shows no horizontal crosshair
    EXPECT_DOUBLE_EQ(plot.view.line2().x1(), 11.5);

    plot.view.setReadoutRule([](double, double) -> Readout { throw std::runtime_error("broken"); });
    plot.moveTo(41);
    EXPECT_EQ(plot.readout(), QStringLiteral("T(Period): 0.12 , Spa: 0.12  "));
    EXPECT_DOUBLE_EQ(plot.view.line2().x1(), 20.5);
}

TEST(PlotView, CrosshairCombinesWithTheBackground) {
    ShownPlot plot(PlotLayout::Spectrum, "Label7");
    std::vector<double> series(612, 0.5);
    plot.view.Slider1->setValue(2);
    plot.view.drawCurve(series, 0.01);
    plot.moveTo(21);
    const QImage shown = test::screenImage(plot.view.picNemodar);
    // &H00FF8080& masked onto the pale yellow: (128, 128, 255) AND (255, 255, 238).
    EXPECT_EQ(shown.pixel(21, 10), qRgb(128, 128, 238));
    EXPECT_EQ(shown.pixel(22, 10), background);
    // The horizontal crosshair at 0.5 lies on the red line: (128, 128, 255) AND (255, 0, 0).
    const int row = firstRowWith(plot.view.surfaceImage(), red);
    EXPECT_EQ(shown.pixel(300, row), qRgb(128, 0, 0));
    EXPECT_EQ(plot.view.surfaceImage().pixel(21, 10), background);  // the drawing itself is untouched
}

TEST(PlotView, RecordCurveIsDrawnAtItsOwnValuesOnThePeakTargetsRange) {
    // The smaller component of a pair: peak near 0.21 on the range of the larger target 0.35.
    PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
    view.setRecordScale(0.35, 0.35, 1);
    const std::vector<double> series = decayingSine(3500, 0.005, 0.21);
    view.drawCurve(series, 0.005);
    EXPECT_DOUBLE_EQ(view.yMax(), 0.42);

    const QImage& image = view.surfaceImage();
    ASSERT_EQ(image.size(), QSize(611, 171));
    // The peak of a range of +-0.42 over rows 0 to 170, not stretched to 0.35 (row 14).
    const double peak = seriesPeak(series);
    ASSERT_LT(peak, 0.22);
    EXPECT_NEAR(firstRowWith(image, red), (0.42 - peak) / 0.84 * 170, 1.5);
    for (int x : {0, 100, 305, 610}) EXPECT_EQ(image.pixel(x, 85), qRgb(0, 0, 0)) << "zero line at " << x;
    EXPECT_EQ(image.pixel(5, 5), background);
    EXPECT_EQ(labelTexts(view.yMarks()).front(), "-0.5");
    EXPECT_EQ(labelTexts(view.yMarks()).back(), "0.4");
    const DataSeries shown = view.shownSeries("", "t (s)", "a (g)");
    ASSERT_EQ(shown.y.size(), 3500u);
    for (std::size_t i = 1; i <= 3500; i += 499) EXPECT_EQ(shown.y[i - 1], series[i]) << i;
}

TEST(PlotView, FlatSeriesDrawWithoutDividingByZero) {
    {
        SCOPED_TRACE("spectrum of zeros");
        PlotView view(PlotLayout::Spectrum, QStringLiteral("Label7"));
        view.setScaleA(0.2);
        view.drawCurve(std::vector<double>(401, 0.0), 0.01);
        EXPECT_EQ(view.yMax(), 1);
        for (int x : {10, 300, 600}) EXPECT_EQ(view.surfaceImage().pixel(x, 170), red) << x;
        EXPECT_EQ(labelTexts(view.yMarks()).size(), 11u);  // 0.0 to 1.0
    }
    {
        SCOPED_TRACE("record with target 0: its own peak sets the range");
        PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
        view.setRecordScale(0, 0, 1);
        const std::vector<double> series = decayingSine(3500, 0.005, 0.7);
        view.drawCurve(series, 0.005);
        EXPECT_DOUBLE_EQ(view.yMax(), 1.2 * seriesPeak(series));
        EXPECT_NEAR(firstRowWith(view.surfaceImage(), red), 0.2 / 2.4 * 170, 1.5);
        EXPECT_EQ(view.surfaceImage().pixel(300, 85), qRgb(0, 0, 0));
        EXPECT_FALSE(view.yMarks().empty());
    }
    {
        SCOPED_TRACE("record of zeros");
        PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
        view.setRecordScale(0.25, 0.35, 1);
        view.drawCurve(std::vector<double>(3501, 0.0), 0.005);
        EXPECT_DOUBLE_EQ(view.yMax(), 0.3);
        for (const AxisMark& mark : view.yMarks()) EXPECT_TRUE(std::isfinite(mark.tickY1));
    }
}

TEST(PlotView, LongRecordKeepsEverySpikeAtZoom1) {
    // 200000 samples share 611 pixel columns; single-sample spikes must still show.
    std::vector<double> series(200001);
    for (std::size_t i = 1; i < series.size(); ++i) series[i] = 0.01 * std::sin(0.37 * double(i));
    series[123457] = -0.5;
    series[40001] = 0.5;
    PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
    view.setRecordScale(0.5, 0.5, 1);
    view.drawCurve(series, 0.005);
    const QImage& image = view.surfaceImage();
    // Range +-0.6 over rows 0 to 170: +0.5 falls in row 14 (14.2), -0.5 in row 155 (155.8).
    EXPECT_TRUE(image.pixel(int(40001 / 200000.0 * 611), 14) == red);
    EXPECT_TRUE(image.pixel(int(123457 / 200000.0 * 611), 155) == red);
    EXPECT_EQ(firstRowWith(image, red), 14);
}

TEST(PlotView, AddedCurveSharesTheRangeAndSurvivesAZoom) {
    PlotView view(PlotLayout::Spectrum, QStringLiteral("LabelX"));
    const std::vector<double> average(401, 0.5);
    const std::vector<double> target(401, 0.9);  // above 1.2 x 0.5: leaves the top
    const std::vector<double> lower(401, 0.25);
    const QRgb darkRed = qRgb(50, 0, 0);
    view.drawCurve(average, 0.01);
    view.addCurve(lower, QColor(darkRed));
    view.addCurve(target, QColor(darkRed));
    EXPECT_DOUBLE_EQ(view.yMax(), 0.6);
    EXPECT_EQ(firstRowWith(view.surfaceImage(), darkRed), 99);  // 0.25 of 0.6; 0.9 is off the surface

    view.Slider1->setValue(2);
    EXPECT_EQ(view.surfaceImage().width(), 1222);
    EXPECT_EQ(firstRowWith(view.surfaceImage(), darkRed), 99);
    EXPECT_GT(countOf(view.surfaceImage(), red), 1000);
}

TEST(PlotView, ClearingEmptiesTheSurfaceAndTheXStrip) {
    PlotView view(PlotLayout::Record, QStringLiteral("Label8"));
    view.setRecordScale(0.35, 0.35, 1);
    view.Slider1->setValue(2);
    view.drawCurve(decayingSine(3500, 0.005, 0.35), 0.005);
    const std::vector<AxisMark> yMarks = view.yMarks();

    view.clearSurface();
    const QImage& image = view.surfaceImage();
    EXPECT_EQ(countOf(image, background), image.width() * image.height());
    EXPECT_TRUE(view.xMarks().empty());
    EXPECT_EQ(labelTexts(view.yMarks()), labelTexts(yMarks));
    EXPECT_TRUE(view.series().empty());
    view.HScroll1->setValue(5);
    EXPECT_TRUE(view.xMarks().empty());
}

TEST(PlotView, WindowRulesReplaceTheLabels) {
    PlotView view(PlotLayout::Spectrum, QStringLiteral("Label8"));
    // A tick at every tenth, a label every (Ymax rounded + 1) tenths.
    view.setYLabelRule([](const YAxisFrame& frame) {
        return spectrumYAxis(frame.yMax, 1, toInt32(frame.yMax) + 1, frame.stripHeight, frame.plotHeight);
    });
    // Every whole second labelled, none thinned.
    view.setXLabelRule([](const XAxisFrame& frame) {
        XAxisInput input;
        input.length = frame.xMax * frame.step;
        input.surfaceWidth = surfaceWidth(frame.zoom);
        input.twipsPerUnit = input.surfaceWidth / input.length;
        input.scrollValue = frame.scrollValue;
        input.thinned = false;
        return xAxisMarks(input, frame.textWidth);
    });
    std::vector<double> series(3001, 1.5);
    view.drawCurve(series, 0.01);  // Ymax 1.8: labels every 3 tenths; 30 s of period
    EXPECT_EQ(view.yMarks().size(), 19u);
    EXPECT_EQ(labelTexts(view.yMarks()), (std::vector<std::string>{"0.0", "0.3", "0.6", "0.9", "1.2", "1.5", "1.8"}));
    EXPECT_EQ(labelTexts(view.xMarks()).size(), 31u);

    view.setYLabelRule({});
    view.setXLabelRule({});
    view.drawCurve(series, 0.01);
    // scaleA 0 asks for a label at every tenth, 135 twips apart, which would overlap: the readable
    // scale steps by 0.5.
    EXPECT_EQ(labelTexts(view.yMarks()), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5"}));
    EXPECT_EQ(labelTexts(view.xMarks()).size(), 11u);  // L = 30 x 800 / 9165 = 2.6 -> every 3 s
}

TEST(PlotView, PolylinesOverAPeriodAxis) {
    ShownPlot plot(PlotLayout::Spectrum, "Label7");
    PlotCurve curve;
    curve.x = {0.5, 2.0, 3.5};
    curve.y = {1, 1, 1};
    curve.colour = QColor(0, 0, 255);
    curve.width = 2;
    plot.view.drawCurves(4, 2, {curve});
    const QImage& image = plot.view.surfaceImage();
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(firstRowWith(image, blue), 84);    // 1 of 2 over rows 0 to 170, two pixels wide
    EXPECT_EQ(image.pixel(60, 85), background);  // left of x = 0.5 (pixel 76)
    EXPECT_EQ(image.pixel(80, 85), blue);
    EXPECT_EQ(labelTexts(plot.view.xMarks()), (std::vector<std::string>{"0", "1", "2", "3", "4"}));

    plot.view.setReadoutRule([](double x, double) {
        return Readout{0.5, "X: " + formatPattern(x, 2) + ", Y: 0.50  "};
    });
    plot.moveTo(305);  // 305 x 4 / 611 = 1.997
    EXPECT_EQ(plot.readout(), QStringLiteral("X: 2.00, Y: 0.50  "));
    EXPECT_EQ(plot.view.line3(), QLineF(0, 0.5, 4, 0.5));
}

// The pixels of `colour` inside `rect` of `image`.
int countIn(const QImage& image, const QRect& rect, QRgb colour) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    }
    return count;
}

TEST(PlotView, AClickNamesTheCurveUnderItAndShadedRangesFillTheirColumnsUnderTheCurves) {
    ShownPlot plot(PlotLayout::Spectrum, "Label7");
    PlotCurve low, high;
    low.x = high.x = {0, 4};
    low.y = {0.5, 0.5};
    high.y = {1.5, 1.5};
    low.colour = QColor(0, 0, 255);
    high.colour = QColor(0, 128, 0);
    plot.view.drawCurves(4, 2, {low, high});
    const QRgb shade = qRgb(200, 220, 240);
    plot.view.setShadedRanges({{1, 2, QColor(shade)}});

    // Rows 0 to 170 span 2 to 0: 1.5 is on row 42.5, 0.5 on row 127.5; x 1 to 2 of 4 are columns
    // 152.75 to 305.5 of 611.
    const QImage& image = plot.view.surfaceImage();
    EXPECT_EQ(image.pixel(200, 80), shade);
    EXPECT_EQ(image.pixel(140, 80), background);
    EXPECT_EQ(image.pixel(320, 80), background);
    EXPECT_EQ(image.pixel(200, 127), qRgb(0, 0, 255)) << "the curves are drawn over the shade";

    QSignalSpy clicks(&plot.view, &PlotView::surfaceClicked);
    QTest::mouseClick(plot.view.picNemodar, Qt::LeftButton, {}, QPoint(305, 45));
    ASSERT_EQ(clicks.size(), 1);
    const double x = clicks.at(0).at(0).toDouble(), y = clicks.at(0).at(1).toDouble();
    EXPECT_NEAR(x, 305 * 4.0 / 611, 1e-9);
    EXPECT_NEAR(y, 2 - 45 * 2.0 / 170, 1e-9);
    EXPECT_EQ(plot.view.curveNear(x, y, 4), std::optional<std::size_t>(1));
    EXPECT_EQ(plot.view.curveNear(x, 0.52, 4), std::optional<std::size_t>(0));
    EXPECT_EQ(plot.view.curveNear(x, 1.0, 4), std::nullopt) << "42 pixels from either";
    QTest::mouseClick(plot.view.picNemodar, Qt::RightButton, {}, QPoint(305, 45));
    EXPECT_EQ(clicks.size(), 1) << "only the left button picks";

    plot.view.clearSurface();
    EXPECT_TRUE(plot.view.shadedRanges().empty());
    EXPECT_EQ(plot.view.curveNear(x, y, 4), std::nullopt);
}

// The dark pixels (text, antialiased) inside `rect` of `image`.
int darkIn(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) count += qGray(image.pixel(x, y)) < 100;
    }
    return count;
}

TEST(PlotView, DefaultYRulesPrintAtLeastThreeLabelsApart) {
    struct Case {
        const char* name;
        PlotLayout layout;
        double value;  // every element of the series (spectrum) or the peak target (record)
    } cases[] = {
        {"velocity spectrum below 0.1", PlotLayout::Spectrum, 0.04},
        {"spectrum of 0.3", PlotLayout::Spectrum, 0.3},
        {"large spectrum", PlotLayout::Spectrum, 9.5},
        {"small record", PlotLayout::Record, 0.02},
        {"large record", PlotLayout::Record, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotView view(c.layout, QStringLiteral("Label8"));
        const double labelHeight = QFontMetricsF(view.PicySxale->font()).height() * twipsPerPixel;
        if (c.layout == PlotLayout::Record) {
            view.setRecordScale(c.value, c.value, 1);
            view.drawCurve(decayingSine(2000, 0.01, 1), 0.01);
        } else {
            view.drawCurve(std::vector<double>(200, c.value), 0.02);
        }
        std::vector<double> tops;
        for (const AxisMark& mark : view.yMarks()) {
            if (!mark.text.empty()) tops.push_back(mark.textTop);
        }
        ASSERT_GE(tops.size(), 3u);
        std::sort(tops.begin(), tops.end());
        for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i] - tops[i - 1], labelHeight) << i;
        // The labels lie on the strip (with its overhang), not beyond it.
        EXPECT_GE(tops.front(), -150);
        EXPECT_LE(tops.back(), view.layoutGeometry().yStrip.height + 150);
        // A label wider than the room left of its tick ("0.010") moves clear of it: beside each tick
        // only the tick itself is dark.
        const QImage strip = view.PicySxale->grab().toImage();
        const TwipsRect& r = view.layoutGeometry().yStrip;
        const QPoint origin = QPoint(twips(r.left), twips(r.top)) - view.PicySxale->pos();
        for (const AxisMark& mark : view.yMarks()) {
            if (mark.text.empty()) continue;
            const int tickLeft = origin.x() + int(std::floor(std::min(mark.tickX1, mark.tickX2) / twipsPerPixel));
            const int tickRight = origin.x() + int(std::ceil(std::max(mark.tickX1, mark.tickX2) / twipsPerPixel));
            const int tickRow = origin.y() + int(std::lround(mark.tickY1 / twipsPerPixel));
            const int top = origin.y() + int(mark.textTop / twipsPerPixel);
            const int bottom = top + int(labelHeight / twipsPerPixel);
            int text = 0;
            for (int y = std::max(top, 0); y < std::min(bottom, strip.height()); ++y) {
                if (std::abs(y - tickRow) <= 1) continue;
                for (int x = tickLeft; x < tickRight && x < strip.width(); ++x) text += qGray(strip.pixel(x, y)) < 160;
            }
            EXPECT_EQ(text, 0) << mark.text;
        }
    }
}

TEST(PlotView, AxisNamesStandOutsideTheCurvesAndTheLegendInThePlotWindowWhileTheSurfaceScrolls) {
    {
        PlotView record(PlotLayout::Record, QStringLiteral("Label8"));
        EXPECT_EQ(record.xAxisName(), "t (s)");
        EXPECT_EQ(record.yAxisName(), "a (g)");
        PlotView spectrum(PlotLayout::Spectrum, QStringLiteral("Label7"));
        EXPECT_TRUE(spectrum.xAxisName().isEmpty());
        EXPECT_TRUE(spectrum.xNameRect().isNull());
        EXPECT_TRUE(spectrum.legendRect().isNull());
    }
    ShownPlot plot(PlotLayout::Spectrum, "Label7");
    PlotView& view = plot.view;
    view.drawCurve(std::vector<double>(612, 0.5), 0.01);
    view.setAxisNames(QStringLiteral("T (s)"), QStringLiteral("Sa (g)"));
    const QRgb blue = qRgb(0, 0, 255), green = qRgb(0, 128, 0);
    view.setLegend({{QStringLiteral("Average"), QColor(blue), Qt::SolidLine, 2},
                    {QStringLiteral("Target"), QColor(green), Qt::DashLine, 2}});
    ASSERT_EQ(view.legend().size(), 2u);

    // The names on the container, clear of the plot window and of the label strips; the legend in
    // the plot window's top right corner.
    const QRect plotWindow = view.picNemodar1->geometry(), container = view.picContainer->rect();
    const QRect xName = view.xNameRect(), yName = view.yNameRect(), legend = view.legendRect();
    const TwipsRect& x = view.layoutGeometry().xStrip;
    const QRect xStrip(twips(x.left), twips(x.top), twips(x.width), twips(x.height));
    for (const QRect& name : {xName, yName}) {
        EXPECT_TRUE(container.contains(name));
        EXPECT_FALSE(name.intersects(plotWindow)) << "over the curves";
    }
    EXPECT_GE(xName.top(), xStrip.bottom()) << "below the x labels";
    EXPECT_EQ(xName.right() - 2, plotWindow.right()) << "its text ends with the plot window";
    EXPECT_LE(yName.bottom(), plotWindow.top());
    EXPECT_EQ(yName.left() + 2, plotWindow.left());
    EXPECT_FALSE(yName.intersects(view.readoutLabel->geometry()));
    const QRect window = view.picNemodar1->rect();
    EXPECT_TRUE(window.contains(legend));
    EXPECT_GT(legend.left(), window.width() / 2);  // top right
    EXPECT_LT(legend.bottom(), window.height() / 2);
    EXPECT_GT(legend.height(), 2 * QFontMetricsF(view.plotOverlay->font()).height());

    const auto check = [&](const QImage& shownContainer, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GT(darkIn(shownContainer, xName), 10) << "the x name's text";
        EXPECT_GT(darkIn(shownContainer, yName), 10) << "the y name's text";
        const QImage shown = shownContainer.copy(plotWindow);
        EXPECT_GT(darkIn(shown, legend), 20) << "the legend's names";
        const int solid = countIn(shown, legend, blue), dashed = countIn(shown, legend, green);
        EXPECT_GT(solid, 30) << "a stroke of two pixels";
        EXPECT_GT(dashed, 10);
        EXPECT_LT(dashed, solid) << "the dash leaves gaps";
    };
    check(test::screenImage(view.picContainer), "shown");
    view.Slider1->setValue(4);
    view.HScroll1->setValue(50);
    EXPECT_EQ(view.legendRect(), legend);
    EXPECT_EQ(view.xNameRect(), xName);
    check(test::screenImage(view.picContainer), "scrolled");
    // The image taken away shows them too.
    check(diagramImage(*view.picContainer), "image");

    // The mouse reaches the surface under the legend.
    const QPoint underLegend = view.picNemodar->mapFrom(view.picNemodar1, legend.center());
    QTest::mouseMove(view.picNemodar, underLegend);
    EXPECT_FALSE(view.line2().isNull());
    EXPECT_NEAR(view.line2().x1(), underLegend.x() * twipsPerPixel * view.xMax() / surfaceWidth(4), 1e-9);

    view.setLegend({});
    view.setAxisNames({}, {});
    EXPECT_TRUE(view.legendRect().isNull());
    EXPECT_TRUE(view.yNameRect().isNull());
    EXPECT_EQ(darkIn(view.picContainer->grab().toImage(), yName), 0);
}

TEST(PlotView, ASeriesIsDrawnUpToItsLastComputedSlot) {
    // 174 periods computed in a grid of 175 slots: slot 175 holds no value.
    std::vector<double> series(176, 1.0);
    series[175] = 0;
    const QRgb blue = qRgb(0, 0, 255);
    PlotView view(PlotLayout::Spectrum, QStringLiteral("Label7"));
    view.drawCurve(series, 0.02);
    const int bottom = view.surfaceImage().height() - 1;
    EXPECT_GT(countIn(view.surfaceImage(), QRect(600, bottom - 1, 11, 2), red), 0) << "all slots: the drop to 0";

    view.drawCurve(series, 0.02, lastComputedSlot(series.size(), 174));
    view.addCurve(series, QColor(blue), Qt::SolidLine, 100);
    const QImage& image = view.surfaceImage();
    EXPECT_EQ(countIn(image, QRect(0, bottom - 20, image.width(), 21), red), 0) << "no drop";
    EXPECT_EQ(image.pixel(605, firstRowWith(image, red)), red) << "the line reaches slot 174";
    // The added series ends at slot 100, 100 / 175 of the width.
    int rightmostBlue = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (countIn(image, QRect(x, 0, 1, image.height()), blue) > 0) rightmostBlue = x;
    }
    EXPECT_NEAR(rightmostBlue, 100.0 / 175 * 611, 1.5);

    const std::vector<PlotCurve> drawn = view.drawnCurves();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].lastSlot, 174u);
    EXPECT_EQ(drawn[1].lastSlot, 100u);
    EXPECT_EQ(drawn[0].y.size(), 176u) << "the series stays whole";
    EXPECT_EQ(view.xMax(), 175) << "the x axis spans the grid";
    EXPECT_EQ(view.valueAt(175), 0);
}

TEST(PlotView, VerticalMarkersStandOnePixelWideAtTheirXThroughZoomsUntilCleared) {
    PlotView view(PlotLayout::Spectrum, QStringLiteral("LabelX"));
    const QRgb grey = qRgb(96, 96, 96);
    view.drawCurve(std::vector<double>(401, 0.5), 0.01);
    view.setVerticalMarkers({{100, QColor(grey), Qt::SolidLine}, {300, QColor(grey), Qt::SolidLine}});
    ASSERT_EQ(view.verticalMarkers().size(), 2u);
    // The pixel columns of x = 100 and 300 of 400 on a surface 611 (zoom 1) and 1222 pixels wide
    // (zoom 2), each marker crossing the whole height but where the curve crosses it, and nothing
    // beside them.
    const auto expectColumns = [&](std::vector<int> columns) {
        const QImage& image = view.surfaceImage();
        int onColumns = 0;
        for (const int column : columns) {
            const QRect line(column, 0, 1, image.height());
            EXPECT_EQ(countIn(image, line, grey) + countIn(image, line, red), image.height()) << column;
            EXPECT_GT(countIn(image, line, grey), image.height() - 3) << column;
            onColumns += countIn(image, line, grey);
        }
        EXPECT_EQ(countOf(image, grey), onColumns);
    };
    expectColumns({152, 458});
    EXPECT_GT(countOf(view.surfaceImage(), red), 500) << "the curve is drawn over them";

    view.Slider1->setValue(2);
    expectColumns({305, 916});
    view.drawCurve(std::vector<double>(401, 0.25), 0.01);  // a new drawing keeps them
    expectColumns({305, 916});

    view.clearSurface();
    EXPECT_TRUE(view.verticalMarkers().empty());
    view.drawCurve(std::vector<double>(401, 0.5), 0.01);
    EXPECT_EQ(countOf(view.surfaceImage(), grey), 0);
}

TEST(PlotView, CurvesTakeTheirDashStyle) {
    const QRgb blue = qRgb(0, 0, 255);
    for (Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine, Qt::DotLine}) {
        SCOPED_TRACE(int(style));
        PlotView view(PlotLayout::Spectrum, QStringLiteral("Label7"));
        view.drawCurve(std::vector<double>(300, 0.0), 0.01);
        view.addCurve(std::vector<double>(300, 0.5), QColor(blue), style);
        PlotCurve polyline;
        polyline.x = {0, 299};
        polyline.y = {0.25, 0.25};
        polyline.colour = QColor(blue);
        polyline.style = style;
        view.drawCurves(299, 0.6, {polyline});
        const QImage& image = view.surfaceImage();
        const int row = firstRowWith(image, blue);
        ASSERT_GE(row, 0);
        const int shown = countIn(image, QRect(0, row, image.width(), 1), blue);
        if (style == Qt::SolidLine) {
            EXPECT_GE(shown, image.width() - 1);
        } else {
            EXPECT_LT(shown, image.width() * 9 / 10);
            EXPECT_GT(shown, image.width() / 5);
        }
        EXPECT_EQ(view.drawnCurves().front().style, style);
    }
}

// The output of a program of poppler-utils run on `path`; empty when it could not run.
QString popplerOutput(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromLatin1(program), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Rows of column `x` where the red of a curve shows (antialiased or not).
int redRowsIn(const QImage& image, int x) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        rows += c.red() > 200 && c.green() < 160 && c.blue() < 160;
    }
    return rows;
}

TEST(PlotView, ImagesAndFilesReplayTheDrawingAsVectorWithoutTheCrosshairAndTheReadout) {
    ShownPlot plot(PlotLayout::Record, "Label8");
    PlotView& view = plot.view;
    view.setRecordScale(0.35, 0.35, 1);
    view.drawCurve(std::vector<double>(3501, 0.2), 0.005);  // a level red line one pixel wide
    view.setLevelMarks({{0.1, QColor(0, 0, 255)}});
    plot.moveTo(200);
    ASSERT_FALSE(view.line2().isNull());
    ASSERT_TRUE(view.readoutText().startsWith(QStringLiteral("t: ")));
    const QRgb crosshair = qRgb(128, 128, 238), readoutGround = qRgb(255, 255, 225);
    const QImage screen = test::screenImage(view.picContainer);
    ASSERT_GT(countOf(screen, crosshair), 100) << "the screen shows the crosshair";
    ASSERT_GT(countOf(screen, readoutGround), 100) << "and the readout";

    // The copied image and a PNG four times as wide: the drawing without crosshair, level mark and
    // readout, the curve still one pixel wide.
    const QImage copied = diagramImage(*view.picContainer);
    QImage wide;
    ASSERT_TRUE(wide.loadFromData(diagramFile(*view.picContainer, ImageFormat::Png, 4 * view.picContainer->width())));
    for (const auto& [image, name] : {std::pair{copied, "copied"}, std::pair{wide, "wide"}}) {
        SCOPED_TRACE(name);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(countOf(rgb, crosshair), 0);
        EXPECT_EQ(countOf(rgb, readoutGround), 0);
        EXPECT_EQ(countOf(rgb, qRgb(0, 0, 238)), 0) << "the level mark masked onto the ground";
        const int scale = image.width() / view.picContainer->width();
        const int column = (view.picNemodar1->x() + 300) * scale;
        EXPECT_GE(redRowsIn(rgb, column), 1) << "the curve is drawn";
        EXPECT_LE(redRowsIn(rgb, column), 2) << "one pixel wide, not scaled up";
    }

    // SVG and PDF: the curve as a path, no picture inside, no readout text.
    const QByteArray svg = diagramFile(*view.picContainer, ImageFormat::Svg);
    EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path"));
    EXPECT_FALSE(svg.contains("<image")) << "no raster inside";
    EXPECT_FALSE(svg.contains("Accel"));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("diagram.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(diagramFile(*view.picContainer, ImageFormat::Pdf));
    }
    const QStringList images =
        popplerOutput("pdfimages", {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(images.size(), 2) << "pdfimages ran";
    EXPECT_EQ(images.size(), 2) << "only the header: no image in the PDF";
    // Every label and both axis names are text of the page, whole; the readout is not.
    const QString text = popplerOutput("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty());
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const std::vector<AxisMark>* marks : {&view.xMarks(), &view.yMarks()}) {
        for (const AxisMark& mark : *marks) {
            if (!mark.text.empty()) {
                EXPECT_TRUE(words.contains(QString::fromStdString(mark.text))) << mark.text;
            }
        }
    }
    EXPECT_TRUE(text.contains(QStringLiteral("a (g)")) && text.contains(QStringLiteral("t (s)")));
    EXPECT_FALSE(text.contains(QStringLiteral("Accel")));
}

TEST(PlotView, TheDiagramMenuCopiesTheImageAndTheData) {
    ShownPlot plot(PlotLayout::Spectrum, "Label7");
    std::vector<double> series{0, 0.5, 0.25, 0};
    plot.view.drawCurve(series, 0.1, 2);
    EXPECT_TRUE(test::rightClickMenu(plot.view.picNemodar).isEmpty()) << "no menu before it is enabled";
    EXPECT_FALSE(plot.view.diagramMenuEnabled());

    test::ScriptedPrompts prompts;
    enableDiagramMenu(plot.view, prompts,
                                [&] { return plotDataText({indexedSeries("", "T (s)", "Sa (g)", series, 0.1, 2)}); });
    EXPECT_TRUE(plot.view.diagramMenuEnabled());
    const QStringList all{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")};
    for (QWidget* part : {plot.view.picNemodar, plot.view.PicySxale, plot.view.PicxSxale, plot.view.picContainer}) {
        EXPECT_EQ(test::rightClickMenu(part), all) << part->objectName().toStdString();
    }
    EXPECT_EQ(test::copiedDiagramData(plot.view.picNemodar), "T (s)\tSa (g)\r\n0.1\t0.5\r\n0.2\t0.25\r\n");
    // The shown series as the data of a diagram: up to its last slot, the record's values as they are.
    const DataSeries shown = plot.view.shownSeries("", "T (s)", "Sa (g)");
    EXPECT_EQ(shown.x, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(shown.y, (std::vector<double>{0.5, 0.25}));
    PlotView record(PlotLayout::Record, QStringLiteral("Label8"));
    EXPECT_TRUE(record.shownSeries("", "t (s)", "a (g)").y.empty()) << "nothing drawn";
    record.setRecordScale(0.35, 0.35, 1);
    record.drawCurve({0, 0.7, -0.35, 0.1}, 0.01);
    const DataSeries recorded = record.shownSeries("", "t (s)", "a (g)");
    EXPECT_EQ(recorded.yName, "a (g)");
    EXPECT_EQ(recorded.y, (std::vector<double>{0.7, -0.35, 0.1})) << "not stretched to the target";
    EXPECT_DOUBLE_EQ(recorded.x[2], 0.03);
    QApplication::clipboard()->clear();
    test::rightClickMenu(plot.view.picNemodar, QStringLiteral("copyImage"));
    EXPECT_EQ(QApplication::clipboard()->image().size(), plot.view.picContainer->size());
    EXPECT_TRUE(prompts.calls.empty());
}

}  // namespace
}  // namespace quelvar
