#pragma once
// Ductility and response modification factors of the bilinear idealisation: miu, the overstrength
// Rs, the ductility reductions Rm1 (equal energy) and Rm2 (Miranda and Bertero, alluvium), and Ru.

#include "pushover/Bilinear.h"

#include <string>
#include <string_view>

namespace quelvar {

// The inputs: the design base shear Vs (force unit of the curve), the initial period T (s), the
// target displacement D, the yield point (dy, Vy), the area A under the bilinear curve and the
// effective stiffness Ke.
struct ResponseInputs {
    double Vs = 0, T = 0, D = 0, dy = 0, Vy = 0, A = 0, Ke = 0;
};

struct ResponseFactors {
    double miu = 0, Rs = 0, Rm1 = 0, Rm2 = 0, Ru = 0;
};

// miu = D / dy; Phi = 1 + 1 / (12 T - miu T) - 2 / (5 T) exp(-2 (ln T / ln 2.718282 - 0.2)^2);
// Rm2 = (miu - 1) / Phi + 1; Rs = Vy / Vs; Rm1 = (2 A / Ke)^0.5 Ke / Vy; Ru = Rs x the smaller of
// Rm1 and Rm2 (Rm1 when equal), all from the unrounded values. Throws quelvar::Error
// "Error in Inputs!" when any of Vs, T, dy, D, Vy, Ke is 0, and a clear message when a step is
// undefined (miu = 12, T below 0, 2 A / Ke below 0, Phi = 0) or a factor is not finite.
ResponseFactors computeResponseFactors(const ResponseInputs& inputs);

// A factor as its box shows it: rounded half-even to 1 decimal, shortest text ("2" for 2.022).
std::string factorText(double factor);

// "Calculate R" on the window's values: Vs from Text6 and T from txtTI (each must hold a number
// or nothing, else a quelvar::Error naming the box), D = targetDisplacement, dy and Vy the lenient
// values of the yield boxes, A = collisionArea, Ke; on success miu, Rs, Rm1, Rm2 and Ru go into
// Text13, Text7, Text8, Text10 and Text9. Nothing is written when it throws.
void calculateR(const TEffectiveState& state, TEffectiveBoxes& boxes);

}  // namespace quelvar
