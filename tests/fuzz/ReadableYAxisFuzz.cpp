// The readable y scale: the rule's own marks where they are readable, else 1-2-5 labels.
// Input: the rule (one byte), Ymax, the label height and the label step (one byte each, picked from
// lists), then, for a span of its own, its low and high values as 8 raw bytes each.

#include "FuzzInput.h"

#include "plot/PlotAxes.h"

#include <cmath>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 64) return 0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    fuzz::ByteReader in(data, size);
    const int rule = in.byte() % 5;
    const double yMax =
        in.pick({0.004, 0.07, 0.15, 0.42, 0.9, 1.05, 6.0, 12.0, 350.0, 1e5, 0.0, -1.0, nan, inf, 1e-300});
    const double labelHeight = in.pick({157.0, 165.0, 0.0, 1.0, 500.0, 3000.0, -5.0, nan});
    const int labelStep = in.byte() % 20;

    std::vector<AxisMark> own;
    YAxisSpan span;
    switch (rule) {
        case 0:
            own = spectrumYAxis(yMax, labelStep, labelStep, 2865, 2565);
            span = spectrumYSpan(yMax, 2865, 2565);
            break;
        case 1:
            own = spectrumYAxis(yMax, 1, labelStep, 2865, 2565);
            span = spectrumYSpan(yMax, 2865, 2565);
            break;
        case 2:
            own = recordYAxis(yMax, labelStep, 300, 2640);
            span = recordYSpan(yMax, 300, 2640);
            break;
        case 3:
            own = amplitudeAxis(yMax, 300, 2565, labelHeight);
            span = amplitudeYSpan(yMax, 300, 2565);
            break;
        default:
            span = recordYSpan(1, 300, 2640);
            span.low = in.rawDouble();
            span.high = in.rawDouble();
            break;
    }
    const std::vector<AxisMark> marks = readableYAxis(own, span, labelHeight);
    const auto same = [&] {
        if (marks.size() != own.size()) return false;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i].text != own[i].text || marks[i].tickY1 != own[i].tickY1) return false;
        }
        return true;
    };
    if (readableYMarks(own, span, labelHeight)) {
        require(same(), "readable marks are kept");
        return 0;
    }
    const double step = scaleStep(span.low, span.high, span.bottomY - span.topY, labelHeight);
    const std::vector<ScaleLabel> labels = scaleLabels(span.low, span.high, step);
    const bool usable = std::isfinite(span.low) && std::isfinite(span.high) && span.high > span.low &&
                        std::isfinite(span.high - span.low) && span.bottomY > span.topY;
    if (!usable || !(step > 0) || labels.empty()) {
        require(same(), "marks without a usable span or step stay as the rule drew them");
    } else {
        // Stepped: the step's labels, each inside the span, no two overlapping.
        require(marks.size() == labels.size(), "one mark per label of the step");
        require(marks.size() <= 1000, "at most 1000 stepped labels");
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const AxisMark& mark = marks[i];
            require(mark.text == labels[i].text, "the label texts are the step's");
            require(mark.tickY1 >= span.topY - 1 && mark.tickY1 <= span.bottomY + 1, "ticks inside the span");
            if (i > 0 && labelHeight > 0)
                require(marks[i - 1].tickY1 - mark.tickY1 >= labelHeight - 1, "no two labels overlap");
        }
    }
    return 0;
}
