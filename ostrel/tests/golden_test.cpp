// The examination report of a demo examination, pinned as the text and structure of its
// document (paragraphs, runs with their bold and colour, table cells; dates and times
// normalised): a change to what the report says or how it marks it shows in the difference.
// After an intended change, KORVAN_UPDATE_GOLDEN=1 writes the file again; review the difference.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "ostrel/report.h"
#include "platform/testing/document_outline.h"
#include "platform/testing/docx_fixture.h"
#include "platform/testing/golden_file.h"
#include "platform/testing/scratch_folder.h"
#include "seed/seed.h"

namespace ostrel {
namespace {

const fs::path kGolden = fs::path(KORVAN_SOURCE_DIR) / "ostrel" / "tests" / "golden";

// The demo folder's first patient and his newest examination, which the screenshots show too.
TEST(ReportGolden, TheReportOfADemoExaminationIsAsPinned) {
    const platform::testing::ScratchFolder folder("korvan-ostrel-golden");
    std::vector<std::string> log;
    const auto prepared = seed::prepareDemo(folder.path, fs::path(KORVAN_SOURCE_DIR) / "data", log);
    ASSERT_TRUE(prepared) << prepared.error().message;

    const std::string number = "00001/24/П";
    Request request{number, 0, 0, "Korvan.INI"};
    {
        auto tables = dictionary::Session::open(dictionary::tablePaths(
            (folder.path / "DataBase").string(), (folder.path / "DataBase1").string()));
        ASSERT_TRUE(tables) << tables.error().message;
        const auto newest = (*tables)->inspections().pageOfPatient(number, 0, 1);
        ASSERT_TRUE(newest && !newest->empty());
        request.resdate = (*newest)[0].RESDATE;
        request.restime = (*newest)[0].RESTIME;
    }

    Environment env;
    env.workingFolder = folder.path;
    env.showDocument = [](const fs::path&) {};
    const auto saved = runReport(request, env);
    ASSERT_TRUE(saved) << saved.error().detail;
    const auto document = platform::testing::parsePart(*saved, "word/document.xml");
    platform::testing::expectGolden(
        kGolden / "Ostrel.doc.txt",
        platform::testing::withoutDatesAndTimes(platform::testing::documentOutline(document)));
}

}  // namespace
}  // namespace ostrel
