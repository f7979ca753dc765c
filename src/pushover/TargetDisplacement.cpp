#include "pushover/TargetDisplacement.h"

#include "base/Error.h"
#include "pushover/Bilinear.h"
#include "text/Numbers.h"

#include <cmath>

namespace quelvar {

namespace {

std::string twoDecimals(double value) { return shortestText(roundHalfEven(value, 2)); }

// A box typed by the user must hold a number or nothing: a text such as "10 t" or "0,5" would
// otherwise be read as another value without a word.
void requireNumber(std::string_view text, std::string_view caption, std::string_view meaning) {
    if (!numberOrBlank(text)) {
        throw Error("\"" + std::string(caption) + "\" must be a number (" + std::string(meaning) +
                    "); the target displacement is not computed.");
    }
}

}  // namespace

std::optional<double> c0Value(C0Column column, double n) {
    // Rows 1 to 5, by column: first kind, second kind, other buildings.
    static constexpr double rows[5][3] = {
        {1, 1, 1}, {1.2, 1.15, 1.2}, {1.2, 1.2, 1.3}, {1.25, 1.2, 1.35}, {1.3, 1.2, 1.4}};
    const int c = static_cast<int>(column);
    for (int stories = 1; stories <= 5; ++stories) {
        if (n == stories) return rows[stories - 1][c];
    }
    if (n > 5) {
        switch (column) {
            case C0Column::FirstKind: return 1.3;
            case C0Column::SecondKind: return 1.2;
            case C0Column::OtherBuildings: return n < 10 ? (0.1 * (n - 5) + 7) / 5 : 1.5;
        }
    }
    return std::nullopt;
}

double cmValue(CmColumn column, double n) {
    if (n == 1 || n == 2) return 1;
    switch (column) {
        case CmColumn::MomentFrame:
        case CmColumn::BracedFrame: return 0.9;
        case CmColumn::ShearWalls: return 0.8;
        case CmColumn::OtherSystems: return 1;
    }
    throw Error("Unknown Cm column");
}

double soilFactor(SoilColumn soil) {
    switch (soil) {
        case SoilColumn::I: return 130;
        case SoilColumn::II: return 90;
        case SoilColumn::IIIandIV: return 60;
    }
    throw Error("Unknown soil column");
}

void chooseC0Column(TargetDisplacementBoxes& boxes, C0Column column) {
    boxes.c0Column = column;
    const std::optional<double> c0 = c0Value(column, leadingNumber(boxes.Text1));
    boxes.Text12 = c0 ? shortestText(*c0) : std::string();
}

void chooseCmColumn(TargetDisplacementBoxes& boxes, CmColumn column) {
    boxes.cmColumn = column;
    boxes.Text11 = shortestText(cmValue(column, leadingNumber(boxes.Text1)));
}

void storiesChanged(TargetDisplacementBoxes& boxes) {
    if (boxes.c0Column) chooseC0Column(boxes, *boxes.c0Column);
    if (boxes.cmColumn && *boxes.cmColumn != CmColumn::OtherSystems) chooseCmColumn(boxes, *boxes.cmColumn);
}

void calculateTargetDisplacement(TargetDisplacementBoxes& boxes, const TEffectiveValues& tEffective) {
    requireNumber(boxes.Text10, "W:", "the weight of the building, in the force unit of Vy");
    requireNumber(boxes.Text2, "Sa : (for Te)", "the spectral acceleration at Te, in g");

    const double W = leadingNumber(boxes.Text10);
    const double Cm = leadingNumber(boxes.Text11);
    const double C0 = leadingNumber(boxes.Text12);
    const double dy = leadingNumber(boxes.Text16);
    const double Vy = leadingNumber(boxes.Text17);
    if (W == 0 || Cm == 0 || C0 == 0 || dy == 0 || Vy == 0) throw Error(std::string(missingInputMessage));

    const double Te = leadingNumber(boxes.Text7);
    if (!(Te > 0)) {
        throw Error("\"Te :\" must be a period greater than 0 (Te: " + shortestText(Te) +
                    " s): C1, C2 and Rmax divide by it or take its logarithm; the target displacement is not "
                    "computed.");
    }
    const double Sa = leadingNumber(boxes.Text2);
    const double alphaE = leadingNumber(boxes.Text15);
    const double deltaD = leadingNumber(boxes.Text18);
    const double a = soilFactor(boxes.soil);
    const double D = tEffective.targetDisplacement;
    const double F = tEffective.targetForce;
    const double dyT = leadingNumber(tEffective.txtXC2);
    const double Kis = leadingNumber(tEffective.txtKi);

    // alpha, the post-yield slope over the initial stiffness, once the T-effective window has a
    // yield point (Vy is not 0 here).
    double alpha = 0;
    if (dyT != 0) {
        if (D == dyT) {
            throw Error("The yield displacement of the T-effective window (" + shortestText(dyT) +
                        ") equals its target displacement, so alpha divides by 0; the target displacement is "
                        "not computed.");
        }
        if (Kis == 0) {
            throw Error(
                "The initial stiffness Ki of the T-effective window is 0, so alpha divides by it; the "
                "target displacement is not computed.");
        }
        alpha = ((F - Vy) / (D - dyT)) / Kis;
    }

    const double Ru = Cm * Sa / (Vy / W);
    const double slope = (Ru - 1) / Te;
    const double C2 = Te < 0.7 ? 1 + slope * slope / 800 : 1;
    double C1 = 1;
    if (Te <= 0.2) {
        C1 = 1 + 25 * (Ru - 1) / a;
    } else if (Te <= 1) {
        C1 = 1 + (Ru - 1) / (a * (Te * Te));
    }
    const double h = 1 + 0.15 * std::log(Te);
    // g = 981 cm/s^2 and 4 pi^2 taken as 4 x 3.1416^2.
    const double deltaT = C0 * C1 * C2 * Sa * 981 * (Te * Te) / 39.47860224;
    const double delta = deltaT > deltaD ? deltaT : deltaD;
    double Rmax = delta / dy;
    if (boxes.Check10 && alphaE != 0) Rmax = delta / dy + std::pow(std::abs(alphaE), -h) / 4;

    for (const double value : {alpha, Ru, C1, C2, deltaT, Rmax}) {
        if (!std::isfinite(value)) {
            throw Error(
                "The results lie beyond the number range for these inputs; the target displacement is not "
                "computed.");
        }
    }

    boxes.Label17 = alpha < 0 ? std::string(negativeAlphaWarning) : std::string();
    boxes.Label18 = twoDecimals(alpha);
    boxes.Text3 = shortestText(C0);
    boxes.Text13 = twoDecimals(Ru);
    boxes.Text4 = twoDecimals(C1);
    boxes.Text5 = twoDecimals(C2);
    boxes.Text14 = twoDecimals(Rmax);
    boxes.Text9 = twoDecimals(deltaT);
}

}  // namespace quelvar
