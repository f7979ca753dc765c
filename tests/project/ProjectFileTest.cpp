// The project file: writing and reading back, fields kept, paths, refusals and changed record files.

#include "project/ProjectFile.h"

#include "base/Error.h"
#include "project/ProjectTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace quelvar::test {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

Json parsed(const std::string& text) { return Json::parse(text); }

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

class ProjectFileTest : public ProjectFolder {};

TEST_F(ProjectFileTest, WrittenAndReadBackGivesTheSameProjectWithRelativePathsAndBoxTexts) {
    ProjectFile project = smallProject();
    project.dataFirstLine = "3";
    project.earthquakes[0].timeStep = "0.010";  // not a shortest text: kept as typed
    project.earthquakes[0].y.component = 2;
    project.design.soil = Soil::III;
    project.design.hazard = Hazard::VeryHigh;
    project.design.a = "0.35";
    project.response.damping = "0.05";
    project.response.quantity = SpectrumQuantity::Displacement;
    project.comparison.rule = CombinationRule::StrongerComponent;
    project.comparison.saScale = "1.3";
    project.scaleFactor = 1.42;
    const fs::path path = folder / "set.quelvar";
    writeProjectFile(path, project);

    const std::string text = readTextFile(path);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end with CR LF";
    const Json json = parsed(text);
    EXPECT_EQ(json["format"], "quelvar-project");
    EXPECT_EQ(json["version"], 1);
    const Json& quake = json["earthquakes"][0];
    EXPECT_EQ(quake["x"]["path"], "records/x.txt");
    EXPECT_EQ(quake["x"]["size"], fs::file_size(folder / "records/x.txt"));
    EXPECT_EQ(quake["x"]["fnv1a64"].get<std::string>().size(), 16u);
    EXPECT_FALSE(quake["x"].contains("component"));
    EXPECT_EQ(quake["y"]["component"], 2);
    EXPECT_TRUE(quake["lastLine"].is_number_integer());
    EXPECT_EQ(quake["timeStep"], "0.010");
    EXPECT_EQ(json["design"]["soil"], "III");
    EXPECT_EQ(json["design"]["hazard"], "Very High");
    EXPECT_TRUE(json["design"]["A"].is_number_float());
    EXPECT_TRUE(json["design"]["file"].is_null());
    EXPECT_EQ(json["response"]["quantity"], "displacement");
    EXPECT_EQ(json["comparison"]["rule"], "stronger component");
    EXPECT_EQ(json["scaleFactor"], 1.42);

    const ProjectFile back = readProjectFile(path);
    EXPECT_EQ(back, project);
    EXPECT_EQ(back.earthquakes[0].x.resolved, folder / "records/x.txt");

    // The folder moved as a whole: the relative paths follow it.
    const fs::path moved = folder.string() + "-moved";
    fs::remove_all(moved);
    fs::rename(folder, moved);
    const ProjectFile there = readProjectFile(moved / "set.quelvar");
    EXPECT_EQ(there.earthquakes[0].y.resolved, moved / "records/y.txt");
    fs::rename(moved, folder);
}

TEST_F(ProjectFileTest, ARecordOutsideTheProjectFolderIsWrittenWithItsAbsolutePath) {
    ProjectFile project = smallProject();
    const fs::path outside = folder.string() + "-outside";
    fs::create_directories(outside);
    writeTextFile(outside / "far.txt", "0.1\r\n0.2\r\n");
    project.earthquakes[0].y = makeFileRef(outside / "far.txt", folder);
    writeProjectFile(folder / "p.quelvar", project);
    const Json json = parsed(readTextFile(folder / "p.quelvar"));
    EXPECT_EQ(json["earthquakes"][0]["y"]["path"], (outside / "far.txt").string());
    EXPECT_EQ(json["earthquakes"][0]["x"]["path"], "records/x.txt");
    EXPECT_EQ(readProjectFile(folder / "p.quelvar").earthquakes[0].y.resolved, outside / "far.txt");
    fs::remove_all(outside);
}

TEST_F(ProjectFileTest, BoxTextsAreNumbersWhereTheyAreTheirShortestTextAndReadBackAsTheSameText) {
    struct Case {
        std::string text;
        bool number;
    };
    for (const Case& c : {Case{"0.05", true}, Case{"4", true}, Case{"1E-05", true}, Case{"1500", true},
                          Case{"0.050", false}, Case{"4 s", false}, Case{"1e-5", false}, Case{"-0", false}}) {
        SCOPED_TRACE(c.text);
        ProjectFile project = smallProject();
        project.earthquakes[0].scalingFactor = c.text;
        const std::string text = projectText(project);
        const Json written = parsed(text)["earthquakes"][0]["scalingFactor"];
        EXPECT_EQ(written.is_number(), c.number) << written.dump();
        // "-0" and "4 s" are box texts the scaling factor check refuses or reads; only the text matters here.
        try {
            EXPECT_EQ(readProjectText(text, folder).earthquakes[0].scalingFactor, c.text);
        } catch (const Error& e) {
            EXPECT_EQ(c.text, "-0") << e.what();
        }
    }
    // A number as a person writes it gives its shortest text.
    Json json = parsed(projectText(smallProject()));
    json["earthquakes"][0]["timeStep"] = 0.0200;
    json["design"]["A"] = 3e-1;
    json["earthquakes"][0]["lastLine"] = 6.0;
    const ProjectFile read = readProjectText(json.dump(), folder);
    EXPECT_EQ(read.earthquakes[0].timeStep, "0.02");
    EXPECT_EQ(read.design.a, "0.3");
    EXPECT_EQ(read.earthquakes[0].lastLine, "6");
}

TEST_F(ProjectFileTest, ValuesLeftOutTakeTheTextsTheWindowsStartWith) {
    Json json = parsed(projectText(smallProject()));
    for (const char* key : {"dataFirstLine", "design", "response"}) json.erase(key);
    json["design"] = {{"hazard", "High"}};
    json["comparison"] = {{"rule", "stronger component"}};
    json["earthquakes"][0].erase("scalingFactor");
    const ProjectFile read = readProjectText(json.dump(), folder);
    EXPECT_EQ(read.dataFirstLine, "1");
    EXPECT_EQ(read.earthquakes[0].scalingFactor, "1");
    EXPECT_EQ(read.design.a, "0.3");  // the A of the hazard level
    EXPECT_EQ(read.design.tEnd, "4");
    EXPECT_EQ(read.design.step, "0.01");
    EXPECT_EQ(read.design.tStart, "0.01");
    EXPECT_EQ(read.response.damping, "0.05");
    EXPECT_EQ(read.comparison.saScale, "1.3");  // as "نشريه 360" sets it
    EXPECT_EQ(read.comparison.tStart, "0.01");
    EXPECT_EQ(read.comparison.tEnd, "4");  // the end of the design grid
}

TEST_F(ProjectFileTest, FieldsThisVersionDoesNotKnowAreWrittenAgain) {
    Json json = parsed(projectText(smallProject()));
    json["reviewer"] = "M. R.";
    json["earthquakes"][0]["event"] = {{"name", "Manjil"}, {"year", 1990}};
    json["earthquakes"][0]["x"]["station"] = "Abbar";
    json["design"]["code"] = "2800-4";
    json["comparison"]["note"] = nullptr;
    ProjectFile project = readProjectText(json.dump(2), folder);
    project.comparison.saScale = "1.3";
    project.earthquakes[0].maxValue = "";

    const Json again = parsed(projectText(project));
    EXPECT_EQ(again["reviewer"], "M. R.");
    EXPECT_EQ(again["earthquakes"][0]["event"]["year"], 1990);
    EXPECT_EQ(again["earthquakes"][0]["x"]["station"], "Abbar");
    EXPECT_EQ(again["design"]["code"], "2800-4");
    EXPECT_TRUE(again["comparison"].contains("note"));
    EXPECT_EQ(again["comparison"]["saScale"], 1.3);
    EXPECT_FALSE(again["earthquakes"][0].contains("maxValue"));
    EXPECT_EQ(readProjectText(again.dump(), folder).earthquakes[0].maxValue, "");
}

// A project with processing steps is version 2 and reads back the same steps; one without is
// version 1, and a record's steps that are taken away leave no "processing" behind.
TEST_F(ProjectFileTest, ProcessingStepsAreVersionTwoAndReadBackTheSame) {
    ProjectFile project = smallProject();
    ProcessingSteps steps;
    steps.baseline = {BaselineKind::VelocityPolynomial, 2};
    steps.taper = 0.05;
    steps.lowCut = 0.1;
    steps.highCut = 1.0 / 0.03;  // below the Nyquist frequency of 50 Hz at dt 0.01
    steps.order = 6;
    steps.causal = true;
    project.earthquakes[0].processingY = steps;
    const Json json = parsed(projectText(project));
    EXPECT_EQ(json["version"], 2);
    EXPECT_FALSE(json["earthquakes"][0]["x"].contains("processing"));
    const Json& p = json["earthquakes"][0]["y"]["processing"];
    EXPECT_EQ(p["baseline"], "velocity-2");
    EXPECT_EQ(p["taper"], 0.05);
    EXPECT_EQ(p["lowCut"], 0.1);
    EXPECT_EQ(p["order"], 6);
    EXPECT_EQ(p["causal"], true);
    const ProjectFile back = readProjectText(json.dump(), folder);
    EXPECT_EQ(back.earthquakes, project.earthquakes);

    ProjectFile plain = back;
    plain.earthquakes[0].processingY.reset();
    const Json again = parsed(projectText(plain));
    EXPECT_EQ(again["version"], 1);
    EXPECT_FALSE(again["earthquakes"][0]["y"].contains("processing"));
    EXPECT_EQ(projectText(plain), projectText(smallProject()));
}

TEST_F(ProjectFileTest, ProcessingStepsThatCannotRunAreRefusedNamingTheField) {
    struct Case {
        Json processing;
        const char* field;
    };
    const Case cases[] = {
        {{{"baseline", "4"}}, "earthquakes[1].x.processing.baseline"},
        {{{"order", 9}}, "earthquakes[1].x.processing.order"},
        {{{"order", 2.5}}, "earthquakes[1].x.processing.order"},
        {{{"lowCut", "0.1"}}, "earthquakes[1].x.processing.lowCut"},
        {{{"causal", 1}}, "earthquakes[1].x.processing.causal"},
        {{{"highCut", 60}}, "earthquakes[1].x.processing\""},  // above 50 Hz, the Nyquist frequency at dt 0.01
        {{{"lowCut", 5}, {"highCut", 2}}, "earthquakes[1].x.processing\""},
        {{{"taper", 1.5}}, "earthquakes[1].x.processing\""},
        {Json::array(), "earthquakes[1].x.processing\""},
    };
    for (const Case& c : cases) {
        Json json = parsed(projectText(smallProject()));
        json["version"] = 2;
        json["earthquakes"][0]["x"]["processing"] = c.processing;
        EXPECT_THAT(errorOf([&] { readProjectText(json.dump(), folder); }), ::testing::HasSubstr(c.field))
            << c.processing.dump();
    }
}

TEST_F(ProjectFileTest, OutOfRangeValuesAreRefusedNamingTheField) {
    const Json valid = parsed(projectText(smallProject()));
    struct Case {
        std::string name;
        std::function<void(Json&)> change;
        std::string field;  // in the message
    };
    const Json quake = valid["earthquakes"][0];
    const std::vector<Case> cases = {
        {"format missing", [](Json& j) { j.erase("format"); }, "\"format\""},
        {"another format", [](Json& j) { j["format"] = "excel"; }, "\"format\""},
        {"later version", [](Json& j) { j["version"] = 3; }, "later version"},
        {"version as text", [](Json& j) { j["version"] = "1"; }, "\"version\""},
        {"no earthquakes", [](Json& j) { j["earthquakes"] = Json::array(); }, "\"earthquakes\""},
        {"four earthquakes",
         [&](Json& j) {
             j["earthquakes"] = Json::array({quake, quake, quake, quake});
         },
         "\"earthquakes\""},
        {"earthquakes not an array", [](Json& j) { j["earthquakes"] = 2; }, "\"earthquakes\""},
        {"damping of 1", [](Json& j) { j["response"]["damping"] = 1; }, "\"response.damping\""},
        {"damping below 0", [](Json& j) { j["response"]["damping"] = -0.01; }, "\"response.damping\""},
        {"damping not a number", [](Json& j) { j["response"]["damping"] = "five"; }, "\"response.damping\""},
        {"step of 0", [](Json& j) { j["design"]["step"] = 0; }, "\"design.step\""},
        {"grid too long", [](Json& j) { j["design"]["step"] = j["design"]["tStart"] = 1e-6; }, "\"design.step\""},
        {"T end below T start", [](Json& j) { j["design"]["tEnd"] = 0.05; }, "\"design.tEnd\""},
        {"T start other than the step", [](Json& j) { j["design"]["tStart"] = 0.05; }, "\"design.tStart\""},
        {"A of 0", [](Json& j) { j["design"]["A"] = "0"; }, "\"design.A\""},
        {"unknown soil", [](Json& j) { j["design"]["soil"] = "V"; }, "\"design.soil\""},
        {"unknown hazard", [](Json& j) { j["design"]["hazard"] = 3; }, "\"design.hazard\""},
        {"first line above last", [](Json& j) { j["earthquakes"][0]["firstLine"] = 7; }, "\"earthquakes[1].lastLine\""},
        {"first line 0", [](Json& j) { j["earthquakes"][0]["firstLine"] = 0; }, "\"earthquakes[1].firstLine\""},
        {"time step 0", [](Json& j) { j["earthquakes"][0]["timeStep"] = 0; }, "\"earthquakes[1].timeStep\""},
        {"scaling factor below 0", [](Json& j) { j["earthquakes"][0]["scalingFactor"] = -1; },
         "\"earthquakes[1].scalingFactor\""},
        {"max value 0", [](Json& j) { j["earthquakes"][0]["maxValue"] = 0; }, "\"earthquakes[1].maxValue\""},
        {"record path missing", [](Json& j) { j["earthquakes"][0]["x"].erase("path"); }, "\"earthquakes[1].x.path\""},
        {"record size negative", [](Json& j) { j["earthquakes"][0]["y"]["size"] = -4; }, "\"earthquakes[1].y.size\""},
        {"checksum not hexadecimal", [](Json& j) { j["earthquakes"][0]["y"]["fnv1a64"] = "xyz"; },
         "\"earthquakes[1].y.fnv1a64\""},
        {"component 0", [](Json& j) { j["earthquakes"][0]["y"]["component"] = 0; }, "\"earthquakes[1].y.component\""},
        {"record not an object", [](Json& j) { j["earthquakes"][0]["y"] = "y.txt"; }, "\"earthquakes[1].y\""},
        {"unknown rule", [](Json& j) { j["comparison"]["rule"] = "max"; }, "\"comparison.rule\""},
        {"Sa Scale of 0", [](Json& j) { j["comparison"]["saScale"] = 0; }, "\"comparison.saScale\""},
        {"range beyond the grid", [](Json& j) { j["comparison"]["tEnd"] = 5; }, "\"comparison.tEnd\""},
        {"range end below its start", [](Json& j) { j["comparison"]["tStart"] = 0.9, j["comparison"]["tEnd"] = 0.5; },
         "\"comparison.tEnd\""},
        {"scale factor of 0", [](Json& j) { j["scaleFactor"] = 0; }, "\"scaleFactor\""},
        {"design not an object", [](Json& j) { j["design"] = 3; }, "\"design\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = valid;
        c.change(json);
        EXPECT_THAT(errorOf([&] { readProjectText(json.dump(), folder); }), HasSubstr(c.field));
    }
    // "Scale (A)" is checked where it builds the spectrum: with a spectrum file it is taken as it stands.
    Json fromFile = valid;
    fromFile["design"]["A"] = "abc";
    fromFile["design"]["file"] = {{"path", "spectrum.txt"}, {"size", 20}, {"fnv1a64", "cbf29ce484222325"}};
    EXPECT_EQ(readProjectText(fromFile.dump(), folder).design.a, "abc");
    fromFile["design"]["file"] = nullptr;
    EXPECT_THAT(errorOf([&] { readProjectText(fromFile.dump(), folder); }), HasSubstr("\"design.A\""));

    EXPECT_THAT(errorOf([&] { readProjectText("{ \"format\": ", folder); }), HasSubstr("not JSON"));
    EXPECT_THAT(errorOf([&] { readProjectText("", folder); }), HasSubstr("not JSON"));
    EXPECT_THAT(errorOf([&] { readProjectText("[1, 2]", folder); }), HasSubstr("no JSON object"));
}

TEST_F(ProjectFileTest, NumbersBeyondTheDoubleRangeAreRefusedNamingTheFieldAsTheirTextIs) {
    // Valid JSON whose number no double holds: the field is named with the message the same value
    // written as a JSON text gets.
    const Json valid = parsed(projectText(smallProject()));
    struct Case {
        std::function<Json&(Json&)> at;
        std::string number;  // as it stands in the file
        std::string field;
    };
    const std::string digits400 = std::string(400, '9');
    const std::vector<Case> cases = {
        {[](Json& j) -> Json& { return j["scaleFactor"]; }, "1e999", "\"scaleFactor\""},
        {[](Json& j) -> Json& { return j["earthquakes"][0]["timeStep"]; }, "1e999", "\"earthquakes[1].timeStep\""},
        {[](Json& j) -> Json& { return j["earthquakes"][0]["scalingFactor"]; }, "-1E+400",
         "\"earthquakes[1].scalingFactor\""},
        {[](Json& j) -> Json& { return j["earthquakes"][0]["lastLine"]; }, digits400, "\"earthquakes[1].lastLine\""},
        {[](Json& j) -> Json& { return j["earthquakes"][0]["y"]["size"]; }, digits400, "\"earthquakes[1].y.size\""},
        {[](Json& j) -> Json& { return j["dataFirstLine"]; }, "1e999", "\"dataFirstLine\""},
        {[](Json& j) -> Json& { return j["design"]["A"]; }, "2.5e308", "\"design.A\""},
        {[](Json& j) -> Json& { return j["response"]["damping"]; }, "1e999", "\"response.damping\""},
        {[](Json& j) -> Json& { return j["comparison"]["tStart"]; }, "-1e999", "\"comparison.tStart\""},
        {[](Json& j) -> Json& { return j["version"]; }, "1e999", "\"version\""},
    };
    const std::string marker = "\"@number@\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.number.substr(0, 20));
        Json json = valid;
        c.at(json) = "@number@";
        std::string asNumber = json.dump(2);
        asNumber.replace(asNumber.find(marker), marker.size(), c.number);
        c.at(json) = c.number;
        const std::string numberRefusal = errorOf([&] { readProjectText(asNumber, folder); });
        EXPECT_THAT(numberRefusal, HasSubstr(c.field));
        EXPECT_THAT(numberRefusal, ::testing::Not(HasSubstr("not JSON")));
        EXPECT_EQ(numberRefusal, errorOf([&] { readProjectText(json.dump(2), folder); }));
    }

    // In a field this version does not know it is kept, as its text.
    std::string text = valid.dump(2);
    text.insert(text.find('{') + 1, "\n  \"reviewed\": [1e999, 0.5, \"1e999 \\\" 2e999\"],");
    const ProjectFile project = readProjectText(text, folder);
    EXPECT_EQ(project, readProjectText(valid.dump(), folder));
    const Json again = parsed(projectText(project));
    EXPECT_EQ(again["reviewed"], Json::parse(R"(["1e999", 0.5, "1e999 \" 2e999"])"));

    // A file that is no JSON is still reported as such, also after such a number.
    EXPECT_THAT(errorOf([&] { readProjectText("{ \"scaleFactor\": 1e999, ", folder); }), HasSubstr("not JSON"));
    EXPECT_THAT(errorOf([&] { readProjectText("{ \"scaleFactor\": 1e999x }", folder); }), HasSubstr("not JSON"));
    EXPECT_THAT(errorOf([&] { readProjectText("{ \"a\": 1e999, \"b\": 01e999 }", folder); }), HasSubstr("not JSON"));
    EXPECT_THAT(errorOf([&] { readProjectText("[1e999]", folder); }), HasSubstr("no JSON object"));
}

TEST_F(ProjectFileTest, ARecordFileThatChangedOrMovedIsNamedAndTheProjectIsNotRead) {
    const fs::path path = folder / "p.quelvar";
    writeProjectFile(path, smallProject());
    EXPECT_TRUE(checkRecordFiles(readProjectFile(path)).empty());

    // Same size, one digit changed: only the checksum tells.
    const std::string x = readTextFile(folder / "records/x.txt");
    std::string changed = x;
    changed[2] = '2';
    writeTextFile(folder / "records/x.txt", changed);
    // Another size; and the spectrum file gone.
    writeTextFile(folder / "records/y.txt", readTextFile(folder / "records/y.txt") + "0\r\n");
    const ProjectFile project = readProjectText(readTextFile(path), folder);
    const std::vector<ChangedFile> found = checkRecordFiles(project);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].field, "earthquakes[1].x");
    EXPECT_THAT(found[0].reason, HasSubstr("content differs"));
    EXPECT_EQ(found[1].field, "earthquakes[1].y");
    EXPECT_THAT(found[1].reason, HasSubstr("bytes"));
    const std::string message = errorOf([&] { readProjectFile(path); });
    EXPECT_THAT(message, HasSubstr("earthquakes[1].x: the record file \"" + (folder / "records/x.txt").string()));
    EXPECT_THAT(message, HasSubstr("earthquakes[1].y"));

    writeTextFile(folder / "records/x.txt", x);
    fs::remove(folder / "records/y.txt");
    EXPECT_THAT(errorOf([&] { readProjectFile(path); }), HasSubstr("earthquakes[1].y: the record file"));
    EXPECT_THAT(errorOf([&] { readProjectFile(path); }), HasSubstr("is missing"));

    // A folder where a record or the spectrum file belongs is named as a folder.
    fs::create_directories(folder / "records/y.txt/inner");
    ProjectFile withSpectrum = readProjectText(readTextFile(path), folder);
    fs::create_directories(folder / "spectrum");
    withSpectrum.design.file = ProjectFileRef{"spectrum", folder / "spectrum", 20, 1};
    const std::vector<ChangedFile> folders = checkRecordFiles(withSpectrum);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].message(),
              "earthquakes[1].y: \"" + (folder / "records/y.txt").string() + "\" is a folder, not a record file");
    EXPECT_EQ(folders[1].message(),
              "design.file: \"" + (folder / "spectrum").string() + "\" is a folder, not a spectrum file");
    const std::string refusal = errorOf([&] { readProjectFile(path); });
    EXPECT_THAT(refusal, HasSubstr("is a folder, not a record file"));
    EXPECT_THAT(refusal, ::testing::Not(HasSubstr("missing")));
    EXPECT_THAT(errorOf([&] { readProjectFile(folder / "none.quelvar"); }), HasSubstr("none.quelvar"));
}

TEST_F(ProjectFileTest, ASuiteIsWrittenAsVersionTwoAndReadBackAsItWas) {
    ProjectFile project = smallProject();
    project.suite = smallSuite();
    const fs::path path = folder / "suite.quelvar";
    writeProjectFile(path, project);
    const std::string text = readTextFile(path);
    const Json json = parsed(text);
    EXPECT_EQ(json["version"], 2);
    const Json& suite = json["suite"];
    const Json& first = suite["pairs"][0];
    EXPECT_EQ(first["name"], "first");
    EXPECT_EQ(first["x"]["path"], "records/x.txt");
    EXPECT_EQ(first["x"]["timeStep"], 0.01);
    EXPECT_EQ(first["x"]["firstLine"], 2);
    EXPECT_EQ(first["x"]["unit"], "cm/s^2");
    EXPECT_EQ(first["y"]["component"], 2);
    EXPECT_FALSE(first["y"].contains("timeStep"));
    EXPECT_EQ(suite["pairs"][1]["used"], false);
    EXPECT_EQ(suite["target"]["kind"], "file");
    EXPECT_EQ(suite["target"]["outside"], "hold");
    EXPECT_EQ(suite["target"]["file"]["path"], "spectra/site.txt");
    EXPECT_EQ(suite["target"]["ec8"]["ground"], "D");
    EXPECT_EQ(suite["target"]["ec8"]["type"], 2);
    EXPECT_EQ(suite["target"]["asce7"]["MCER"], true);
    EXPECT_EQ(suite["rule"], "ec8");
    EXPECT_EQ(suite["measure"], "components");
    EXPECT_EQ(suite["periods"], Json::parse("[0.1, 0.25, 0.5, 1, 2.5, 3]"));
    EXPECT_EQ(suite["refine"], shortPeriodsName(ShortPeriods::BandLimited));
    EXPECT_EQ(suite["suiteFactor"], 1.25);

    const ProjectFile back = readProjectFile(path);
    ASSERT_TRUE(back.suite);
    EXPECT_EQ(back, project);
    EXPECT_EQ(back.suite->pairs[0].choiceY.component, 2);
    EXPECT_EQ(back.suite->pairs[1].x.resolved, folder / "records/y.txt");
    EXPECT_EQ(back.suite->targetFile->resolved, folder / "spectra/site.txt");
    EXPECT_EQ(projectText(back), text);

    // Each setting changed alone is told apart, so none is lost on the way.
    const std::vector<std::function<void(SuiteSettings&)>> changes = {
        [](SuiteSettings& s) { s.target.kind = TargetKind::Eurocode8; },
        [](SuiteSettings& s) { s.target.standard.a = 0.25; },
        [](SuiteSettings& s) { s.target.asce7.tl = 7; },
        [](SuiteSettings& s) { s.target.ec8.importance = 1.4; },
        [](SuiteSettings& s) { s.target.file.outside = OutsideFile::Refuse; },
        [](SuiteSettings& s) { s.rule = SuiteRule::Asce7_10; },
        [](SuiteSettings& s) { s.measure = SuiteMeasure{false, PairMeasure::Srss}; },
        [](SuiteSettings& s) { s.limitRatio = 1; },
        [](SuiteSettings& s) { s.periodHigh = 2.4; },
        [](SuiteSettings& s) { s.fitHigh = 4; },
        [](SuiteSettings& s) { s.neverBelowOne = false; },
        [](SuiteSettings& s) { s.suiteFactor.reset(); },
        [](SuiteSettings& s) { s.damping = 0.05; },
        [](SuiteSettings& s) { s.periods = ngaPeriods(); },
        [](SuiteSettings& s) { s.structurePeriod = 1.5; },
    };
    for (std::size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(k);
        ProjectFile changed = project;
        changes[k](changed.suite->settings);
        EXPECT_FALSE(changed == project);
        const ProjectFile read = readProjectText(projectText(changed), folder);
        EXPECT_EQ(read, changed);
    }
    // The NGA-West2 periods are written by their name.
    project.suite->settings.periods = ngaPeriods();
    EXPECT_EQ(parsed(projectText(project))["suite"]["periods"], "nga");
}

TEST_F(ProjectFileTest, AProjectWithoutASuiteStaysVersionOne) {
    // The sample project, written before suites: read and written again, byte for byte.
    const std::string sample = readTextFile(fs::path(QUELVAR_EXAMPLES) / "project/three-quakes.quelvar");
    EXPECT_EQ(projectText(readProjectText(sample, folder)), sample);

    // A version 1 file's "suite" is a field that version does not know: kept, not read.
    Json json = parsed(projectText(smallProject()));
    json["suite"] = {{"rule", "no such rule"}};
    const ProjectFile old = readProjectText(json.dump(), folder);
    EXPECT_FALSE(old.suite);
    EXPECT_EQ(parsed(projectText(old))["suite"]["rule"], "no such rule");
    EXPECT_EQ(parsed(projectText(old))["version"], 1);

    // A suite taken out of a version 2 project leaves a version 1 file without it.
    ProjectFile project = smallProject();
    project.suite = smallSuite();
    ProjectFile without = readProjectText(projectText(project), folder);
    without.suite.reset();
    const Json written = parsed(projectText(without));
    EXPECT_EQ(written["version"], 1);
    EXPECT_FALSE(written.contains("suite"));
    EXPECT_EQ(projectText(without), projectText(smallProject()));
}

TEST_F(ProjectFileTest, AProjectOfASuiteAloneNeedsNoEarthquakesAndItsValuesLeftOutTakeTheRulesDefaults) {
    Json json = parsed(projectText(smallProject()));
    json.erase("earthquakes");
    json["version"] = 2;
    json["suite"] = {{"rule", "2800"}, {"structurePeriod", 0.5}};
    const ProjectFile read = readProjectText(json.dump(), folder);
    ASSERT_TRUE(read.suite);
    EXPECT_TRUE(read.earthquakes.empty());
    EXPECT_TRUE(read.suite->pairs.empty());
    const SuiteSettings& s = read.suite->settings;
    const RuleDefaults defaults = defaultsForRule(SuiteRule::Standard2800, 0.5);
    EXPECT_EQ(s.rule, SuiteRule::Standard2800);
    EXPECT_EQ(s.measure, defaults.measure);
    EXPECT_EQ(s.limitRatio, defaults.limitRatio);
    EXPECT_EQ(s.periodLow, defaults.periodLow);
    EXPECT_EQ(s.periodHigh, defaults.periodHigh);
    EXPECT_EQ(s.neverBelowOne, defaults.neverBelowOne);
    const SuiteSettings fresh;
    EXPECT_EQ(s.target.kind, fresh.target.kind);
    EXPECT_EQ(s.periods, fresh.periods);
    EXPECT_EQ(s.damping, fresh.damping);
    EXPECT_EQ(readProjectText(projectText(read), folder), read);

    // Without a suite the earthquakes are needed, in either version.
    json.erase("suite");
    EXPECT_THAT(errorOf([&] { readProjectText(json.dump(), folder); }), HasSubstr("\"earthquakes\""));
    json["version"] = 1;
    json["suite"] = {{"rule", "2800"}};
    EXPECT_THAT(errorOf([&] { readProjectText(json.dump(), folder); }), HasSubstr("\"earthquakes\""));
}

TEST_F(ProjectFileTest, SuiteValuesOutOfRangeAreRefusedNamingTheField) {
    ProjectFile project = smallProject();
    project.suite = smallSuite();
    const Json valid = parsed(projectText(project));
    struct Case {
        std::string name;
        std::function<void(Json&)> change;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"suite not an object", [](Json& j) { j["suite"] = 3; }, "\"suite\""},
        {"pairs not an array", [](Json& j) { j["suite"]["pairs"] = "all"; }, "\"suite.pairs\""},
        {"pair without a name", [](Json& j) { j["suite"]["pairs"][1].erase("name"); }, "\"suite.pairs[2].name\""},
        {"pair without y", [](Json& j) { j["suite"]["pairs"][0].erase("y"); }, "\"suite.pairs[1].y\""},
        {"record path missing", [](Json& j) { j["suite"]["pairs"][1]["x"].erase("path"); }, "\"suite.pairs[2].x.path\""},
        {"checksum", [](Json& j) { j["suite"]["pairs"][0]["y"]["fnv1a64"] = 7; }, "\"suite.pairs[1].y.fnv1a64\""},
        {"time step 0", [](Json& j) { j["suite"]["pairs"][0]["x"]["timeStep"] = 0; }, "\"suite.pairs[1].x.timeStep\""},
        {"first line 1.5", [](Json& j) { j["suite"]["pairs"][0]["x"]["firstLine"] = 1.5; },
         "\"suite.pairs[1].x.firstLine\""},
        {"unknown unit", [](Json& j) { j["suite"]["pairs"][0]["x"]["unit"] = "furlong"; }, "\"suite.pairs[1].x.unit\""},
        {"used as text", [](Json& j) { j["suite"]["pairs"][0]["used"] = "yes"; }, "\"suite.pairs[1].used\""},
        {"unknown target", [](Json& j) { j["suite"]["target"]["kind"] = "nbc"; }, "\"suite.target.kind\""},
        {"file target without file", [](Json& j) { j["suite"]["target"]["file"] = nullptr; }, "\"suite.target.file\""},
        {"unknown outside", [](Json& j) { j["suite"]["target"]["outside"] = "zero"; }, "\"suite.target.outside\""},
        {"A of 0", [](Json& j) { j["suite"]["target"]["standard"]["A"] = 0; }, "\"suite.target.standard.A\""},
        {"unknown soil", [](Json& j) { j["suite"]["target"]["standard"]["soil"] = "V"; }, "\"suite.target.standard.soil\""},
        {"SDS of 0", [](Json& j) { j["suite"]["target"]["asce7"]["SDS"] = 0; }, "\"suite.target.asce7.SDS\""},
        {"SD1 as a word", [](Json& j) { j["suite"]["target"]["asce7"]["SD1"] = "high"; }, "\"suite.target.asce7.SD1\""},
        {"TL below TS", [](Json& j) { j["suite"]["target"]["asce7"]["TL"] = 0.5; }, "\"suite.target.asce7.TL\""},
        {"EC8 type 3", [](Json& j) { j["suite"]["target"]["ec8"]["type"] = 3; }, "\"suite.target.ec8.type\""},
        {"ground F", [](Json& j) { j["suite"]["target"]["ec8"]["ground"] = "F"; }, "\"suite.target.ec8.ground\""},
        {"agR below 0", [](Json& j) { j["suite"]["target"]["ec8"]["agR"] = -0.1; }, "\"suite.target.ec8.agR\""},
        {"EC8 damping below 0", [](Json& j) { j["suite"]["target"]["ec8"]["damping"] = -1; },
         "\"suite.target.ec8.damping\""},
        {"unknown rule", [](Json& j) { j["suite"]["rule"] = "nehrp"; }, "\"suite.rule\""},
        {"unknown measure", [](Json& j) { j["suite"]["measure"] = "rotd75"; }, "\"suite.measure\""},
        {"limit of 0", [](Json& j) { j["suite"]["limit"] = 0; }, "\"suite.limit\""},
        {"range low of 0", [](Json& j) { j["suite"]["periodLow"] = 0; }, "\"suite.periodLow\""},
        {"range high below low", [](Json& j) { j["suite"]["periodHigh"] = 0.2; }, "\"suite.periodHigh\""},
        {"fit low above 1", [](Json& j) { j["suite"]["fitLow"] = 1.5; }, "\"suite.fitLow\""},
        {"fit high below 1", [](Json& j) { j["suite"]["fitHigh"] = 0.9; }, "\"suite.fitHigh\""},
        {"never below 1 as 1", [](Json& j) { j["suite"]["neverBelowOne"] = 1; }, "\"suite.neverBelowOne\""},
        {"suite factor of 0", [](Json& j) { j["suite"]["suiteFactor"] = 0; }, "\"suite.suiteFactor\""},
        {"damping of 1", [](Json& j) { j["suite"]["damping"] = 1; }, "\"suite.damping\""},
        {"no periods", [](Json& j) { j["suite"]["periods"] = Json::array(); }, "\"suite.periods\""},
        {"a period of 0", [](Json& j) { j["suite"]["periods"][2] = 0; }, "\"suite.periods[3]\""},
        {"periods by another name", [](Json& j) { j["suite"]["periods"] = "peer"; }, "\"suite.periods\""},
        {"unknown refinement", [](Json& j) { j["suite"]["refine"] = "cubic"; }, "\"suite.refine\""},
        {"structure period of 0", [](Json& j) { j["suite"]["structurePeriod"] = 0; }, "\"suite.structurePeriod\""},
        {"beyond the double range", [](Json& j) { j["suite"]["limit"] = "1e999"; }, "\"suite.limit\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = valid;
        c.change(json);
        EXPECT_THAT(errorOf([&] { readProjectText(json.dump(), folder); }), HasSubstr(c.field));
    }
    // A number written as a text that holds just that number is read as it.
    Json texts = valid;
    texts["suite"]["limit"] = "0.8";
    EXPECT_EQ(readProjectText(texts.dump(), folder).suite->settings.limitRatio, 0.8);
}

TEST_F(ProjectFileTest, ASuiteRecordOrItsSpectrumFileThatChangedIsNamed) {
    ProjectFile project = smallProject();
    project.suite = smallSuite();
    const fs::path path = folder / "p.quelvar";
    writeProjectFile(path, project);
    writeTextFile(folder / "spectra/site.txt", "0 0.5\r\n4 0.2\r\n");
    fs::remove(folder / "records/y.txt");
    const std::vector<ChangedFile> changed = checkRecordFiles(readProjectText(readTextFile(path), folder));
    std::vector<std::string> fields;
    for (const ChangedFile& file : changed) fields.push_back(file.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"earthquakes[1].y", "suite.pairs[1].y", "suite.pairs[2].x",
                                                 "suite.target.file"}));
    EXPECT_THAT(changed.back().message(), HasSubstr("suite.target.file: the spectrum file \""));
    EXPECT_THAT(errorOf([&] { readProjectFile(path); }), HasSubstr("suite.pairs[2].x: the record file"));
}

TEST(ProjectChecksum, IsTheSixtyFourBitFnv1a) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
}

}  // namespace
}  // namespace quelvar::test
