#include "spectra/CodeSpectra.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace quelvar {

namespace {

std::string number(double value) { return shortestText(value); }

void checkPeriod(double t) {
    if (!(t >= 0) || !std::isfinite(t)) {
        throw Error("The period " + number(t) + " s is not a number of 0 or more: the target has no value there.");
    }
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* groundName(Ec8Ground ground) {
    switch (ground) {
        case Ec8Ground::A: return "A";
        case Ec8Ground::B: return "B";
        case Ec8Ground::C: return "C";
        case Ec8Ground::D: return "D";
        case Ec8Ground::E: return "E";
    }
    return "?";
}

const char* soilName(Soil soil) {
    switch (soil) {
        case Soil::I: return "I";
        case Soil::II: return "II";
        case Soil::III: return "III";
        case Soil::IV: return "IV";
    }
    return "?";
}

const char* hazardName(Hazard hazard) {
    switch (hazard) {
        case Hazard::Low: return "low";
        case Hazard::Moderate: return "moderate";
        case Hazard::High: return "high";
        case Hazard::VeryHigh: return "very high";
    }
    return "?";
}

void checkAsce7(const Asce7Inputs& inputs) {
    if (!(inputs.sds > 0) || !std::isfinite(inputs.sds)) {
        throw Error("SDS must be a number above 0 g (it is " + number(inputs.sds) + ").");
    }
    if (!(inputs.sd1 > 0) || !std::isfinite(inputs.sd1)) {
        throw Error("SD1 must be a number above 0 g (it is " + number(inputs.sd1) + ").");
    }
    const double ts = inputs.sd1 / inputs.sds;
    if (!(inputs.tl >= ts) || !std::isfinite(inputs.tl)) {
        throw Error("TL must be a number not below TS = SD1 / SDS = " + number(ts) + " s (it is " + number(inputs.tl) +
                    ").");
    }
}

void checkEc8(const Ec8Inputs& inputs) {
    if (!(inputs.agR > 0) || !std::isfinite(inputs.agR)) {
        throw Error("agR must be a number above 0 g (it is " + number(inputs.agR) + ").");
    }
    if (!(inputs.importance > 0) || !std::isfinite(inputs.importance)) {
        throw Error("The importance factor must be a number above 0 (it is " + number(inputs.importance) + ").");
    }
    ec8Eta(inputs.damping);
    ec8Constants(inputs.type, inputs.ground);
}

void check2800(const Standard2800Inputs& inputs) {
    spectrumConstants(inputs.soil, inputs.hazard);
    if (!(inputs.a > 0) || !std::isfinite(inputs.a)) {
        throw Error("A must be a number above 0 (it is " + number(inputs.a) + ").");
    }
}

void checkFile(const FileSpectrumInputs& inputs) {
    const std::string quoted = "\"" + inputs.name + "\"";
    if (inputs.periods.size() != inputs.sa.size()) {
        throw Error("The spectrum " + quoted + " does not hold one Sa per period.");
    }
    if (inputs.periods.size() < 2) {
        throw Error("The spectrum " + quoted + " holds fewer than two points (period and Sa): it gives no spectrum.");
    }
    for (std::size_t i = 0; i < inputs.periods.size(); ++i) {
        const double t = inputs.periods[i], sa = inputs.sa[i];
        const std::string where = "point " + std::to_string(i + 1) + " of the spectrum " + quoted;
        if (!std::isfinite(t) || t < 0) throw Error("The period of " + where + " is not a number of 0 or more.");
        if (i > 0 && !(t > inputs.periods[i - 1])) {
            throw Error("The periods of the spectrum " + quoted + " must increase: " + where + " (" + number(t) +
                        " s) does not follow " + number(inputs.periods[i - 1]) + " s.");
        }
        if (!std::isfinite(sa) || sa < 0) throw Error("The Sa of " + where + " is not a number of 0 or more.");
    }
}

}  // namespace

Ec8Constants ec8Constants(Ec8Type type, Ec8Ground ground) {
    // EN 1998-1 Tables 3.2 (Type 1) and 3.3 (Type 2): S, TB, TC, TD.
    static constexpr std::array<Ec8Constants, 5> type1{{
        {1.0, 0.15, 0.4, 2.0},
        {1.2, 0.15, 0.5, 2.0},
        {1.15, 0.20, 0.6, 2.0},
        {1.35, 0.20, 0.8, 2.0},
        {1.4, 0.15, 0.5, 2.0},
    }};
    static constexpr std::array<Ec8Constants, 5> type2{{
        {1.0, 0.05, 0.25, 1.2},
        {1.35, 0.05, 0.25, 1.2},
        {1.5, 0.10, 0.25, 1.2},
        {1.8, 0.10, 0.30, 1.2},
        {1.6, 0.05, 0.25, 1.2},
    }};
    const auto index = static_cast<std::size_t>(ground);
    if (index >= type1.size()) throw Error("The ground type is none of A to E.");
    if (type == Ec8Type::Type1) return type1[index];
    if (type == Ec8Type::Type2) return type2[index];
    throw Error("The spectrum type is neither Type 1 nor Type 2.");
}

double ec8Eta(double dampingPercent) {
    if (!(dampingPercent >= 0) || !std::isfinite(dampingPercent)) {
        throw Error("The damping of the elastic spectrum must be a number of 0 % or more (it is " +
                    number(dampingPercent) + ").");
    }
    return std::max(0.55, std::sqrt(10.0 / (5.0 + dampingPercent)));
}

double ec8DesignGroundAcceleration(const Ec8Inputs& inputs) { return inputs.importance * inputs.agR; }

double ec8Acceleration(const Ec8Inputs& inputs, double t) {
    checkEc8(inputs);
    checkPeriod(t);
    const Ec8Constants c = ec8Constants(inputs.type, inputs.ground);
    const double eta = ec8Eta(inputs.damping);
    const double agS = ec8DesignGroundAcceleration(inputs) * c.s;
    if (t <= c.tb) return agS * (1 + t / c.tb * (eta * 2.5 - 1));
    if (t <= c.tc) return agS * eta * 2.5;
    if (t <= c.td) return agS * eta * 2.5 * (c.tc / t);
    return agS * eta * 2.5 * (c.tc * c.td / (t * t));
}

double asce7Acceleration(const Asce7Inputs& inputs, double t) {
    checkAsce7(inputs);
    checkPeriod(t);
    const double ts = inputs.sd1 / inputs.sds;
    const double t0 = 0.2 * ts;
    double sa = 0;
    if (t < t0) {
        sa = inputs.sds * (0.4 + 0.6 * t / t0);
    } else if (t <= ts) {
        sa = inputs.sds;
    } else if (t <= inputs.tl) {
        sa = inputs.sd1 / t;
    } else {
        sa = inputs.sd1 * inputs.tl / (t * t);
    }
    return inputs.mcer ? 1.5 * sa : sa;
}

FileSpectrumInputs fileSpectrumFromPoints(const PeriodSaSpectrum& spectrum, std::string name) {
    FileSpectrumInputs inputs;
    inputs.name = std::move(name);
    const std::string quoted = "\"" + inputs.name + "\"";
    const std::size_t lines = spectrum.designT.size() >= 2 ? spectrum.designT.size() - 2 : 0;
    if (spectrum.designSa.size() != spectrum.designT.size()) {
        throw Error("The spectrum file " + quoted + " does not hold one Sa per period.");
    }
    for (std::size_t k = 1; k <= lines; ++k) {
        const double t = spectrum.designT[k], sa = spectrum.designSa[k];
        // A line that reads as (0, 0) is blank or a header: no point.
        if (t == 0 && sa == 0) continue;
        const std::string where = "line " + std::to_string(k) + " of the spectrum file " + quoted;
        if (!std::isfinite(t) || t < 0) throw Error("The period on " + where + " is not a number of 0 or more.");
        if (!inputs.periods.empty() && !(t > inputs.periods.back())) {
            throw Error("The periods of the spectrum file " + quoted + " must increase: the period on " + where + " (" +
                        number(t) + " s) does not follow " + number(inputs.periods.back()) + " s.");
        }
        if (!std::isfinite(sa) || sa < 0) throw Error("The Sa on " + where + " is not a number of 0 or more.");
        inputs.periods.push_back(t);
        inputs.sa.push_back(sa);
    }
    if (inputs.periods.size() < 2) {
        throw Error("The spectrum file " + quoted +
                    " holds fewer than two points (a period and an Sa a line): it gives no spectrum.");
    }
    return inputs;
}

FileSpectrumInputs readFileSpectrum(const std::filesystem::path& path) {
    return fileSpectrumFromPoints(readPeriodSaFile(path), path.filename().string());
}

std::optional<double> fileAcceleration(const FileSpectrumInputs& inputs, double t) {
    checkFile(inputs);
    checkPeriod(t);
    const std::vector<double>& ts = inputs.periods;
    if (t < ts.front()) {
        if (inputs.outside == OutsideFile::Hold) return inputs.sa.front();
        return std::nullopt;
    }
    if (t > ts.back()) {
        if (inputs.outside == OutsideFile::Hold) return inputs.sa.back();
        return std::nullopt;
    }
    // The first point at or after t; at a point its own Sa.
    const auto after = std::lower_bound(ts.begin(), ts.end(), t);
    const auto i = static_cast<std::size_t>(after - ts.begin());
    if (ts[i] == t) return inputs.sa[i];
    const double t0 = ts[i - 1], t1 = ts[i];
    const double s0 = inputs.sa[i - 1], s1 = inputs.sa[i];
    return s0 + (s1 - s0) * ((t - t0) / (t1 - t0));
}

std::string targetKindName(TargetKind kind) {
    switch (kind) {
        case TargetKind::Standard2800: return "2800";
        case TargetKind::Asce7: return "asce7";
        case TargetKind::Eurocode8: return "ec8";
        case TargetKind::File: return "file";
    }
    return "?";
}

std::optional<TargetKind> targetKindFromName(std::string_view name) {
    const std::string key = lower(name);
    for (TargetKind kind : {TargetKind::Standard2800, TargetKind::Asce7, TargetKind::Eurocode8, TargetKind::File}) {
        if (key == targetKindName(kind)) return kind;
    }
    return std::nullopt;
}

void checkTargetSpectrum(const TargetSpectrum& target) {
    switch (target.kind) {
        case TargetKind::Standard2800: check2800(target.standard); return;
        case TargetKind::Asce7: checkAsce7(target.asce7); return;
        case TargetKind::Eurocode8: checkEc8(target.ec8); return;
        case TargetKind::File: checkFile(target.file); return;
    }
    throw Error("The target spectrum is none of 2800, ASCE 7, Eurocode 8 or a file.");
}

std::optional<double> targetAcceleration(const TargetSpectrum& target, double t) {
    switch (target.kind) {
        case TargetKind::Standard2800:
            check2800(target.standard);
            checkPeriod(t);
            return designAcceleration(target.standard.soil, target.standard.hazard, target.standard.a, t);
        case TargetKind::Asce7: return asce7Acceleration(target.asce7, t);
        case TargetKind::Eurocode8: return ec8Acceleration(target.ec8, t);
        case TargetKind::File: return fileAcceleration(target.file, t);
    }
    throw Error("The target spectrum is none of 2800, ASCE 7, Eurocode 8 or a file.");
}

std::string targetDescription(const TargetSpectrum& target) {
    switch (target.kind) {
        case TargetKind::Standard2800:
            return std::string("2800 soil ") + soilName(target.standard.soil) + ", " +
                   hazardName(target.standard.hazard) + " hazard, A " + number(target.standard.a);
        case TargetKind::Asce7:
            return std::string("ASCE 7 ") + (target.asce7.mcer ? "MCER" : "design") + " spectrum (SDS " +
                   number(target.asce7.sds) + " g, SD1 " + number(target.asce7.sd1) + " g, TL " +
                   number(target.asce7.tl) + " s)";
        case TargetKind::Eurocode8:
            return std::string("EN 1998-1 ") + (target.ec8.type == Ec8Type::Type1 ? "Type 1" : "Type 2") +
                   " ground " + groundName(target.ec8.ground) + " (agR " + number(target.ec8.agR) + " g, gamma_I " +
                   number(target.ec8.importance) + ", " + number(target.ec8.damping) + " % damping)";
        case TargetKind::File: return "file " + target.file.name;
    }
    return "?";
}

}  // namespace quelvar
