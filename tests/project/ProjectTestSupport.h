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

    fs::path folder;
};

}  // namespace quelvar::test
