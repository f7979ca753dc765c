// Record processing from any steps, records and baseline names.
// Input: a first byte choosing the part; for names, the rest as the text; for processing, the
// steps (baseline kind and order, taper, corners, order, causal, time step) from the next bytes,
// then up to 64 samples of two bytes each.

#include "FuzzInput.h"

#include "base/Error.h"
#include "processing/IntensityMeasures.h"
#include "processing/RecordProcessing.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quelvar;
using fuzz::require;

bool allFinite(const std::vector<double>& x) {
    for (const double v : x)
        if (!std::isfinite(v)) return false;
    return true;
}

// A corner or taper: a plain value of a few choices, or any double.
double valueOf(fuzz::ByteReader& in, double scale) {
    const std::uint8_t how = in.byte();
    if (how % 4 == 0) return in.rawDouble();
    return scale * static_cast<double>(in.int16()) / 1000.0;
}

void names(std::string_view text) {
    const std::optional<Baseline> baseline = baselineFromName(text);
    if (!baseline) return;
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    require(baselineName(*baseline) == lower, "a name read is the baseline's own name, in any letter case");
    require(baselineFromName(baselineName(*baseline)) == baseline, "the name reads back as the baseline");
}

void processing(fuzz::ByteReader& in) {
    ProcessingSteps steps;
    const BaselineKind kinds[] = {BaselineKind::None, BaselineKind::Mean, BaselineKind::Polynomial,
                                  BaselineKind::VelocityPolynomial};
    steps.baseline.kind = in.pick(kinds);
    steps.baseline.order = static_cast<int>(in.byte() % 6) - 1;
    steps.taper = in.byte() % 3 == 0 ? valueOf(in, 1) : 0.0;
    if (in.byte() % 2 == 0) steps.lowCut = valueOf(in, 10);
    if (in.byte() % 2 == 0) steps.highCut = valueOf(in, 50);
    steps.order = static_cast<int>(in.byte() % 11) - 1;
    steps.causal = in.byte() % 2 == 1;
    const double steps_[] = {0.01, 0.005, 0.02, 0.001, 0.0, -0.01};
    const double dt = in.pick(steps_);
    std::vector<double> a;
    while (in.remaining() >= 2 && a.size() < 64) a.push_back(static_cast<double>(in.int16()) / 10000.0);

    // Paddings beyond a few thousand samples are right but slow: the fuzzer passes them over.
    std::int64_t pad = 0;
    if (fuzz::failureOf([&] { pad = paddingPerEnd(steps, dt); })) pad = 0;
    if (pad > 5000) return;

    ProcessedRecord p;
    const auto failure = fuzz::failureOf([&] { p = processRecord(a, dt, steps); });
    const bool refusedSteps = fuzz::failureOf([&] { checkProcessingSteps(steps, dt); }).has_value();
    const bool polynomial =
        steps.baseline.kind == BaselineKind::Polynomial || steps.baseline.kind == BaselineKind::VelocityPolynomial;
    const bool tooShort = a.size() < 2 || (polynomial && a.size() < static_cast<std::size_t>(steps.baseline.order) + 1);
    if (failure) {
        require(refusedSteps || tooShort, "only steps or records that cannot be used are refused");
        return;
    }
    require(!refusedSteps && !tooShort, "steps or records that cannot be used are refused");
    require(p.acceleration.size() == a.size() && p.velocity.size() == a.size() && p.displacement.size() == a.size(),
            "the processed record keeps the number of samples");
    require(p.accelerationBefore == a, "the record before is the one given");
    require(allFinite(p.acceleration) && allFinite(p.velocity) && allFinite(p.displacement),
            "a finite record gives finite values");
    require(p.paddingSamples == 2 * pad, "the padding is paddingPerEnd at each end");
    require(p.effectiveOrder == (steps.filters() ? (steps.causal ? 1 : 2) * steps.order : 0), "the effective order");
    require(p.description == describeSteps(steps), "the description is that of the steps");

    const IntensityMeasures m = measureRecord(p.acceleration, dt);
    for (const double v : measureValues(m))
        require(std::isfinite(v) && v >= 0, "the measures are finite, not negative");
    require(m.d575 <= m.d595 + 1e-12, "D5-75 is not longer than D5-95");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    fuzz::ByteReader in(data, size);
    if (in.byte() % 2 == 0) {
        names(in.rest());
    } else {
        processing(in);
    }
    return 0;
}
