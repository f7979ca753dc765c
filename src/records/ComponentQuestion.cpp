#include "records/ComponentQuestion.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"

#include <cmath>
#include <string>

namespace quelvar {

std::optional<std::size_t> askComponent(Prompts& prompts, const std::vector<RecordInfo>& components,
                                        const QString& role, int taken) {
    if (components.size() <= 1) return 0;
    std::size_t offered = 0;
    for (std::size_t k = components.size(); k-- > 0;) {
        const RecordInfo& info = components[k];
        const bool vertical = info.component.starts_with('V') || info.component.starts_with('v') ||
                              qtext(info.component).compare(QStringLiteral("up"), Qt::CaseInsensitive) == 0;
        const bool takenAlready = taken > 0 && info.componentIndex == taken;
        if (!vertical && !takenAlready) offered = k;
    }
    QString names;
    for (std::size_t k = 0; k < components.size(); ++k) {
        const RecordInfo& info = components[k];
        names += (k ? QStringLiteral(", ") : QString()) + qtext(std::to_string(k + 1)) + QStringLiteral(" ") +
                 qtext(info.component.empty() ? std::string("(no name)") : info.component);
    }
    const QString count = qtext(std::to_string(components.size()));
    const QString prompt =
        QStringLiteral("The %1 file \"%2\" holds %3 components: %4. Which one is the %5 (1 to %3)?")
            .arg(qtext(layoutName(components[0].layout)), qtext(components[0].source), count, names, role);
    const std::optional<QString> answer =
        prompts.input(prompt, QStringLiteral("Input"), qtext(std::to_string(offered + 1)));
    if (!answer) return std::nullopt;
    const QString trimmed = answer->trimmed();
    for (std::size_t k = 0; k < components.size(); ++k) {
        const std::string& name = components[k].component;
        if (!name.empty() && qtext(name).compare(trimmed, Qt::CaseInsensitive) == 0) return k;
    }
    const std::string typed = trimmed.toStdString();
    if (const std::optional<double> number = strictNumber(typed)) {
        if (*number >= 1 && *number <= double(components.size()) && *number == std::floor(*number))
            return std::size_t(*number) - 1;
    }
    throw Error("\"" + typed + "\" names none of the " + std::to_string(components.size()) + " components (1 to " +
                std::to_string(components.size()) + ").");
}

}  // namespace quelvar
