/*
 * Tests how tab-separated signal files are read into one sample per millisecond, offset by 2048,
 * and how the library loads such a file through its file dialog. It also checks that the result is
 * reported in a message box and that the imported signal is kept or cleared. Each case first
 * writes its text to a file in the temp folder, then reads that file back by path.
 */
#include "pulvek/signal_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library_env.h"

using namespace pulvek;
using pulvek::testing::LibraryEnv;

namespace {

// Binary mode lets line endings such as the \r\n case reach the reader unchanged. The stream is a
// temporary, so it is closed and flushed before the path is returned, and a repeated name
// overwrites the earlier file.
std::string writeFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / ("pulvek_import_" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Every call reuses case.Hrv, so the cases must run one after another, each reading only what it
// has just written.
std::vector<std::int16_t> read(const std::string& text, int field) {
    return readSignalImportFile(writeFile("case.Hrv", text), field).samples;
}

}  // namespace

TEST(SignalImportFile, ResamplesToOneValuePerMillisecond) {
    struct Case {
        const char* name;
        std::string text;
        int field;
        std::vector<std::int16_t> samples;
    };
    // Times 0 and 4 ms give five samples, one per millisecond from 0 to 4. Over them field 1 rises
    // by 10 units and field 2 by 20, each on top of 2048.
    const std::string twoLines = "0\t0\t0\n0.004\t0.01\t0.02\n";
    const std::vector<Case> cases = {
        {"first value: four steps of 2.5, truncated", twoLines, 1, {2048, 2050, 2053, 2055, 2058}},
        {"second value", twoLines, 2, {2048, 2053, 2058, 2063, 2068}},
        {"a single line is one sample", "1.5\t-0.5\t0\n", 1, {1548}},
        {"equal times each add a sample",
         "0\t0\t0\n0\t0.001\t0\n0.001\t0.002\t0\n",
         1,
         {2048, 2049, 2050}},
        {"time going back ends the import",
         "0\t0\t0\n0.002\t0.002\t0\n0.001\t1\t0\n0.005\t1\t0\n",
         1,
         {2048, 2049, 2050}},
        {"decimals are read exactly: 2.01 mV is 2010 uV", "0\t2.01\t0\n", 1, {2010 + 2048}},
        {"times round to the ms, halves away from zero",
         "0\t0\t0\n0.0025\t0.003\t0\n",
         1,
         {2048, 2049, 2050, 2051}},
        {"fields are cut at 10 characters",
         "0\t0.00100009\t0\n0.002\t0.0020000099\t0\n",
         1,
         {2049, 2049, 2050}},
        {"negative values truncate toward zero", "0\t-0.0025\t0\n", 1, {2045}},
        {"lines without numbers are passed over",
         "time\tv1\tv2\n\n0\t0.001\t0\n0.001\tx\t0\n0.002\t0.003\t0\r\n",
         1,
         {2049, 2050, 2051}},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text, c.field), c.samples) << c.name;
}

TEST(SignalImportFile, StopsAt366000Samples) {
    // A span of 400 s would give 400001 samples, so the reader must stop at kMaxCardio.
    const auto r = readSignalImportFile(writeFile("long.Hrv", "0\t0\t0\n400\t0\t0\n"), 1);
    EXPECT_EQ(r.samples.size(), kMaxCardio);
}

TEST(SignalImport, LoadsIntoTheEcgAndKeepsItOnFailure) {
    LibraryEnv e;
    // Type 1 opens the import dialog, which takes this queued answer as the chosen file.
    e.ui.fileAnswers.push_back(writeFile("ok.Hrv", "0\t0\t0\n0.004\t0.01\t0.02\n"));
    e.lib->SetTestingTime(0, 1);
    ASSERT_EQ(e.ui.boxes.size(), 1u);
    EXPECT_EQ(e.ui.boxes[0].text,
              "Import of a file is successfully completed. 5 values are loaded.");
    EXPECT_EQ(e.ui.boxes[0].caption, "Korvan-Trevo");
    EXPECT_EQ(e.ui.boxes[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(e.ui.fileDialogTitles, std::vector<std::string>{"Import file"});
    const KorvanGroup& k = e.lib->korvan();
    // CARDIO is indexed from 1: sample n of the file lands in CARDIO[n], so the five values fill
    // slots 1 to 5.
    EXPECT_EQ(k.CARDIO[2], 2050);
    EXPECT_EQ(k.CARDIO[5], 2058);
    EXPECT_EQ(k.CARDIO[6], 2048);  // empty slots hold 2048
    EXPECT_EQ(k.CARDIO[366000], 2048);
    EXPECT_EQ(e.ui.cursor, platform::CursorShape::Arrow);

    // A file that cannot be read, or holds no values: reported, the signal stays.
    for (const std::string& bad :
         {std::string("/nonexistent/x.Hrv"), writeFile("empty.Hrv", "a\tb\n")}) {
        e.ui.fileAnswers.push_back(bad);
        e.lib->SetTestingTime(0, 1);
        EXPECT_EQ(e.ui.boxes.back().icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(k.CARDIO[2], 2050);
        EXPECT_EQ(e.lib->importedSignal().size(), 5u);
    }
    // Cancel: nothing shown, nothing changed.
    const auto boxes = e.ui.boxes.size();
    // No answer is queued now, so the scripted dialog is cancelled.
    e.lib->SetTestingTime(0, 1);
    EXPECT_EQ(e.ui.boxes.size(), boxes);
    EXPECT_EQ(k.CARDIO[2], 2050);
}

TEST(SignalImport, ImportedSignalSurvivesTheResetOnlyForImportTypes) {
    LibraryEnv e;
    e.ui.fileAnswers.push_back(writeFile("keep.Hrv", "0\t0.5\t0\n"));
    ASSERT_EQ(e.load(0, 1), kLoaded);  // graphics set-up resets the test
    // 0.5 mV is 500 units above the 2048 offset, stored as the first sample.
    EXPECT_EQ(e.lib->korvan().CARDIO[1], 2548);
    // Type 0 is not an import type, so starting the test next clears the stored signal.
    e.lib->SetTestingTime(0, 0);
    e.lib->StartTesting(0);
    EXPECT_EQ(e.lib->korvan().CARDIO[1], 0);
}
