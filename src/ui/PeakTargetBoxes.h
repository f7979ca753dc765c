#pragma once
// The six hidden boxes Text2 ... Text7 through which the design spectrum, response spectrum and
// comparison windows hand on the peak targets TX1, TY1, TX2, TY2, TX3, TY3 as texts ("0" for an
// earthquake not used).

#include "text/Numbers.h"

#include <QLineEdit>
#include <QStringList>

#include <array>

namespace quelvar {

struct PeakTargetBoxes {
    QLineEdit* Text2 = nullptr;  // TX1
    QLineEdit* Text3 = nullptr;  // TY1
    QLineEdit* Text4 = nullptr;  // TX2
    QLineEdit* Text5 = nullptr;  // TY2
    QLineEdit* Text6 = nullptr;  // TX3
    QLineEdit* Text7 = nullptr;  // TY3

    // Creates the six boxes on `parent`, hidden and named as their members.
    void create(QWidget* parent) {
        QLineEdit** boxes[] = {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7};
        for (std::size_t i = 0; i < std::size(boxes); ++i) {
            *boxes[i] = new QLineEdit(parent);
            (*boxes[i])->setObjectName(QStringLiteral("Text%1").arg(i + 2));
            (*boxes[i])->hide();
        }
    }

    // The boxes in their order TX1, TY1, TX2, TY2, TX3, TY3.
    std::array<QLineEdit*, 6> boxes() const { return {Text2, Text3, Text4, Text5, Text6, Text7}; }

    // Sets the texts in that order; missing ones are left as they are.
    void setTexts(const QStringList& texts) const {
        const auto all = boxes();
        for (std::size_t i = 0; i < all.size() && i < std::size_t(texts.size()); ++i) all[i]->setText(texts[int(i)]);
    }
    // The texts in that order.
    QStringList texts() const {
        QStringList all;
        for (QLineEdit* box : boxes()) all << box->text();
        return all;
    }
    // Takes the texts of another window's boxes.
    void copyFrom(const PeakTargetBoxes& from) const {
        const auto source = from.boxes(), target = boxes();
        for (std::size_t i = 0; i < source.size(); ++i) target[i]->setText(source[i]->text());
    }

    // The lenient values of TX and TY of earthquake `quake` (1 to 3).
    double tx(int quake) const { return leadingNumber(boxes()[std::size_t(2 * (quake - 1))]->text().toStdString()); }
    double ty(int quake) const {
        return leadingNumber(boxes()[std::size_t(2 * (quake - 1) + 1)]->text().toStdString());
    }
};

}  // namespace quelvar
