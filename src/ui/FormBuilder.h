#pragma once
// The form builder: every control of a window is made in one line with its kind, object name,
// caption, place in twips and buddy label. The object name is also the name tests and screen
// readers use to find the control.

#include "base/Twips.h"
#include "text/Numbers.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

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
