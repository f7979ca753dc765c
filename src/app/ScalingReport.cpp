#include "app/ScalingReport.h"

#include "app/Version.h"
#include "text/Numbers.h"

#include <cstdio>

namespace quelvar {

QString reportVersion() {
    return QStringLiteral("%1.%2.%3").arg(QUELVAR_VERSION_MAJOR).arg(QUELVAR_VERSION_MINOR).arg(QUELVAR_VERSION_PATCH);
}

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QString hex16(std::uint64_t value) { return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0')); }

const char* soilName(Soil soil) {
    static const char* names[] = {"I", "II", "III", "IV"};
    return names[int(soil)];
}
const char* hazardName(Hazard hazard) {
    static const char* names[] = {"Low", "Moderate", "High", "Very High"};
    return names[int(hazard)];
}
const char* quantityName(SpectrumQuantity quantity) {
    switch (quantity) {
    case SpectrumQuantity::PseudoAcceleration: return "pseudo-acceleration";
    case SpectrumQuantity::Displacement: return "displacement";
    case SpectrumQuantity::PseudoVelocity: return "pseudo-velocity";
    case SpectrumQuantity::Velocity: return "velocity";
    }
    return "";
}

ReportFile fileOf(const ProjectFileRef& ref, const RecordInfo* info) {
    QString layout = info ? q(layoutName(info->layout)) : QStringLiteral("one Sa per line");
    if (ref.component > 0) layout += QStringLiteral(", component %1").arg(ref.component);
    return {q(ref.path), layout, qint64(ref.size), hex16(ref.checksum)};
}

QString number(double value) { return QString::number(value, 'f', 4); }

}  // namespace

Report scalingReport(const ProjectFile& project, const ScalingRunResult& run, const std::filesystem::path& projectPath) {
    Report r;
    r.title = QStringLiteral("Record scaling report");
    r.date = reportDate();
    r.version = reportVersion();
    r.footer = projectPath.empty() ? QString() : q(projectPath.filename().string());

    // The files' layouts: those the run read, or (a window's run) read again from the files.
    std::vector<RecordInfo> infos = run.records;
    if (infos.size() < 2 * project.earthquakes.size()) {
        infos.clear();
        for (std::size_t n = 0; n < project.earthquakes.size(); ++n)
            for (const ProjectFileRef* ref : {&project.earthquakes[n].x, &project.earthquakes[n].y}) {
                RecordInfo info;
                readProjectRecord(*ref, leadingNumber(project.dataFirstLine), nullptr, info,
                                  "earthquakes[" + std::to_string(n + 1) + "]");
                infos.push_back(info);
            }
    }
    for (std::size_t n = 0; n < project.earthquakes.size(); ++n) {
        const ProjectEarthquake& e = project.earthquakes[n];
        r.files.push_back(fileOf(e.x, &infos[2 * n]));
        r.files.push_back(fileOf(e.y, &infos[2 * n + 1]));
    }
    if (project.design.file) r.files.push_back(fileOf(*project.design.file, nullptr));

    const QString records = QStringLiteral("Input file parameters");
    r.boxes.push_back({records, QStringLiteral("Data's First Line"), q(project.dataFirstLine)});
    for (std::size_t n = 0; n < project.earthquakes.size(); ++n) {
        const ProjectEarthquake& e = project.earthquakes[n];
        const QString w = records + QStringLiteral(" (earthquake %1)").arg(n + 1);
        r.boxes.push_back({w, QStringLiteral("First Line"), q(e.firstLine)});
        r.boxes.push_back({w, QStringLiteral("Last Line"), q(e.lastLine)});
        r.boxes.push_back({w, QStringLiteral("Time Step dt"), q(e.timeStep)});
        r.boxes.push_back({w, QStringLiteral("Scaling Factor"), q(e.scalingFactor)});
        if (!e.maxValue.empty()) r.boxes.push_back({w, QStringLiteral("Change Max Value To"), q(e.maxValue)});
    }
    const QString standard = QStringLiteral("Standard");
    r.boxes.push_back({standard, QStringLiteral("Soil"), QString::fromLatin1(soilName(project.design.soil))});
    r.boxes.push_back({standard, QStringLiteral("Hazard"), QString::fromLatin1(hazardName(project.design.hazard))});
    r.boxes.push_back({standard, QStringLiteral("Scale (A)"), q(project.design.a)});
    r.boxes.push_back({standard, QStringLiteral("T start"), q(project.design.tStart)});
    r.boxes.push_back({standard, QStringLiteral("T end"), q(project.design.tEnd)});
    r.boxes.push_back({standard, QStringLiteral("Step"), q(project.design.step)});
    const QString response = QStringLiteral("Response Spectrum");
    r.boxes.push_back({response, QStringLiteral("Damping"), q(project.response.damping)});
    r.boxes.push_back({response, QStringLiteral("Spectrum"), QString::fromLatin1(quantityName(project.response.quantity))});
    const QString comparing = QStringLiteral("Spec-Comparing");
    r.boxes.push_back({comparing, QStringLiteral("Combination"),
                       project.comparison.rule == CombinationRule::Srss ? QStringLiteral("SRSS")
                                                                        : QStringLiteral("stronger component")});
    r.boxes.push_back({comparing, QStringLiteral("Sa Scale"), q(project.comparison.saScale)});
    r.boxes.push_back({comparing, QStringLiteral("T start"), q(project.comparison.tStart)});
    r.boxes.push_back({comparing, QStringLiteral("T end"), q(project.comparison.tEnd)});

    r.resultLines << QStringLiteral("Scale factor: %1").arg(q(shortestText(run.scaleFactor)))
                  << QStringLiteral("Largest target / average ratio: %1").arg(q(shortestText(roundHalfEven(run.largestRatio, 4))))
                  << (run.governingPeriod > 0
                          ? QStringLiteral("Governing period: %1 s").arg(q(shortestText(run.governingPeriod)))
                          : QStringLiteral("Governing period: none (the average reaches the target over the range)"))
                  << QStringLiteral("Search range: %1 s to %2 s").arg(q(shortestText(run.searchStart)), q(shortestText(run.searchEnd)))
                  << QStringLiteral("Scaled average / target: %1").arg(q(run.lowestRatio));

    // The spectra at the grid's periods: index k is the period k × step.
    const ProjectState& s = run.state;
    const ComparisonSpectra& sp = run.spectra;
    const int quakes = int(sp.combined.size());
    ReportDiagram diagram{QStringLiteral("Target and scaled spectra"), QStringLiteral("T (s)"), QStringLiteral("Sa (g)"), {}};
    ReportTable table{QStringLiteral("Spectra at the grid's periods (g)"), {QStringLiteral("T (s)"), QStringLiteral("Target")}, {}};
    for (int n = 1; n <= quakes; ++n) table.headers << QStringLiteral("Earthquake %1").arg(n);
    table.headers << QStringLiteral("Average");
    const auto seriesOf = [&](const QString& name, const std::vector<double>& values) {
        ReportSeries series{name, {}, {}};
        for (int k = 1; k <= s.specCount && std::size_t(k) < values.size(); ++k) {
            series.x.push_back(k * s.specStep);
            series.y.push_back(values[std::size_t(k)]);
        }
        return series;
    };
    for (int n = 1; n <= quakes; ++n)
        diagram.series.push_back(seriesOf(QStringLiteral("Earthquake %1").arg(n), sp.combined[std::size_t(n - 1)]));
    diagram.series.push_back(seriesOf(QStringLiteral("Average"), sp.combinedAvg));
    diagram.series.push_back(seriesOf(QStringLiteral("Target (Sa Scale × design)"), sp.targetSpectrum));
    const auto at = [](const std::vector<double>& v, int k) { return std::size_t(k) < v.size() ? number(v[std::size_t(k)]) : QString(); };
    for (int k = 1; k <= s.specCount; ++k) {
        QStringList row{q(shortestText(roundHalfEven(k * s.specStep, 6))), at(sp.targetSpectrum, k)};
        for (int n = 1; n <= quakes; ++n) row << at(sp.combined[std::size_t(n - 1)], k);
        row << at(sp.combinedAvg, k);
        table.rows.push_back(row);
    }
    r.diagrams.push_back(std::move(diagram));
    r.tables.push_back(std::move(table));
    return r;
}

void writeScalingReport(const ProjectFile& project, const ScalingRunResult& run, const std::filesystem::path& projectPath,
                        const std::filesystem::path& pdf) {
    ensureReportGui();
    writeReportPdf(scalingReport(project, run, projectPath), QString::fromStdString(pdf.string()));
}

}  // namespace quelvar
