#include "processing/ProcessingStepsText.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <cmath>
#include <sstream>

namespace quelvar {

std::string stepsText(const ProcessingSteps& steps) {
    std::string text = "baseline=" + baselineName(steps.baseline) + " taper=" + roundTripText(steps.taper);
    if (steps.lowCut) text += " lowCut=" + roundTripText(*steps.lowCut);
    if (steps.highCut) text += " highCut=" + roundTripText(*steps.highCut);
    text += " order=" + std::to_string(steps.order) + " causal=" + (steps.causal ? "1" : "0");
    return text;
}

ProcessingSteps stepsFromText(std::string_view text) {
    ProcessingSteps steps;
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        const auto refuse = [&word] { return Error("The processing step \"" + word + "\" cannot be read."); };
        if (equals == std::string::npos) throw refuse();
        const std::optional<double> number = strictNumber(value);
        if (key == "baseline") {
            const std::optional<Baseline> baseline = baselineFromName(value);
            if (!baseline) throw refuse();
            steps.baseline = *baseline;
        } else if (key == "taper" && number && std::isfinite(*number)) {
            steps.taper = *number;
        } else if (key == "lowCut" && number && std::isfinite(*number)) {
            steps.lowCut = *number;
        } else if (key == "highCut" && number && std::isfinite(*number)) {
            steps.highCut = *number;
        } else if (key == "order" && number && *number == std::floor(*number) && std::abs(*number) < 1000) {
            steps.order = int(*number);
        } else if (key == "causal" && (value == "0" || value == "1")) {
            steps.causal = value == "1";
        } else {
            throw refuse();
        }
    }
    return steps;
}

}  // namespace quelvar
