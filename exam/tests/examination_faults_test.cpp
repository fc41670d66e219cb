// A stored analysis of the right size whose fields hold values no analysis stores, one field
// at a time through the whole fuzz table: the examination opens, says it is damaged where it
// can tell, and nothing derived from it is not a number, infinite or unboundedly long.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "dictionary/dates.h"
#include "exam/examination.h"
#include "exam/number_format.h"
#include "exam/reply.h"
#include "exam/rr_file.h"
#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "exam/testing/stored_blob.h"
#include "pulvek/norms.h"

namespace korvan::exam {
namespace {

using testing::FieldDamage;

// Which damage the examination recognises as such: REALs that cannot be shown, a mode that
// leaves no norms, counts outside their arrays, a negative test duration.
bool recognised(const FieldDamage& d) {
    static const std::set<std::string> counts = {"KGT:N_RR", "KGT:N_RR_M", "KGT:N_RR_V",
                                                 "KGT:N_CARDIO"};
    if (d.real) return !isShowableValue(d.value) || d.field == "KGT:MO";
    if (counts.count(d.field)) return true;  // every extreme integer lies outside the array
    return d.field == "KGT:TESTINGTIME" && d.value < 0;
}

bool finiteColumns(const std::vector<ChartColumn>& columns) {
    for (const ChartColumn& c : columns) {
        if (!std::isfinite(c.value) || !std::isfinite(c.timeMs)) return false;
    }
    return true;
}

class FaultStoredAnalysis : public ::testing::Test {
  protected:
    void SetUp() override {
        kb.build();
        dict::PersonRecord p;
        p.NUMBER = "00017/07/П";
        p.FIRSTNAME = "Петрова";
        p.SEX = 2;
        p.BIRTHDAY = dict::dayNumber(1962, 8, 30);
        auto pid = kb.tables().persons().insert(p);
        ASSERT_TRUE(pid) << pid.error().message;
        patient = {*pid, p};
        dict::InspectionRecord r;
        r.NUMBER = p.NUMBER;
        r.RESDATE = dict::dayNumber(2007, 3, 14);
        r.RESTIME = dict::clockValue(9, 30, 0);
        const auto analysis = pulvek::decodeAnalysisBlob(testing::analyse(2, 44).blob);
        auto id = kb.tables().inspections().insert(r, &*analysis);
        ASSERT_TRUE(id) << id.error().message;
        examination = *id;
        auto groups = kb.tables().inspections().readAnalysis(examination);
        ASSERT_TRUE(groups);
        valid = std::move(*groups);
    }

    testing::KnowledgeFolder kb;
    dict::Stored<dict::PersonRecord> patient;
    dict::RowId examination = 0;
    dict::AnalysisGroups valid;
};

TEST_F(FaultStoredAnalysis, TheValidExaminationIsNotDamaged) {
    auto e = openExamination(kb.tables(), patient, examination, 0, pulvek::normaOf);
    ASSERT_TRUE(e);
    EXPECT_TRUE((*e)->analysisUsable);
    EXPECT_FALSE((*e)->analysisDamaged);
    EXPECT_TRUE((*e)->norma);
    EXPECT_FALSE(storedValuesDamaged(*valid.korvan, valid.extremum));
}

TEST_F(FaultStoredAnalysis, EveryFieldWithEveryExtremeValueOpens) {
    auto spectr = kb.tables().knowledge().spectr();
    ASSERT_TRUE(spectr);
    const std::vector<FieldDamage> table = testing::fieldDamages();
    ASSERT_GT(table.size(), 300u) << "every REAL and LONG field of both groups";
    int damaged = 0;
    for (const FieldDamage& d : table) {
        SCOPED_TRACE(testing::describe(d));
        testing::replaceStoredBlob(kb.paths.inspection, examination,
                                   testing::damagedBlob(*valid.korvan, valid.extremum, d));
        auto opened = openExamination(kb.tables(), patient, examination, 0, pulvek::normaOf);
        ASSERT_TRUE(opened) << opened.error().message;
        const Examination& e = **opened;
        ASSERT_TRUE(e.analysisUsable);
        EXPECT_EQ(e.analysisDamaged, recognised(d));
        if (!e.norma) EXPECT_TRUE(e.analysisDamaged) << "no norms is a damaged analysis";
        damaged += e.analysisDamaged;

        ASSERT_EQ(e.statistics.size(), std::size_t(kStatisticsRows));
        for (const StatisticsRow& r : e.statistics) {
            for (const std::string* text : {&r.value, &r.norm}) {
                EXPECT_EQ(text->find("nan"), std::string::npos) << r.caption << ": " << *text;
                EXPECT_EQ(text->find("inf"), std::string::npos) << r.caption << ": " << *text;
                EXPECT_LE(text->size(), 80u) << r.caption << ": " << *text;
            }
        }
        const ChartData& c = e.charts;
        for (const auto* columns : {&c.intervals, &c.reconstructed, &c.histogram, &c.zoneHistogram,
                                    &c.spectrum, &c.channels, &c.synthesis}) {
            EXPECT_TRUE(finiteColumns(*columns));
        }
        EXPECT_TRUE(std::isfinite(c.maxValue));

        // The reply's channel values from the same peaks: every value a number.
        dict::ImportGroup reply;
        fillReplyArrays(reply, e.extremum, *spectr);
        for (const double v : reply.REZULT122) EXPECT_TRUE(std::isfinite(v));
        for (const double v : reply.REZULT121) EXPECT_TRUE(std::isfinite(v));
        for (const double v : reply.REZULT7) EXPECT_TRUE(std::isfinite(v));
        for (const double v : reply.REZULT4) EXPECT_TRUE(std::isfinite(v));
        for (const double v : reply.REZULT3) EXPECT_TRUE(std::isfinite(v));
        for (const auto& pair : reply.REZULT2)
            for (const double v : pair) EXPECT_TRUE(std::isfinite(v));

        // The RR file of the same groups: its counts never read past the arrays.
        const std::string rr = rrFileBytes(patient.record, e.inspection.record, *e.korvan);
        EXPECT_LE(rr.size(), 3 * (pulvek::kMaxRR + 1) * (kRrLineChars + 2) + 400);
    }
    EXPECT_GT(damaged, 200);
}

// The damage the probe found: every REAL field at once holding 1e308 (and the same for the
// infinities and NaN); the norms are those of a damaged analysis, and it says so.
TEST_F(FaultStoredAnalysis, EveryRealFieldAtOnce) {
    for (const double v : testing::extremeReals()) {
        SCOPED_TRACE(v);
        auto k = std::make_unique<pulvek::KorvanGroup>(*valid.korvan);
        pulvek::ExtremumGroup peaks = valid.extremum;
        testing::damageEveryReal(*k, peaks, v);
        testing::replaceStoredBlob(kb.paths.inspection, examination, testing::blobOf(*k, peaks));
        auto e = openExamination(kb.tables(), patient, examination, 0, pulvek::normaOf);
        ASSERT_TRUE(e);
        EXPECT_TRUE((*e)->analysisDamaged);
        EXPECT_FALSE((*e)->norma) << "no norm is computed from such a mode or spread";
        for (const StatisticsRow& r : (*e)->statistics) {
            if (r.kind == RowKind::Heading) continue;
            EXPECT_EQ(r.norm, kNoValue) << r.caption;
            EXPECT_EQ(r.kind, RowKind::Outside) << r.caption;
        }
        EXPECT_NE((*e)->warning, Warning::Extrasystoles) << "no norm to count them against";
    }
}

}  // namespace
}  // namespace korvan::exam
