// A stored analysis of the right size whose fields hold values no analysis stores, one field
// at a time through the whole fuzz table: the examination opens, says it is damaged where it
// can tell, and nothing derived from it is not a number, infinite or unboundedly long.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "dictionary/dates.h"
#include "exam/examination.h"
#include "exam/number_format.h"
#include "exam/reply.h"
#include "exam/rr_file.h"
#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "exam/testing/stored_blob.h"
#include "pulvek/in_process.h"
#include "pulvek/library.h"
#include "pulvek/norms.h"

namespace exam {
namespace {

using testing::FieldDamage;

// Which damage the examination recognises as such: REALs that cannot be shown, a mode that
// leaves no norms, a negative value of a field that holds rates, means, spreads, periods or
// shares, a conclusion or a beat type that none is. Every extreme integer but a criterion of -1
// lies outside what its field holds: a count below zero or beyond its series, a test of neither
// length, a criterion beyond -2..2.
bool recognised(const FieldDamage& d) {
    static const std::set<std::string> neverNegative = {
        "KGT:CSS",   "KGT:CD",    "KGT:CSS_CD",       "KGT:MATO",  "KGT:SKO",         "KGT:CV",
        "KGT:AMO",   "KGT:RRMIN", "KGT:RRMAX",        "KGT:PAPR",  "KGT:TP",          "KGT:IC",
        "KGT:IAPNC", "KGT:TM",    "KGT:TD",           "KGT:PNN50", "KGT:SCATTERHEAP", "KGT:SCATTER",
        "KGT:RMSSD", "KGT:SDSD",  "EGT:EXTREMUMVALUE"};
    if (d.real) {
        return !isShowableValue(d.value) || d.field == "KGT:MO" ||
               (d.value < 0 && neverNegative.count(d.field));
    }
    if (d.byte) return d.field == "KGT:ZAKL" || d.value > 4;  // the analysis ran: 0 is none
    return !(d.field == "KGT:NSR" && d.value == -1);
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
        dictionary::PersonRecord p;
        p.NUMBER = "00017/07/П";
        p.FIRSTNAME = "Петрова";
        p.SEX = 2;
        p.BIRTHDAY = dictionary::dayNumber(1962, 8, 30);
        auto pid = kb.tables().persons().insert(p);
        ASSERT_TRUE(pid) << pid.error().message;
        patient = {*pid, p};
        dictionary::InspectionRecord r;
        r.NUMBER = p.NUMBER;
        r.RESDATE = dictionary::dayNumber(2007, 3, 14);
        r.RESTIME = dictionary::clockValue(9, 30, 0);
        const auto analysis = pulvek::decodeAnalysisBlob(testing::analyse(2, 44).blob);
        auto id = kb.tables().inspections().insert(r, &*analysis);
        ASSERT_TRUE(id) << id.error().message;
        examination = *id;
        auto groups = kb.tables().inspections().readAnalysis(examination);
        ASSERT_TRUE(groups);
        valid = std::move(*groups);
    }

    testing::KnowledgeFolder kb;
    dictionary::Stored<dictionary::PersonRecord> patient;
    dictionary::RowId examination = 0;
    dictionary::AnalysisGroups valid;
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
        if (!e.norma) {
            EXPECT_TRUE(e.analysisDamaged) << "no norms is a damaged analysis";
        }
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
        dictionary::ImportGroup reply;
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

// Values within the REALs and the integers, but outside what an analysis leaves in their
// fields, as damaged analyses were found holding: each is damage, its row (when it has one)
// shows a dash, and a test length or spread that none is gives no norms.
TEST_F(FaultStoredAnalysis, FiniteValuesNoAnalysisStoresAreDamageAndShowADash) {
    constexpr std::int32_t kLongMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* what;
        std::function<void(pulvek::KorvanGroup&, pulvek::ExtremumGroup&)> damage;
        const char* row;  // the caption's start of the row that shows it; null: none
        bool norms;
        int dashes = 1;  // rows that show a dash: its own and those derived from it
    } cases[] = {
        {"SDNN of -1", [](auto& k, auto&) { k.SKO = -1; }, "   SDNN", false},
        {"heart rate of -1", [](auto& k, auto&) { k.CSS = -1; }, "   ЧСС, уд/мин", true, 2},
        {"RMSSD below zero", [](auto& k, auto&) { k.RMSSD = -0.5; }, "   RMSSD", true},
        {"2^31-1 extrasystoles", [](auto& k, auto&) { k.ES = kLongMax; }, "   Экстрасистолы", true},
        {"more normal intervals than the series holds",
         [](auto& k, auto&) { k.NTRUE = k.N_RR_M + 1; }, "   Количество NN-интервалов", true},
        {"more differences above 50 ms than normal intervals",
         [](auto& k, auto&) { k.NN50 = k.RR_NORMA + 1; }, "   NN50", true},
        {"a criterion of 3", [](auto& k, auto&) { k.NSR[2] = 3; }, "   ПАРС", true},
        {"a sum of criteria of 11", [](auto& k, auto&) { k.PARS = 11; }, "   ПАРС", true},
        {"a test of 2^31-1 ms", [](auto& k, auto&) { k.TESTINGTIME = kLongMax; }, nullptr, false},
        {"a test of 3 minutes", [](auto& k, auto&) { k.TESTINGTIME = 180000; }, nullptr, false},
        {"no conclusion after an analysis", [](auto& k, auto&) { k.ZAKL = 0; }, nullptr, true},
        {"conclusion 21", [](auto& k, auto&) { k.ZAKL = 21; }, nullptr, true},
        {"a quality share of -1", [](auto& k, auto&) { k.VALIDTESTING = -1; }, nullptr, true},
        {"a peak past the spectrum", [](auto&, auto& e) { e.EXTREMUMINDEX[1] = 82; }, nullptr,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto k = std::make_unique<pulvek::KorvanGroup>(*valid.korvan);
        pulvek::ExtremumGroup peaks = valid.extremum;
        c.damage(*k, peaks);
        EXPECT_TRUE(storedValuesDamaged(*k, peaks));
        testing::replaceStoredBlob(kb.paths.inspection, examination, testing::blobOf(*k, peaks));
        auto opened = openExamination(kb.tables(), patient, examination, 0, pulvek::normaOf);
        ASSERT_TRUE(opened);
        const Examination& e = **opened;
        EXPECT_TRUE(e.analysisDamaged);
        EXPECT_EQ(e.norma.has_value(), c.norms);
        int dashed = 0;
        for (const StatisticsRow& r : e.statistics) {
            if (r.kind == RowKind::Heading) continue;
            if (r.value == kNoValue) ++dashed;
            if (c.row && r.caption.rfind(c.row, 0) == 0) {
                EXPECT_EQ(r.value, kNoValue) << r.caption;
                EXPECT_EQ(r.kind, RowKind::Outside) << r.caption;
            }
        }
        // Only the damaged value and what derives from it are dashes: the others are shown.
        EXPECT_EQ(dashed, c.row ? c.dashes : 0);
    }
}

// Every analysis the project makes passes the check: the golden recordings, simulated
// recordings of both lengths (with premature and dropped beats too), and series through the
// analysis that reach its corners: a rigid rhythm, no normal interval at all, too few
// intervals to analyse, barely enough, and a wild one. Each also has its norms.
TEST(FaultStoredAnalysisRanges, NoAnalysisTheProjectMakesIsTakenForDamage) {
    struct Made {
        std::string what;
        std::unique_ptr<pulvek::KorvanGroup> korvan;
        pulvek::ExtremumGroup extremum;
    };
    std::vector<Made> made;

    const std::filesystem::path golden =
        std::filesystem::path(KORVAN_SOURCE_DIR) / "pulvek" / "tests" / "golden";
    for (const auto& entry : std::filesystem::directory_iterator(golden)) {
        if (entry.path().extension() != ".blob") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        auto groups = pulvek::decodeAnalysisBlob(bytes);
        ASSERT_TRUE(groups) << entry.path();
        made.push_back(
            {entry.path().filename().string(), std::move(groups->korvan), groups->extremum});
    }
    ASSERT_GE(made.size(), 2u) << golden;

    for (const int minutes : {2, 5}) {
        for (const char* device : {"sim:seed=3", "sim:preset=plain,hr=95,premature=0.05,seed=12",
                                   "sim:preset=plain,hr=62,dropped=0.04,seed=14"}) {
            pulvek::InProcessTest test;
            test.device = device;
            test.minutes = minutes;
            auto recorded = pulvek::recordInProcess(test);
            ASSERT_TRUE(recorded) << device;
            made.push_back({std::string(device) + ", " + std::to_string(minutes) + " min",
                            std::move(recorded->korvan), *recorded->extremum});
        }
    }

    std::vector<std::int32_t> wild;
    std::uint32_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1103515245u + 12345u;
        wild.push_back(std::int32_t(250 + (state >> 8) % 2200));
    }
    const struct {
        const char* what;
        std::vector<std::int32_t> rr;
        std::int32_t testMs;
    } series[] = {
        {"waves and premature beats, 5 min", testing::series(), 300000},
        {"waves and premature beats, 2 min", testing::series(700), 120000},
        {"a rigid rhythm of equal intervals", std::vector<std::int32_t>(375, 800), 300000},
        {"no normal interval", std::vector<std::int32_t>(100, 3000), 300000},
        {"too few intervals to analyse", std::vector<std::int32_t>(15, 820), 120000},
        {"barely enough intervals", std::vector<std::int32_t>(21, 820), 120000},
        {"a wild series", wild, 300000},
    };
    for (const auto& c : series) {
        pulvek::Library library{pulvek::Environment{}};
        library.completeWithSeries(c.rr, c.testMs, 1, 40);
        made.push_back(
            {c.what, std::make_unique<pulvek::KorvanGroup>(library.korvan()), library.extremum()});
    }

    for (const Made& m : made) {
        SCOPED_TRACE(m.what);
        EXPECT_FALSE(storedValuesDamaged(*m.korvan, m.extremum));
        EXPECT_TRUE(pulvek::normaOf(*m.korvan, 1, 40, 0));
    }
}

}  // namespace
}  // namespace exam
