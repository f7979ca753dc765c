#include "spectra/PeriodSaFile.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cstring>
#include <string>

namespace quelvar {

PeriodSaSpectrum periodSaFromText(std::string_view text, std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        throw Error("The spectrum file " + quoted + " is not a text file (it holds NUL bytes); nothing is read.");
    }
    const std::vector<std::string_view> lines = splitLines(withoutByteOrderMark(text));
    if (lines.size() > maxPeriodSaLines) {
        throw Error("The spectrum file " + quoted + " has " + std::to_string(lines.size()) + " lines: at most " +
                    std::to_string(maxPeriodSaLines) + " periods can be read; nothing is read.");
    }

    PeriodSaSpectrum spectrum;
    spectrum.designT.assign(lines.size() + 2, 0.0);
    spectrum.designSa.assign(lines.size() + 2, 0.0);
    bool anyNumber = false;
    const auto read = [&anyNumber](std::string_view field) {
        const std::optional<double> value = numberAtStart(field);
        anyNumber = anyNumber || value.has_value();
        return value.value_or(0.0);
    };
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        const std::string_view line = lines[k - 1];
        bool toSa = false;  // the next ended field goes to designSa
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != ' ' && line[i] != '\t') continue;
            const double value = read(line.substr(start, i - start));
            (toSa ? spectrum.designSa : spectrum.designT)[k] = value;
            toSa = !toSa;
            start = i + 1;
        }
        spectrum.designSa[k] = read(line.substr(start));
    }
    if (!anyNumber) {
        throw Error("The spectrum file " + quoted +
                    " holds no number: each line must hold a period and a spectral acceleration, separated by a "
                    "blank or a tab; nothing is read.");
    }
    return spectrum;
}

PeriodSaSpectrum readPeriodSaFile(const std::filesystem::path& path) {
    const std::string content = readTextFile(path, maxPeriodSaFileBytes, "spectrum file");
    return periodSaFromText(content, path.string());
}

}  // namespace quelvar
