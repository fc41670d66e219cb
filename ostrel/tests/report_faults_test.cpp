// The report's inputs from a stored analysis of the right size whose fields hold values no
// analysis stores, through the whole fuzz table: a damaged one is refused as such, anything
// else reads into rows without a NaN or an infinity; nothing ends the process.

#include <gtest/gtest.h>

#include "dictionary/dates.h"
#include "exam/testing/analysed.h"
#include "exam/testing/stored_blob.h"
#include "ostrel/report.h"
#include "ostrel/testing/report_fixture.h"

namespace ostrel {
namespace {

using exam::testing::FieldDamage;
using testing::WorkingFolder;

const std::string kNumber = "00017/24/П";

TEST(FaultReportInputs, EveryFieldWithEveryExtremeValue) {
    WorkingFolder wf;
    wf.addPatient(testing::patient(kNumber));
    const std::int32_t date = dictionary::dayNumber(2024, 3, 5);
    const std::int32_t time = dictionary::clockValue(10, 15, 0);
    const exam::testing::Analysed analysed = exam::testing::analyse(2, 61);
    const dictionary::RowId id =
        wf.addExamination(testing::examination(kNumber, date, time), analysed.blob);
    auto groups = wf.tables().inspections().readAnalysis(id);
    ASSERT_TRUE(groups);
    const Request request{kNumber, date, time, "Korvan.INI"};

    int refused = 0;
    for (const FieldDamage& d : exam::testing::fieldDamages()) {
        SCOPED_TRACE(exam::testing::describe(d));
        wf.replaceBlob(id, exam::testing::damagedBlob(*groups->korvan, groups->extremum, d));
        const Result<Inputs> in = readInputs(request, wf.path());
        if (!in) {
            EXPECT_EQ(in.error().kind, Failure::Kind::DamagedAnalysis) << in.error().detail;
            EXPECT_NE(in.error().text.find("Нарушение структуры данных"), std::string::npos);
            EXPECT_NE(in.error().detail.find("holds values no analysis stores"), std::string::npos);
            ++refused;
            continue;
        }
        EXPECT_FALSE(in->examination->analysisDamaged);
        const Content content = makeContent(*in);
        ASSERT_EQ(content.statistics.size(), std::size_t(exam::kStatisticsRows));
        for (const exam::StatisticsRow& r : content.statistics) {
            EXPECT_EQ(r.value.find("nan"), std::string::npos) << r.caption;
            EXPECT_EQ(r.value.find("inf"), std::string::npos) << r.caption;
            EXPECT_LE(r.value.size(), 80u) << r.caption;
        }
    }
    EXPECT_GT(refused, 200);
}

}  // namespace
}  // namespace ostrel
