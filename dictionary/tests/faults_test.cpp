// Locked, damaged and foreign database files are told apart, and none of them is changed; a
// data folder that cannot be written refuses writes untouched and takes them once it can.

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/testing/database_faults.h"
#include "dictionary/testing/read_only_folder.h"
#include "fixture.h"

namespace dictionary::testing {
namespace {

using namespace std::chrono_literals;

// Fresh folders holding five stored patients numbered 0 to 4, so the persons file has rows and
// index entries whose pages the cases below can spoil.
class FaultDatabaseFiles : public Folders {
  protected:
    void SetUp() override {
        Folders::SetUp();
        auto s = open();
        ASSERT_TRUE(s);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(add(*s, person(std::to_string(i), "Иванов" + std::to_string(i))));
        }
    }
};

TEST_F(FaultDatabaseFiles, LockedDamagedAndForeignFilesAreToldApartAndLeftUntouched) {
    // One way of spoiling the persons file, the error code that opening must then give, and a
    // phrase its message must contain.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        ErrorCode code;
        const char* inMessage;
    };
    const fs::path persons = paths_.persons;
    const Case cases[] = {
        {"its kind's page is damaged",
         [](const fs::path& f) { ASSERT_TRUE(spoilPage(f, rootPage(f, "korvan_meta"))); },
         ErrorCode::Damaged, "is a damaged persons database"},
        // Only SQLite's quick check reads this page at opening.
        {"a page of its patients is damaged",
         [](const fs::path& f) { ASSERT_TRUE(spoilPage(f, rootPage(f, "persons"))); },
         ErrorCode::Damaged, "is a damaged persons database"},
        {"an index page is damaged",
         [](const fs::path& f) { ASSERT_TRUE(spoilPage(f, rootPage(f, "persons_key2"))); },
         ErrorCode::Damaged, "is a damaged persons database"},
        {"another program's database",
         [](const fs::path& f) {
             // The file stays a readable SQLite database and only the id in its header changes, so
             // this case must come out as NotOurFile rather than Damaged.
             std::string bytes = slurp(f);
             bytes[68] = 'X';  // the application id
             put(f, bytes);
         },
         ErrorCode::NotOurFile, "is not a persons database of this program"},
        {"not a database",
         [](const fs::path& f) { put(f, std::string(200, '\n') + "Persons, do not delete\n"); },
         ErrorCode::NotOurFile, "is not a persons database of this program"},
    };
    // Read once, after SetUp has stored its five rows; these bytes are put back before every case
    // and again at the end, so no case sees the damage of an earlier one.
    const std::string good = slurp(persons);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(persons, good);
        c.spoil(persons);
        // Taken after spoiling, so that the comparison below shows that the refused opening wrote
        // nothing, not merely that the spoil left the file as it was.
        const std::string spoilt = slurp(persons);
        auto s = Session::open(paths_, OpenOptions{50ms});
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().code, c.code) << s.error().message;
        // Every case spoils the persons file, so whatever the code, the error must name the
        // Persons table.
        EXPECT_EQ(s.error().table, "Persons");
        EXPECT_NE(s.error().message.find(c.inMessage), std::string::npos) << s.error().message;
        EXPECT_NE(s.error().message.find("the file was left untouched"), std::string::npos);
        EXPECT_EQ(slurp(persons), spoilt) << "the file was changed";
    }
    // With the good bytes back, a plain open must succeed again, so the spoiling left no trace in
    // any other file.
    put(persons, good);
    EXPECT_TRUE(open());
}

// The check at opening leaves the analysis BLOBs out (they are most of the file's pages, read
// again at every start otherwise); damage there is still reported when that BLOB is read. Once a
// file has passed, later openings in the process do not read all its pages again.
TEST_F(FaultDatabaseFiles, TheOpeningCheckLeavesBlobsOutAndRunsOncePerFile) {
    const fs::path examinations = paths_.inspection;
    RowId id = 0;
    {
        auto s = open();
        ASSERT_TRUE(s);
        // A 781025-byte filler decodes into groups, and their stored BLOB fills many pages of the
        // inspection file, which are the pages the opening check leaves out.
        const auto analysis = pulvek::decodeAnalysisBlob(std::vector<std::uint8_t>(781025, 0x5A));
        auto stored = s->inspections().insert(inspection("0", 80000, 1), &*analysis);
        ASSERT_TRUE(stored) << stored.error().message;
        // The row id is kept so that the BLOB can be read back after its page has been spoilt.
        id = *stored;
    }
    const std::string good = slurp(examinations);
    // The root page of inspection_blob is one the integrity check skips, so the check still
    // passes; the damage shows only when that row's BLOB is read.
    ASSERT_TRUE(spoilPage(examinations, rootPage(examinations, "inspection_blob")));
    EXPECT_TRUE(checkDatabaseIntegrity(examinations, FileKind::Inspection, OpenOptions{50ms}));
    {
        // The session ends with this block, before the good bytes are written back over the file
        // it had open.
        auto s = Session::open(paths_, OpenOptions{50ms});
        ASSERT_TRUE(s) << s.error().message;
        auto blob = (*s)->inspections().readBlob(id);
        ASSERT_FALSE(blob);
        EXPECT_EQ(blob.error().code, ErrorCode::Damaged) << blob.error().message;
    }
    // Restored first, so that in the second half only the index page is damaged.
    put(examinations, good);

    // The index table is one the check does read, yet opening succeeds, because this file has
    // already passed in this process; the direct integrity check, which reads it anew, fails.
    ASSERT_TRUE(spoilPage(examinations, rootPage(examinations, "inspection_indices")));
    EXPECT_TRUE(Session::open(paths_, OpenOptions{50ms})) << "checked once already";
    EXPECT_FALSE(checkDatabaseIntegrity(examinations, FileKind::Inspection, OpenOptions{50ms}));
    put(examinations, good);
}

TEST_F(FaultDatabaseFiles, AFileLockedLongerThanTheWaitIsBusyNotForeign) {
    // Each patient-data file, with the kind the direct integrity check needs in order to read it.
    const std::pair<const fs::path*, FileKind> files[] = {
        {&paths_.persons, FileKind::Persons},
        {&paths_.inspection, FileKind::Inspection},
        {&paths_.diagnosis, FileKind::Diagnosis}};
    for (const auto& [file, kind] : files) {
        SCOPED_TRACE(file->filename().string());
        const std::string before = slurp(*file);
        {
            // While the holder keeps the file locked, opening and the direct check must both
            // report Busy, not NotOurFile or Damaged.
            LockHolder other(*file);
            ASSERT_TRUE(other.held());
            // steady_clock is used so that a change of the wall clock cannot distort the measured
            // wait.
            const auto started = std::chrono::steady_clock::now();
            auto s = Session::open(paths_, OpenOptions{100ms});
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().code, ErrorCode::Busy) << s.error().message;
            EXPECT_NE(s.error().message.find("locked by another program"), std::string::npos)
                << s.error().message;
            // It waited for the lock to go before it gave up.
            EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
            // The direct check gets a shorter wait and must still give Busy rather than treat the
            // locked file as foreign.
            const Status check = checkDatabaseIntegrity(*file, kind, OpenOptions{10ms});
            ASSERT_FALSE(check);
            EXPECT_EQ(check.error().code, ErrorCode::Busy);
        }
        // Compared after the holder has gone at the end of the block, so neither the refused open
        // nor the check wrote to the file.
        EXPECT_EQ(slurp(*file), before);
        EXPECT_TRUE(Session::open(paths_, OpenOptions{100ms})) << "usable once the lock is gone";
    }
}

// A write that meets another workstation's lock when it starts names its table, so that the
// log says which file was held.
TEST_F(FaultDatabaseFiles, AWriteThatMeetsALockAtItsStartNamesItsTable) {
    // The session opens before any lock exists; each lock is then taken around a single write
    // only, so the refusal comes at the start of that write.
    auto s = Session::open(paths_, OpenOptions{100ms});
    ASSERT_TRUE(s) << s.error().message;
    Session& session = **s;
    // The file to lock, the table name the error must carry, and a write on that file that returns
    // a Status.
    struct Case {
        const fs::path* file;
        const char* table;
        std::function<Status()> write;
    };
    const Case cases[] = {
        {&paths_.persons, "Persons",
         [&] {
             // A named local is needed because insert takes the record by reference and fills in
             // its running number.
             PersonRecord p = person("77", "Петров");
             auto id = session.persons().insert(p);
             return id ? Status{} : Status{id.error()};
         }},
        {&paths_.diagnosis, "Diagnosis",
         [&] {
             auto id = session.diagnoses().insert(diagnosis("0", "I10"));
             return id ? Status{} : Status{id.error()};
         }},
        {&paths_.inspection, "Inspection", [&] { return session.inspections().remove(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The lock lives for one pass of the loop, so the next case finds the previous file free
        // again.
        LockHolder other(*c.file);
        ASSERT_TRUE(other.held());
        const Status st = c.write();
        ASSERT_FALSE(st);
        EXPECT_EQ(st.error().code, ErrorCode::Busy) << st.error().message;
        EXPECT_EQ(st.error().table, c.table) << st.error().message;
    }
}

TEST_F(FaultDatabaseFiles, ADamagedKnowledgeFileIsReportedAsDamagedWhenRead) {
    {
        // Four hundred codes from I10 to I409, each with a 100-character name; finish must succeed
        // before the block ends and releases the builder.
        auto b = DatabaseBuilder::create(paths_.mkb10, FileKind::Mkb10);
        ASSERT_TRUE(b);
        for (int i = 0; i < 400; ++i) {
            Mkb10Record m;
            m.DIAGNOSISCODE = "I" + std::to_string(10 + i);
            m.DIAGNOSISNAME = std::string(100, 'x');
            m.LEVEL = 1;
            ASSERT_TRUE((*b)->add(m));
        }
        ASSERT_TRUE((*b)->finish(true));
    }
    // The clean file passes first, so the failure after spoiling can only come from the spoilt
    // page.
    ASSERT_TRUE(checkDatabaseIntegrity(paths_.mkb10, FileKind::Mkb10));
    // The top page of the catalogue's rows, which nothing reads at opening.
    ASSERT_TRUE(spoilPage(paths_.mkb10, rootPage(paths_.mkb10, "mkb10")));
    const Status check = checkDatabaseIntegrity(paths_.mkb10, FileKind::Mkb10);
    ASSERT_FALSE(check);
    EXPECT_EQ(check.error().code, ErrorCode::Damaged) << check.error().message;
    // The two checks differ here: the integrity check reads the spoilt page and fails, while
    // checkDatabaseFile does not reach it and passes.
    EXPECT_TRUE(checkDatabaseFile(paths_.mkb10, FileKind::Mkb10))
        << "only the quick check reads it";

    // Opening the session succeeds despite the damage, which is reported as Damaged only when the
    // catalogue's rows are read.
    auto s = open();
    ASSERT_TRUE(s);
    auto rows = s->mkb10().all();
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().code, ErrorCode::Damaged) << rows.error().message;
}

// The data folder, with a patient, a diagnosis and an examination, on a mount that SQLite may
// be refused writing to.
class FaultReadOnlyFolder : public Folders {
  protected:
    // Stored while the folder is still writable, giving patients 1 and 2, diagnosis 1 and
    // examination 1, the ids the writes below rely on; only then is the ReadOnlyFolder made for
    // DataBase.
    void SetUp() override {
        Folders::SetUp();
        auto s = open();
        ASSERT_TRUE(s);
        ASSERT_TRUE(add(*s, person("1", "Иванов")));
        ASSERT_TRUE(add(*s, person("2", "Петров")));
        ASSERT_TRUE(s->diagnoses().insert(diagnosis("1", "I10")));
        ASSERT_TRUE(s->inspections().insert(inspection("1", 80000, 360000), nullptr));
        folder_.emplace(root_ / "DataBase");
    }
    void TearDown() override {
        // The folder helper is reset before the base class removes the root, so it is gone before
        // the tree it works on is deleted.
        folder_.reset();
        Folders::TearDown();
    }

    // The three patient-data files joined, so that one comparison shows that a whole run of
    // refused writes changed none of them.
    std::string bytes() const {
        return slurp(paths_.persons) + slurp(paths_.inspection) + slurp(paths_.diagnosis);
    }

    // Every kind of write of patient data, in an order in which all of them can succeed.
    std::vector<std::pair<const char*, std::function<Status()>>> writes(Session& s) {
        // Turns a Result into a Status that carries its error, so that inserts fit the same list
        // as updates and removals.
        const auto status = [](const auto& result) {
            return result ? Status{} : Status{result.error()};
        };
        return {
            {"a patient registered",
             [&s, status] {
                 PersonRecord p = person("3", "Сидоров");
                 return status(s.persons().insert(p));
             }},
            {"a patient changed", [&s] { return s.persons().update(1, person("1", "Иванова")); }},
            {"a diagnosis added",
             [&s, status] { return status(s.diagnoses().insert(diagnosis("1", "I11"))); }},
            {"a diagnosis changed",
             [&s] { return s.diagnoses().update(1, diagnosis("1", "I20")); }},
            {"a diagnosis deleted", [&s] { return s.diagnoses().remove(1); }},
            {"an examination stored",
             [&s, status] {
                 return status(s.inspections().insert(inspection("1", 80001, 360000), nullptr));
             }},
            {"an examination's comment changed",
             [&s] {
                 InspectionRecord r = inspection("1", 80000, 360000);
                 r.COMMENT = "Повторить";
                 return s.inspections().update(1, r);
             }},
            {"an examination deleted", [&s] { return s.inspections().remove(1); }},
            {"a patient deleted with his records", [&s] { return s.persons().remove(2); }},
            {"a transaction of the caller's",
             [&s] {
                 // A failed begin returns its error; inside the caller's transaction the insert
                 // must be refused too, and on success it is the commit whose status is returned.
                 auto tx = s.begin();
                 if (!tx) return Status{tx.error()};
                 PersonRecord p = person("4", "Кузнецов");
                 if (auto id = s.persons().insert(p); !id) return Status{id.error()};
                 return tx->commit();
             }},
        };
    }

    // Made in SetUp once the data is written, and reset in TearDown.
    std::optional<ReadOnlyFolder> folder_;
};

TEST_F(FaultReadOnlyFolder, AFolderReadOnlyAtOpeningRefusesWritesAndTakesThemOnceWritable) {
    // The folder is read-only before the session opens, and opening must still succeed, since
    // reading needs no write access.
    folder_->setReadOnly(true);
    auto opened = Session::open(paths_);
    ASSERT_TRUE(opened) << opened.error().message;
    Session& s = **opened;
    // The access check names the Persons table and the path of its file.
    const Status access = s.checkWriteAccess();
    ASSERT_FALSE(access);
    EXPECT_EQ(access.error().code, ErrorCode::ReadOnly);
    EXPECT_EQ(access.error().table, "Persons");
    EXPECT_NE(access.error().message.find(paths_.persons.string()), std::string::npos)
        << access.error().message;
    auto count = s.persons().count(PersonOrder::ByNumber);
    ASSERT_TRUE(count) << "reading goes on";
    EXPECT_EQ(*count, 2);

    const std::string before = bytes();
    // Every write is refused, so the ids the writes rely on all still exist when the same list
    // runs again below.
    for (const auto& [what, write] : writes(s)) {
        SCOPED_TRACE(what);
        const Status st = write();
        ASSERT_FALSE(st);
        EXPECT_EQ(st.error().code, ErrorCode::ReadOnly) << st.error().message;
    }
    EXPECT_EQ(bytes(), before) << "nothing was written";

    // The folder is writable again: the same session writes, without being opened anew.
    folder_->setReadOnly(false);
    EXPECT_TRUE(s.checkWriteAccess());
    for (const auto& [what, write] : writes(s)) {
        SCOPED_TRACE(what);
        const Status st = write();
        EXPECT_TRUE(st) << st.error().message;
    }
    // Two patients at the start, patients 3 and 4 registered, and patient 2 deleted, which leaves
    // 3.
    count = s.persons().count(PersonOrder::ByNumber);
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 3) << "two registered, one deleted";
}

// Here the folder turns read-only after the session has opened and passed its access check, and
// the error names the DataBase folder itself.
TEST_F(FaultReadOnlyFolder, AFolderThatStopsTakingWritesIsToldAndWrittenAgainLater) {
    auto s = open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->checkWriteAccess());
    folder_->setReadOnly(true);
    const Status access = s->checkWriteAccess();
    ASSERT_FALSE(access);
    EXPECT_EQ(access.error().code, ErrorCode::ReadOnly);
    EXPECT_NE(access.error().message.find((root_ / "DataBase").string()), std::string::npos)
        << access.error().message;
    PersonRecord p = person("3", "Сидоров");
    auto refused = s->persons().insert(p);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::ReadOnly) << refused.error().message;

    folder_->setReadOnly(false);
    EXPECT_TRUE(s->checkWriteAccess());
    // Built anew because the refused insert took the record by reference and may have changed it.
    p = person("3", "Сидоров");
    EXPECT_TRUE(s->persons().insert(p));
}

}  // namespace
}  // namespace dictionary::testing
