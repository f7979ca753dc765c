#pragma once
// The question a window asks when a record file holds several components: which one it is to take.

#include "records/RecordFormats.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace quelvar {

class Prompts;

// Asks through `prompts` which of `components` (all of one file) is the `role` ("X record",
// "Y component"): the prompt names the layout, the file and every component by number and name,
// and offers the first horizontal one (BHRC names the vertical "V...", the CESMD "Up") other than
// the component numbered `taken` (1-based; 0 for none). The answer is a component's name (any letter
// case) or its number. Returns its place in `components`, none when the question was cancelled;
// throws quelvar::Error for an answer that names none of them. One component: 0, nothing asked.
std::optional<std::size_t> askComponent(Prompts& prompts, const std::vector<RecordInfo>& components,
                                        const QString& role, int taken = 0);

}  // namespace quelvar
