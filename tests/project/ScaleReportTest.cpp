// The report of a scaling run (`quelvar scale --report`), read back with the poppler utilities.

#include "project/ProjectTestSupport.h"
#include "project/ScaleCommand.h"
#include "project/ScalingRun.h"
#include "support/PdfSupport.h"
#include "text/Numbers.h"
#include "app/ScalingReport.h"

#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace quelvar::test {
namespace {

using ::testing::HasSubstr;

const fs::path examples = QUELVAR_EXAMPLES;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome scale(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runScaleCommand(args, out, err, writeScalingReport);
    return {status, out.str(), err.str()};
}

QString pdfText(const fs::path& pdf) {
    return runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf.string()),
                                                    QStringLiteral("-")});
}

int pdfPages(const fs::path& pdf) {
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class ScaleReportTest : public ProjectFolder {
protected:
    // Two of the sample earthquakes on a grid of 0.05 s to 4 s.
    fs::path sampleProject(const std::string& name) {
        ProjectFile project;
        project.folder = folder;
        for (const char* quake : {"quake1", "quake2"}) {
            ProjectEarthquake e;
            e.x = makeFileRef(examples / "records" / (std::string(quake) + "_x.txt"), folder);
            e.y = makeFileRef(examples / "records" / (std::string(quake) + "_y.txt"), folder);
            e.firstLine = "1";
            e.lastLine = "3500";
            e.timeStep = "0.005";
            e.scalingFactor = "1";
            project.earthquakes.push_back(e);
        }
        project.design.tStart = "0.05";
        project.design.step = "0.05";
        const fs::path path = folder / name;
        writeProjectFile(path, project);
        return path;
    }
};

TEST_F(ScaleReportTest, HoldsTheRunsNumbersFilesAndSpectraAsTextAndItsDiagramAsLines) {
    const fs::path project = sampleProject("site.quelvar");
    const fs::path pdf = folder / "site-report.pdf";
    const Outcome outcome = scale({project.string(), "--report", pdf.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(pdf.string()));

    NullProgress progress;
    const ProjectFile file = readProjectFile(project);
    const ScalingRunResult run = runScaling(file, progress);
    const QString text = pdfText(pdf);
    const auto contains = [&](const QString& piece) { EXPECT_TRUE(text.contains(piece)) << piece.toStdString(); };
    contains(QStringLiteral("Record scaling report"));
    contains(QStringLiteral("Scale factor: ") + QString::fromStdString(shortestText(run.scaleFactor)));
    contains(QStringLiteral("Governing period: ") + QString::fromStdString(shortestText(run.governingPeriod)) + " s");
    contains(QStringLiteral("Scaled average / target: ") + QString::fromStdString(run.lowestRatio));
    // Every record file with its layout, size and checksum.
    for (const ProjectEarthquake& e : file.earthquakes)
        for (const ProjectFileRef* ref : {&e.x, &e.y}) {
            contains(QString::fromStdString(ref->path));
            contains(QString::number(ref->size));
            contains(QStringLiteral("%1").arg(ref->checksum, 16, 16, QLatin1Char('0')));
        }
    contains(QStringLiteral("Sa Scale"));
    // The spectra at the grid's periods: the target and the average at 1 s (index 20 of the 0.05 s grid).
    const QRegularExpression oneSecond(QStringLiteral("^\\s*1\\s+") +
                                       QString::number(run.spectra.targetSpectrum[20], 'f', 4) + ".*" +
                                       QString::number(run.spectra.combinedAvg[20], 'f', 4) + "\\s*$",
                                       QRegularExpression::MultilineOption);
    EXPECT_TRUE(oneSecond.match(text).hasMatch()) << text.toStdString();

    // 80 periods of the table after the boxes and the diagram: three pages, each numbered, the
    // project's name in the footer.
    const int pages = pdfPages(pdf);
    EXPECT_EQ(pages, 3);
    for (int page = 1; page <= pages; ++page) contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    EXPECT_EQ(text.count(QStringLiteral("site.quelvar")), pages);
    // The diagram is drawn, not pasted: no image in the file, its legend and axis names are text.
    EXPECT_TRUE(pdfImages(QString::fromStdString(pdf.string())).empty());
    contains(QStringLiteral("T (s)"));
    contains(QStringLiteral("Sa (g)"));
    contains(QStringLiteral("Target (Sa Scale × design)"));
    // A4 portrait, 595 × 842 points.
    EXPECT_THAT(runPoppler(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())}).toStdString(),
                HasSubstr("Page size:       595 x 842 pts (A4)"));
}

TEST_F(ScaleReportTest, ARunThatFailsWritesNoReportAndSaysWhy) {
    const fs::path project = sampleProject("broken.quelvar");
    // A period range beyond the grid: the comparison's step fails.
    ProjectFile file = readProjectFile(project);
    file.comparison.tStart = "9";
    file.comparison.tEnd = "12";
    writeProjectFile(project, file);
    const fs::path pdf = folder / "broken.pdf";
    const Outcome outcome = scale({project.string(), "--report", pdf.string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("comparison"));
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(ScaleReportTest, RefusesAReportOfSeveralProjectsOrWithoutAName) {
    const fs::path a = sampleProject("a.quelvar"), b = sampleProject("b.quelvar");
    const Outcome two = scale({a.string(), b.string(), "--report", (folder / "r.pdf").string()});
    EXPECT_EQ(two.status, 2);
    EXPECT_THAT(two.err, HasSubstr("one PROJECT"));
    const Outcome unnamed = scale({a.string(), "--report"});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_THAT(unnamed.err, HasSubstr("--report needs a file name"));
    EXPECT_FALSE(fs::exists(folder / "r.pdf"));
}

}  // namespace
}  // namespace quelvar::test
