// The sibling product's report of the sample's first patient, every section marked and the
// knowledge base's pictures in, pinned as the text and structure of its document (paragraphs,
// runs with their bold and colour, table cells, pictures; dates and times normalised). After an
// intended change, KORVAN_UPDATE_GOLDEN=1 writes the file again; review the difference.

#include <gtest/gtest.h>

#include "mirell/chart_pictures.h"
#include "mirell/report.h"
#include "mirell/testing/support.h"
#include "platform/testing/document_outline.h"
#include "platform/testing/golden_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(KORVAN_SOURCE_DIR) / "mirell" / "tests" / "golden";

TEST(MirellGolden, TheSampleReportWithEverySectionMarkedIsAsPinned) {
    mirell::testing::app();
    const mirell::testing::SampleCopy sample;
    auto db = sample.open();
    ASSERT_TRUE(db);
    std::string problem;
    const mirell::ReportSettings settings =
        mirell::readReportSettings(sample.folder / "Dorsen.INI", &problem);
    ASSERT_EQ(problem, "");
    mirell::ReportProcedure procedure(
        {mirell::testing::kMan, mirell::testing::kManDate, mirell::testing::kManTime, "Dorsen.INI"},
        sample.folder / "Dorsen.INI", settings, *db, sample.folder);
    ASSERT_TRUE(procedure.markAll());

    mirell::testing::WordOnServer word;
    mirell::PngChartPictures pictures;
    mirell::BuildObserver observer;
    const auto failed = procedure.build(word.word, pictures, observer);
    ASSERT_FALSE(failed) << failed->detail;
    const auto document =
        platform::testing::parsePart(mirell::reportFile(sample.folder), "word/document.xml");
    platform::testing::expectGolden(
        kGolden / "Mirell.doc.txt",
        platform::testing::withoutDatesAndTimes(platform::testing::documentOutline(document)));
}

}  // namespace
