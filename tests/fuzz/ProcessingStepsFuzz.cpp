// The processing steps' text (as the record window keeps it) read from any bytes.
// Input: the steps' text.

#include "FuzzInput.h"

#include "base/Error.h"
#include "processing/ProcessingStepsText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProcessingSteps steps;
    if (fuzz::failureOf([&] { steps = stepsFromText(text); })) return 0;
    // Steps read are written and read back as the same steps, and their text is a fixed point.
    const std::string written = stepsText(steps);
    ProcessingSteps again;
    const auto failure = fuzz::failureOf([&] { again = stepsFromText(written); });
    if (failure) fuzz::fail("written steps are refused: " + *failure);
    require(again == steps, "written steps read back as the same steps");
    require(stepsText(again) == written, "writing steps read back gives the same text");
    return 0;
}
