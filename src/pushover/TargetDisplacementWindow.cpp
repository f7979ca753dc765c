#include "pushover/TargetDisplacementWindow.h"

#include "base/Error.h"
#include "base/Twips.h"
#include "pushover/CalculateSaWindow.h"
#include "pushover/SpectralAcceleration.h"
#include "pushover/TEffectiveSource.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"
#include "ui/Printing.h"
#include "ui/Prompts.h"
#include "ui/WindowChain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <exception>
#include <functional>
#include <utility>

namespace quelvar {

namespace {

// Colours as the window was designed with them.
const QColor cyan(0, 255, 255);           // &H00FFFF00&
const QColor yellow(255, 255, 0);         // &H0000FFFF&
const QColor lightYellow(255, 255, 128);  // &H0080FFFF&
const QColor lightGreen(128, 255, 128);   // &H0080FF80&
const QColor lightOrange(255, 192, 128);  // &H0080C0FF&
const QColor lightGrey(224, 224, 224);    // &H00E0E0E0&
const QColor red(255, 0, 0);              // &H000000FF&
const QColor navy(0, 0, 128);             // &H00800000&

// The window's outer size.
constexpr int windowWidthTwips = 13080;
constexpr int windowHeightTwips = 9720;

// Twips to pixels of a picture's drawing.
constexpr double px(double twipsLength) { return twipsLength / twipsPerPixel; }

// A fixed picture of the window's design, drawn by a function over a white surface with a frame.
class Picture final : public QWidget {
public:
    using Draw = std::function<void(QPainter&, const QWidget&)>;
    Picture(Draw draw, QWidget* parent) : QWidget(parent), draw_(std::move(draw)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        draw_(painter, *this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::gray));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    Draw draw_;
};

// One stroke of a line drawn across its widget: from the top-left corner down, or from the
// bottom-left corner up.
class Stroke final : public QWidget {
public:
    Stroke(bool down, QWidget* parent) : QWidget(parent), down_(down) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (down_)
            painter.drawLine(r.topLeft(), r.bottomRight());
        else
            painter.drawLine(r.bottomLeft(), r.topRight());
    }

private:
    bool down_;
};

void setBase(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// A caption font of the design: family, size in points at 96 dots per inch.
void setLook(QWidget* widget, const QString& family, double points, bool bold = false, bool italic = false) {
    QFont font = widget->font();
    font.setFamily(family);
    font.setPixelSize(int(points * 4 / 3 + 0.5));
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}
const QString arial = QStringLiteral("Arial");

QFont pictureFont(double pixels, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Persian text right to left in a cell given in twips, right-aligned unless centred.
void persianText(QPainter& painter, const QRectF& twipsCell, const QString& text, int flags = Qt::AlignCenter,
                 double pixels = 10, bool bold = true) {
    painter.save();
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.setFont(persianFont(pictureFont(pixels, bold)));
    const QRectF cell(px(twipsCell.x()), px(twipsCell.y()), px(twipsCell.width()), px(twipsCell.height()));
    painter.drawText(cell.adjusted(2, 1, -2, -1), flags | Qt::TextWordWrap, text);
    painter.restore();
}

void plainText(QPainter& painter, const QRectF& twipsCell, const QString& text, int flags = Qt::AlignCenter,
               double pixels = 11, bool bold = false) {
    painter.save();
    painter.setFont(pictureFont(pixels, bold));
    const QRectF cell(px(twipsCell.x()), px(twipsCell.y()), px(twipsCell.width()), px(twipsCell.height()));
    painter.drawText(cell, flags, text);
    painter.restore();
}

void hLine(QPainter& painter, double y, double x1, double x2) {
    painter.drawLine(QPointF(px(x1), px(y)), QPointF(px(x2), px(y)));
}
void vLine(QPainter& painter, double x, double y1, double y2) {
    painter.drawLine(QPointF(px(x), px(y1)), QPointF(px(x), px(y2)));
}

// The C0 table. Its columns begin just left of the check boxes that choose them (Check2 at 1080,
// Check1 at 3120, Check3 at 4920 twips).
void drawC0Table(QPainter& painter, const QWidget&) {
    constexpr double cols[] = {0, 1020, 3060, 4860, 6900};
    constexpr double headTop = 0, subHead = 660, bodyTop = 1200, rowHeight = 411;
    painter.setPen(QPen(Qt::black, 1));
    hLine(painter, subHead, cols[1], cols[3]);
    hLine(painter, bodyTop, 0, cols[4]);
    for (int r = 1; r < 5; ++r) hLine(painter, bodyTop + r * rowHeight, 0, cols[4]);
    for (int c = 1; c < 4; ++c) vLine(painter, cols[c], c == 2 ? subHead : headTop, 3255);
    persianText(painter, {cols[0], headTop, cols[1] - cols[0], bodyTop}, QStringLiteral(u"تعداد طبقات"));
    persianText(painter, {cols[1], headTop, cols[3] - cols[1], subHead},
                QStringLiteral(u"ساختمان‌هاي برشي"));
    persianText(painter, {cols[3], headTop, cols[4] - cols[3], 940},
                QStringLiteral(u"ساير ساختمان‌ها\nهر نوع توزيع بار"), Qt::AlignCenter, 10);
    const char* stories[] = {"1", "2", "3", "5", "\u2265 10"};
    const char* values[5][3] = {
        {"1", "1", "1"}, {"1.2", "1.15", "1.2"}, {"1.2", "1.2", "1.3"}, {"1.3", "1.2", "1.4"}, {"1.3", "1.2", "1.5"}};
    for (int r = 0; r < 5; ++r) {
        const double top = bodyTop + r * rowHeight;
        plainText(painter, {cols[0], top, cols[1] - cols[0], rowHeight}, QString::fromUtf8(stories[r]));
        for (int c = 0; c < 3; ++c)
            plainText(painter, {cols[c + 1], top, cols[c + 2] - cols[c + 1], rowHeight},
                      QString::fromUtf8(values[r][c]));
    }
}

// The Cm table, right to left: the stories column at the right, then the moment frame, braced
// frame, shear walls and other systems, each column beginning just left of its check box
// (Check11 at 4320, Check12 at 2880, Check13 at 1560, Check14 at 120 twips).
void drawCmTable(QPainter& painter, const QWidget&) {
    constexpr double cols[] = {0, 1440, 2760, 4200, 5640, 6735};
    constexpr double bodyTop = 750, rowHeight = 412;
    painter.setPen(QPen(Qt::black, 1));
    hLine(painter, bodyTop, 0, cols[5]);
    hLine(painter, bodyTop + rowHeight, 0, cols[5]);
    for (int c = 1; c < 5; ++c) vLine(painter, cols[c], 0, 1575);
    // Headings right of each check box.
    const QString headings[] = {QStringLiteral(u"ساير سيستم‌هاي سازه‌اي"),
                                QStringLiteral(u"سازه با ديوار برشي"), QStringLiteral(u"قاب مهاربندي شده فولادي"),
                                QStringLiteral(u"قاب خمشي بتني يا فولادي")};
    for (int c = 0; c < 4; ++c)
        persianText(painter, {cols[c] + 390, 0, cols[c + 1] - cols[c] - 390, bodyTop}, headings[c],
                    Qt::AlignRight | Qt::AlignVCenter, 9);
    persianText(painter, {cols[4], 0, cols[5] - cols[4], bodyTop}, QStringLiteral(u"تعداد طبقات"));
    persianText(painter, {cols[4], bodyTop, cols[5] - cols[4], rowHeight}, QStringLiteral(u"يک يا دو طبقه"),
                Qt::AlignCenter, 9);
    persianText(painter, {cols[4], bodyTop + rowHeight, cols[5] - cols[4], rowHeight},
                QStringLiteral(u"سه طبقه و بيشتر"), Qt::AlignCenter, 9);
    const char* values[2][4] = {{"1", "1", "1", "1"}, {"1", "0.8", "0.9", "0.9"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            plainText(painter, {cols[c], bodyTop + r * rowHeight, cols[c + 1] - cols[c], rowHeight},
                      QString::fromLatin1(values[r][c]));
}

// The soil table, right to left under its check boxes (Check7 "SOIL I" at 2880, Check8 at 1680,
// Check9 at 240 twips of the output frame; the picture stands at 120).
void drawSoilTable(QPainter& painter, const QWidget&) {
    constexpr double cols[] = {0, 1440, 2640, 3600, 4455};
    constexpr double mid = 300;
    painter.setPen(QPen(Qt::black, 1));
    hLine(painter, mid, 0, cols[4]);
    for (int c = 1; c < 4; ++c) vLine(painter, cols[c], 0, 615);
    persianText(painter, {cols[3], 0, cols[4] - cols[3], mid}, QStringLiteral(u"نوع زمين"), Qt::AlignCenter, 9);
    plainText(painter, {cols[3], mid, cols[4] - cols[3], 615 - mid}, QStringLiteral("a"), Qt::AlignCenter, 11, true);
    const char* soils[] = {"III , IV", "II", "I"};
    const char* factors[] = {"60", "90", "130"};
    for (int c = 0; c < 3; ++c) {
        plainText(painter, {cols[c], 0, cols[c + 1] - cols[c], mid}, QString::fromLatin1(soils[c]));
        plainText(painter, {cols[c], mid, cols[c + 1] - cols[c], 615 - mid}, QString::fromLatin1(factors[c]));
    }
}

// A fraction with its numerator over its denominator, its left edge at x and the bar at y
// (pixels); returns the x after it.
double fraction(QPainter& painter, double x, double y, const QString& over, const QString& under) {
    const QFontMetricsF metrics(painter.font());
    const double width = std::max(metrics.horizontalAdvance(over), metrics.horizontalAdvance(under)) + 4;
    painter.drawText(QRectF(x, y - metrics.height() - 1, width, metrics.height()), Qt::AlignCenter, over);
    painter.drawLine(QPointF(x, y), QPointF(x + width, y));
    painter.drawText(QRectF(x, y + 1, width, metrics.height()), Qt::AlignCenter, under);
    return x + width;
}

double words(QPainter& painter, double x, double y, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(x, y + metrics.ascent() / 2 - 1), text);
    return x + metrics.horizontalAdvance(text);
}

void drawFormula(QPainter& painter, const QWidget& picture) {
    painter.setFont(pictureFont(15, false, true));
    const double y = picture.height() / 2.0;
    double x = words(painter, 10, y, QStringLiteral(u"\u03b4t = C0 C1 C2 Sa "));
    x = words(painter, x, y, QStringLiteral("("));
    x = fraction(painter, x, y, QStringLiteral(u"Te\u00b2"), QStringLiteral(u"4\u03c0\u00b2"));
    words(painter, x, y, QStringLiteral(") g"));
}

void drawC2(QPainter& painter, const QWidget& picture) {
    painter.setFont(pictureFont(14, false, true));
    const double y1 = picture.height() * 0.33, y2 = picture.height() * 0.72;
    double x = words(painter, 20, y1, QStringLiteral("C2 = 1 + "));
    x = fraction(painter, x, y1, QStringLiteral("1"), QStringLiteral("800"));
    x = words(painter, x, y1, QStringLiteral(" ("));
    x = fraction(painter, x, y1, QStringLiteral(u"Ru \u2212 1"), QStringLiteral("Te"));
    x = words(painter, x, y1, QStringLiteral(u")\u00b2"));
    words(painter, std::max(x + 30, px(4700)), y1, QStringLiteral("T < 0.7"));
    words(painter, 20, y2, QStringLiteral("C2 = 1"));
    words(painter, std::max(x + 30, px(4700)), y2, QStringLiteral(u"T \u2265 0.7"));
}

void drawC1AndRu(QPainter& painter, const QWidget& picture) {
    painter.setFont(pictureFont(13, false, true));
    const double h = picture.height();
    const double right = px(3000);
    double y = h * 0.13;
    double x = words(painter, 12, y, QStringLiteral("C1 = 1 + 25 "));
    fraction(painter, x, y, QStringLiteral(u"Ru \u2212 1"), QStringLiteral("a"));
    words(painter, right, y, QStringLiteral(u"Te \u2264 0.2"));
    y = h * 0.38;
    x = words(painter, 12, y, QStringLiteral("C1 = 1 + "));
    fraction(painter, x, y, QStringLiteral(u"Ru \u2212 1"), QStringLiteral(u"a Te\u00b2"));
    words(painter, right, y, QStringLiteral("0.2 < Te < 1"));
    y = h * 0.58;
    words(painter, 12, y, QStringLiteral("C1 = 1"));
    words(painter, right, y, QStringLiteral("Te > 1"));
    y = h * 0.83;
    x = words(painter, 12, y, QStringLiteral("Ru = "));
    x = fraction(painter, x, y, QStringLiteral("Sa"), QStringLiteral("Vy / W"));
    words(painter, x, y, QStringLiteral(u" \u00b7 Cm"));
}

void drawDeltaT(QPainter& painter, const QWidget& picture) {
    painter.setFont(pictureFont(15, true, true));
    words(painter, 6, picture.height() / 2.0 + 4, QStringLiteral(u"\u03b4t ="));
}

}  // namespace

TargetDisplacementWindow::TargetDisplacementWindow(ProjectState& state, Prompts& prompts, Printing& printing,
                                                   QWidget* parent)
    : WindowBase({.name = "TargetDisplacementWindow",
                  .title = QStringLiteral("Calculate Target Displacement"),
                  .width = windowWidthTwips,
                  .height = windowHeightTwips,
                  .closeButtonOnly = true},
                 prompts, parent, {}, &printing),
      state_(state) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    layOut();
    fitCaptions(this);
    connectEvents();
    // Soil III and IV when the window is created.
    Check9->setChecked(true);
}

TargetDisplacementWindow::~TargetDisplacementWindow() = default;

CalculateSaWindow* TargetDisplacementWindow::calculator() const { return calculator_.data(); }

void TargetDisplacementWindow::layOut() {
    const Form form(this);
    Picture1 = form.add(new Picture(drawFormula, this), "Picture1", {240, 120, 3375, 1215});
    Label1 = form.label("Label1", QStringLiteral("Calculate Target Displacement"), {3600, 120, 4575, 375});
    setLook(Label1, persianFont(font()).family(), 15.75);
    setTextColour(Label1, red);
    Label11 = form.label("Label11", QStringLiteral("Te :"), {4080, 840, 615, 375});
    setLook(Label11, arial, 12, false, true);
    Text7 = form.box("Text7", QString(), {4680, 840, 735, 285}, Label11);
    setBase(Text7, lightYellow);
    Label22 = form.label("Label22", QStringLiteral("Sec"), {5595, 870, 480, 240});
    print = form.button("print", QStringLiteral("Print"), {10680, 840, 1200, 300});

    Frame1 = form.frame("Frame1", QStringLiteral("Input"), {360, 1200, 7815, 8415});
    layOutInput();
    Frame2 = form.frame("Frame2", QStringLiteral("Output"), {8280, 1200, 4695, 8415});
    layOutOutput();

    // Over the output frame, at its designed place.
    Command1 = form.button("Command1", QStringLiteral("Calculate"), {10680, 4000, 1215, 300});
    QPalette grey = Command1->palette();
    grey.setColor(QPalette::Button, lightGrey);
    Command1->setPalette(grey);
    Command1->raise();

    // The off-screen image of Print.
    pic1 = form.label("pic1", QString(), {75, 9990, 11580, 10005});
    pic1->hide();
}

void TargetDisplacementWindow::layOutInput() {
    const Form input = Form(this).on(Frame1);
    Label2 = input.label("Label2", QStringLiteral("Input Number of Stories:"), {240, 360, 2295, 375});
    setLook(Label2, arial, 9.75);
    Text1 = input.box("Text1", QStringLiteral("1"), {2400, 360, 495, 285}, Label2);
    setBase(Text1, cyan);
    Label26 = input.label("Label26", QStringLiteral(u"\u03b1"), {1920, 600, 240, 375});
    setLook(Label26, QStringLiteral("DejaVu Serif"), 12);
    Label27 = input.label("Label27", QStringLiteral("e:"), {2160, 720, 240, 255});
    Text15 = input.box("Text15", QStringLiteral("0"), {2400, 720, 495, 285}, Label27);
    setBase(Text15, cyan);
    Check10 = input.check("Check10", QStringLiteral("Use"), {3000, 720, 615, 255});

    Label9 = input.label("Label9", QStringLiteral("Sa : (for Te)"), {4560, 360, 1335, 375});
    setLook(Label9, arial, 12);
    Text2 = input.box("Text2", QStringLiteral("1"), {5880, 360, 930, 285}, Label9);
    setBase(Text2, cyan);
    Label20 = input.label("Label20", QStringLiteral("g"), {6840, 360, 255, 375});
    Command3 = input.button("Command3", QStringLiteral("Cal"), {7140, 375, 510, 270});
    Label14 = input.label("Label14", QStringLiteral("W:"), {4560, 700, 375, 255});
    setLook(Label14, arial, 12);
    Label15 = input.label("Label15", QStringLiteral("(user Unit)"), {4920, 720, 975, 255});
    Text10 = input.box("Text10", QString(), {5880, 720, 930, 285}, Label14);
    setBase(Text10, yellow);

    // The C0 table with its headings and the check boxes over its columns.
    Picture2 = input.add(new Picture(drawC0Table, Frame1), "Picture2", {170, 1080, 6900, 3255});
    const Form c0 = input.on(Picture2);
    Label23_1 = c0.label("Label23_1", QStringLiteral(u"توزيع نوع اول"), {1095, 720, 1905, 435});
    Label23_0 = c0.label("Label23_0", QStringLiteral(u"توزيع نوع دوم"), {3240, 720, 1575, 255});
    for (QLabel* heading : {Label23_1, Label23_0}) {
        QFont font = persianFont(heading->font());
        font.setBold(true);
        heading->setFont(font);
        heading->setLayoutDirection(Qt::RightToLeft);
        heading->setAlignment(Qt::AlignCenter);
        setTextColour(heading, navy);
    }
    Check2 = c0.check("Check2", QString(), {1080, 960, 255, 195});
    Check1 = c0.check("Check1", QString(), {3120, 960, 255, 195});
    Check3 = c0.check("Check3", QString(), {4920, 960, 255, 195});
    Label3 = input.label("Label3", QStringLiteral("C0"), {7200, 1080, 495, 375});
    setLook(Label3, arial, 12, true);
    Text12 = input.box("Text12", QString(), {7080, 1560, 615, 285}, Label3);
    setBase(Text12, lightGreen);

    Picture3 = input.add(new Picture(drawC2, Frame1), "Picture3", {170, 4440, 6735, 2415});
    Label4 = input.label("Label4", QStringLiteral("C2"), {7200, 4440, 495, 375});
    setLook(Label4, arial, 12, true);

    Picture4 = input.add(new Picture(drawCmTable, Frame1), "Picture4", {170, 6720, 6735, 1575});
    const Form cm = input.on(Picture4);
    Check14 = cm.check("Check14", QString(), {120, 360, 255, 255});
    Check13 = cm.check("Check13", QString(), {1560, 360, 255, 255});
    Check12 = cm.check("Check12", QString(), {2880, 360, 255, 255});
    Check11 = cm.check("Check11", QString(), {4320, 360, 255, 255});
    Label10 = input.label("Label10", QStringLiteral("Cm"), {7200, 6960, 495, 255});
    setLook(Label10, arial, 12, true);
    Text11 = input.box("Text11", QString(), {7080, 7440, 615, 285}, Label10);
    setBase(Text11, lightGreen);
}

void TargetDisplacementWindow::layOutOutput() {
    const Form output = Form(this).on(Frame2);
    const auto result = [&](const char* name, const TwipsRect& r, QLabel* buddy) {
        QLineEdit* box = output.box(name, QString(), r, buddy);
        box->setReadOnly(true);
        setBase(box, lightOrange);
        return box;
    };
    const auto entry = [&](const char* name, const TwipsRect& r, QLabel* buddy) {
        QLineEdit* box = output.box(name, QString(), r, buddy);
        setBase(box, lightYellow);
        return box;
    };
    Label5 = output.label("Label5", QStringLiteral("C0 ="), {240, 360, 700, 285});
    Text3 = result("Text3", {960, 360, 975, 285}, Label5);
    Label28_0 = output.label("Label28_0", QStringLiteral("dy ="), {2400, 360, 585, 285});
    Text16 = entry("Text16", {3000, 360, 690, 285}, Label28_0);
    Label29_0 = output.label("Label29_0", QStringLiteral("cm"), {3720, 360, 855, 285});

    Label16 = output.label("Label16", QStringLiteral("Ru="), {240, 840, 700, 285});
    setLook(Label16, arial, 12);
    Text13 = result("Text13", {960, 840, 690, 285}, Label16);
    Line1 = output.add(new Stroke(false, Frame2), "Line1", {1680, 840, 240, 120});
    Line2 = output.add(new Stroke(true, Frame2), "Line2", {1680, 960, 240, 120});
    Label25 = output.label("Label25", QStringLiteral("Rmax=="), {2040, 840, 945, 285});
    setLook(Label25, arial, 12);
    Text14 = output.box("Text14", QString(), {3000, 840, 975, 285}, Label25);
    setBase(Text14, lightOrange);

    Label6 = output.label("Label6", QStringLiteral("C1 ="), {240, 1320, 700, 285});
    Text4 = result("Text4", {960, 1320, 975, 285}, Label6);
    Label28_1 = output.label("Label28_1", QStringLiteral("Vy ="), {2400, 1320, 585, 285});
    Text17 = entry("Text17", {3000, 1320, 690, 285}, Label28_1);
    Label29_1 = output.label("Label29_1", QStringLiteral("(user Unit)"), {3720, 1320, 900, 285});

    Label7 = output.label("Label7", QStringLiteral("C2 ="), {240, 1880, 700, 285});
    Text5 = result("Text5", {960, 1800, 975, 285}, Label7);
    Label8 = output.label("Label8", QStringLiteral(u"\u0394"), {2350, 1800, 250, 300});
    setLook(Label8, QStringLiteral("DejaVu Serif"), 10);
    Label30 = output.label("Label30", QStringLiteral("d="), {2600, 1920, 390, 255});
    Text18 = entry("Text18", {3000, 1800, 690, 285}, Label30);
    Label29_2 = output.label("Label29_2", QStringLiteral("cm"), {3720, 1850, 855, 255});

    Label19 = output.label("Label19", QStringLiteral("Alpha="), {240, 2280, 945, 255});
    Label18 = output.label("Label18", QString(), {1200, 2280, 1100, 255});
    Label17 = output.label("Label17", QString(), {2400, 2280, 2200, 255});

    Picture6 = output.add(new Picture(drawDeltaT, Frame2), "Picture6", {120, 2520, 780, 600});
    Text9 = output.box("Text9", QString(), {960, 2800, 735, 285}, nullptr);
    Text9->setReadOnly(true);
    setBase(Text9, lightGrey);
    Label13 = output.label("Label13", QStringLiteral("cm"), {1750, 2840, 500, 255});

    Check9 = output.check("Check9", QStringLiteral("Soil III,IV"), {240, 3600, 1335, 255});
    Check8 = output.check("Check8", QStringLiteral("Soil II"), {1680, 3600, 1100, 255});
    Check7 = output.check("Check7", QStringLiteral("SOIL I"), {2880, 3600, 1100, 255});
    Picture7 = output.add(new Picture(drawSoilTable, Frame2), "Picture7", {120, 4080, 4455, 615});
    Picture5 = output.add(new Picture(drawC1AndRu, Frame2), "Picture5", {120, 4800, 4455, 3495});
}

void TargetDisplacementWindow::connectEvents() {
    // Every change of a box's state runs its group's rule, whether the user clicked it or the
    // program set it (Check9 when the window is created); a click on the checked box unchecks it
    // first, so the rule checks it again and rewrites its value.
    for (QCheckBox* box : {Check2, Check1, Check3})
        connect(box, &QCheckBox::toggled, this, [this, box] { c0Clicked(box); });
    for (QCheckBox* box : {Check11, Check12, Check13, Check14})
        connect(box, &QCheckBox::toggled, this, [this, box] { cmClicked(box); });
    for (QCheckBox* box : {Check7, Check8, Check9})
        connect(box, &QCheckBox::toggled, this, [this, box] { groupClicked({Check7, Check8, Check9}, box); });
    connect(Text1, &QLineEdit::textChanged, this, &TargetDisplacementWindow::storiesChanged);
    connect(Command1, &QPushButton::clicked, this, &TargetDisplacementWindow::calculate);
    connect(Command3, &QPushButton::clicked, this, &TargetDisplacementWindow::openCalculator);
    connect(print, &QPushButton::clicked, this, &TargetDisplacementWindow::printWindow);
}

void TargetDisplacementWindow::groupClicked(std::initializer_list<QCheckBox*> group, QCheckBox* box) {
    // Exactly one box of a group stays checked once any is: the one clicked.
    for (QCheckBox* other : group) {
        if (other != box && other->isChecked()) {
            const QSignalBlocker blocker(other);
            other->setChecked(false);
        }
    }
    if (!box->isChecked()) {
        const QSignalBlocker blocker(box);
        box->setChecked(true);
    }
}

void TargetDisplacementWindow::c0Clicked(QCheckBox* box) {
    groupClicked({Check2, Check1, Check3}, box);
    TargetDisplacementBoxes b = boxes();
    chooseC0Column(b, *b.c0Column);
    showChoices(b);
}

void TargetDisplacementWindow::cmClicked(QCheckBox* box) {
    groupClicked({Check11, Check12, Check13, Check14}, box);
    TargetDisplacementBoxes b = boxes();
    chooseCmColumn(b, *b.cmColumn);
    showChoices(b);
}

void TargetDisplacementWindow::storiesChanged() {
    TargetDisplacementBoxes b = boxes();
    quelvar::storiesChanged(b);
    showChoices(b);
}

void TargetDisplacementWindow::showChoices(const TargetDisplacementBoxes& b) {
    Text12->setText(qtext(b.Text12));
    Text11->setText(qtext(b.Text11));
}

TargetDisplacementBoxes TargetDisplacementWindow::boxes() const {
    const auto text = [](const QLineEdit* box) { return box->text().toStdString(); };
    TargetDisplacementBoxes b;
    b.Text1 = text(Text1);
    b.Text15 = text(Text15);
    b.Check10 = Check10->isChecked();
    b.Text2 = text(Text2);
    b.Text10 = text(Text10);
    b.Text7 = text(Text7);
    b.Text12 = text(Text12);
    b.Text11 = text(Text11);
    b.Text16 = text(Text16);
    b.Text17 = text(Text17);
    b.Text18 = text(Text18);
    if (Check2->isChecked()) b.c0Column = C0Column::FirstKind;
    if (Check1->isChecked()) b.c0Column = C0Column::SecondKind;
    if (Check3->isChecked()) b.c0Column = C0Column::OtherBuildings;
    if (Check11->isChecked()) b.cmColumn = CmColumn::MomentFrame;
    if (Check12->isChecked()) b.cmColumn = CmColumn::BracedFrame;
    if (Check13->isChecked()) b.cmColumn = CmColumn::ShearWalls;
    if (Check14->isChecked()) b.cmColumn = CmColumn::OtherSystems;
    b.soil = Check7->isChecked() ? SoilColumn::I : Check8->isChecked() ? SoilColumn::II : SoilColumn::IIIandIV;
    b.Text3 = text(Text3);
    b.Text13 = text(Text13);
    b.Text4 = text(Text4);
    b.Text5 = text(Text5);
    b.Label18 = Label18->text().toStdString();
    b.Label17 = Label17->text().toStdString();
    b.Text14 = text(Text14);
    b.Text9 = text(Text9);
    return b;
}

void TargetDisplacementWindow::setTEffectiveSource(QWidget* window) {
    source_ = dynamic_cast<TEffectiveSource*>(window);
    sourceWindow_ = source_ ? window : nullptr;
}

TEffectiveValues TargetDisplacementWindow::readTEffective() {
    // A closed T-effective window is hidden until it is deleted; it is read only while it is open.
    if (sourceWindow_ && source_ && !sourceWindow_->isHidden()) lastTEffective_ = source_->tEffectiveValues();
    return lastTEffective_;
}

void TargetDisplacementWindow::receiveHandOver(const TargetHandOver& values) {
    Text7->setText(qtext(values.te));
    const std::pair<const std::optional<std::string>*, QLineEdit*> boxes[] = {
        {&values.dy, Text16}, {&values.alpha, Text15}, {&values.vy, Text17}, {&values.maxDisplacement, Text18}};
    for (const auto& [text, box] : boxes)
        if (*text) box->setText(qtext(**text));
}

MessageLook TargetDisplacementWindow::failureLook(const std::exception& failure) const {
    if (failure.what() == missingInputMessage) return plainLook();
    return WindowBase::failureLook(failure);
}

void TargetDisplacementWindow::calculate() {
    TargetDisplacementBoxes b = boxes();
    try {
        calculateTargetDisplacement(b, readTEffective());
    } catch (const Error& e) {
        showFailure(e);
        return;
    }
    Text3->setText(qtext(b.Text3));
    Text13->setText(qtext(b.Text13));
    Text4->setText(qtext(b.Text4));
    Text5->setText(qtext(b.Text5));
    Label18->setText(qtext(b.Label18));
    Label17->setText(qtext(b.Label17));
    Text14->setText(qtext(b.Text14));
    Text9->setText(qtext(b.Text9));
}

void TargetDisplacementWindow::openCalculator() {
    auto* window = new CalculateSaWindow(state_, prompts_, this);
    window->te_input = boxValue(Text7);
    // Only a Sa that was calculated comes back; closing the calculator leaves Text2 as it is.
    connect(window, &CalculateSaWindow::saCalculated, this, [this](double sa) { Text2->setText(qtext(saText(sa))); });
    calculator_ = window;
    window->show();
}

PrintPage TargetDisplacementWindow::printPage() {
    // The whole window at (20, 80) printer dots, scaled to the printable width: the window is wider
    // than an A4 page.
    PrintPage page;
    page.unit = PageUnit::PrinterDots;
    page.drawings.push_back(drawingOf(*this, rect(), QRectF(20, 80, 0, 0), PageFit::PrintableWidth));
    return page;
}

void TargetDisplacementWindow::printWindow() {
    const PrintPage page = printPage();
    if (!printOut(page)) return;
    printDrawing_ = page.drawings.front().picture;
    pic1->setPicture(printDrawing_);
}

}  // namespace quelvar
