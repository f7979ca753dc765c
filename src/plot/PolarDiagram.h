#pragma once
// The polar diagram of a pair's rotated peaks: D(theta) for theta = 0 ... 179 degrees, drawn with
// its mirror theta + 180 (the peak of |u| at theta + 180 is that at theta), theta measured from the
// first component (to the right) towards the second (up), with the RotD50 circle and the RotD100
// circle and direction marked. Painted by one routine that the screen, saved images and pages
// replay (plot/PaintTarget.h).

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace quelvar {

// What the diagram shows: the peaks at one period, in one quantity.
struct PolarPeaks {
    std::vector<double> peaks;  // theta = 0, 1, ..., 179 degrees
    double period = 0;          // s
    QString quantity;           // the quantity with its unit, "PSA (g)"
    double rotD50 = 0;          // the marks, in the same unit
    double rotD100 = 0;
    double rotD100Angle = 0;    // degrees from the first component towards the second
};

class PolarDiagram final : public QWidget {
public:
    explicit PolarDiagram(QWidget* parent = nullptr);

    void setPeaks(PolarPeaks peaks);
    // Nothing drawn but `notice` in the middle ("Calculate a pair to see D(θ)").
    void clear(const QString& notice);
    const std::optional<PolarPeaks>& shown() const { return shown_; }
    QString notice() const { return notice_; }
    // The radius in pixels at which a value stands; 0 when nothing is shown.
    double radiusOf(double value) const;
    // The centre of the diagram in pixels.
    QPointF centre() const;

    static const QColor rotD50Colour;
    static const QColor rotD100Colour;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double outerValue() const;  // the value at the outer ring

    std::optional<PolarPeaks> shown_;
    QString notice_;
};

}  // namespace quelvar
