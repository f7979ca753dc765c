#pragma once
// The form builder: every control of a window is made in one line with its kind, object name,
// caption, place in twips and buddy label. The object name is also the name tests and screen
// readers use to find the control.

#include "base/Error.h"
#include "base/Twips.h"
#include "text/Numbers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace quelvar {

inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The lenient value of a box's text.
inline double boxValue(const QLineEdit* box) { return leadingNumber(box->text().toStdString()); }

// The lenient value of a box that must hold a number greater than 0 (a factor, a period), or no
// value for a text that does not begin with a number, for 0, a negative or an infinite value.
inline std::optional<double> positiveBoxValue(const QLineEdit* box) {
    const double value = boxValue(box);
    if (value > 0 && std::isfinite(value)) return value;
    return std::nullopt;
}

// The strict value of a box that must hold a number and nothing else (blanks around it aside);
// throws quelvar::Error naming the box by its caption otherwise.
inline double strictBoxValue(const QLineEdit* box, const QString& caption) {
    const std::optional<double> v = strictNumber(box->text().trimmed().toStdString());
    if (!v || !std::isfinite(*v))
        throw Error("\"" + caption.toStdString() + "\" must be a number, not \"" + box->text().toStdString() +
                    "\"; nothing is calculated.");
    return *v;
}

// Shows every number that the program puts into a box from its start: QLineEdit::setText leaves
// the cursor at the end, so a box too narrow for its number showed "031.85" of "2031.85". A text
// that does not begin as a number (a file's path) keeps its end, the file's name, in view. Text
// the user typed (the box is modified) stays as the user has it, and a text is placed once, so the
// user may then move through it. Checked when the box paints, which also covers texts set while
// the box's signals are blocked. Every box of the form builder has one.
class BoxTextStart final : public QObject {
public:
    explicit BoxTextStart(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* box = static_cast<QLineEdit*>(watched);
            if (!box->isModified() && box->text() != placed_) {
                placed_ = box->text();
                const QChar first = placed_.isEmpty() ? QChar() : placed_.front();
                if (first.isDigit() || first == u'-' || first == u'+' || first == u'.') box->setCursorPosition(0);
            }
        }
        return false;
    }

private:
    QString placed_;
};

// Gives a new control its object name.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Places a control at a position and size given in twips.
inline void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}
inline void place(QWidget* widget, const TwipsRect& r) { place(widget, r.left, r.top, r.width, r.height); }

// Captions in 8.25 pt at 15 twips per pixel (11 pixels), so that they fit the boxes laid out in
// twips; `bold` for a title.
inline void useCaptionFont(QWidget* widget, bool bold = false) {
    QFont font = widget->font();
    font.setPixelSize(11);
    font.setBold(bold);
    widget->setFont(font);
}

// The colour of a control's text (a caption's colour of the design).
inline void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A font with Arabic script for a Persian caption: Tahoma where installed, as on the desktop the
// windows were laid out for, else DejaVu Sans.
inline QFont persianFont(const QFont& base) {
    QFont font = base;
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Tahoma", "DejaVu Sans"}) {
        if (families.contains(QString::fromLatin1(name))) {
            font.setFamily(QString::fromLatin1(name));
            break;
        }
    }
    return font;
}

// The room a caption has in its control, in pixels: the control's width less its indicator or
// margins, and not beyond a later control that covers its right part.
inline int captionRoom(const QWidget* control) {
    const QStyle* style = control->style();
    int room = control->width();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        room = label->contentsRect().width() - 2 * label->margin();
    } else if (qobject_cast<const QCheckBox*>(control)) {
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    } else if (qobject_cast<const QRadioButton*>(control)) {
        room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    } else {
        room -= 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    }
    if (const QWidget* parent = control->parentWidget()) {
        const QRect place = control->geometry();
        for (const QObject* object : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            if (!sibling || sibling == control || sibling->isWindow()) continue;
            const QRect other = sibling->geometry();
            if (other.left() > place.left() && other.intersects(place))
                room = std::min(room, other.left() - place.left());
        }
    }
    return room;
}

// Makes the caption of every label, button and check box on `container` (frames included) fit its
// room: a caption wider than its room gets a font one pixel smaller at a time, down to 9 pixels.
// The places were laid out for Tahoma, which is narrower than the fonts a Debian desktop has.
inline void fitCaptions(QWidget* container) {
    constexpr int smallestPixels = 9;
    for (QWidget* control : container->findChildren<QWidget*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (label->wordWrap()) continue;
            text = label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            text = button->text();
        } else {
            continue;
        }
        if (text.isEmpty()) continue;
        const int room = captionRoom(control);
        QFont font = control->font();
        while (font.pixelSize() > smallestPixels && QFontMetrics(font).horizontalAdvance(text) > room)
            font.setPixelSize(font.pixelSize() - 1);
        if (font != control->font()) control->setFont(font);
    }
}

// Makes controls on one container (a window or a frame of it).
class Form {
public:
    explicit Form(QWidget* container) : container_(container) {}

    // The same builder for a frame or panel inside the container.
    Form on(QWidget* container) const { return Form(container); }
    QWidget* container() const { return container_; }

    QLabel* label(const char* name, const QString& caption, const TwipsRect& r) const {
        return add(new QLabel(caption, container_), name, r);
    }
    // A box with its starting text; `buddy` is the label that names it.
    QLineEdit* box(const char* name, const QString& text, const TwipsRect& r, QLabel* buddy = nullptr) const {
        auto* box = add(new QLineEdit(text, container_), name, r);
        new BoxTextStart(box);
        if (buddy) buddy->setBuddy(box);
        return box;
    }
    QPushButton* button(const char* name, const QString& caption, const TwipsRect& r) const {
        return add(new QPushButton(caption, container_), name, r);
    }
    QCheckBox* check(const char* name, const QString& caption, const TwipsRect& r) const {
        return add(new QCheckBox(caption, container_), name, r);
    }
    QRadioButton* option(const char* name, const QString& caption, const TwipsRect& r) const {
        return add(new QRadioButton(caption, container_), name, r);
    }
    // A frame with a caption (an empty caption draws the frame alone).
    QGroupBox* frame(const char* name, const QString& caption, const TwipsRect& r) const {
        return add(new QGroupBox(caption, container_), name, r);
    }
    // A plain frame or line of the given shape.
    QFrame* panel(const char* name, QFrame::Shape shape, QFrame::Shadow shadow, const TwipsRect& r) const {
        auto* frame = add(new QFrame(container_), name, r);
        frame->setFrameShape(shape);
        frame->setFrameShadow(shadow);
        return frame;
    }
    // Any other control, made by the caller on container().
    template <class T>
    T* add(T* widget, const char* name, const TwipsRect& r) const {
        named(widget, name);
        place(widget, r);
        return widget;
    }

private:
    QWidget* container_;
};

}  // namespace quelvar
