/*
 * Tests the examination store: the analysis BLOB built from two groups that share one byte,
 * refusal of wrong sizes, indices read without the BLOB, updates, a patient's newest-first list
 * with its lookups, and the retrospective search. Groups and makeGroups build a known analysis
 * together with the exact bytes it must be stored as. RetrospectiveSearch registers two patients
 * and stores five analysed examinations, one of them under an unregistered number, and the search
 * cases name their results by index into ids_. RecordingSink and an authorizer callback observe
 * how a search hands over rows and which tables it reads.
 */
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/sqlite.h"
#include "dictionary/testing/database_faults.h"
#include "fixture.h"

namespace dictionary::testing {
namespace {

// analysis is what insert receives; the two byte vectors start at the sizes of the two groups and
// are filled by makeGroups.
struct Groups {
    AnalysisGroups analysis;
    // Its byte images and the BLOB made of them, to check what the insert stores against.
    std::vector<std::uint8_t> korvanBytes = std::vector<std::uint8_t>(pulvek::kKorvanGroupBytes);
    std::vector<std::uint8_t> extremumBytes =
        std::vector<std::uint8_t>(pulvek::kExtremumGroupBytes);
    std::vector<std::uint8_t> blob;
};

// A result with a recognisable value in every index the search reads.
Groups makeGroups(double mato = 812.5) {
    Groups g;
    pulvek::KorvanGroup& k = *g.analysis.korvan;
    pulvek::ExtremumGroup& extremum = g.analysis.extremum;
    k.TESTINGTIME = 120000;
    k.VALIDTESTING = 7;
    k.NTRUE = 140;
    k.NN50 = 12;
    k.PNN50 = 8.75;
    k.CSS = 73.25;
    k.PARS = 6;
    k.NSR[1] = 2, k.NSR[2] = -1, k.NSR[3] = 0, k.NSR[4] = 1, k.NSR[5] = -2;
    // MATO is the parameter, so each examination can be told apart by it in search results;
    // RetrospectiveSearch passes 600 plus the days after 80000.
    k.MATO = mato;
    k.SKO = 41.5;
    k.RMSSD = 33.125;
    k.SO = 0.25, k.SM = 0.375, k.SD = 0.375;
    k.TD = 4.5;
    k.ES = 3, k.GRES = 1, k.ARTEFACTS = 2, k.BLRR = 5;
    k.ZAKL = 11;
    k.N_CARDIO = 3;
    k.CARDIO[1] = 100;
    k.CARDIO[366000] = 0x7F01;  // the slot whose high byte the extremum group overlays
    extremum.EXTREMUMINDEX[1] = 37;
    extremum.EXTREMUMINDEX[30] = 2;
    extremum.EXTREMUMVALUE[1] = 1234.5;
    // Each group is written to bytes on its own and then joined, so the expected BLOB is made
    // apart from insert.
    pulvek::writeBytes(k, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(g.korvanBytes.data(),
                                                                             g.korvanBytes.size()));
    pulvek::writeBytes(extremum, std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(
                                     g.extremumBytes.data(), g.extremumBytes.size()));
    g.blob = pulvek::makeAnalysisBlob(std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(
                                          g.korvanBytes.data(), g.korvanBytes.size()),
                                      std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(
                                          g.extremumBytes.data(), g.extremumBytes.size()));
    return g;
}

using AnalysisBlob = Folders;

TEST_F(AnalysisBlob, RoundTripsBothGroupsWithTheOneByteOverlap) {
    auto s = open();
    Groups g = makeGroups();
    // The first 780664 bytes are korvan's, and byte 780664 holds the extremum group's first byte,
    // which is where the two groups meet.
    ASSERT_EQ(g.blob.size(), 781025u);
    auto id = s->inspections().insert(inspection("1", 80000, 1), &g.analysis);
    ASSERT_TRUE(id) << id.error().message;

    auto blob = s->inspections().readBlob(*id);
    ASSERT_TRUE(blob);
    EXPECT_EQ(*blob, g.blob);
    EXPECT_EQ((*blob)[780664], g.extremumBytes[0]);
    EXPECT_EQ(std::memcmp(blob->data(), g.korvanBytes.data(), 780664), 0);

    auto groups = s->inspections().readAnalysis(*id);
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->extremum, g.analysis.extremum);
    // Reading back keeps the low byte 0x01 of the last slot and takes its high byte from the
    // extremum group, so 0x7F01 comes back as 0x2501.
    pulvek::KorvanGroup expected = *g.analysis.korvan;
    // The high byte of the last ECG slot is the extremum group's first byte (37 = 0x25).
    expected.CARDIO[366000] = static_cast<std::int16_t>(0x2501);
    EXPECT_TRUE(*groups->korvan == expected);
}

TEST_F(AnalysisBlob, AWrongSizeIsRefusedOnWritingAndOnReading) {
    auto s = open();
    // What is stored is made from groups, and bytes of another size give none.
    for (std::size_t size : {std::size_t(781024), std::size_t(781026), std::size_t(780665)}) {
        std::vector<std::uint8_t> wrong(size);
        EXPECT_FALSE(pulvek::decodeAnalysisBlob(wrong).has_value()) << size;
    }

    Groups g = makeGroups();
    auto id = s->inspections().insert(inspection("1", 80000, 1), &g.analysis);
    // Another program shortens the stored BLOB by one byte.
    ASSERT_TRUE(runSql(paths_.inspection,
                       "UPDATE inspection_blob SET korvangroup = substr(korvangroup, 1, 781024)"));
    // The shortened BLOB is refused as BadBlob, and readAnalysis, which needs that BLOB, fails as
    // well.
    auto blob = s->inspections().readBlob(*id);
    ASSERT_FALSE(blob);
    EXPECT_EQ(blob.error().code, ErrorCode::BadBlob);
    EXPECT_FALSE(s->inspections().readAnalysis(*id));

    // The analysis is given as {}, so no BLOB is stored; reading one gives BadBlob, and
    // readIndices succeeds with no value.
    auto none = s->inspections().insert(inspection("1", 80001, 1), {});
    ASSERT_TRUE(none) << "an examination without analysis";
    EXPECT_EQ(s->inspections().readBlob(*none).error().code, ErrorCode::BadBlob);
    EXPECT_FALSE(s->inspections().readIndices(*none)->has_value());
}

TEST_F(AnalysisBlob, IndicesAreReadableWithoutTheBlob) {
    auto s = open();
    Groups g = makeGroups();
    auto id = s->inspections().insert(inspection("1", 80000, 1), &g.analysis);
    // A Result holding an optional: both must be set for an analysed examination.
    auto x = s->inspections().readIndices(*id);
    ASSERT_TRUE(x && x->has_value());
    const ExaminationIndices& i = **x;
    EXPECT_EQ(i.TESTINGTIME, 120000);
    EXPECT_EQ(i.VALIDTESTING, 7);
    EXPECT_EQ(i.NTRUE, 140);
    EXPECT_EQ(i.NN50, 12u);
    EXPECT_EQ(i.PNN50, 8.75);
    EXPECT_EQ(i.CSS, 73.25);
    EXPECT_EQ(i.PARS, 6u);
    EXPECT_EQ(i.NSR, (std::array<std::int32_t, 5>{2, -1, 0, 1, -2}));
    EXPECT_EQ(i.MATO, 812.5);
    EXPECT_EQ(i.SKO, 41.5);
    EXPECT_EQ(i.RMSSD, 33.125);
    EXPECT_EQ(i.SO, 0.25);
    EXPECT_EQ(i.SM, 0.375);
    EXPECT_EQ(i.TD, 4.5);
    EXPECT_EQ(i.ES, 3);
    EXPECT_EQ(i.GRES, 1);
    EXPECT_EQ(i.ARTEFACTS, 2);
    EXPECT_EQ(i.BLRR, 5);
    // AMO is never set by makeGroups and comes back as 0.0.
    EXPECT_EQ(i.AMO, 0.0);
}

using Examinations = Folders;

TEST_F(Examinations, UpdateKeepsTheBlobAndCutsTheComment) {
    auto s = open();
    Groups g = makeGroups();
    auto id = s->inspections().insert(inspection("1", 80000, 1), &g.analysis);
    InspectionRecord r = inspection("1", 80000, 1);
    // 5001 characters come back as 5000, and the BLOB stays as it was inserted even though update
    // is given no analysis.
    r.COMMENT = std::string(5001, 'z');
    r.THEME = "Тема";
    ASSERT_TRUE(s->inspections().update(*id, r));
    auto got = s->inspections().fetch(*id);
    EXPECT_EQ((*got)->record.COMMENT.size(), 5000u);
    EXPECT_EQ((*got)->record.THEME, "Тема");
    EXPECT_EQ(*s->inspections().readBlob(*id), g.blob);
}

TEST_F(Examinations, APatientsListIsNewestFirst) {
    auto s = open();
    const struct {
        std::int32_t date, time;
    } exams[] = {{80000, 500}, {80002, 100}, {80000, 900}, {80001, 1}, {80002, 100}};
    std::vector<RowId> ids;
    for (const auto& e : exams) {
        ids.push_back(*s->inspections().insert(inspection("00001/24/П", e.date, e.time), {}));
    }
    ASSERT_TRUE(s->inspections().insert(inspection("00002/24/П", 90000, 1), {}));
    // Asked with a lower-case п, the lookup still finds the five examinations stored under the
    // upper-case number.
    auto rows = s->inspections().pageOfPatient("00001/24/п", 0, 100);
    ASSERT_TRUE(rows);
    std::vector<RowId> order;
    for (const auto& r : *rows) order.push_back(r.id);
    // Date and time descending; equal keys keep the order they were stored in.
    EXPECT_EQ(order, (std::vector<RowId>{ids[1], ids[4], ids[3], ids[2], ids[0]}));
    // rowOfPatient gives each id's place in that list, counting from 0, and gives -1 for an id
    // that is not in the list.
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(*s->inspections().rowOfPatient("00001/24/П", order[k]), std::int64_t(k));
    }
    EXPECT_EQ(*s->inspections().rowOfPatient("00002/24/П", ids[0]), -1);
    // Gives the first place whose date is not after the date asked: 80001 is at place 2, and
    // 79999, older than every examination, gives 5, one past the end.
    EXPECT_EQ(*s->inspections().locateDateOfPatient("00001/24/П", 80001), 2);
    EXPECT_EQ(*s->inspections().locateDateOfPatient("00001/24/П", 79999), 5);
    // Offset 1 with two rows skips ids[1] and starts at its duplicate, ids[4].
    auto second = s->inspections().pageOfPatient("00001/24/П", 1, 2);
    ASSERT_EQ(second->size(), 2u);
    EXPECT_EQ((*second)[0].id, ids[4]);
    auto found = s->inspections().fetchByKey("00001/24/П", 80002, 100);
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->id, ids[1]) << "the first of duplicates";
    EXPECT_FALSE(s->inspections().fetchByKey("00001/24/П", 80002, 101)->has_value());
    // Covers every patient, oldest first: ids[0], at 80000 and time 500, leads, and the other
    // patient's 90000 comes last.
    auto byDate = s->inspections().pageByDate(0, 100);
    EXPECT_EQ(byDate->front().id, ids[0]);
    EXPECT_EQ(byDate->back().RESDATE, 90000);
}

// The second patient is female and has an empty last name; the examinations' MATO values are 600,
// 610, 605, 620 and 607, and ids_ keeps them in the order of the numbered comments.
class RetrospectiveSearch : public Folders {
  protected:
    void SetUp() override {
        Folders::SetUp();
        s_ = open();
        PersonRecord a = person("00001/24/П", "Абрамов", "Иван", "Ильич", 60000);
        PersonRecord b = person("00002/24/П", "Борисова", "Анна", "", 70000);
        b.SEX = 2;
        ASSERT_TRUE(s_->persons().insert(a));
        ASSERT_TRUE(s_->persons().insert(b));
        struct E {
            const char* number;
            std::int32_t date, time;
            const char* theme;
            std::uint8_t mode;
        } exams[] = {
            {"00001/24/П", 80000, 360001, "Спорт", 1},   // 0
            {"00001/24/П", 80010, 720001, "Спорт", 2},   // 1
            {"00002/24/П", 80005, 360001, "Стресс", 1},  // 2
            {"00002/24/П", 80020, 100, "", 3},           // 3
            {"00009/24/П", 80007, 360001, "Спорт", 1},   // 4: patient not registered
        };
        for (const E& e : exams) {
            InspectionRecord r = inspection(e.number, e.date, e.time);
            r.THEME = e.theme;
            r.FACTORMODE = e.mode;
            Groups g = makeGroups(600.0 + e.date - 80000);
            ids_.push_back(*s_->inspections().insert(r, &g.analysis));
        }
    }
    // Ids of the result rows in order; a failed search records a failure and returns an empty
    // list.
    std::vector<RowId> found(const SearchCriteria& c) {
        auto result = s_->inspections().search(c);
        EXPECT_TRUE(result);
        std::vector<RowId> out;
        if (result) {
            for (const SearchRow& r : result->rows) out.push_back(r.id);
        }
        return out;
    }
    std::unique_ptr<Session> s_;
    std::vector<RowId> ids_;
};

TEST_F(RetrospectiveSearch, WithoutCriteriaFindsEverythingInNumberKeyOrder) {
    // Highest number first and, within one number, newest first: 00009's, then 00002's at 80020
    // and 80005, then 00001's at 80010 and 80000.
    EXPECT_EQ(found({}), (std::vector<RowId>{ids_[4], ids_[3], ids_[2], ids_[1], ids_[0]}));
    auto result = s_->inspections().search({});
    ASSERT_TRUE(result);
    const std::vector<SearchRow>& rows = result->rows;
    ASSERT_EQ(rows.size(), 5u);
    // rows[3] is examination 1, at 80010, so its MATO is 610; the group's NSR[1..5] become
    // indices.NSR[0..4], so indices.NSR[1] is the group's NSR[2], which is -1.
    const SearchRow& r = rows[3];
    EXPECT_EQ(r.FIRSTNAME, "Абрамов");
    EXPECT_EQ(r.BIRTHDAY, 60000);
    EXPECT_EQ(r.inspection.THEME, "Спорт");
    EXPECT_EQ(r.indices.MATO, 610.0);
    EXPECT_EQ(r.indices.NSR[1], -1);
    EXPECT_EQ(r.indices.BLRR, 5);
    EXPECT_EQ(rows[0].FIRSTNAME, "") << "the unregistered patient's names are blank";
    EXPECT_EQ(result->skipped, 0);
}

TEST_F(RetrospectiveSearch, EachCriterionNarrowsTheResult) {
    struct Case {
        const char* name;
        SearchCriteria criteria;
        std::vector<int> expected;  // indexes into ids_, in result order
    };
    auto with = [](auto set) {
        SearchCriteria c;
        set(c);
        return c;
    };
    // Traced from the data: a date from 80007 keeps 4 (80007), 3 (80020) and 1 (80010); a time up
    // to 360001 keeps the three at 360001 and 3 at 100 but drops 1 at 720001; a birthday from
    // 65000 keeps only the 70000 patient's 2 and 3, while 4, with no registered patient, drops
    // out.
    const Case cases[] = {
        {"number", with([](auto& c) { c.number = "00001/24/П"; }), {1, 0}},
        {"number under the patient key's letter-case rule",
         with([](auto& c) { c.number = "00001/24/п  "; }),
         {1, 0}},
        {"date from", with([](auto& c) { c.resdateFrom = 80007; }), {4, 3, 1}},
        {"date range, both ends included",
         with([](auto& c) { c.resdateFrom = 80005, c.resdateTo = 80010; }),
         {4, 2, 1}},
        {"time to", with([](auto& c) { c.restimeTo = 360001; }), {4, 3, 2, 0}},
        {"birthday", with([](auto& c) { c.birthdayFrom = 65000; }), {3, 2}},
        {"sex", with([](auto& c) { c.sex = 1; }), {1, 0}},
        {"theme", with([](auto& c) { c.theme = "Спорт"; }), {4, 1, 0}},
        {"theme is exact", with([](auto& c) { c.theme = "спорт"; }), {}},
        {"stage", with([](auto& c) { c.factorMode = 1; }), {4, 2, 0}},
        {"two criteria", with([](auto& c) { c.theme = "Спорт", c.factorMode = 1; }), {4, 0}},
        {"number and date",
         with([](auto& c) { c.number = "00001/24/П", c.resdateFrom = 80001; }),
         {1}},
        {"quote in a text is only a value", with([](auto& c) { c.theme = "x' OR '1'='1"; }), {}},
        {"quote in a number is only a value", with([](auto& c) { c.number = "1' OR ''='"; }), {}},
        {"time range is the time of day on every date",
         with([](auto& c) { c.restimeFrom = 300000, c.restimeTo = 400000; }),
         {4, 2, 0}},
        {"birthday excludes the unregistered patient",
         with([](auto& c) { c.birthdayTo = 99999; }),
         {3, 2, 1, 0}},
        {"every criterion at once",
         with([](auto& c) {
             // Only examination 2 passes all of these: number 00002, date 80005, time 360001,
             // birthday 70000, sex 2, theme Стресс and stage 1.
             c.number = "00002/24/П", c.resdateFrom = 80001, c.resdateTo = 80019, c.restimeFrom = 1,
             c.restimeTo = 400000, c.birthdayFrom = 70000, c.birthdayTo = 70000, c.theme = "Стресс",
             c.groupName = "", c.factor = "", c.factorMode = 1, c.reserve1 = "", c.reserve2 = "",
             c.reserve3 = "", c.sex = 2;
         }),
         {2}},
    };
    for (const Case& c : cases) {
        std::vector<RowId> expected;
        // Turns the case's indexes into the row ids stored by SetUp.
        for (int k : c.expected) expected.push_back(ids_[std::size_t(k)]);
        EXPECT_EQ(found(c.criteria), expected) << c.name;
    }
}

// Collects what a search hands over, and stops where the test says.
struct RecordingSink final : SearchSink {
    std::int64_t total = -1;
    std::vector<std::vector<RowId>> batches;
    std::size_t stopAfterBatches = 0;  // 0: never
    bool stopNow = false;
    // Receives the number of matching rows before any batch arrives.
    void started(std::int64_t t) override { total = t; }
    // Returning false asks the search to stop; it does so once the number of batches reaches
    // stopAfterBatches.
    bool take(std::vector<SearchRow>&& rows) override {
        std::vector<RowId> ids;
        for (const SearchRow& r : rows) ids.push_back(r.id);
        batches.push_back(ids);
        return stopAfterBatches == 0 || batches.size() < stopAfterBatches;
    }
    bool stopRequested() override { return stopNow; }
    std::vector<RowId> all() const {
        std::vector<RowId> out;
        for (const auto& b : batches) out.insert(out.end(), b.begin(), b.end());
        return out;
    }
};

TEST_F(RetrospectiveSearch, StreamsInBatchesAndStopsWithTheRowsFoundSoFar) {
    const std::vector<RowId> order = {ids_[4], ids_[3], ids_[2], ids_[1], ids_[0]};
    {
        RecordingSink sink;
        // Batches of 2 over 5 rows give three batches: 2, 2 and 1.
        auto out = s_->inspections().search({}, sink, 2);
        ASSERT_TRUE(out) << out.error().message;
        EXPECT_EQ(sink.total, 5);
        EXPECT_EQ(sink.batches.size(), 3u);
        EXPECT_EQ(sink.all(), order);
        EXPECT_EQ(out->delivered, 5);
        EXPECT_FALSE(out->stopped);
    }
    {
        // The consumer stops after the first batch: the search ends there, not an error.
        RecordingSink sink;
        // Only the first batch of two is taken, so delivered is 2 and stopped is set.
        sink.stopAfterBatches = 1;
        auto out = s_->inspections().search({}, sink, 2);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->stopped);
        EXPECT_EQ(out->delivered, 2);
        EXPECT_EQ(sink.all(), (std::vector<RowId>{ids_[4], ids_[3]}));
    }
    {
        // A stop requested before anything was read ends the search without rows.
        RecordingSink sink;
        sink.stopNow = true;
        auto out = s_->inspections().search({}, sink, 2);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->stopped);
        EXPECT_EQ(out->delivered, 0);
        EXPECT_TRUE(sink.all().empty());
    }
}

TEST_F(RetrospectiveSearch, SkipsAndCountsExaminationsWithoutReadableIndices) {
    // Interleaved with the good ones: stored without analysis, and three damaged index rows.
    const RowId bare = *s_->inspections().insert(inspection("00001/24/П", 80003, 1), {});
    std::vector<RowId> damaged;
    const Groups analysed = makeGroups(1.0);
    for (std::int32_t day : {80004, 80006, 80008}) {
        damaged.push_back(
            *s_->inspections().insert(inspection("00001/24/П", day, 1), &analysed.analysis));
    }
    // Three kinds of bad stored value: text where a number belongs, a count of 2^32, just above
    // the 32-bit unsigned range, and a real that SQLite reads as infinity.
    const char* damage[] = {
        "UPDATE insp.inspection_indices SET kgt_mato = 'x' WHERE id = ",
        "UPDATE insp.inspection_indices SET kgt_ntrue = 4294967296 WHERE id = ",
        "UPDATE insp.inspection_indices SET kgt_sko = 1e999 WHERE id = ",
    };
    for (std::size_t k = 0; k < 3; ++k) {
        // Written through the session's own connection, where the inspection file is reached as
        // insp.
        ASSERT_TRUE(s_->connection().exec(damage[k] + std::to_string(damaged[k])));
    }
    SearchCriteria patient;
    patient.number = "00001/24/П";
    auto result = s_->inspections().search(patient);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rows.size(), 2u);
    // Four skipped: the bare examination and the three damaged ones; only the two from SetUp
    // remain.
    EXPECT_EQ(result->skipped, 4);
    // Each examination reported carries its own values (MATO = 600 + days after 80000).
    EXPECT_EQ(result->rows[0].id, ids_[1]);
    EXPECT_EQ(result->rows[0].indices.MATO, 610.0);
    EXPECT_EQ(result->rows[1].id, ids_[0]);
    EXPECT_EQ(result->rows[1].indices.MATO, 600.0);
    for (const SearchRow& r : result->rows) EXPECT_NE(r.id, bare);

    // The progress total counts the skipped ones too: they pass the criteria.
    RecordingSink sink;
    ASSERT_TRUE(s_->inspections().search(patient, sink));
    // 6 is the two reported plus the four skipped.
    EXPECT_EQ(sink.total, 6);
}

// The engine asks the authorizer about every table and column a statement reads.
int recordReads(void* reads, int action, const char* table, const char*, const char*, const char*) {
    // Records the table of every SQLITE_READ request and allows every action; the list arrives
    // through the user pointer.
    if (action == SQLITE_READ && table)
        static_cast<std::vector<std::string>*>(reads)->push_back(table);
    return SQLITE_OK;
}

TEST_F(RetrospectiveSearch, NeverReadsTheBlobTable) {
    std::vector<std::string> reads;
    sqlite3* db = s_->connection().handle();
    // The authorizer is removed right after the search and before any assertion, so an early
    // return cannot leave it pointing at this local list.
    sqlite3_set_authorizer(db, &recordReads, &reads);
    SearchCriteria all;
    // Sex 1 and a birthday from 1 keep the first patient's two examinations.
    all.sex = 1;
    all.birthdayFrom = 1;
    auto result = s_->inspections().search(all);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rows.size(), 2u);
    ASSERT_FALSE(reads.empty()) << "the authorizer saw the statements";
    for (const std::string& t : reads) EXPECT_NE(t, "inspection_blob");
    EXPECT_NE(std::find(reads.begin(), reads.end(), "inspection_indices"), reads.end());
}

TEST_F(RetrospectiveSearch, AStopWhileTheEngineScansIsNotAnError) {
    // Thousands of examinations that the criteria reject: the engine reads them all within one
    // step, and only its own polling can stop it there.
    {
        // The 3000 inserts run in one transaction and are committed together.
        auto t = s_->begin();
        ASSERT_TRUE(t);
        for (int k = 0; k < 3000; ++k) {
            InspectionRecord r = inspection("00003/24/П", 81000 + k, 1);
            r.THEME = "Фон";
            ASSERT_TRUE(s_->inspections().insert(r, {}));
        }
        ASSERT_TRUE(t->commit());
    }
    struct StopLater final : SearchSink {
        int polls = 0;
        bool take(std::vector<SearchRow>&&) override { return true; }
        // Asks to stop from the fourth poll on, so a count above 3 shows the search polled while
        // the engine was still scanning.
        bool stopRequested() override { return ++polls > 3; }
    } sink;
    SearchCriteria none;
    // A theme that matches nothing, so no row is ever handed to the sink.
    none.theme = "Нет такой";
    auto out = s_->inspections().search(none, sink);
    ASSERT_TRUE(out) << out.error().message;
    EXPECT_TRUE(out->stopped);
    EXPECT_EQ(out->delivered, 0);
    EXPECT_GT(sink.polls, 3);
}

TEST_F(RetrospectiveSearch, EachRowCarriesItsPatientsNamesWhetherOrNotTheCriteriaFilterOnHim) {
    // An examination without a number comes last and belongs to nobody.
    const Groups unnumbered = makeGroups(630.0);
    // Stored with an empty number, this examination sorts last and has no patient.
    const RowId nobody = *s_->inspections().insert(inspection("", 80030, 5), &unnumbered.analysis);
    const auto names = [&](const SearchCriteria& c) {
        std::vector<std::string> out;
        auto result = s_->inspections().search(c);
        EXPECT_TRUE(result);
        if (!result) return out;
        for (const SearchRow& r : result->rows) {
            out.push_back(r.FIRSTNAME + "|" + r.SECONDNAME + "|" + r.LASTNAME + "|" +
                          std::to_string(r.BIRTHDAY) + "|" + std::to_string(r.SEX));
        }
        return out;
    };
    // blank stands for a row without a registered patient: empty names, and 0 for birthday and
    // sex.
    const std::string abramov = "Абрамов|Иван|Ильич|60000|1", borisova = "Борисова|Анна||70000|2",
                      blank = "|||0|0";
    EXPECT_EQ(names({}),
              (std::vector<std::string>{blank, borisova, borisova, abramov, abramov, blank}));
    // Criteria on the patient leave out those who are not registered.
    SearchCriteria registered;
    registered.birthdayFrom = 1;
    EXPECT_EQ(names(registered), (std::vector<std::string>{borisova, borisova, abramov, abramov}));
    EXPECT_EQ(found({}).back(), nobody);
}

TEST_F(RetrospectiveSearch, LeavesNoReadOpenForAWriterOfAnotherWorkstation) {
    OpenOptions noWait;
    // With no lock wait, any lock the search left behind makes the other session's write fail at
    // once.
    noWait.lockWait = std::chrono::milliseconds(0);
    auto other = Session::open(paths_, noWait);
    ASSERT_TRUE(other) << other.error().message;
    // The day rises with each call, so every write stores a new key.
    auto otherWrites = [&, day = 81000]() mutable {
        return bool((*other)->inspections().insert(inspection("00001/24/П", ++day, 1), {}));
    };
    // A whole search, one stopped after its first batch, and the same search again: each
    // lets go of the file when it returns.
    ASSERT_TRUE(s_->inspections().search({}));
    EXPECT_TRUE(otherWrites());
    RecordingSink sink;
    sink.stopAfterBatches = 1;
    ASSERT_TRUE(s_->inspections().search({}, sink, 1));
    EXPECT_TRUE(otherWrites()) << "a stopped search";
    auto again = s_->inspections().search({});
    ASSERT_TRUE(again);
    // Five rows, because the two examinations the other session wrote have no analysis and are
    // counted as skipped.
    EXPECT_EQ(again->rows.size(), 5u) << "what the other wrote has no analysis";
    EXPECT_EQ(again->skipped, 2);
    EXPECT_TRUE(otherWrites());
}

}  // namespace
}  // namespace dictionary::testing
