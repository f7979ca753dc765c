// Choosing a suite from a folder: a pair whose spectrum is the target over a constant ranks first
// with that constant as its factor; the filters and the per-event limit; files that cannot be read
// or paired listed; cancel; the spectra cache used, invalidated by a changed file and a damaged
// cache ignored; `quelvar select` against the engine.
#include "base/Error.h"
#include "project/ProjectFile.h"
#include "project/SelectCommand.h"
#include "records/RecordSeries.h"
#include "scaling/SuiteSelection.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A PEER AT2 file: event, station and component in its second line, accelerations in g.
std::string at2(const std::string& event, const std::string& station, const std::string& component,
                const std::vector<double>& a, double dt) {
    std::string text = "PEER NGA STRONG MOTION DATABASE RECORD\r\n" + event + ", 01/01/2000, " + station + ", " +
                       component + "\r\nACCELERATION TIME SERIES IN UNITS OF G\r\n";
    char line[128];
    std::snprintf(line, sizeof line, "NPTS= %7zu, DT= %8.4f SEC\r\n", a.size(), dt);
    text += line;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::snprintf(line, sizeof line, "%15.7E", a[i]);
        text += line;
        if ((i + 1) % 5 == 0 || i + 1 == a.size()) text += "\r\n";
    }
    return text;
}

// A shaken record: sines of random frequency and phase under a sin^2 envelope.
std::vector<double> shaking(unsigned seed, std::size_t n = 1200, double dt = 0.01) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> a(n, 0.0);
    for (int s = 0; s < 12; ++s) {
        const double f = 0.3 + 12 * unit(random), phase = 6.28 * unit(random), amp = 0.02 + 0.1 * unit(random);
        for (std::size_t i = 0; i < n; ++i) a[i] += amp * std::sin(6.283185307179586 * f * i * dt + phase);
    }
    for (std::size_t i = 0; i < n; ++i) a[i] *= std::pow(std::sin(3.141592653589793 * i / (n - 1)), 2);
    return a;
}

std::vector<double> times(std::vector<double> a, double c) {
    for (double& v : a) v *= c;
    return a;
}

SuiteSettings baseSettings() {
    SuiteSettings s;
    s.rule = SuiteRule::Asce7_16;
    s.structurePeriod = 1;
    applyRuleDefaults(s);  // 0.2 .. 2 s
    s.measure.measure = PairMeasure::GeoMean;
    s.periods = {0.05, 0.1, 0.2, 0.3, 0.5, 0.75, 1, 1.5, 2, 3};
    return s;
}

class SuiteSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("quelvar-select-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        folder = root / "downloads";
        cache = root / "cache";
        fs::create_directories(folder / "sub");
    }
    void TearDown() override { fs::remove_all(root); }

    void pair(const fs::path& stem, const std::string& event, const std::string& station, const std::vector<double>& x,
              const std::vector<double>& y) {
        writeTextFile(folder / (stem.string() + "_000.AT2"), at2(event, station, "000", x, 0.01));
        writeTextFile(folder / (stem.string() + "_090.AT2"), at2(event, station, "090", y, 0.01));
    }

    // The folder: "best" (the target over 2), "weak" (best x 0.25: factor 8, above the bound), four
    // more pairs of the best one's event, two of another, in a subfolder one; a vertical component,
    // a file with no partner, one that is no record and a hidden folder.
    void fill() {
        pair("best", "Quake One", "Alpha", shaking(1), shaking(2));
        pair("weak", "Quake Three", "Weak", times(shaking(1), 0.25), times(shaking(2), 0.25));
        for (unsigned k = 0; k < 4; ++k)
            pair("one" + std::to_string(k), "Quake One", "B" + std::to_string(k), shaking(10 + 2 * k), shaking(11 + 2 * k));
        pair("sub/two0", "Quake Two", "C0", shaking(30), shaking(31));
        pair("sub/two1", "Quake Two", "C1", shaking(32), shaking(33));
        writeTextFile(folder / "best_UP.AT2", at2("Quake One", "Alpha", "UP", shaking(3), 0.01));
        writeTextFile(folder / "lone_H1.AT2", at2("Quake Four", "Lone", "H1", shaking(4), 0.01));
        writeTextFile(folder / "notes.txt", "downloaded on Monday\r\n");
        fs::create_directories(folder / ".hidden");
        writeTextFile(folder / ".hidden/x_000.AT2", "not looked at");
    }

    // A file target: twice the "best" pair's geometric mean at the periods of the selection.
    SuiteSettings settingsFittingBest(double constant = 2) {
        SuiteSettings s = baseSettings();
        const SeriesRecord x = loadRecordSeries(folder / "best_000.AT2", {});
        const SeriesRecord y = loadRecordSeries(folder / "best_090.AT2", {});
        PairSpectraOptions options;
        options.periods = suitePeriods(s);
        options.measures = {PairMeasure::GeoMean};
        NullProgress quiet;
        const PairSpectra spectra = computePairSpectra({x.acceleration, y.acceleration, x.dt, y.dt, "x", "y"}, options, quiet);
        PeriodSaSpectrum points{options.periods, times(spectra.values[0], constant)};
        s.target.kind = TargetKind::File;
        s.target.file = fileSpectrumFromPoints(points, "target.txt");
        return s;
    }

    SuiteSelection select(const SuiteSettings& s, const SelectionFilters& f, unsigned workers = 2) {
        NullProgress quiet;
        WorkerPool pool(workers);
        return selectFromFolder(folder, s, f, quiet, pool, cache);
    }

    fs::path root, folder, cache;
};

const SelectionCandidate& named(const SuiteSelection& s, const std::string& name) {
    for (const SelectionCandidate& c : s.candidates)
        if (c.name == name) return c;
    throw Error("no candidate " + name);
}

TEST_F(SuiteSelectionTest, RanksTheTargetShapedPairFirstAndHoldsTheFiltersAndTheEventLimit) {
    fill();
    SelectionFilters filters;
    filters.count = 4;
    filters.perEvent = 2;
    const SuiteSelection s = select(settingsFittingBest(), filters);

    ASSERT_EQ(s.candidates.size(), 8u);
    EXPECT_EQ(s.filesRead, 19u);  // the hidden folder left out
    const SelectionCandidate& best = s.candidates[0];
    EXPECT_EQ(best.name, "best");
    EXPECT_NEAR(best.factor, 2, 1e-12);
    EXPECT_LT(best.misfit, 1e-12);
    EXPECT_TRUE(best.marked);
    EXPECT_EQ(best.event, "Quake One, 01/01/2000");  // as the PEER header gives it
    EXPECT_EQ(best.station, "Alpha");
    EXPECT_EQ(best.dt, 0.01);
    EXPECT_EQ(best.points, 1200u);

    // Its copy at a quarter fits as well, but wants a factor of 8: above the bound 4.
    const SelectionCandidate& weak = named(s, "weak");
    EXPECT_NEAR(weak.factor, 8, 1e-6);  // its samples written to 8 digits
    EXPECT_LT(weak.misfit, 1e-7);
    EXPECT_FALSE(weak.passes);
    EXPECT_FALSE(weak.marked);
    EXPECT_THAT(weak.rejectedBy, HasSubstr("above 4"));
    EXPECT_NEAR(weak.pga(), best.pga() / 4, 1e-7);
    EXPECT_NEAR(weak.d595(), best.d595(), 1e-7);  // a duration does not scale

    // The factor minimises the misfit: any other factor fits worse.
    for (const SelectionCandidate& c : s.candidates) {
        ASSERT_EQ(c.spectra.size(), 1u);
        const auto rms = [&](double f) {
            double sum = 0;
            int n = 0;
            for (std::size_t k = 0; k < s.periods.size(); ++k)
                if (s.periods[k] >= 0.2 && s.periods[k] <= 2) {
                    sum += std::pow(std::log(f * c.spectra[0][k] / s.target[k]), 2);
                    ++n;
                }
            return std::sqrt(sum / n);
        };
        EXPECT_NEAR(rms(c.factor), c.misfit, 1e-12) << c.name;
        EXPECT_LT(c.misfit, rms(c.factor * 1.01)) << c.name;
        EXPECT_LT(c.misfit, rms(c.factor / 1.01)) << c.name;
    }

    // Ranked by misfit; four marked, at most two of one event, and every pair that passes and ranks
    // above the last marked one is held back by its event's limit.
    std::map<std::string, int> perEvent;
    std::size_t lastMarked = 0, marked = 0;
    for (std::size_t i = 0; i < s.candidates.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(s.candidates[i - 1].misfit, s.candidates[i].misfit);
        }
        if (s.candidates[i].marked) {
            ++marked;
            lastMarked = i;
            EXPECT_LE(++perEvent[s.candidates[i].event], 2);
        }
    }
    EXPECT_EQ(marked, 4u);
    EXPECT_EQ(perEvent["Quake One, 01/01/2000"], 2);
    EXPECT_EQ(perEvent["Quake Two, 01/01/2000"], 2);
    for (std::size_t i = 0; i < lastMarked; ++i)
        if (s.candidates[i].passes && !s.candidates[i].marked) {
            EXPECT_EQ(s.candidates[i].rejectedBy, "2 pairs of event \"Quake One, 01/01/2000\" marked before it");
        }
    const std::vector<SuitePair> pairs = markedPairs(s);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].fileX, folder / "best_000.AT2");
    EXPECT_EQ(pairs[0].fileY, folder / "best_090.AT2");

    // What is not read or paired is listed by name, the rest went on.
    std::string problems;
    for (const SelectionProblem& p : s.problems) problems += p.message + "\n";
    EXPECT_THAT(problems, HasSubstr("\"best_UP.AT2\": a vertical component"));
    EXPECT_THAT(problems, HasSubstr("\"lone_H1.AT2\""));
    EXPECT_THAT(problems, HasSubstr("\"notes.txt\": cannot be read"));
    EXPECT_EQ(s.problems.size(), 3u);
    const std::string table = selectionTable(s);
    EXPECT_THAT(table, testing::StartsWith("rank\tpair\tfile x\tfile y\tevent\tstation\tdt(s)\tpoints\tPGA(g)\t"));
    EXPECT_THAT(table, HasSubstr("\r\n1\tbest\t"));
    EXPECT_THAT(table, HasSubstr("\r\n\r\n\"best_UP.AT2\": a vertical component"));

    // Filters: the time step, the duration and the PGA bounds each refuse the pair they name.
    struct Case {
        const char* what;
        SelectionFilters filters;
        const char* reason;
    };
    SelectionFilters dt, shortest, largest;
    dt.maxTimeStep = 0.005;
    shortest.durationMin = best.d595() * 2;
    largest.pgaMax = best.pga() / 2;
    for (const Case& c : {Case{"time step", dt, "time step 0.01 s above 0.005 s"}, Case{"D5-95", shortest, "D5-95 "},
                          Case{"PGA", largest, "PGA "}}) {
        SuiteSelection again = s;
        rankCandidates(again, settingsFittingBest(), c.filters);
        EXPECT_FALSE(named(again, "best").passes) << c.what;
        EXPECT_FALSE(named(again, "best").marked) << c.what;
        EXPECT_THAT(named(again, "best").rejectedBy, testing::StartsWith(c.reason)) << c.what;
    }
    // The same on the calling thread alone.
    const SuiteSelection alone = select(settingsFittingBest(), filters, 0);
    EXPECT_EQ(selectionTable(alone), table);
}

TEST_F(SuiteSelectionTest, ComputesSpectraOnceAndAgainOnlyForAChangedFile) {
    fill();
    const SuiteSettings twice = settingsFittingBest(2);
    const SuiteSelection first = select(twice, {});
    EXPECT_EQ(first.spectraComputed, 8u);
    EXPECT_EQ(first.spectraFromCache, 0u);

    // Another target on the same folder: nothing computed, the same spectra, its own ranking.
    SuiteSettings other = baseSettings();
    other.target.kind = TargetKind::Asce7;
    other.target.asce7 = {1.0, 0.6, 8, false};
    const SuiteSelection second = select(other, {});
    EXPECT_EQ(second.spectraComputed, 0u);
    EXPECT_EQ(second.spectraFromCache, 8u);
    EXPECT_EQ(named(second, "one2").spectra, named(first, "one2").spectra);
    EXPECT_EQ(named(second, "one2").d595X, named(first, "one2").d595X);
    SuiteSelection reranked = first;
    rankCandidates(reranked, other, {});
    EXPECT_EQ(selectionTable(second), selectionTable(reranked));

    // A changed file: its pair is computed again, the others come from the cache.
    writeTextFile(folder / "one1_000.AT2", at2("Quake One", "B1", "000", shaking(77), 0.01));
    const SuiteSelection third = select(twice, {});
    EXPECT_EQ(third.spectraComputed, 1u);
    EXPECT_EQ(third.spectraFromCache, 7u);
    EXPECT_NE(named(third, "one1").spectra, named(first, "one1").spectra);

    // Other spectra settings do not take these spectra.
    SuiteSettings rot = twice;
    rot.measure.measure = PairMeasure::RotD100;
    EXPECT_EQ(select(rot, {}).spectraComputed, 8u);

    // A damaged cache file is ignored and written anew.
    for (const fs::directory_entry& e : fs::directory_iterator(cache)) {
        std::string bytes = readTextFile(e.path());
        writeTextFile(e.path(), bytes.substr(0, bytes.size() / 2));
    }
    const SuiteSelection fourth = select(twice, {});
    EXPECT_EQ(fourth.spectraComputed, 8u);
    EXPECT_EQ(selectionTable(fourth), selectionTable(third));
    EXPECT_EQ(select(twice, {}).spectraFromCache, 8u);
}

// A sink that stops the run (Cancel) after a number of units.
class CancelAfter final : public ProgressSink {
public:
    explicit CancelAfter(int units) : left_(units) {}
    void begin(int maximum) override { maxima.push_back(maximum); }
    void advance() override {
        if (--left_ < 0) throw Error("cancelled");
    }
    void end(int) override {}
    std::vector<int> maxima;

private:
    int left_;
};

TEST_F(SuiteSelectionTest, CancelStopsTheRunAndWritesNoCache) {
    fill();
    WorkerPool pool(2);
    for (const int units : {3, 19 + 2}) {  // while reading files, and while computing spectra
        CancelAfter cancel(units);
        EXPECT_THROW(selectFromFolder(folder, settingsFittingBest(), {}, cancel, pool, cache), Error);
        EXPECT_FALSE(fs::exists(cache)) << units;
    }
    // Counted: files read, then pairs' spectra.
    CancelAfter none(1000);
    selectFromFolder(folder, settingsFittingBest(), {}, none, pool, cache);
    EXPECT_EQ(none.maxima, (std::vector<int>{19, 8}));
}

TEST_F(SuiteSelectionTest, RefusesFiltersAndFoldersThatCannotBeUsed) {
    fill();
    struct Case {
        const char* what;
        SelectionFilters filters;
    };
    SelectionFilters zeroCount, factor, duration, pga;
    zeroCount.count = 0;
    factor.factorMin = 5;
    duration.durationMin = -1;
    pga.pgaMin = 2;
    pga.pgaMax = 1;
    for (const Case& c : {Case{"count", zeroCount}, Case{"factor", factor}, Case{"duration", duration}, Case{"pga", pga}})
        EXPECT_THROW(select(baseSettings(), c.filters), Error) << c.what;
    NullProgress quiet;
    WorkerPool pool(0);
    EXPECT_THROW(selectFromFolder(root / "missing", baseSettings(), {}, quiet, pool, cache), Error);
}

TEST(SuiteSelectionCache, ReadsBackWhatItWritesAndNothingOfADamagedFile) {
    CachedPair p;
    p.key = "measure geomean\nfile|1|2|abc|0\nfile|1|2|abc|0";
    p.event = "Quake";
    p.station = "Alpha";
    p.dt = 0.005;
    p.points = 4000;
    p.pgaX = 0.3;
    p.ariasY = 1.25;
    p.spectra = {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}};
    CachedPair q = p;
    q.key = "other";
    q.spectra = {{}};
    const std::string bytes = cacheBytes({p, q});
    const auto back = readCacheBytes(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].key, p.key);
    EXPECT_EQ((*back)[0].station, "Alpha");
    EXPECT_EQ((*back)[0].points, 4000u);
    EXPECT_EQ((*back)[0].ariasY, 1.25);
    EXPECT_EQ((*back)[0].spectra, p.spectra);
    EXPECT_EQ((*back)[1].spectra, q.spectra);
    // Every shorter text, and a longer one, is refused; so is a count far beyond the bytes.
    for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(readCacheBytes(bytes.substr(0, n))) << n;
    EXPECT_FALSE(readCacheBytes(bytes + "x"));
    std::string huge = bytes;
    huge[8] = '\xff', huge[15] = '\x7f';
    EXPECT_FALSE(readCacheBytes(huge));
}

// `quelvar select` against the engine on the same folder and suite.
TEST_F(SuiteSelectionTest, CommandWritesTheEnginesTableAndTheChosenSuiteBesideTheProject) {
    fill();
    SuiteSettings settings = settingsFittingBest();
    std::string points;
    for (std::size_t k = 0; k < settings.target.file.periods.size(); ++k)
        points += roundTripText(settings.target.file.periods[k]) + " " + roundTripText(settings.target.file.sa[k]) + "\r\n";
    const fs::path targetFile = root / "target.txt";
    writeTextFile(targetFile, points);
    settings.target.file = readFileSpectrum(targetFile);

    ProjectFile project;
    project.folder = root;
    ProjectSuite suite;
    suite.settings = settings;
    suite.targetFile = makeFileRef(targetFile, root);
    project.suite = suite;
    const fs::path projectPath = root / "site.quelvar";
    writeProjectFile(projectPath, project);
    const std::string before = readTextFile(projectPath);

    std::ostringstream out, err;
    const int status = runSelectCommand({projectPath.string(), folder.string(), "--count", "3", "--per-event", "2",
                                         "--factor", "0.5:4", "--out", (root / "out").string()},
                                        out, err, cache);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(readTextFile(projectPath), before);

    SelectionFilters filters;
    filters.count = 3;
    filters.perEvent = 2;
    filters.factorMin = 0.5;
    const SuiteSelection engine = select(settings, filters, 0);
    EXPECT_EQ(readTextFile(root / "out/site-candidates.txt"), selectionTable(engine));
    const ProjectFile chosen = readProjectFile(root / "out/site-selected.quelvar");
    ASSERT_TRUE(chosen.suite);
    const std::vector<SuitePair> marked = markedPairs(engine);
    ASSERT_EQ(chosen.suite->pairs.size(), marked.size());
    ASSERT_EQ(marked.size(), 3u);  // two of "Quake One", one of "Quake Two"
    for (std::size_t i = 0; i < marked.size(); ++i) {
        EXPECT_EQ(chosen.suite->pairs[i].name, marked[i].name);
        EXPECT_EQ(fs::canonical(chosen.suite->pairs[i].x.resolved), fs::canonical(marked[i].fileX));
        EXPECT_EQ(fs::canonical(chosen.suite->pairs[i].y.resolved), fs::canonical(marked[i].fileY));
        EXPECT_TRUE(chosen.suite->pairs[i].used);
    }
    EXPECT_EQ(chosen.suite->settings.rule, settings.rule);
    EXPECT_THAT(out.str(), testing::StartsWith("best\tfactor 2"));
    EXPECT_THAT(out.str(), HasSubstr("3 of 8 pairs chosen; 3 files or pairs left out"));

    // Arguments that cannot be used.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{projectPath.string()},
                                               {projectPath.string(), folder.string(), "--factor", "4:1"},
                                               {projectPath.string(), folder.string(), "--duration", "5"},
                                               {projectPath.string(), folder.string(), "--count", "0"},
                                               {projectPath.string(), folder.string(), "--bogus"}}) {
        std::ostringstream o, e;
        EXPECT_EQ(runSelectCommand(args, o, e, cache), 2) << args.back();
        EXPECT_THAT(e.str(), HasSubstr("quelvar select: ")) << args.back();
    }
    // A project without a suite fails without writing.
    ProjectFile bare;
    bare.folder = root;
    ProjectEarthquake quake;
    quake.x = makeFileRef(folder / "best_000.AT2", root);
    quake.y = makeFileRef(folder / "best_090.AT2", root);
    quake.firstLine = "5";
    quake.lastLine = "244";
    quake.timeStep = "0.01";
    quake.scalingFactor = "1";
    bare.earthquakes = {quake};
    writeProjectFile(root / "bare.quelvar", bare);
    std::ostringstream o, e;
    EXPECT_EQ(runSelectCommand({(root / "bare.quelvar").string(), folder.string()}, o, e, cache), 1);
    EXPECT_THAT(e.str(), HasSubstr("no record suite"));
    EXPECT_FALSE(fs::exists(root / "bare-selected.quelvar"));
}

}  // namespace
}  // namespace quelvar
