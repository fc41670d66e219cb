// The sibling product's report of the sample's first patient, every section marked and the
// knowledge base's pictures in, pinned as the text and structure of its document (paragraphs,
// runs with their bold and colour, table cells, pictures; dates and times normalised). After an
// intended change, KORVAN_UPDATE_GOLDEN=1 writes the file again; review the difference.

#include <gtest/gtest.h>

#include "mirell/chart_pictures.h"
#include "mirell/report.h"
#include "mirell/testing/support.h"
#include "platform/testing/document_outline.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(KORVAN_SOURCE_DIR) / "mirell" / "tests" / "golden";

TEST(MirellGolden, TheSampleReportWithEverySectionMarkedIsAsPinned) {
    mirelltest::app();
    const mirelltest::SampleCopy sample;
    auto db = sample.open();
    ASSERT_TRUE(db);
    std::string problem;
    const mirell::ReportSettings settings =
        mirell::readReportSettings(sample.folder / "Dorsen.INI", &problem);
    ASSERT_EQ(problem, "");
    mirell::ReportProcedure procedure(
        {mirelltest::kMan, mirelltest::kManDate, mirelltest::kManTime, "Dorsen.INI"},
        sample.folder / "Dorsen.INI", settings, *db, sample.folder);
    ASSERT_TRUE(procedure.markAll());

    mirelltest::WordOnServer word;
    mirell::PngChartPictures pictures;
    mirell::BuildObserver observer;
    const auto failed = procedure.build(word.word, pictures, observer);
    ASSERT_FALSE(failed) << failed->detail;
    const auto document =
        wordtest::parsePart(mirell::reportFile(sample.folder), "word/document.xml");
    wordtest::expectGolden(kGolden / "Mirell.doc.txt",
                           wordtest::withoutDatesAndTimes(wordtest::documentOutline(document)));
}

}  // namespace
