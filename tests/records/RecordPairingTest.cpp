// Pairs of horizontal components among files added together: by names, by headers, within a file
// of several; what is vertical, ambiguous, alone or unreadable is listed.

#include "records/RecordPairing.h"

#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

fs::path fixture(const std::string& name) { return fs::path(QUELVAR_TEST_DATA) / "records" / name; }

// A file whose header says nothing (one value per line), named `name`, in one folder.
PairingFile plain(const std::string& name) {
    RecordInfo info;
    info.points = 100;
    info.source = name;
    return {fs::path("/records") / name, {info}, {}};
}

// A file of a recognised layout whose header gives station, event and component.
PairingFile headed(const std::string& name, const std::string& station, const std::string& event,
                   const std::string& component, int points = 600, double dt = 0.01) {
    PairingFile file = plain(name);
    RecordInfo& info = file.components[0];
    info.layout = RecordLayout::PeerNga;
    info.points = points;
    info.dt = dt;
    info.station = station;
    info.event = event;
    info.component = component;
    return file;
}

// "name: x + y" for each pair, "file: reason" for each unpaired record: one text to compare.
std::vector<std::string> pairsOf(const RecordPairing& pairing) {
    std::vector<std::string> out;
    for (const RecordFilePair& p : pairing.pairs)
        out.push_back(p.name + ": " + p.x.file.filename().string() + " + " + p.y.file.filename().string());
    return out;
}

const char* reasonName(UnpairedReason reason) {
    switch (reason) {
    case UnpairedReason::Unreadable: return "unreadable";
    case UnpairedReason::Repeated: return "repeated";
    case UnpairedReason::Vertical: return "vertical";
    case UnpairedReason::Ambiguous: return "ambiguous";
    case UnpairedReason::NoPartner: return "alone";
    case UnpairedReason::Mismatch: return "mismatch";
    }
    return "?";
}

std::vector<std::string> unpairedOf(const RecordPairing& pairing) {
    std::vector<std::string> out;
    for (const UnpairedRecord& u : pairing.unpaired)
        out.push_back(u.file.filename().string() + (u.component ? "#" + std::to_string(u.component) : "") + ": " +
                      reasonName(u.reason));
    return out;
}

TEST(RecordPairing, FilesArePairedByTheComponentTheirNamesGive) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> pairs;     // "name: x + y", in the order of their first file
        std::vector<std::string> unpaired;  // "file: reason", in the order given
    };
    const std::vector<Case> cases = {
        // The NGA-West2 names: the azimuth written on to the station code, and H1/H2.
        {{"RSN1_HELENA.A_A-HMC180.AT2", "RSN1_HELENA.A_A-HMC270.AT2", "RSN1_HELENA.A_A-HMCUP.AT2"},
         {"RSN1_HELENA.A_A-HMC: RSN1_HELENA.A_A-HMC180.AT2 + RSN1_HELENA.A_A-HMC270.AT2"},
         {"RSN1_HELENA.A_A-HMCUP.AT2: alone"}},
        {{"RSN8123_CHCH_CBGSH2.AT2", "RSN8123_CHCH_CBGSH1.AT2"},
         {"RSN8123_CHCH_CBGS: RSN8123_CHCH_CBGSH1.AT2 + RSN8123_CHCH_CBGSH2.AT2"},
         {}},
        // Azimuths 90 degrees apart, the first the one the other lies 90 degrees clockwise of.
        {{"tabas_090.txt", "tabas_000.txt"}, {"tabas: tabas_000.txt + tabas_090.txt"}, {}},
        {{"site-270.txt", "site-360.txt"}, {"site: site-270.txt + site-360.txt"}, {}},
        {{"site-045.txt", "site-100.txt"}, {}, {"site-045.txt: alone", "site-100.txt: alone"}},
        // E/N, EW/NS (K-NET puts the component in the extension), L/T, X/Y, any letter case.
        {{"manjil_E.txt", "manjil_N.txt", "manjil_UP.txt"},
         {"manjil: manjil_E.txt + manjil_N.txt"},
         {"manjil_UP.txt: vertical"}},
        {{"MYG0041103111446.NS", "MYG0041103111446.EW", "MYG0041103111446.UD"},
         {"MYG0041103111446: MYG0041103111446.EW + MYG0041103111446.NS"},
         {"MYG0041103111446.UD: vertical"}},
        {{"quake1_x.txt", "quake1_y.txt", "quake2_y.txt", "quake2_x.txt"},
         {"quake1: quake1_x.txt + quake1_y.txt", "quake2: quake2_x.txt + quake2_y.txt"},
         {}},
        {{"bam-t.dat", "bam-l.dat"}, {"bam: bam-l.dat + bam-t.dat"}, {}},
        // KiK-net: the borehole (1) and surface (2) sensors are two pairs of one name, told apart.
        {{"IWTH251406140843.EW1", "IWTH251406140843.NS1", "IWTH251406140843.EW2", "IWTH251406140843.NS2"},
         {"IWTH251406140843: IWTH251406140843.EW1 + IWTH251406140843.NS1",
          "IWTH251406140843-2: IWTH251406140843.EW2 + IWTH251406140843.NS2"},
         {}},
        // Channel codes, as ESM names its files and as they are written on to a station's number.
        {{"IT.AMT..HNN.D.20160824.013632.C.ACC.ASC", "IT.AMT..HNE.D.20160824.013632.C.ACC.ASC",
          "IT.AMT..HNZ.D.20160824.013632.C.ACC.ASC"},
         {"IT.AMT.D.20160824.013632.C.ACC: IT.AMT..HNE.D.20160824.013632.C.ACC.ASC + "
          "IT.AMT..HNN.D.20160824.013632.C.ACC.ASC"},
         {"IT.AMT..HNZ.D.20160824.013632.C.ACC.ASC: vertical"}},
        {{"13849HN2.txt", "13849HN1.txt"}, {"13849: 13849HN1.txt + 13849HN2.txt"}, {}},
        {{"st_HLE.txt", "st_HLN.txt", "st_BHE.txt", "st_BHN.txt"},
         {"st: st_HLE.txt + st_HLN.txt", "st-2: st_BHE.txt + st_BHN.txt"},
         {}},
        // Two instruments' codes are no pair: HNE and HLN.
        {{"st_HNE.txt", "st_HLN.txt"}, {}, {"st_HNE.txt: alone", "st_HLN.txt: alone"}},
        // Verticals, however the name gives them.
        {{"a_V.txt", "a_Z.txt", "a-DWN.txt", "bHNZ.txt", "a_up.txt"},
         {},
         {"a_V.txt: vertical", "a_Z.txt: vertical", "a-DWN.txt: vertical", "bHNZ.txt: vertical", "a_up.txt: vertical"}},
        // One that could pair with two is paired with neither, nor are they.
        {{"s_000.txt", "s_090.txt", "s_180.txt"},
         {},
         {"s_000.txt: ambiguous", "s_090.txt: ambiguous", "s_180.txt: ambiguous"}},
        {{"s_H1.txt", "s_H2.txt", "s_H2.dat", "s_H1.dat"},
         {"s: s_H1.txt + s_H2.txt", "s-2: s_H1.dat + s_H2.dat"},
         {}},
        // Names that differ in more than the component.
        {{"w_E.txt", "w_E.txt2"}, {}, {"w_E.txt: alone", "w_E.txt2: alone"}},
        // Names that give nothing, without headers to pair them by.
        {{"record.txt", "other.txt"}, {}, {"record.txt: alone", "other.txt: alone"}},
        // The same file twice.
        {{"k_E.txt", "k_N.txt", "k_E.txt"}, {"k: k_E.txt + k_N.txt"}, {"k_E.txt: repeated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[0]);
        std::vector<PairingFile> files;
        for (const std::string& name : c.names) files.push_back(plain(name));
        const RecordPairing pairing = pairRecordFiles(files);
        EXPECT_EQ(pairsOf(pairing), c.pairs);
        EXPECT_EQ(unpairedOf(pairing), c.unpaired);
        for (const RecordFilePair& p : pairing.pairs) {
            EXPECT_EQ(p.by, PairedBy::Names);
            EXPECT_EQ(p.x.component, 0);
        }
    }
}

TEST(RecordPairing, FilesInTwoFoldersDoNotPairByName) {
    PairingFile a = plain("s_E.txt"), b = plain("s_N.txt");
    b.path = "/other" / b.path.filename();
    EXPECT_TRUE(pairRecordFiles({a, b}).pairs.empty());
}

TEST(RecordPairing, HeadersPairFilesWhoseNamesSayNothingAndOverruleNamesThatDisagree) {
    struct Case {
        std::string what;
        std::vector<PairingFile> files;
        std::vector<std::string> pairs;
        std::vector<std::string> unpaired;
    };
    const std::vector<Case> cases = {
        {"same station and event",
         {headed("20120811_a.v2", "Ahar", "2012/08/11", "360"), headed("20120811_b.v2", "Ahar", "2012/08/11", "90")},
         {"20120811: 20120811_a.v2 + 20120811_b.v2"},  // 90 lies 90 degrees clockwise of 360
         {}},
        {"components the headers do not name",
         {headed("one.dat", "Ahar", "E1", "A"), headed("two.dat", "Ahar", "E1", "B")},
         {"Ahar: one.dat + two.dat"},
         {}},
        {"another event",
         {headed("one.dat", "Ahar", "E1", "000"), headed("two.dat", "Ahar", "E2", "090")},
         {},
         {"one.dat: alone", "two.dat: alone"}},
        {"a vertical header",
         {headed("one.dat", "Ahar", "E1", "000"), headed("two.dat", "Ahar", "E1", "UP"),
          headed("three.dat", "Ahar", "E1", "090")},
         {"Ahar: one.dat + three.dat"},
         {"two.dat: vertical"}},
        {"three horizontals of one station and event",
         {headed("one.dat", "Ahar", "E1", "A"), headed("two.dat", "Ahar", "E1", "B"),
          headed("three.dat", "Ahar", "E1", "C")},
         {},
         {"one.dat: ambiguous", "two.dat: ambiguous", "three.dat: ambiguous"}},
        {"the same component twice",
         {headed("one.dat", "Ahar", "E1", "H1"), headed("two.dat", "Ahar", "E1", "H1")},
         {},
         {"one.dat: mismatch", "two.dat: mismatch"}},
        {"other numbers of points",
         {headed("one.dat", "Ahar", "E1", "000", 600), headed("two.dat", "Ahar", "E1", "090", 500)},
         {},
         {"one.dat: mismatch", "two.dat: mismatch"}},
        // Names that pair two records of other stations pair nothing; the headers then do.
        {"names that the headers contradict",
         {headed("s_E.txt", "Ahar", "E1", ""), headed("s_N.txt", "Tabriz", "E1", ""),
          headed("t.txt", "Tabriz", "E1", "")},
         {"Tabriz: s_N.txt + t.txt"},
         {"s_E.txt: mismatch"}},
        // A name's azimuths 90 degrees apart that the headers give 45 degrees apart.
        {"names against header components",
         {headed("s_000.txt", "Ahar", "E1", "000"), headed("s_090.txt", "Ahar", "E1", "045")},
         {},
         {"s_000.txt: mismatch", "s_090.txt: mismatch"}},
        // A false reading of a name (the record numbers 123 and 213) is dropped by the headers.
        {"record numbers read as azimuths",
         {headed("RSN123_x_H1.AT2", "Ahar", "E1", "H1"), headed("RSN123_x_H2.AT2", "Ahar", "E1", "H2"),
          headed("RSN213_x_H1.AT2", "Bam", "E2", "H1"), headed("RSN213_x_H2.AT2", "Bam", "E2", "H2")},
         {"RSN123_x: RSN123_x_H1.AT2 + RSN123_x_H2.AT2", "RSN213_x: RSN213_x_H1.AT2 + RSN213_x_H2.AT2"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordPairing pairing = pairRecordFiles(c.files);
        EXPECT_EQ(pairsOf(pairing), c.pairs);
        EXPECT_EQ(unpairedOf(pairing), c.unpaired);
    }
}

TEST(RecordPairing, HeaderComponentsAreReadAsEachLayoutWritesThem) {
    using Kind = ComponentDesignation::Kind;
    struct Case {
        std::string text;
        RecordLayout layout;
        Kind kind;
        std::string family;
        int order, azimuth;
    };
    const std::vector<Case> cases = {
        {"E-W", RecordLayout::Knet, Kind::Horizontal, "EN", 1, -1},
        {"N-S", RecordLayout::Knet, Kind::Horizontal, "EN", 2, -1},
        {"U-D", RecordLayout::Knet, Kind::Vertical, "", 0, -1},
        {"4", RecordLayout::Kiknet, Kind::Horizontal, "EN2", 2, -1},
        {"2", RecordLayout::Kiknet, Kind::Horizontal, "EN1", 1, -1},
        {"6", RecordLayout::Kiknet, Kind::Vertical, "", 0, -1},
        {"360 Deg", RecordLayout::CsmipV2, Kind::Horizontal, "azimuth", 0, 0},
        {"90 deg", RecordLayout::CsmipV2, Kind::Horizontal, "azimuth", 0, 90},
        {"Up", RecordLayout::CsmipV2, Kind::Vertical, "", 0, -1},
        {"L1", RecordLayout::Bhrc, Kind::Horizontal, "LT", 1, -1},
        {"T1", RecordLayout::Bhrc, Kind::Horizontal, "LT", 2, -1},
        {"V1", RecordLayout::Bhrc, Kind::Vertical, "", 0, -1},
        {"HNE", RecordLayout::Esm, Kind::Horizontal, "HN:EN", 1, -1},
        {"HN2", RecordLayout::Esm, Kind::Horizontal, "HN:12", 2, -1},
        {"HNZ", RecordLayout::Esm, Kind::Vertical, "", 0, -1},
        {"090", RecordLayout::PeerNga, Kind::Horizontal, "azimuth", 0, 90},
        {"N89W", RecordLayout::PeerNga, Kind::None, "", 0, -1},
        {"4", RecordLayout::PeerNga, Kind::Horizontal, "azimuth", 0, 4},
        {"", RecordLayout::PeerNga, Kind::None, "", 0, -1},
        {"400", RecordLayout::PeerNga, Kind::None, "", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ComponentDesignation d = headerDesignation(c.text, c.layout);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.family, c.family);
        EXPECT_EQ(d.order, c.order);
        EXPECT_EQ(d.azimuth, c.azimuth);
    }
    // E and N stand for the azimuths 90 and 0.
    EXPECT_TRUE(designationsPair(headerDesignation("E-W", RecordLayout::Knet), headerDesignation("360", RecordLayout::PeerNga)));
    EXPECT_FALSE(designationsPair(headerDesignation("E-W", RecordLayout::Knet), headerDesignation("90", RecordLayout::PeerNga)));
    EXPECT_FALSE(designationsPair(headerDesignation("4", RecordLayout::Kiknet), headerDesignation("2", RecordLayout::Kiknet)));
}

class RecordPairingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("quelvar-pairing-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path copy(const std::string& fixtureName, const std::string& as) {
        fs::copy_file(fixture(fixtureName), folder / as);
        return folder / as;
    }
    fs::path folder;
};

TEST_F(RecordPairingFiles, RecordFilesArePairedByTheirHeadersAndWithinAFileOfSeveral) {
    // Two PEER files of one station and event (components 090 and 360) under names that say nothing;
    // with a third of the same station and event, which two pair is not known.
    const fs::path first = copy("pair-x.AT2", "first.AT2");
    const fs::path second = copy("pair-y.AT2", "second.AT2");
    const RecordPairing two = pairRecordFiles(std::vector<fs::path>{second, first});
    ASSERT_EQ(two.pairs.size(), 1u);
    EXPECT_EQ(two.pairs[0].by, PairedBy::Headers);
    EXPECT_EQ(two.pairs[0].x.file, second);  // 360 comes first: 090 lies 90 degrees clockwise of it
    EXPECT_EQ(two.pairs[0].y.file, first);
    EXPECT_EQ(two.pairs[0].x.info.component, "360");
    EXPECT_EQ(two.pairs[0].name, "Test Station");
    EXPECT_TRUE(two.unpaired.empty());

    const fs::path third = copy("pair-y-dt.AT2", "third.AT2");
    const RecordPairing three = pairRecordFiles(std::vector<fs::path>{first, second, third});
    EXPECT_TRUE(three.pairs.empty());
    EXPECT_EQ(unpairedOf(three), (std::vector<std::string>{"first.AT2: ambiguous", "second.AT2: ambiguous",
                                                           "third.AT2: ambiguous"}));

    // A BHRC file of three components: L and T pair, V is vertical; a file that is no record is
    // reported by name and the rest go on.
    const fs::path bhrc = copy("bhrc-3.V2", "ajabshir.V2");
    writeTextFile(folder / "empty.txt", "");
    const RecordPairing mixed = pairRecordFiles(std::vector<fs::path>{folder / "missing.AT2", bhrc, folder / "empty.txt"});
    ASSERT_EQ(mixed.pairs.size(), 1u);
    EXPECT_EQ(mixed.pairs[0].by, PairedBy::OneFile);
    EXPECT_EQ(mixed.pairs[0].name, "ajabshir");
    EXPECT_EQ(mixed.pairs[0].x.file, bhrc);
    EXPECT_EQ(mixed.pairs[0].x.info.component.substr(0, 1), "L");
    EXPECT_EQ(mixed.pairs[0].y.info.component.substr(0, 1), "T");
    EXPECT_NE(mixed.pairs[0].x.component, mixed.pairs[0].y.component);
    EXPECT_EQ(unpairedOf(mixed), (std::vector<std::string>{"missing.AT2: unreadable", "ajabshir.V2#2: vertical",
                                                           "empty.txt: unreadable"}));
    EXPECT_THAT(describeUnpaired(mixed.unpaired[0]), testing::StartsWith("\"missing.AT2\": cannot be read: "));
    EXPECT_THAT(describeUnpaired(mixed.unpaired[1]), HasSubstr("\"ajabshir.V2\" (component 2): a vertical component (V2)"));
}

TEST_F(RecordPairingFiles, TheMessagesNameTheOtherFiles) {
    const RecordPairing pairing = pairRecordFiles({plain("s_000.txt"), plain("s_090.txt"), plain("s_180.txt")});
    ASSERT_EQ(pairing.unpaired.size(), 3u);
    EXPECT_EQ(describeUnpaired(pairing.unpaired[1]),
              "\"s_090.txt\": its name pairs it with \"s_000.txt\" and \"s_180.txt\"; it is paired with none");
    EXPECT_EQ(describeUnpaired(pairing.unpaired[0]),
              "\"s_000.txt\": its name pairs it with \"s_090.txt\", which pairs with other files too; it is paired "
              "with none");
    // Names and headers pair them, the samples do not.
    const RecordPairing mismatch = pairRecordFiles(
        {headed("s_E.txt", "Ahar", "E1", ""), headed("s_N.txt", "Ahar", "E1", "", 500)});
    ASSERT_EQ(mismatch.unpaired.size(), 2u);
    EXPECT_EQ(mismatch.unpaired[0].message,
              "its header gives the station and event of \"s_N.txt\", but their time steps or numbers of points differ (600 points at dt "
              "0.01 s, 500 points at dt 0.01 s)");
}

}  // namespace
}  // namespace quelvar
