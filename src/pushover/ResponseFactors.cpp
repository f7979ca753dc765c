#include "pushover/ResponseFactors.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quelvar {

ResponseFactors computeResponseFactors(const ResponseInputs& in) {
    if (in.Vs == 0 || in.T == 0 || in.dy == 0 || in.D == 0 || in.Vy == 0 || in.Ke == 0) {
        throw Error("Error in Inputs!");
    }
    ResponseFactors f;
    f.miu = in.D / in.dy;
    if (12 * in.T - f.miu * in.T == 0) {
        throw Error("miu = D / dy is 12, where the Miranda-Bertero relation divides by 0; Rm2 cannot be computed.");
    }
    if (in.T < 0) throw Error("Ti must not be negative: Rm2 takes its logarithm; nothing is computed.");
    // The natural logarithm is taken as ln T / ln 2.718282, as the relation was published.
    const double lnT = std::log(in.T) / std::log(2.718282);
    const double phi = 1 + 1 / (12 * in.T - f.miu * in.T) - (2 / (5 * in.T)) * std::exp(-2 * std::pow(lnT - 0.2, 2));
    if (phi == 0) throw Error("The Miranda-Bertero factor Phi is 0 for these inputs; Rm2 cannot be computed.");
    f.Rm2 = (f.miu - 1) / phi + 1;
    f.Rs = in.Vy / in.Vs;
    const double energy = 2 * in.A / in.Ke;
    if (energy < 0) {
        throw Error("2 x Collision Area / K-Effective is negative, so Rm1 (its square root) cannot be computed.");
    }
    f.Rm1 = std::sqrt(energy) * in.Ke / in.Vy;
    f.Ru = f.Rs * (f.Rm1 <= f.Rm2 ? f.Rm1 : f.Rm2);
    for (const double value : {f.miu, f.Rs, f.Rm1, f.Rm2, f.Ru}) {
        if (!std::isfinite(value)) throw Error("The R factors lie beyond the number range for these inputs.");
    }
    return f;
}

std::string factorText(double factor) { return shortestText(roundHalfEven(factor, 1)); }

void calculateR(const TEffectiveState& state, TEffectiveBoxes& boxes) {
    if (!numberOrBlank(boxes.Text6)) {
        throw Error(
            "\"Vs :\" must be a number (the design base shear, in the force unit of the curve); no R factor "
            "is computed.");
    }
    if (!numberOrBlank(boxes.txtTI)) {
        throw Error("\"Ti (Sec) : \" must be a number (the initial period in seconds); no R factor is computed.");
    }
    const ResponseInputs inputs{leadingNumber(boxes.Text6),
                                leadingNumber(boxes.txtTI),
                                state.targetDisplacement,
                                leadingNumber(boxes.txtXC2),
                                leadingNumber(boxes.txtYC2),
                                state.collisionArea,
                                state.Ke};
    const ResponseFactors f = computeResponseFactors(inputs);
    boxes.Text13 = factorText(f.miu);
    boxes.Text7 = factorText(f.Rs);
    boxes.Text8 = factorText(f.Rm1);
    boxes.Text10 = factorText(f.Rm2);
    boxes.Text9 = factorText(f.Ru);
}

}  // namespace quelvar
