#pragma once
// A folder of its own for each project test, with record files and a project that names them.

#include "project/ProjectFile.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace quelvar::test {

namespace fs = std::filesystem;

class ProjectFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("quelvar-project-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "records");
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const fs::path& relative, const std::string& text) {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        writeTextFile(path, text);
        return path;
    }

    // A project of one earthquake on two small records below the folder, design spectrum computed.
    ProjectFile smallProject() {
        const fs::path x = write("records/x.txt", "0.1\r\n-0.3\r\n0.2\r\n0.05\r\n-0.1\r\n0\r\n");
        const fs::path y = write("records/y.txt", "-0.2\r\n0.25\r\n0.1\r\n-0.15\r\n0.05\r\n0\r\n");
        ProjectFile project;
        project.folder = folder;
        ProjectEarthquake quake;
        quake.x = makeFileRef(x, folder);
        quake.y = makeFileRef(y, folder);
        quake.firstLine = "1";
        quake.lastLine = "6";
        quake.timeStep = "0.01";
        quake.scalingFactor = "1";
        quake.maxValue = "0.3";
        project.earthquakes.push_back(quake);
        project.design.tEnd = "1";
        project.design.step = "0.1";
        project.design.tStart = "0.1";
        project.comparison.tEnd = "1";
        return project;
    }

    // A suite of two pairs on the small records (one of them not used, one with what a
    // one-value-per-line file needs), and settings away from every default.
    ProjectSuite smallSuite() {
        const fs::path x = write("records/x.txt", "0.1\r\n-0.3\r\n0.2\r\n0.05\r\n-0.1\r\n0\r\n");
        const fs::path y = write("records/y.txt", "-0.2\r\n0.25\r\n0.1\r\n-0.15\r\n0.05\r\n0\r\n");
        const fs::path spectrum = write("spectra/site.txt", "0 0.4\r\n0.5 1\r\n4 0.2\r\n");
        ProjectSuite suite;
        ProjectSuitePair first;
        first.name = "first";
        first.x = makeFileRef(x, folder);
        first.y = makeFileRef(y, folder, 2);
        first.choiceX.dt = 0.01;
        first.choiceX.firstLine = 2;
        first.choiceX.unit = "cm/s^2";
        first.choiceY.component = 2;
        ProjectSuitePair second = first;
        second.name = "second pair";
        second.x = makeFileRef(y, folder);
        second.y = makeFileRef(x, folder);
        second.choiceX = second.choiceY = SeriesChoice{};
        second.used = false;
        suite.pairs = {first, second};
        SuiteSettings& s = suite.settings;
        s.target.kind = TargetKind::File;
        s.target.file.outside = OutsideFile::Hold;
        s.target.standard = {Soil::III, Hazard::VeryHigh, 0.35};
        s.target.asce7 = {1.2, 0.7, 6, true};
        s.target.ec8 = {Ec8Type::Type2, Ec8Ground::D, 0.3, 1.2, 7.5};
        s.rule = SuiteRule::Eurocode8;
        s.measure = SuiteMeasure{true, PairMeasure::RotD100};
        s.limitRatio = 0.95;
        s.periodLow = 0.25;
        s.periodHigh = 2.5;
        s.fitLow = 0.5;
        s.fitHigh = 3;
        s.neverBelowOne = true;
        s.suiteFactor = 1.25;
        s.damping = 0.02;
        s.periods = {0.1, 0.25, 0.5, 1, 2.5, 3};
        s.refine = ShortPeriods::BandLimited;
        s.structurePeriod = 1.25;
        suite.targetFile = makeFileRef(spectrum, folder);
        return suite;
    }

    fs::path folder;
};

}  // namespace quelvar::test
