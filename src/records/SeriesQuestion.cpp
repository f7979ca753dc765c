#include "records/SeriesQuestion.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"

#include <cmath>
#include <string>

namespace quelvar {

namespace {

// "\"a.txt\"" or "\"a.txt\", \"b.txt\" and \"c.txt\"".
QString quotedNames(const QStringList& names) {
    QString text;
    for (qsizetype k = 0; k < names.size(); ++k) {
        if (k) text += k + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += QLatin1Char('"') + names[k] + QLatin1Char('"');
    }
    return text;
}

}  // namespace

std::optional<SeriesChoice> askOneValuePerLine(Prompts& prompts, const QStringList& names, const SeriesChoice* before) {
    const QString files = quotedNames(names);
    const bool several = names.size() > 1;
    const std::optional<QString> dt = prompts.input(
        QStringLiteral("%1 %2 one value per line. Time step dt of %3 samples (s):")
            .arg(files, several ? QStringLiteral("hold") : QStringLiteral("holds"),
                 several ? QStringLiteral("their") : QStringLiteral("its")),
        QStringLiteral("Input"), before && before->dt ? qtext(shortestText(*before->dt)) : QStringLiteral("0.01"));
    if (!dt) return std::nullopt;
    const std::optional<double> step = strictNumber(dt->trimmed().toStdString());
    if (!step || !(*step > 0) || !std::isfinite(*step))
        throw Error("The time step must be a number of seconds greater than 0, not \"" + dt->toStdString() +
                    "\"; the record is not read.");
    const std::optional<QString> first = prompts.input(QStringLiteral("First data line of %1:").arg(files),
                                                       QStringLiteral("Input"),
                                                       before ? qtext(std::to_string(before->firstLine)) : QStringLiteral("1"));
    if (!first) return std::nullopt;
    const std::optional<double> line = strictNumber(first->trimmed().toStdString());
    if (!line || *line < 1 || *line != std::floor(*line) || *line > 2e9)
        throw Error("The first data line must be a line number (1, 2, ...), not \"" + first->toStdString() +
                    "\"; the record is not read.");
    const std::optional<QString> unit = prompts.input(
        QStringLiteral("Unit of the values of %1 (g, gal, cm/s^2, m/s^2, mm/s^2, g/10):").arg(files),
        QStringLiteral("Input"), before && before->unit ? qtext(*before->unit) : QStringLiteral("g"));
    if (!unit) return std::nullopt;
    const std::optional<std::string> known = knownUnit(unit->trimmed().toStdString());
    if (!known)
        throw Error("\"" + unit->toStdString() +
                    "\" is no acceleration unit this program knows (g, gal, cm/s^2, m/s^2, mm/s^2, g/10); "
                    "the record is not read.");
    SeriesChoice choice;
    choice.dt = *step;
    choice.firstLine = int(*line);
    choice.unit = *known;
    return choice;
}

}  // namespace quelvar
