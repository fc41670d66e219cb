/*
 * Checks the typed settings against exact file text: which keys each call writes, in which section
 * and order, and which calls leave the file alone. It also checks the defaults read from an absent
 * or blank file. Each test starts in the fixture's empty folder, so a Settings on the missing file
 * is the first-start case.
 */
#include "dictionary/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings_fixture.h"

namespace fs = std::filesystem;
using namespace dictionary::settings;

namespace {

using dictionary::settings::testing::SettingsTest;

// On a missing file, openDataFolders creates [Config] with both folder defaults. writeOnFrameClose
// then appends AboutMode and TestingTimeByte after the existing keys. Both values are 0 here, read
// by readConfigOptions from absent keys.
TEST_F(SettingsTest, FirstStartCreatesTheFoldersAndANormalExitAddsTheOptions) {
    Settings s(file());
    const DataFolders f = s.openDataFolders();
    EXPECT_EQ(f.workDir, "DataBase");
    EXPECT_EQ(f.workDir1, "DataBase1");
    EXPECT_EQ(get(), "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\n");

    const ConfigOptions o = s.readConfigOptions();
    ASSERT_TRUE(s.writeOnFrameClose(f, o.aboutMode, o.testingTimeByte));
    EXPECT_EQ(get(),
              "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=0\n");
}

// A value of only blanks counts as absent. Only that key is replaced; WorkDir1 keeps its value and
// its place.
TEST_F(SettingsTest, BlankFolderBehavesAsAbsentAndIsWrittenBack) {
    put("[Config]\nWorkDir=   \nWorkDir1=/srv/kb\n");
    Settings s(file());
    const DataFolders f = s.openDataFolders();
    EXPECT_EQ(f.workDir, "DataBase");
    EXPECT_EQ(f.workDir1, "/srv/kb");
    EXPECT_EQ(get(), "[Config]\nWorkDir=DataBase\nWorkDir1=/srv/kb\n");
}

// With a request active the default is filled in memory only, and the file stays byte-identical.
// Without one, both blank folders, " " and "", get their defaults, and both are written.
TEST_F(SettingsTest, DefaultFoldersAfterTheDialogAreWrittenOnlyWithoutARequest) {
    const std::string before = "[Config]\nWorkDir=\nWorkDir1=KB\n";
    put(before);
    Settings s(file());
    DataFolders f{"", "KB"};
    ASSERT_TRUE(s.applyDefaultFolders(f, /*requestActive=*/true));
    EXPECT_EQ(f.workDir, "DataBase");
    EXPECT_EQ(get(), before) << "a request leaves Korvan.INI untouched";

    DataFolders g{" ", ""};
    ASSERT_TRUE(s.applyDefaultFolders(g, /*requestActive=*/false));
    EXPECT_EQ(g.workDir1, "DataBase1");
    EXPECT_EQ(get(), "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\n");
}

// Every read here falls back to a default. None of them creates the file, as the last check shows.
TEST_F(SettingsTest, OptionsAndFiltersReadTheirDefaultsFromAnEmptyFile) {
    Settings s(file());
    const ConfigOptions o = s.readConfigOptions();
    EXPECT_EQ(o.aboutMode, 0);
    EXPECT_EQ(o.testingTimeByte, 0);
    EXPECT_EQ(o.testingType, 0);
    EXPECT_EQ(o.standartByte, 0);

    const FilterSettings f = s.readFilters();
    EXPECT_EQ(f.HF_BYTE, 1);
    EXPECT_EQ(f.HF_PARAM3, 0.0);
    EXPECT_EQ(f.HF_PARAM4, 0.5);
    EXPECT_EQ(f.WF_BYTE, 1);
    EXPECT_EQ(f.WF_PARAM3, 100.0);
    EXPECT_EQ(f.WF_PARAM4, 0.0);
    EXPECT_EQ(f.AF_BYTE, 1);
    EXPECT_EQ(f.AF_PARAM3, 50.0);
    EXPECT_EQ(f.BF_BYTE, 0);
    EXPECT_EQ(f.BF_PARAM2, 0);
    EXPECT_EQ(f.BF_PARAM3, 1);
    EXPECT_EQ(f.BF_PARAM5, 500.0);
    EXPECT_EQ(f.BF_PARAM6, 500.0);

    const TraceSettings t = s.readTrace();
    EXPECT_EQ(t, (TraceSettings{3, 1, 1}));
    EXPECT_EQ(s.readChaosByte(), 0);
    EXPECT_EQ(s.readReportNumber(), 1);
    EXPECT_FALSE(fs::exists(file()));
}

// All thirteen keys are written in one fixed order, whichever ones changed. Numbers use their
// shortest form: 2 gives "2", 0.125 gives "0.125" and 500.0 gives "500". The read-back compares
// doubles exactly, so the format must keep these values.
TEST_F(SettingsTest, FiltersAreWrittenInTheirFixedOrderAndReadBack) {
    Settings s(file());
    FilterSettings f;
    f.HF_BYTE = 0;
    f.HF_PARAM3 = 2;
    f.HF_PARAM4 = 0.125;
    f.WF_PARAM3 = 35;
    f.WF_PARAM4 = 0.05;
    f.AF_PARAM3 = 60;
    f.BF_BYTE = 1;
    f.BF_PARAM2 = -7;
    ASSERT_TRUE(s.writeFilters(f));
    EXPECT_EQ(get(),
              "[Testing]\nHF_BYTE=0\nHF_PARAM3=2\nHF_PARAM4=0.125\nWF_BYTE=1\nWF_PARAM3=35\n"
              "WF_PARAM4=0.05\nAF_BYTE=1\nAF_PARAM3=60\nBF_BYTE=1\nBF_PARAM2=-7\nBF_PARAM3=1\n"
              "BF_PARAM5=500\nBF_PARAM6=500\n");
    EXPECT_EQ(s.readFilters(), f);
}

// Return values are ignored here; the calls matter only for what they leave in the file.
// TestingType and StandartByte are read by readConfigOptions, but none of these calls writes them.
TEST_F(SettingsTest, TypeAndNormConventionAreNeverWritten) {
    Settings s(file());
    DataFolders f = s.openDataFolders();
    s.applyDefaultFolders(f, false);
    s.writeFromSettingsDialog(f, 1, 1, FilterSettings{});
    s.writeOnFrameClose(f, 1, 1);
    s.writeAboutMode(0);
    s.writeTrace(TraceSettings{}, true);
    s.close();
    const std::string text = get();
    EXPECT_EQ(text.find("TestingType"), std::string::npos);
    EXPECT_EQ(text.find("StandartByte"), std::string::npos);
    EXPECT_NE(text.find("AboutMode=0"), std::string::npos);
}

// 257 is 0x101, so its low byte gives 1. The text "x" is not a number and gives 0, and 12 fits
// unchanged.
TEST_F(SettingsTest, ByteKeysTakeTheLowByteOfTheNumber) {
    put("[Config]\nAboutMode=1\nTestingTimeByte=257\nTestingType=12\nStandartByte=x\n");
    const ConfigOptions o = Settings(file()).readConfigOptions();
    EXPECT_EQ(o.aboutMode, 1);
    EXPECT_EQ(o.testingTimeByte, 1);
    EXPECT_EQ(o.testingType, 12);
    EXPECT_EQ(o.standartByte, 0);
}

// With true, the keys are MODA_Y from the second field, MODA_X from the first, then GTYPE. So {2,
// 3, 0} gives MODA_Y=3, MODA_X=2, GTYPE=0.
TEST_F(SettingsTest, TraceKeysAreWrittenGainFirstThenWidthThenSignalType) {
    Settings s(file());
    // The recording window after a new recording: the trace keys, then the filters.
    ASSERT_TRUE(s.writeTrace(TraceSettings{2, 3, 0}, true));
    ASSERT_TRUE(s.writeFilters(FilterSettings{}));
    EXPECT_EQ(get(),
              "[Testing]\nMODA_Y=3\nMODA_X=2\nGTYPE=0\nHF_BYTE=1\nHF_PARAM3=0\nHF_PARAM4=0.5\n"
              "WF_BYTE=1\nWF_PARAM3=100\nWF_PARAM4=0\nAF_BYTE=1\nAF_PARAM3=50\nBF_BYTE=0\n"
              "BF_PARAM2=0\nBF_PARAM3=1\nBF_PARAM5=500\nBF_PARAM6=500\n");

    // The ECG viewer on closing: the gain, then the width.
    fs::remove(file());
    // After the file is removed, the same object writes a file with just these two keys, so it
    // rewrites nothing it read earlier. With false, the third field (9) is not written.
    ASSERT_TRUE(s.writeTrace(TraceSettings{1, 2, 9}, false));
    EXPECT_EQ(get(), "[Testing]\nMODA_Y=2\nMODA_X=1\n");
}

// The GTYPE of 4 from the first write survives the second, which omits it. So readTrace gives {1,
// 2, 4}, not {1, 2, 9}.
TEST_F(SettingsTest, EcgViewerKeepsTheSignalTypeOfTheRecordingWindow) {
    Settings s(file());
    ASSERT_TRUE(s.writeTrace(TraceSettings{2, 3, 4}, true));
    ASSERT_TRUE(s.writeTrace(TraceSettings{1, 2, 9}, false));
    EXPECT_EQ(s.readTrace(), (TraceSettings{1, 2, 4}));
}

// Unlike openDataFolders, this read fills in defaults without creating or changing the file.
TEST_F(SettingsTest, ReportGeneratorReadsFoldersWithDefaultsAndWritesNothing) {
    Settings s(file());
    const DataFolders f = s.readDataFoldersForReport();
    EXPECT_EQ(f.workDir, "DataBase");
    EXPECT_EQ(f.workDir1, "DataBase1");
    EXPECT_FALSE(fs::exists(file()));
}

// The list keys come first, and updatePlacement appends its six keys in the same section without
// touching them. readList falls back to the given default when a section has no ListFormat.
TEST_F(SettingsTest, WindowPositionsShareTheirSectionWithSettings) {
    Settings s(file());
    EXPECT_FALSE(s.fetchPlacement(section::kPersonsTable));
    ASSERT_TRUE(s.writeList(section::kPersonsTable, {"40L|M~Рег. №~", 2}));
    const WindowPlacement p{false, false, 12, -3, 640, 480};
    ASSERT_TRUE(s.updatePlacement(section::kPersonsTable, p));
    EXPECT_EQ(s.fetchPlacement(section::kPersonsTable), p);
    const ListSettings l = s.readList(section::kPersonsTable, "design");
    EXPECT_EQ(l.listFormat, "40L|M~Рег. №~");
    EXPECT_EQ(l.currentTab, 2);
    EXPECT_EQ(s.readList(section::kSelectPers, "design").listFormat, "design");
    EXPECT_EQ(get(),
              "[PersonsTable]\nListFormat=40L|M~Рег. №~\nCurrentTab=2\nMaximize=No\n"
              "Minimize=No\nXPos=12\nYPos=-3\nWidth=640\nHeight=480\n");

    // The file is replaced behind the object, and fetchPlacement sees the new text. A lower-case
    // "yes" reads as true, though writes use "No", and a placement with only two of its keys is
    // still returned.
    put("[Main]\nMaximize=yes\nXPos=5\n");
    const auto m = s.fetchPlacement(section::kMain);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->maximize);
    EXPECT_EQ(m->xPos, 5);
}

// Byte, number and UTF-8 Cyrillic string values each come back as written.
TEST_F(SettingsTest, PreferencesRoundTrip) {
    Settings s(file());
    ASSERT_TRUE(s.writeChaosByte(1));
    ASSERT_TRUE(s.writeReportNumber(3));
    ASSERT_TRUE(s.writeDiagnosisListFormat("24L|~Шифр~"));
    EXPECT_EQ(s.readChaosByte(), 1);
    EXPECT_EQ(s.readReportNumber(), 3);
    EXPECT_EQ(s.readDiagnosisListFormat("x"), "24L|~Шифр~");
}

}  // namespace
