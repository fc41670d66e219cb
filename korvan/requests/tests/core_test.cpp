// The request file, the reply's bytes and its way over the socket, and the deletion of all of
// one patient's examinations, without a window.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <array>
#include <fstream>
#include <sstream>

#include "korvan/requests/delete_all.h"
#include "korvan/requests/reply_channel.h"
#include "korvan/requests/request_file.h"
#include "platform/text.h"
#include "sqlite3.h"
#include "tables.h"

namespace korvan::requests::test {
namespace {

namespace fs = std::filesystem;

// Builds a single QCoreApplication on first call and never deletes it, so every test that needs
// Qt's event loop or local sockets shares it; the static argc and argv outlive the application, as
// Qt requires.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "korvan_requests_core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// A temporary directory that QTemporaryDir removes with all its files when the Folder is
// destroyed, with helpers that write and read a file under it byte for byte.
class Folder {
  public:
    // root_ is built from dir_, so dir_ must stay declared before root_; reordering the fields
    // would read an unconstructed QTemporaryDir.
    Folder() : root_(dir_.path().toStdString()) {}
    const fs::path& root() const { return root_; }
    void write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the test reads it.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    QTemporaryDir dir_;
    fs::path root_;
};

// ---- the command line and the request file ---------------------------------------------

TEST(RequestFile, TheFlagIsTheFirstIniValueAfterTheProgramName) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> flag;
    };
    // Each row checks one rule: the key matches in any case, the value after the first '=' is kept
    // as written, including blanks and backslashes, and an empty value is an empty string rather
    // than no flag. The first ini= wins, argument 0 is skipped even when it looks like a flag, and
    // a longer key such as inifile or xini does not count.
    const Case cases[] = {
        {{"korvan"}, std::nullopt},
        {{"korvan", "ini=Request"}, "Request"},
        {{"korvan", "INI=Request"}, "Request"},
        {{"korvan", "Ini=C:\\Dorsen\\Exch"}, "C:\\Dorsen\\Exch"},
        {{"korvan", "ini="}, ""},
        {{"korvan", "-platform", "offscreen", "ini=a b"}, "a b"},
        {{"korvan", "ini=first", "ini=second"}, "first"},
        {{"ini=program"}, std::nullopt},
        {{"korvan", "inifile=x", "xini=y"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The last argument is streamed so a failing row names itself.
        EXPECT_EQ(iniFlag(c.arguments), c.flag) << c.arguments.back();
    }
}

TEST(RequestFile, TheFileNameGetsItsExtensionOnceAndLiesInTheWorkingFolder) {
    struct Case {
        const char* flag;
        const char* path;
    };
    // ".ini" is added unless the name already ends in it, in any case, so "Request.txt" becomes
    // "Request.txt.ini". A relative name lands under the working folder, an absolute one is kept,
    // and a bare "ini" is treated as a name.
    const Case cases[] = {
        {"Request", "/work/Request.ini"},
        {"Request.ini", "/work/Request.ini"},
        {"Request.INI", "/work/Request.INI"},
        {"Request.txt", "/work/Request.txt.ini"},
        {"sub/Request", "/work/sub/Request.ini"},
        {"/exchange/Request", "/exchange/Request.ini"},
        {"ini", "/work/ini.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(requestFilePath(c.flag, "/work"), fs::path(c.path)) << c.flag;
    }
}

TEST(RequestFile, EveryKeyIsReadIntoItsPlace) {
    app();
    Folder f;
    // CRLF line endings and UTF-8 Cyrillic; Resdate and Restime are raw integers, stored as they
    // are.
    f.write("Request.ini",
            "[PastParam]\r\nHandle=4242\r\nRequest=1\r\nPersonNumber=00001/24/П\r\n"
            "Resdate=81484\r\nRestime=3780001\r\nTheme=Спорт\r\nGroupName=Основная\r\n"
            "Factor=Нагрузка\r\nFactorMode=3\r\nReserve1=Р1\r\nReserve2=Р2\r\n"
            "Reserve3=ОченьДлинноеЗначение\r\n[Config]\r\nWorkDir=/srv/data\r\n"
            "WorkDir1=/srv/kb\r\n");
    const ExternalRequest r = readRequest({"korvan", "ini=Request"}, f.root());
    EXPECT_TRUE(r.fileFound);
    EXPECT_EQ(r.file, f.root() / "Request.ini");
    EXPECT_EQ(r.returnHandle, 4242);
    EXPECT_EQ(r.number, 1);
    EXPECT_TRUE(r.active());
    EXPECT_EQ(r.personNumber, "00001/24/П");
    EXPECT_EQ(r.resdate, 81484);
    EXPECT_EQ(r.restime, 3780001);
    EXPECT_EQ(r.param.THEME, "Спорт");
    EXPECT_EQ(r.param.GROUPNAME, "Основная");
    EXPECT_EQ(r.param.FACTOR, "Нагрузка");
    EXPECT_EQ(r.param.FACTORMODE, 3);
    EXPECT_EQ(r.param.RESERVE1, "Р1");
    EXPECT_EQ(r.param.RESERVE2, "Р2");
    // The limit counts characters, not UTF-8 bytes: ten Cyrillic letters are twenty bytes.
    EXPECT_EQ(r.param.RESERVE3, "ОченьДлинн") << "ten characters, as the field holds";
    EXPECT_EQ(r.folders.workDir, "/srv/data");
    EXPECT_EQ(r.folders.workDir1, "/srv/kb");
}

TEST(RequestFile, AWindows1251FileIsReadAsSuch) {
    Folder f;
    // The same text converted to Windows-1251 must come back as the UTF-8 the fields hold; a
    // negative Handle must also survive as a signed value.
    f.write("Req.ini", platform::text::toCp1251("[PastParam]\nRequest=6\nPersonNumber=00003/24/Н\n"
                                                "Handle=-17\n"));
    const ExternalRequest r = readRequest({"korvan", "ini=Req"}, f.root());
    EXPECT_EQ(r.personNumber, "00003/24/Н");
    EXPECT_EQ(r.number, 6);
    EXPECT_EQ(r.returnHandle, -17);
}

TEST(RequestFile, AttributesOnlyForARecordingAndFoldersOnlyForARequest) {
    struct Case {
        const char* request;
        bool attributes;
        bool folders;
    };
    // Request 1 alone gets the attributes; any other positive number (2, 5, 6, 7) gets the folders
    // only, and 0, an empty value or letters get neither.
    const Case cases[] = {{"1", true, true},  {"2", false, true},   {"6", false, true},
                          {"7", false, true}, {"5", false, true},   {"0", false, false},
                          {"", false, false}, {"abc", false, false}};
    for (const Case& c : cases) {
        Folder f;
        f.write("R.ini", std::string("[PastParam]\nRequest=") + c.request +
                             "\nTheme=Спорт\nHandle=9\n[Config]\nWorkDir=/d\nWorkDir1=/k\n");
        const ExternalRequest r = readRequest({"korvan", "ini=R"}, f.root());
        EXPECT_EQ(r.param.THEME, c.attributes ? "Спорт" : "") << c.request;
        // FactorMode is 1 when a recording's file leaves it out; nothing is read otherwise.
        EXPECT_EQ(r.param.FACTORMODE, c.attributes ? 1 : 0) << c.request;
        EXPECT_EQ(r.folders.workDir, c.folders ? "/d" : "") << c.request;
        EXPECT_EQ(r.folders.workDir1, c.folders ? "/k" : "") << c.request;
        EXPECT_EQ(r.returnHandle, 9) << "the handle is always read";
    }
}

TEST(RequestFile, NoFlagAnEmptyValueOrAMissingFileMeanNoRequest) {
    Folder f;
    f.write("Present.ini", "[PastParam]\nRequest=6\nHandle=5\n");
    // Three ways to have no request: no flag, an empty flag, a file that is not there.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"korvan"}, {"korvan", "ini="}, {"korvan", "ini=Absent"}}) {
        const ExternalRequest r = readRequest(args, f.root());
        EXPECT_FALSE(r.active());
        EXPECT_EQ(r.returnHandle, 0);
        EXPECT_FALSE(r.fileFound);
    }
    // Even a missing file keeps the path it was looked for at.
    EXPECT_EQ(readRequest({"korvan", "ini=Absent"}, f.root()).file, f.root() / "Absent.ini");
    // The same folder does give a request when the file exists, so the failures above come from
    // the flag, not the folder.
    EXPECT_TRUE(readRequest({"korvan", "ini=Present"}, f.root()).active());
}

TEST(RequestFile, BlankFoldersFallBackToTheSettingsFileWhichStaysAsItWas) {
    struct Case {
        const char* request;   // [Config] of the request file
        const char* settings;  // Korvan.INI
        const char* workDir;
        const char* workDir1;
    };
    // Each folder is resolved on its own: the request's value unless blank (blanks only count as
    // blank), else the settings file's, else the names "DataBase" and "DataBase1". In the fourth
    // row the settings file's empty WorkDir1 falls through to the default.
    const Case cases[] = {
        {"WorkDir=/r/d\nWorkDir1=/r/k\n", "WorkDir=/s/d\nWorkDir1=/s/k\n", "/r/d", "/r/k"},
        {"", "WorkDir=/s/d\nWorkDir1=/s/k\n", "/s/d", "/s/k"},
        {"WorkDir=  \nWorkDir1=/r/k\n", "WorkDir=/s/d\n", "/s/d", "/r/k"},
        {"WorkDir=/r/d\n", "WorkDir1=\n", "/r/d", "DataBase1"},
        {"", "", "DataBase", "DataBase1"},
    };
    for (const Case& c : cases) {
        Folder f;
        f.write("R.ini", std::string("[PastParam]\nRequest=6\n[Config]\n") + c.request);
        // The [Main] section after [Config] makes the check at the end of the loop cover the whole
        // settings file byte for byte, not only the section that is read.
        const std::string ini = std::string("[Config]\n") + c.settings + "[Main]\nXPos=1\n";
        f.write("Korvan.INI", ini);
        const settings::Settings s(f.root() / "Korvan.INI");
        const settings::DataFolders d =
            requestFolders(readRequest({"korvan", "ini=R"}, f.root()), s);
        EXPECT_EQ(d.workDir, c.workDir) << c.request << "|" << c.settings;
        EXPECT_EQ(d.workDir1, c.workDir1) << c.request << "|" << c.settings;
        EXPECT_EQ(f.read("Korvan.INI"), ini);
    }
}

TEST(RequestFile, ANumberNamesAPatientOnlyWhenItFitsTheField) {
    struct Case {
        const char* written;
        std::optional<std::string> key;
    };
    // Trailing blanks are cut and a blank number names nobody. A number longer than twelve
    // characters is refused rather than cut, because its first twelve could match a different
    // patient.
    const Case cases[] = {
        {"00001/24/П", "00001/24/П"},
        {"00001/24/П   ", "00001/24/П"},
        {"", std::nullopt},
        {"    ", std::nullopt},
        {"ПППППППППППП", "ПППППППППППП"},  // twelve characters (24 bytes)
        {"ПППППППППППП1", std::nullopt},   // thirteen: its first twelve name another
        {"00001/24/П-extra", std::nullopt},
    };
    for (const Case& c : cases) {
        ExternalRequest r;
        r.personNumber = c.written;
        EXPECT_EQ(requestedPatient(r), c.key) << c.written;
    }
}

// ---- the reply -----------------------------------------------------------------------------

dict::ImportGroup sampleGroup() {
    // Distinct values in a few fields, including the last of REZULT122's elements, so the
    // encoder's byte positions and the decoder's round trip can be checked.
    dict::ImportGroup g;
    g.RESDATE = 81484;
    g.RESTIME = 3780001;
    g.REZULT2 = {{{60, 70}, {40, 30}}};
    g.REZULT122[11] = 12.5;
    g.COMMENT = "Тест";
    return g;
}

TEST(Reply, TheMessageIsTheWParamTheLengthAndTheRecord) {
    // A wParam of four different bytes makes the byte order visible.
    const QByteArray m = encodeReply(0x01020304u, sampleGroup());
    // An 8-byte header (4 bytes of wParam, 4 of length) before the 5440-byte record.
    ASSERT_EQ(m.size(), 8 + 5440);
    const auto byte = [&](int i) { return int(std::uint8_t(m[i])); };
    // wParam 0x01020304 appears as 04 03 02 01, and the length 5440 = 0x1540 as 40 15 00 00, both
    // little-endian.
    EXPECT_EQ((std::array<int, 8>{byte(0), byte(1), byte(2), byte(3), byte(4), byte(5), byte(6),
                                  byte(7)}),
              (std::array<int, 8>{0x04, 0x03, 0x02, 0x01, 0x40, 0x15, 0x00, 0x00}));
    // RESDATE 81484 = 0x00013E4C, little-endian, at the record's first byte.
    EXPECT_EQ((std::array<int, 4>{byte(8), byte(9), byte(10), byte(11)}),
              (std::array<int, 4>{0x4C, 0x3E, 0x01, 0x00}));
    // REZULT2[1,1] = 60.0 = 0x404E000000000000 at record byte 8.
    EXPECT_EQ(byte(8 + 8 + 7), 0x40);
    // A little-endian double keeps its sign, exponent and top of mantissa in its last two bytes:
    // 0x40 and 0x4E for 60.0.
    EXPECT_EQ(byte(8 + 8 + 6), 0x4E);
    // The comment in Windows-1251 ("Тест" = D2 E5 F1 F2), then blanks to the end.
    EXPECT_EQ((std::array<int, 5>{byte(8 + 440), byte(8 + 441), byte(8 + 442), byte(8 + 443),
                                  byte(8 + 444)}),
              (std::array<int, 5>{0xD2, 0xE5, 0xF1, 0xF2, 0x20}));
    // The comment field is padded with blanks up to the record's last byte, 5439.
    EXPECT_EQ(byte(8 + 5439), 0x20);
}

TEST(Reply, DecodingKeepsWhatArrivedAndReadsOnlyAWholeRecord) {
    const QByteArray whole = encodeReply(77, sampleGroup());
    const auto r = decodeReply(whole);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->wParam, 77u);
    EXPECT_EQ(r->declaredBytes, 5440u);
    EXPECT_EQ(r->record.size(), 5440);
    ASSERT_TRUE(r->group());
    EXPECT_EQ(*r->group(), sampleGroup());

    // Fewer than the 8 header bytes give no reply at all.
    EXPECT_FALSE(decodeReply(whole.left(7)));
    // With a whole header the bytes that arrived are kept, however few; group() parses only a
    // record of exactly 5440 bytes.
    const auto cut = decodeReply(whole.left(8 + 5439));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->record.size(), 5439);
    EXPECT_FALSE(cut->group()) << "a record cut short is not read";
    QByteArray wrongLength = whole;
    // Byte 4 is the low byte of the length: 0x3F announces 0x153F = 5439 while 5440 bytes follow,
    // and group() refuses the mismatch.
    wrongLength[4] = char(0x3F);
    EXPECT_FALSE(decodeReply(wrongLength)->group()) << "the announced length must be 5440";
}

TEST(Reply, AListeningCallerGetsTheMessageAndOnlyTheFirstOne) {
    app();
    // Each test uses its own handle, so the socket names derived from it never collide between
    // tests.
    ReplyListener listener(9000001);
    ASSERT_TRUE(listener.listen());
    // The socket is open to its own user only.
    const QFileInfo socket(listener.fullServerName());
    EXPECT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup));

    // The connection waits in the socket's queue until the listener takes it.
    const SendOutcome sent = sendReply(9000001, 31337, sampleGroup());
    EXPECT_TRUE(sent.delivered) << sent.problem;
    dict::ImportGroup other = sampleGroup();
    other.RESDATE = 1;
    // The second connection is accepted too; only the listener decides which message it keeps.
    EXPECT_TRUE(sendReply(9000001, 5, other).delivered);
    // waitForReply runs the event loop until a reply is taken or the time runs out.
    ASSERT_TRUE(listener.waitForReply(5000));
    listener.waitForReply(200);  // the second message has time to arrive, and is not taken
    // wParam 31337 proves the first message was kept and the second did not replace it.
    EXPECT_EQ(listener.reply()->wParam, 31337u);
    EXPECT_EQ(listener.reply()->group(), sampleGroup());

    listener.close();
    EXPECT_FALSE(QFileInfo::exists(socket.filePath())) << "closing removes the socket";
    // With the socket file gone, a send fails instead of waiting.
    EXPECT_FALSE(sendReply(9000001, 1, sampleGroup()).delivered);
}

TEST(Reply, AListenerRefusesAFloodInsteadOfKeepingIt) {
    app();
    ReplyListener listener(9000002);
    ASSERT_TRUE(listener.listen());
    QLocalSocket flood;
    flood.connectToServer(replySocketName(9000002));
    ASSERT_TRUE(flood.waitForConnected(2000));
    const QByteArray chunk = encodeReply(1, sampleGroup());
    // Up to 20 whole messages on one connection; the loop stops early once the listener drops it.
    for (int i = 0; i < 20 && flood.state() == QLocalSocket::ConnectedState; ++i) {
        flood.write(chunk);
        flood.waitForBytesWritten(200);
        // Listener and sender share this thread, so the listener only reads and reacts while
        // events are processed here.
        QCoreApplication::processEvents();
    }
    flood.disconnectFromServer();
    // A connection that sends more than one message yields no reply, not even its first message.
    EXPECT_FALSE(listener.waitForReply(300));
}

TEST(Reply, NobodyListeningMeansNotDeliveredAtOnce) {
    app();
    QElapsedTimer t;
    t.start();
    const SendOutcome sent = sendReply(9000003, 1, sampleGroup(), std::chrono::milliseconds(3000));
    // No socket means the connect fails at once, well before the 3000 ms limit.
    EXPECT_FALSE(sent.delivered);
    // The problem text names the socket it tried.
    EXPECT_NE(sent.problem.find("korvan-reply-9000003"), std::string::npos) << sent.problem;
    EXPECT_LT(t.elapsed(), 2000);
}

// A caller that listens but takes nobody: its queue is full, and a new connection waits.
TEST(Reply, ACallerThatTakesNothingHoldsTheSenderNoLongerThanTheLimit) {
    app();
    // The same path the listener would use: the temporary folder plus the name replySocketName
    // gives, with any leftover file removed first.
    const QString path = QDir(QDir::tempPath()).filePath(replySocketName(9000004));
    QFile::remove(path);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The name is copied without a terminating NUL; the zero-initialised address keeps sun_path
    // terminated when the name is shorter.
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0, and the server never accepts, so its queue fills almost at once.
    ASSERT_EQ(::listen(server, 0), 0);
    std::vector<int> waiting;
    // Non-blocking connects fill the queue until one is refused, 16 at most; the refused one is
    // pushed first, so it is closed with the others.
    for (int i = 0; i < 16; ++i) {
        const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        waiting.push_back(c);
        if (::connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
    }
    QElapsedTimer t;
    t.start();
    // The send must give up by its own 500 ms limit; 3000 ms leaves room for a slow machine.
    const SendOutcome sent = sendReply(9000004, 1, sampleGroup(), std::chrono::milliseconds(500));
    const qint64 took = t.elapsed();
    EXPECT_FALSE(sent.delivered);
    EXPECT_LT(took, 3000) << "the limit holds";
    for (int c : waiting) ::close(c);
    ::close(server);
    QFile::remove(path);
}

// ---- deleting all of one patient's examinations -------------------------------------------

TEST(DeleteAll, OnlyThatPatientsExaminationsGoEachWithItsBlobAndIndices) {
    Tables t;
    t.addPatient("00001/24/П");
    // A number that begins with the target's number must not be matched by prefix.
    t.addPatient("00001/24/П1");  // begins with the other's number
    t.addPatient("00002/24/П");
    for (int k = 0; k < 3; ++k) t.addExamination("00001/24/П", 81000 + k, 3600001);
    // The same date and time as one of the target's, so deletion cannot be matching by date and
    // time alone.
    t.addExamination("00001/24/П1", 81000, 3600001);  // same date and time as one of his
    t.addExamination("00002/24/П", 81001, 3600001);

    DeleteAllRun run(t.session(), "00001/24/П");
    // start() lists the patient's examinations once; total() is that list's length.
    EXPECT_EQ(run.start(), DeleteAllRun::State::Running);
    EXPECT_EQ(run.total(), 3);
    EXPECT_EQ(run.percent(), 0);
    std::vector<int> progress;
    while (run.step(1) == DeleteAllRun::State::Running) progress.push_back(run.percent());
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(run.state(), DeleteAllRun::State::Finished);
    EXPECT_EQ(run.deleted(), 3);
    EXPECT_EQ(run.percent(), 100);

    EXPECT_EQ(t.examinationsOf("00001/24/П"), 0);
    // Two rows are left, those of the other two patients' examinations.
    EXPECT_EQ(t.rows("inspection_blob"), 2) << "their BLOBs went with them";
    EXPECT_EQ(t.rows("inspection_indices"), 2);
    t.expectWhole("00001/24/П1", 1);
    t.expectWhole("00002/24/П", 1);
}

TEST(DeleteAll, APatientWithoutExaminationsFinishesAtOnce) {
    Tables t;
    t.addPatient("00005/24/Н");
    t.addExamination("00006/24/Н", 81000, 1);
    DeleteAllRun run(t.session(), "00005/24/Н");
    // step() works without start(), and an empty list finishes at once at 100 percent rather than
    // dividing by zero.
    EXPECT_EQ(run.step(100), DeleteAllRun::State::Finished);
    EXPECT_EQ(run.total(), 0);
    EXPECT_EQ(run.deleted(), 0);
    EXPECT_EQ(run.percent(), 100);
    t.expectWhole("00006/24/Н", 1);
}

TEST(DeleteAll, StoppedTheRestStaysWhole) {
    Tables t;
    t.addPatient("A1");
    for (int k = 0; k < 5; ++k) t.addExamination("A1", 81000 + k, 100 + k);
    DeleteAllRun run(t.session(), "A1");
    int steps = 0;
    // The predicate is asked after each deletion, and true ends this step early: two deletions
    // here, though 100 were allowed.
    run.step(100, [&] { return ++steps == 2; });
    EXPECT_EQ(run.deleted(), 2);
    run.stop();
    EXPECT_EQ(run.state(), DeleteAllRun::State::Stopped);
    EXPECT_EQ(run.step(100), DeleteAllRun::State::Stopped) << "nothing more after a stop";
    // 2 of 5 deleted gives 2*100/5 = 40.
    EXPECT_EQ(run.percent(), 40);
    t.expectWhole("A1", 3);
    // The newest went first, in the order of the patient's list.
    EXPECT_EQ(t.datesOf("A1"), (std::vector<std::int32_t>{81002, 81001, 81000}));
}

TEST(DeleteAll, AFailedDeleteStopsAtOnceAndKeepsThatExaminationWhole) {
    Tables t;
    t.addPatient("A1");
    for (int k = 0; k < 4; ++k) t.addExamination("A1", 81000 + k, 100);
    // The trigger refuses only the examination dated 81002; newest first, 81003 goes, then 81002
    // fails.
    t.sql(t.paths().inspection,
          "CREATE TRIGGER refuse BEFORE DELETE ON inspection WHEN old.resdate = 81002 "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    DeleteAllRun run(t.session(), "A1");
    // The first refusal ends the run in Failed, with the engine's message in error(), and later
    // examinations are not tried.
    EXPECT_EQ(run.step(100), DeleteAllRun::State::Failed);
    ASSERT_TRUE(run.error());
    EXPECT_NE(run.error()->message.find("refused"), std::string::npos) << run.error()->message;
    EXPECT_EQ(run.deleted(), 1);
    t.expectWhole("A1", 3);
    EXPECT_EQ(t.datesOf("A1"), (std::vector<std::int32_t>{81002, 81001, 81000}));
}

// Two workstations on one data folder: while request 6 runs on one, the other stores a new
// examination of the patient (and tells its caller it is recorded) or deletes one itself.
TEST(FaultDeleteAll, AnExaminationStoredMeanwhileByAnotherWorkstationStays) {
    Tables t;
    t.addPatient("00001/24/П");
    for (int k = 0; k < 3; ++k) t.addExamination("00001/24/П", 81000 + k, 3600001);
    // A second session on the same files plays the other workstation.
    auto other = dict::Session::open(t.paths());
    ASSERT_TRUE(other) << other.error().message;

    DeleteAllRun run(t.session(), "00001/24/П");
    ASSERT_EQ(run.start(), DeleteAllRun::State::Running);
    // One is deleted, so the run's list is already taken when the other workstation stores a new
    // one.
    EXPECT_EQ(run.step(1), DeleteAllRun::State::Running);
    dict::InspectionRecord r;
    r.NUMBER = "00001/24/П";
    r.RESDATE = 82000;  // the newest of his: the first in the order the run deletes in
    r.RESTIME = 100;
    ASSERT_TRUE((*other)->inspections().insert(r, patternedBlob(82000)));
    while (run.step(1) == DeleteAllRun::State::Running) {
    }
    EXPECT_EQ(run.state(), DeleteAllRun::State::Finished);
    // Only the listed examinations are deleted, so total stays 3 and the newcomer stays, though it
    // would be first in the run's order.
    EXPECT_EQ(run.deleted(), 3);
    EXPECT_EQ(run.total(), 3);
    t.expectWhole("00001/24/П", 1);
    EXPECT_EQ(t.datesOf("00001/24/П"), std::vector<std::int32_t>{82000});
}

TEST(FaultDeleteAll, OneDeletedMeanwhileIsDoneAndAnotherStoredUnderItsIdStays) {
    Tables t;
    t.addPatient("A1");
    // Stored oldest last: the last one listed (the oldest) has the highest id, which the next
    // examination stored takes again once it is gone.
    t.addExamination("A1", 81002, 100);
    t.addExamination("A1", 81001, 100);
    // The last stored, the oldest, holds the highest row id.
    const dict::RowId oldest = t.addExamination("A1", 81000, 100);
    auto other = dict::Session::open(t.paths());
    ASSERT_TRUE(other) << other.error().message;

    DeleteAllRun run(t.session(), "A1");
    EXPECT_EQ(run.step(1), DeleteAllRun::State::Running);
    ASSERT_TRUE((*other)->inspections().remove(oldest));
    dict::InspectionRecord r;
    r.NUMBER = "A1";
    r.RESDATE = 80000;
    r.RESTIME = 100;
    // The engine gives the next row the highest id in use plus one, so once the oldest is gone the
    // new examination takes its id.
    const auto reused = (*other)->inspections().insert(r, patternedBlob(80000));
    ASSERT_TRUE(reused);
    ASSERT_EQ(*reused, oldest) << "the engine gives the freed highest id again";
    while (run.step(1) == DeleteAllRun::State::Running) {
    }
    EXPECT_EQ(run.state(), DeleteAllRun::State::Finished) << "a gone one is no failure";
    // The run neither deletes the newcomer under the reused id nor counts the vanished one as
    // deleted.
    EXPECT_EQ(run.deleted(), 2);
    // Percent still reaches 100 with 2 of 3 deleted: the vanished one counts as done.
    EXPECT_EQ(run.percent(), 100);
    t.expectWhole("A1", 1);
    EXPECT_EQ(t.datesOf("A1"), std::vector<std::int32_t>{80000});
}

}  // namespace
}  // namespace korvan::requests::test
