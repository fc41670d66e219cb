// The technical log: a data-layer error split into table, operation and engine text, each
// failure a line with its time in the log file and on stderr, and a link in place of the log
// file that is never written through, and a log file that cannot be written named once on
// stderr.

#include "desktop/log.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "desktop/testing/files.h"
#include "desktop/testing/window_fixture.h"
#include "dictionary/settings.h"

using namespace desktop;
using namespace desktop::testing;

TEST(TechnicalLog, DataLayerErrorsSplitIntoTableOperationAndEngineText) {
    struct Case {
        dictionary::Error error;
        FailureRecord record;
    };
    const Case cases[] = {
        {{dictionary::ErrorCode::DuplicateKey, "Persons", "PERS:KEY3",
          "Persons: insert: UNIQUE constraint failed: persons.an"},
         {"Persons", "insert", "UNIQUE constraint failed: persons.an"}},
        {{dictionary::ErrorCode::FolderMissing, "Persons", {}, "folder NoSuchDir does not exist"},
         {"Persons", "", "folder NoSuchDir does not exist"}},
        {{dictionary::ErrorCode::Busy, {}, {}, "begin write: database is locked"},
         {"", "", "begin write: database is locked"}},
        {{dictionary::ErrorCode::Io, "Temp", {}, "DataBase1/Theme.txt: open: Is a directory"},
         {"Temp", "", "DataBase1/Theme.txt: open: Is a directory"}},
        // A table label that merely begins a word of the message is not its prefix.
        {{dictionary::ErrorCode::Io, "City", {}, "Citywide: x: y"}, {"City", "", "Citywide: x: y"}},
        {{dictionary::ErrorCode::Io, "City", {}, "City: attach"}, {"City", "", "attach"}},
        {{dictionary::ErrorCode::Io, "City", {}, ""}, {"City", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.message);
        EXPECT_EQ(failureRecord(c.error), c.record);
    }
}

TEST(TechnicalLog, FailuresGoToTheFileAndStderrWithTimeTableAndOperation) {
    WindowFixture f;
    const std::filesystem::path path = f.folder() / dictionary::settings::kLogFileName;
    {
        LogFile capture(path);
        ::testing::internal::CaptureStderr();
        logFailure(dictionary::Error{dictionary::ErrorCode::DuplicateKey, "Persons", "PERS:KEY3",
                                     "Persons: insert: UNIQUE constraint failed: persons.an"});
        qDebug("a trace, not a failure");
        logFailure(FailureRecord{"/data/photo.jpg", "open photo", "Permission denied"});
        const std::string err = ::testing::internal::GetCapturedStderr();
        const auto lines = desktop::testing::lines(path);
        ASSERT_EQ(lines.size(), 2u);
        const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )"));
        for (const std::string& l : lines) {
            EXPECT_TRUE(stamp.match(QString::fromStdString(l)).hasMatch()) << l;
            EXPECT_NE(err.find(l.substr(20)), std::string::npos) << "stderr has it too";
        }
        EXPECT_EQ(lines[0].substr(20),
                  "korvan.failure: table Persons, operation insert: UNIQUE constraint failed: "
                  "persons.an");
        EXPECT_EQ(lines[1].substr(20),
                  "korvan.failure: table /data/photo.jpg, operation open photo: Permission denied");
        // The time is now, not some other clock.
        const QDateTime written = QDateTime::fromString(
            QString::fromStdString(lines[0].substr(0, 19)), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        EXPECT_LE(std::abs(written.secsTo(QDateTime::currentDateTime())), 5);
    }
    // Once the log is gone nothing more is written to it.
    logFailure(FailureRecord{"Persons", "fetch", "later"});
    EXPECT_EQ(lines(path).size(), 2u);
    {
        LogFile again(path);
        logFailure(FailureRecord{"Persons", "fetch", "appended"});
    }
    const auto all = lines(path);
    ASSERT_EQ(all.size(), 3u) << "a new run appends to the file";
    EXPECT_NE(all[2].find("appended"), std::string::npos);
}

TEST(FaultLogFile, ALinkInPlaceOfTheLogIsNotWrittenThrough) {
    QTemporaryDir folder, outside;
    const std::filesystem::path dir = folder.path().toStdString();
    const std::filesystem::path victim =
        std::filesystem::path(outside.path().toStdString()) / "victim";
    writeBytes(victim, "outside");
    const std::filesystem::path absent =
        std::filesystem::path(outside.path().toStdString()) / "absent";
    std::filesystem::create_symlink(victim, dir / "Mirell.log");
    std::filesystem::create_symlink(absent, dir / "Korvan.log");
    for (const char* name : {"Mirell.log", "Korvan.log"}) {
        SCOPED_TRACE(name);
        LogFile log(dir / name);
        logFailure({"Persons", "insert", "disk full"});
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
    }
    EXPECT_EQ(readBytes(victim), "outside");
    EXPECT_FALSE(std::filesystem::exists(absent));

    // A regular log file still takes the line.
    {
        LogFile log(dir / "Own.log");
        logFailure({"Persons", "insert", "disk full"});
    }
    EXPECT_NE(readBytes(dir / "Own.log").find("table Persons, operation insert: disk full"),
              std::string::npos);
}

TEST(FaultLogFile, ALogThatCannotBeWrittenIsNamedOnceAndStderrKeepsEveryLine) {
    QTemporaryDir folder;
    // A folder that is not there stands for one that may not be written, as root too.
    const std::filesystem::path path =
        std::filesystem::path(folder.path().toStdString()) / "gone" / "Korvan.log";
    LogFile log(path);
    ::testing::internal::CaptureStderr();
    logFailure({"Persons", "insert", "attempt to write a readonly database"});
    logFailure({"Inspection", "insert", "attempt to write a readonly database"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string note = "the log file " + path.string() + " cannot be written (";
    const std::size_t first = err.find(note);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(note, first + 1), std::string::npos) << "once a run: " << err;
    EXPECT_NE(err.find("table Persons, operation insert: attempt to write"), std::string::npos);
    EXPECT_NE(err.find("table Inspection, operation insert: attempt to write"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}
