// The request file, the reply's bytes and its way over the socket, and the deletion of all of
// one patient's examinations, without a window.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

#include "korvan/requests_core/delete_all.h"
#include "korvan/requests_core/reply_channel.h"
#include "korvan/requests_core/request_file.h"
#include "korvan/requests_core/testing/raw_socket.h"
#include "korvan/requests_core/testing/tables.h"
#include "platform/text.h"

namespace korvan::requests::testing {
namespace {

namespace fs = std::filesystem;

// Creates one QCoreApplication on first call and returns it ever after; it is never destroyed.
// argc and argv are static because the application keeps referring to them for its whole life.
// Tests that use local sockets, event loops or timers call this first.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "korvan_requests_core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// A fresh temporary folder for one test, with whole files written and read back byte for byte, so
// CRLF line ends and Windows-1251 bytes reach the reader unchanged.
class Folder {
  public:
    // dir_ is declared before root_, so the folder already exists when root_ is taken from its
    // path; swapping the two fields would read the path of an unconstructed QTemporaryDir.
    Folder() : root_(dir_.path().toStdString()) {}
    const fs::path& root() const { return root_; }
    // The stream truncates an existing file, which lets a test rewrite the same request file case
    // after case.
    void write(const std::string& name, const std::string& bytes) const {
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
    // flag is nullopt when no argument matches, and an empty string when "ini=" has nothing after
    // it; the two cases are treated differently by readRequest only in that neither starts a
    // request.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> flag;
    };
    // Argument 0 is the program name and is never read, so "ini=program" alone gives nothing. The
    // prefix must be exactly the four letters "ini=" in any case: "inifile=x" and "xini=y" do not
    // match. With two flags the first wins, and other arguments before it are passed over.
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
        EXPECT_EQ(iniFlag(c.arguments), c.flag) << c.arguments.back();
    }
}

TEST(RequestFile, TheFileNameGetsItsExtensionOnceAndLiesInTheWorkingFolder) {
    struct Case {
        const char* flag;
        const char* path;
    };
    // The extension test ignores case, so "Request.INI" keeps its name; any other extension gets
    // ".ini" added after it. "ini" is shorter than four characters and so becomes "ini.ini". An
    // absolute name ignores the working folder, and a relative one with a subfolder stays below
    // it.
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

// A complete recording request (Request=1) in UTF-8 with CRLF line ends, with every [PastParam]
// key and both [Config] folders, each checked in its field.
TEST(RequestFile, EveryKeyIsReadIntoItsPlace) {
    app();
    Folder f;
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
    // Attributes are cut to the field's width in characters, not bytes, so a Cyrillic value is not
    // split inside a letter.
    EXPECT_EQ(r.param.RESERVE3, "ОченьДлинн") << "ten characters, as the field holds";
    EXPECT_EQ(r.folders.workDir, "/srv/data");
    EXPECT_EQ(r.folders.workDir1, "/srv/kb");
}

// The file's bytes are converted to Windows-1251 and have LF line ends only; the ini reader's
// Utf8OrCp1251 mode must still give back the Cyrillic patient number. Handle=-17 also shows that a
// negative handle is read as one.
TEST(RequestFile, AWindows1251FileIsReadAsSuch) {
    Folder f;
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
    // Only Request=1 reads attributes, because readRequest fills param only for kRecord. Folders
    // are read for any nonzero number, known or not (5, 7). An empty Request reads as 0; "abc" is
    // malformed, which resets the number to 0, so neither gets folders.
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
        // The handle is read before the number and is not reset when the number is refused, so
        // even a file without a request says where the reply goes.
        EXPECT_EQ(r.returnHandle, 9) << "the handle is always read";
    }
}

// Each of the three returns the default request: no flag, an empty flag value, or a flag naming a
// file that is not there.
TEST(RequestFile, NoFlagAnEmptyValueOrAMissingFileMeanNoRequest) {
    Folder f;
    f.write("Present.ini", "[PastParam]\nRequest=6\nHandle=5\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"korvan"}, {"korvan", "ini="}, {"korvan", "ini=Absent"}}) {
        const ExternalRequest r = readRequest(args, f.root());
        EXPECT_FALSE(r.active());
        EXPECT_EQ(r.returnHandle, 0);
        EXPECT_FALSE(r.fileFound);
    }
    // The path is filled in before the existence check, so a missing file can still be named, for
    // example in a log.
    EXPECT_EQ(readRequest({"korvan", "ini=Absent"}, f.root()).file, f.root() / "Absent.ini");
    EXPECT_TRUE(readRequest({"korvan", "ini=Present"}, f.root()).active());
}

TEST(RequestFile, BlankFoldersFallBackToTheSettingsFileWhichStaysAsItWas) {
    struct Case {
        const char* request;   // [Config] of the request file
        const char* settings;  // Korvan.INI
        const char* workDir;
        const char* workDir1;
    };
    // Each folder is chosen on its own: a non-blank value from the request wins, then a non-blank
    // [Config] value of the settings file, then the built-in default. A value of blanks only
    // counts as absent ("WorkDir=  " gives "/s/d"), and an empty settings value falls through to
    // "DataBase1".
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
        // A [Main] section after [Config] lets the byte comparison below catch a rewrite of any
        // part of the settings file, not just [Config].
        const std::string ini = std::string("[Config]\n") + c.settings + "[Main]\nXPos=1\n";
        f.write("Korvan.INI", ini);
        const dictionary::settings::Settings s(f.root() / "Korvan.INI");
        const dictionary::settings::DataFolders d =
            requestFolders(readRequest({"korvan", "ini=R"}, f.root()), s);
        EXPECT_EQ(d.workDir, c.workDir) << c.request << "|" << c.settings;
        EXPECT_EQ(d.workDir1, c.workDir1) << c.request << "|" << c.settings;
        // requestFolders only reads the settings: the file must keep every byte it had.
        EXPECT_EQ(f.read("Korvan.INI"), ini);
    }
}

TEST(RequestFile, ANumberNamesAPatientOnlyWhenItFitsTheField) {
    struct Case {
        const char* written;
        std::optional<std::string> key;
    };
    // Trailing blanks are cut before counting. The limit is counted in characters: twelve Cyrillic
    // letters take 24 bytes and still fit. A longer number is refused outright rather than cut,
    // because its first twelve characters could be another patient's number.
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

dictionary::ImportGroup sampleGroup() {
    // A group with values at known places (date, time, one REZULT2 cell, one REZULT122 element, a
    // Cyrillic comment), so that the layout test can find them at fixed byte offsets and a round
    // trip can compare the whole group.
    dictionary::ImportGroup g;
    g.RESDATE = 81484;
    g.RESTIME = 3780001;
    g.REZULT2 = {{{60, 70}, {40, 30}}};
    g.REZULT122[11] = 12.5;
    g.COMMENT = "Тест";
    return g;
}

// sendReply on a thread of its own while this thread's event loop serves the listener; what it
// returned.
SendOutcome sendWhileListening(std::int32_t handle, std::uint32_t wParam,
                               const dictionary::ImportGroup& group,
                               std::chrono::milliseconds limit = kReplyTimeLimit) {
    // sendReply blocks in connect, write and poll, while the listener accepts and reads only when
    // this thread's event loop runs. So the sender has its own thread and this thread keeps
    // processing events until it is done, 20 seconds at most.
    std::atomic<bool> done{false};
    SendOutcome sent;
    std::thread sender([&] {
        sent = sendReply(handle, wParam, group, limit);
        done = true;
    });
    // The 20-second cap is a guard against a hang; join below still waits for the sender, which
    // ends within its own limit.
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The join makes the sender's write to `sent` visible here; `done` only ends the event loop.
    sender.join();
    return sent;
}

TEST(Reply, TheMessageIsTheWParamTheLengthAndTheRecord) {
    const QByteArray m = encodeReply(0x01020304u, sampleGroup());
    // 8 header bytes plus a 5440-byte record. Both header fields are little-endian: wParam
    // 0x01020304 is stored as 04 03 02 01, and the length 5440 = 0x1540 as 40 15 00 00.
    ASSERT_EQ(m.size(), 8 + 5440);
    const auto byte = [&](int i) { return int(std::uint8_t(m[i])); };
    EXPECT_EQ((std::array<int, 8>{byte(0), byte(1), byte(2), byte(3), byte(4), byte(5), byte(6),
                                  byte(7)}),
              (std::array<int, 8>{0x04, 0x03, 0x02, 0x01, 0x40, 0x15, 0x00, 0x00}));
    // RESDATE 81484 = 0x00013E4C, little-endian, at the record's first byte.
    EXPECT_EQ((std::array<int, 4>{byte(8), byte(9), byte(10), byte(11)}),
              (std::array<int, 4>{0x4C, 0x3E, 0x01, 0x00}));
    // REZULT2[1,1] = 60.0 = 0x404E000000000000 at record byte 8.
    EXPECT_EQ(byte(8 + 8 + 7), 0x40);
    // A little-endian double keeps its sign and exponent in the last two of its eight bytes: 0x40
    // at offset 7 and 0x4E at offset 6.
    EXPECT_EQ(byte(8 + 8 + 6), 0x4E);
    // The comment in Windows-1251 ("Тест" = D2 E5 F1 F2), then blanks to the end.
    EXPECT_EQ((std::array<int, 5>{byte(8 + 440), byte(8 + 441), byte(8 + 442), byte(8 + 443),
                                  byte(8 + 444)}),
              (std::array<int, 5>{0xD2, 0xE5, 0xF1, 0xF2, 0x20}));
    // The record's last byte is a blank, so the comment's padding runs to the very end of the
    // record.
    EXPECT_EQ(byte(8 + 5439), 0x20);
}

// decodeReply keeps whatever follows the header; only group() insists on a record of exactly the
// announced 5440 bytes.
TEST(Reply, DecodingKeepsWhatArrivedAndReadsOnlyAWholeRecord) {
    const QByteArray whole = encodeReply(77, sampleGroup());
    const auto r = decodeReply(whole);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->wParam, 77u);
    EXPECT_EQ(r->declaredBytes, 5440u);
    EXPECT_EQ(r->record.size(), 5440);
    ASSERT_TRUE(r->group());
    EXPECT_EQ(*r->group(), sampleGroup());

    // Seven bytes are shorter than the 8-byte header, so there is nothing to decode at all.
    EXPECT_FALSE(decodeReply(whole.left(7)));
    // 8 + 5439 bytes decode, with a 5439-byte record that group() refuses.
    const auto cut = decodeReply(whole.left(8 + 5439));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->record.size(), 5439);
    EXPECT_FALSE(cut->group()) << "a record cut short is not read";
    // Byte 4 is the low byte of the length: 0x40 becomes 0x3F and announces 5439 (0x153F), so even
    // a full record is refused.
    QByteArray wrongLength = whole;
    wrongLength[4] = char(0x3F);
    EXPECT_FALSE(decodeReply(wrongLength)->group()) << "the announced length must be 5440";
}

// A listener on its own handle: the socket file must exist and be closed to group and others
// (UserAccessOption). The first whole reply is kept, a later one is read and closed but does not
// replace it, and after close() the socket file is gone.
TEST(Reply, AListeningCallerGetsTheMessageAndOnlyTheFirstOne) {
    app();
    ReplyListener listener(9000001);
    ASSERT_TRUE(listener.listen());
    // The socket is open to its own user only.
    const QFileInfo socket(listener.fullServerName());
    EXPECT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup));

    // The sender waits for the listener to take the message, which this thread's event loop
    // does meanwhile.
    const SendOutcome sent = sendWhileListening(9000001, 31337, sampleGroup());
    EXPECT_TRUE(sent.delivered) << sent.problem;
    ASSERT_TRUE(listener.reply());
    dictionary::ImportGroup other = sampleGroup();
    other.RESDATE = 1;
    // The listener still reads and closes the second connection, so the sender counts it as
    // delivered, but finish leaves reply_ as it was.
    EXPECT_TRUE(sendWhileListening(9000001, 5, other).delivered) << "taken, though not kept";
    EXPECT_EQ(listener.reply()->wParam, 31337u);
    EXPECT_EQ(listener.reply()->group(), sampleGroup());

    listener.close();
    EXPECT_FALSE(QFileInfo::exists(socket.filePath())) << "closing removes the socket";
    // With the socket file removed, the connect fails and the sender reports no delivery.
    EXPECT_FALSE(sendReply(9000001, 1, sampleGroup()).delivered);
}

// Twenty whole messages on one connection come to 108960 bytes. Once the bytes kept plus those
// just read pass 64 KiB (at the 13th message, 70824 bytes), readFrom drops the connection and
// nothing of it is decoded.
TEST(Reply, AListenerRefusesAFloodInsteadOfKeepingIt) {
    app();
    ReplyListener listener(9000002);
    ASSERT_TRUE(listener.listen());
    QLocalSocket flood;
    flood.connectToServer(*replySocketPath(9000002, false));
    ASSERT_TRUE(flood.waitForConnected(2000));
    const QByteArray chunk = encodeReply(1, sampleGroup());
    // The loop stops early once the listener has aborted the connection. processEvents runs the
    // listener's reads on this same thread between writes.
    for (int i = 0; i < 20 && flood.state() == QLocalSocket::ConnectedState; ++i) {
        flood.write(chunk);
        flood.waitForBytesWritten(200);
        QCoreApplication::processEvents();
    }
    flood.disconnectFromServer();
    // waitForReply runs its own event loop for 300 ms, so any bytes still queued are handled
    // before the answer.
    EXPECT_FALSE(listener.waitForReply(300));
}

TEST(Reply, NobodyListeningMeansNotDeliveredAtOnce) {
    app();
    QElapsedTimer t;
    t.start();
    // The connect fails at once when no socket file is there (or the folder is missing). Either
    // way the problem text starts with the socket's name, and the 2-second check shows the
    // 3-second limit was not used up.
    const SendOutcome sent = sendReply(9000003, 1, sampleGroup(), std::chrono::milliseconds(3000));
    EXPECT_FALSE(sent.delivered);
    EXPECT_NE(sent.problem.find("korvan-reply-9000003"), std::string::npos) << sent.problem;
    EXPECT_LT(t.elapsed(), 2000);
}

// A caller that listens but takes nobody: its queue is full, and a new connection waits.
TEST(Reply, ACallerThatTakesNothingHoldsTheSenderNoLongerThanTheLimit) {
    app();
    const QString path = *replySocketPath(9000004, true);
    // Backlog 0 and no accept: the queue fills with the connects below, so one more connect cannot
    // complete.
    const RawSocket server = listeningAt(path, 0);
    std::vector<int> waiting;
    // Non-blocking connects until the first one is refused, at most 16. The refused descriptor is
    // also kept so that it is closed at the end.
    for (int i = 0; i < 16; ++i) {
        const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        waiting.push_back(c);
        if (!server.connect(c)) break;
    }
    QElapsedTimer t;
    t.start();
    // With the queue full, waitForConnected waits up to 500 ms, and every later wait gets only
    // what is left of that limit.
    const SendOutcome sent = sendReply(9000004, 1, sampleGroup(), std::chrono::milliseconds(500));
    const qint64 took = t.elapsed();
    EXPECT_FALSE(sent.delivered);
    EXPECT_LT(took, 3000) << "the limit holds";
    for (int c : waiting) ::close(c);
    ::close(server.fd);
    QFile::remove(path);
}

// A request file that is there but holds no request the program knows: it says why (the frame
// writes that to the log) and the start is as without a request, or for an unknown number as
// for request 7.
TEST(FaultRequestFile, AFileThatHoldsNoRequestSaysWhy) {
    Folder f;
    // The length 10 is needed because the literal holds zero bytes, which would otherwise end the
    // string at the first one.
    const std::string utf16 = std::string("\xFF\xFE") + std::string("[\0P\0a\0s\0t\0", 10);
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
        std::int32_t number;
    };
    // An unknown request keeps its number (5) along with the reason; every malformed number resets
    // the number to 0. The checks stop at the first reason found: an empty file, UTF-16 by its
    // mark or by any zero byte, no [PastParam], no Request. "3 6" fails because only the blanks
    // around a number are cut, so the conversion stops at the inner blank. "+-5" has a minus after
    // the plus. 4294967297 overflows the 32-bit conversion.
    const Case cases[] = {
        {"empty", "", "it is empty", 0},
        {"blank lines", " \r\n\t\r\n", "it is empty", 0},
        {"UTF-16 with its mark", utf16, "UTF-16", 0},
        {"UTF-16 without a mark", std::string("[\0P\0a\0s\0t\0", 10), "UTF-16", 0},
        {"no [PastParam]", "[Config]\r\nWorkDir=DataBase\r\n", "no [PastParam]", 0},
        {"[PastParam] without Request", "[PastParam]\r\nHandle=5\r\n", "has no Request", 0},
        {"an unknown request", "[PastParam]\r\nRequest=5\r\nPersonNumber=1\r\n",
         "request 5, which the program does not know", 5},
        // A number is the whole value: its leading digits would name another examination, or
        // another request, than the one the caller meant.
        {"letters after the time of an examination to delete",
         "[PastParam]\r\nRequest=3\r\nPersonNumber=00001/24/П\r\nResdate=81484\r\n"
         "Restime=3420001abc\r\n",
         "its Restime \"3420001abc\" is not a whole number", 0},
        {"a fraction of a request", "[PastParam]\r\nRequest=2.9\r\nPersonNumber=1\r\n",
         "its Request \"2.9\" is not a whole number", 0},
        {"a whole number written with a fraction",
         "[PastParam]\r\nRequest=3\r\nPersonNumber=1\r\nResdate=81484.0\r\n",
         "its Resdate \"81484.0\" is not a whole number", 0},
        {"two numbers", "[PastParam]\r\nRequest=3 6\r\nPersonNumber=1\r\n",
         "its Request \"3 6\" is not a whole number", 0},
        {"letters alone", "[PastParam]\r\nRequest=abc\r\n",
         "its Request \"abc\" is not a whole number", 0},
        {"a sign without digits", "[PastParam]\r\nRequest=6\r\nPersonNumber=1\r\nResdate=+\r\n",
         "its Resdate \"+\" is not a whole number", 0},
        {"two signs", "[PastParam]\r\nRequest=6\r\nPersonNumber=1\r\nResdate=+-5\r\n",
         "its Resdate \"+-5\" is not a whole number", 0},
        {"beyond a LONG", "[PastParam]\r\nRequest=6\r\nPersonNumber=1\r\nRestime=4294967297\r\n",
         "its Restime \"4294967297\" is not a whole number", 0},
        {"a handle with letters after it", "[PastParam]\r\nHandle=4242x\r\nRequest=6\r\n",
         "its Handle \"4242x\" is not a whole number", 0},
        {"a recording's stage with a letter",
         "[PastParam]\r\nRequest=1\r\nPersonNumber=1\r\nFactorMode=2b\r\n",
         "its FactorMode \"2b\" is not a whole number", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.write("Request.ini", c.bytes);
        const ExternalRequest r = readRequest({"korvan", "ini=Request"}, f.root());
        EXPECT_TRUE(r.fileFound);
        EXPECT_NE(r.ignored.find(c.why), std::string::npos) << r.ignored;
        EXPECT_EQ(r.number, c.number);
    }
    // Request=0 asks for nothing and is no fault, and the section and key are found whatever the
    // case of their letters.
    for (const char* request : {"[PastParam]\r\nRequest=6\r\n", "[pastparam]\r\nrequest=0\r\n"}) {
        f.write("Request.ini", request);
        EXPECT_EQ(readRequest({"korvan", "ini=Request"}, f.root()).ignored, "") << request;
    }
}

// What is refused is a number with something in it; blanks around it, quotes, a sign and an
// empty value read as they always have.
TEST(FaultRequestFile, ANumberBetweenBlanksOrWithASignIsStillANumber) {
    // Blanks and tabs around a value, quotes, a leading plus and a negative number all still read
    // as numbers. An empty FactorMode reads as 0, while an absent one would default to 1.
    // Request=3 is kDelete.
    Folder f;
    f.write("Request.ini",
            "[PastParam]\r\nHandle= \"4242\" \r\nRequest=\t3 \r\nPersonNumber=00001/24/П\r\n"
            "Resdate=  +81484\t\r\nRestime=-5\r\nFactorMode=\r\n");
    const ExternalRequest r = readRequest({"korvan", "ini=Request"}, f.root());
    EXPECT_EQ(r.ignored, "");
    EXPECT_EQ(r.returnHandle, 4242);
    EXPECT_EQ(r.number, kDelete);
    EXPECT_EQ(r.resdate, 81484);
    EXPECT_EQ(r.restime, -5);
    f.write("Request.ini", "[PastParam]\r\nRequest=1\r\nFactorMode=\r\nResdate=\r\n");
    const ExternalRequest recording = readRequest({"korvan", "ini=Request"}, f.root());
    EXPECT_EQ(recording.ignored, "");
    EXPECT_EQ(recording.number, kRecord);
    EXPECT_EQ(recording.param.FACTORMODE, 0) << "an empty stage is 0, an absent one 1";
}

// A request refused for a malformed number keeps where the reply goes (the program replies
// as it closes, as for any file without a request) and reads nothing for a recording.
TEST(FaultRequestFile, ARefusedRequestKeepsItsReplyAndNothingElse) {
    // A recording request whose Restime "1e3" is malformed: the reason is kept, the number and
    // every attribute are reset, and the handle read earlier stays.
    Folder f;
    f.write("Request.ini",
            "[PastParam]\r\nHandle=77\r\nRequest=1\r\nPersonNumber=00001/24/П\r\n"
            "Theme=Спорт\r\nFactorMode=3\r\nRestime=1e3\r\n[Config]\r\nWorkDir=/d\r\n");
    const ExternalRequest r = readRequest({"korvan", "ini=Request"}, f.root());
    EXPECT_NE(r.ignored.find("its Restime \"1e3\" is not a whole number"), std::string::npos)
        << r.ignored;
    EXPECT_FALSE(r.active());
    EXPECT_EQ(r.returnHandle, 77);
    EXPECT_EQ(r.param.THEME, "");
    EXPECT_EQ(r.param.FACTORMODE, 0);
    // Folders are read only for a nonzero number, and the number was reset to 0, so [Config] of
    // this file is not read.
    EXPECT_EQ(r.folders.workDir, "") << "the folders of the settings file stay";
}

// ---- the reply's faults ---------------------------------------------------------------------

// A listening socket at the handle's place that serves one connection as `serve` says.
class RawListener {
  public:
    // path_ is declared before server_, so it is already set when listeningAt uses it. The thread
    // accepts one connection, hands it to `serve`, and closes it when `serve` returns; that close
    // is what the sender sees.
    RawListener(std::int32_t handle, std::function<void(int)> serve)
        : path_(*replySocketPath(handle, true)), server_(listeningAt(path_, 4).fd) {
        thread_ = std::thread([this, serve = std::move(serve)] {
            const int c = ::accept(server_, nullptr, nullptr);
            if (c >= 0) {
                serve(c);
                ::close(c);
            }
        });
    }
    // Shutting the listening socket down first makes an accept that is still waiting return, so
    // the join cannot wait forever when no sender connected.
    ~RawListener() {
        ::shutdown(server_, SHUT_RDWR);
        thread_.join();
        ::close(server_);
        QFile::remove(path_);
    }

  private:
    QString path_;
    int server_ = -1;
    std::thread thread_;
};

// A caller that takes the connection and closes it without taking the message: the program
// must know the reply did not arrive (the frame logs every reply that was not delivered).
TEST(FaultReply, ACallerThatClosesWithoutTakingTheMessageIsAFailure) {
    struct Case {
        const char* what;
        std::function<void(int)> serve;
    };
    // Each case closes while bytes remain unread: none, all, or all but the first 100 of 5448. The
    // sender then sees either a reset in awaitTaken or PeerClosedError while writing, and both are
    // reported with the same kClosedUntaken text.
    const Case cases[] = {
        {"closes at once", [](int) {}},
        {"closes once the message is there, unread",
         [](int c) {
             pollfd p{c, POLLIN, 0};
             ::poll(&p, 1, 2000);
         }},
        {"reads a part and closes",
         [](int c) {
             char part[100];
             ::recv(c, part, sizeof part, MSG_WAITALL);
         }},
    };
    // Each case gets the next handle, so each has its own socket path; its RawListener is
    // destroyed at the end of the iteration, removing that file.
    std::int32_t handle = 9000010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawListener listener(++handle, c.serve);
        QElapsedTimer t;
        t.start();
        const SendOutcome sent =
            sendReply(handle, 1, sampleGroup(), std::chrono::milliseconds(3000));
        EXPECT_FALSE(sent.delivered);
        EXPECT_NE(sent.problem.find("korvan-reply-" + std::to_string(handle) +
                                    ": the caller closed the connection without taking it"),
                  std::string::npos)
            << sent.problem;
        // The failure must come from the close, well within the 3000 ms limit plus a margin, not
        // from waiting out the limit.
        EXPECT_LT(t.elapsed(), 3500);
    }
    // One that takes all of it and closes: delivered.
    RawListener taking(++handle, [](int c) {
        // MSG_WAITALL takes the whole message before returning. The close that follows then reads
        // as end of stream in awaitTaken, which is delivery.
        std::vector<char> all(kReplyMessageBytes);
        EXPECT_EQ(::recv(c, all.data(), all.size(), MSG_WAITALL), ssize_t(all.size()));
    });
    const SendOutcome sent = sendReply(handle, 1, sampleGroup(), std::chrono::milliseconds(3000));
    EXPECT_TRUE(sent.delivered) << sent.problem;
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
  public:
    // A null QByteArray means "unset"; an empty but non-null one sets the variable to an empty
    // value. had_ records whether the variable was set at all, so an empty old value is restored
    // as empty and not removed. name_ is kept as a pointer, so the name must outlive the object.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The socket lies in the user's runtime folder, or in a folder of his alone in the temporary
// folder; a folder of that name that another user could have made or could enter is not used.
TEST(FaultReply, TheSocketLiesInAFolderOfThisUserAlone) {
    // Qt takes the temporary folder from TMPDIR, so the private folder is built under scratch/tmp
    // exactly as replyFolder builds it. The runtime folder is set to 0700 first, because mkpath
    // leaves its mode to the umask.
    app();
    QTemporaryDir scratch;
    const QString runtime = scratch.filePath(QStringLiteral("run"));
    const QString temp = scratch.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QDir().mkpath(temp));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp));
    const QString own = temp + QStringLiteral("/korvan-%1").arg(::geteuid());
    // The mask keeps the setuid, setgid and sticky bits as well, so 0700 must match exactly with
    // none of them set.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    {
        // A runtime folder of this user alone is used directly, with no subfolder.
        const ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        ReplyListener listener(9000020);
        ASSERT_TRUE(listener.listen());
        EXPECT_EQ(listener.fullServerName(), runtime + QStringLiteral("/korvan-reply-9000020"));
        EXPECT_TRUE(sendWhileListening(9000020, 1, sampleGroup()).delivered);
        EXPECT_TRUE(listener.reply());
    }
    // A runtime folder open to others is not the user's own: the private folder serves.
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    // The same listener name is tried once with the runtime folder now open (0755, which has group
    // and other bits) and once with the variable unset; both fall back to the private folder.
    for (const QByteArray& xdg : {QFile::encodeName(runtime), QByteArray()}) {
        const ScopedEnv env("XDG_RUNTIME_DIR", xdg);
        ReplyListener listener(9000021);
        ASSERT_TRUE(listener.listen());
        EXPECT_EQ(listener.fullServerName(), own + QStringLiteral("/korvan-reply-9000021"));
        // replyFolder's mkdir asks for 0700, which the umask can only narrow, and unsafeFolder
        // accepts no group or other bits.
        EXPECT_EQ(modeOf(own), 0700u);
        EXPECT_TRUE(sendWhileListening(9000021, 1, sampleGroup()).delivered);
    }

    // What another user may have put in the private folder's place: neither side uses it.
    const ScopedEnv xdg("XDG_RUNTIME_DIR", QByteArray());
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    struct Squat {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    // Each squat makes the mkdir in replyFolder fail with EEXIST, which is tolerated, so it is
    // lstat in unsafeFolder that refuses the path: 0777 has other bits, lstat sees the link itself
    // rather than its target, and uid 65534 is not this user.
    const Squat squats[] = {
        {"a folder open to everyone",
         [&] {
             QDir().mkpath(own);
             ::chmod(QFile::encodeName(own).constData(), 0777);
         },
         "open to other users"},
        {"a link to a folder", [&] { QFile::link(elsewhere, own); }, "is not a folder"},
        {"another user's folder",
         [&] {
             QDir().mkpath(own);
             ::chmod(QFile::encodeName(own).constData(), 0700);
             if (::geteuid() == 0) (void)::chown(QFile::encodeName(own).constData(), 65534, 65534);
         },
         "belongs to another user"},
    };
    for (const Squat& squat : squats) {
        SCOPED_TRACE(squat.what);
        // QFile::remove takes away a link (or file) left by the previous case and
        // removeRecursively a folder, so each squat starts from nothing at that path.
        QFile::remove(own);
        QDir(own).removeRecursively();
        squat.make();
        // make() has already run and left a 0700 folder of this user, which is acceptable, so
        // without root there is nothing to refuse.
        if (std::string(squat.says) == "belongs to another user" && ::geteuid() != 0) {
            continue;  // only the administrator can give a folder to another user
        }
        QString problem;
        // Both sides refuse: replyFolder gives the reason, listen fails, and the sender finds no
        // folder. The last check shows no socket appeared through the link in the folder it points
        // to.
        EXPECT_FALSE(replyFolder(true, &problem));
        EXPECT_TRUE(problem.contains(QString::fromLatin1(squat.says))) << problem.toStdString();
        ReplyListener listener(9000022);
        EXPECT_FALSE(listener.listen(&problem));
        const SendOutcome sent =
            sendReply(9000022, 1, sampleGroup(), std::chrono::milliseconds(500));
        EXPECT_FALSE(sent.delivered);
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/korvan-reply-9000022")));
    }
    QFile::remove(own);
    QDir(own).removeRecursively();
}

// The calling program's listener takes as the reply only a whole record, and with
// acceptOnlyFrom only one from the process it started: a short message or another process's
// neither counts nor hides the real one.
TEST(FaultReply, OnlyAWholeRecordFromTheProcessStartedIsTheReply) {
    app();
    ReplyListener listener(9000030);
    ASSERT_TRUE(listener.listen());
    // Connects, writes and disconnects on this thread. The listener only takes the connection
    // later, in waitForReply's event loop, and the bytes wait in the socket meanwhile.
    const auto sendRaw = [](const QByteArray& bytes) {
        QLocalSocket s;
        s.connectToServer(*replySocketPath(9000030, false));
        if (!s.waitForConnected(2000)) return;
        s.write(bytes);
        s.waitForBytesWritten(2000);
        s.disconnectFromServer();
    };
    // "abc" is shorter than the header; one byte short gives a 5439-byte record and one byte extra
    // a 5441-byte record. group() refuses all three, so none of them sets reply_.
    const QByteArray whole = encodeReply(7, sampleGroup());
    sendRaw(QByteArray("abc"));
    sendRaw(whole.left(whole.size() - 1));
    sendRaw(whole + QByteArray("x"));
    EXPECT_FALSE(listener.waitForReply(300)) << "no malformed message is the reply";

    // Another process than the one started: dropped unread.
    listener.acceptOnlyFrom(::getpid() + 100000);
    // The sender thread is in this process, so its peer pid is getpid(), which differs from the
    // pid accepted; accept aborts the connection unread and the sender reports it as not taken.
    const SendOutcome forged =
        sendWhileListening(9000030, 1, sampleGroup(), std::chrono::milliseconds(1000));
    EXPECT_FALSE(forged.delivered);
    EXPECT_FALSE(listener.reply());

    // With the accepted pid now this process's own, the same kind of send is kept as the reply.
    listener.acceptOnlyFrom(::getpid());
    const SendOutcome real = sendWhileListening(9000030, 42, sampleGroup());
    EXPECT_TRUE(real.delivered) << real.problem;
    ASSERT_TRUE(listener.reply());
    EXPECT_EQ(listener.reply()->wParam, 42u);
    EXPECT_EQ(listener.reply()->group(), sampleGroup());
}

// ---- deleting all of one patient's examinations -------------------------------------------

TEST(DeleteAll, OnlyThatPatientsExaminationsGoEachWithItsBlobAndIndices) {
    // "00001/24/П1" begins with the first patient's number and has an examination at one of his
    // dates and times, so a match by prefix or by date would show up here.
    Tables t;
    t.addPatient("00001/24/П");
    t.addPatient("00001/24/П1");  // begins with the other's number
    t.addPatient("00002/24/П");
    for (int k = 0; k < 3; ++k) t.addExamination("00001/24/П", 81000 + k, 3600001);
    t.addExamination("00001/24/П1", 81000, 3600001);  // same date and time as one of his
    t.addExamination("00002/24/П", 81001, 3600001);

    DeleteAllRun run(t.session(), "00001/24/П");
    // Calling start here means step does not call it again, because started_ is already set.
    EXPECT_EQ(run.start(), DeleteAllRun::State::Running);
    EXPECT_EQ(run.total(), 3);
    EXPECT_EQ(run.percent(), 0);
    std::vector<int> progress;
    while (run.step(1) == DeleteAllRun::State::Running) progress.push_back(run.percent());
    // percent is next*100/total with integer division: 1*100/3 = 33, 2*100/3 = 66, and 3*100/3 =
    // 100 while still Running. Finished is set only on the following step, which finds the list
    // used up, so that step adds nothing.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(run.state(), DeleteAllRun::State::Finished);
    EXPECT_EQ(run.deleted(), 3);
    EXPECT_EQ(run.percent(), 100);

    EXPECT_EQ(t.examinationsOf("00001/24/П"), 0);
    // Five examinations were stored and three deleted, so two rows remain in each of the BLOB and
    // index tables.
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
    // step starts the run itself; the list is empty, so the first pass sets Finished, and percent
    // gives 100 for Finished even with no total.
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
    // `enough` returns true on its second call, so the step ends after two deletions although up
    // to 100 were allowed.
    run.step(100, [&] { return ++steps == 2; });
    EXPECT_EQ(run.deleted(), 2);
    run.stop();
    EXPECT_EQ(run.state(), DeleteAllRun::State::Stopped);
    EXPECT_EQ(run.step(100), DeleteAllRun::State::Stopped) << "nothing more after a stop";
    // After stop, step returns at once because its loop runs only while Running; percent stays
    // 2*100/5 = 40.
    EXPECT_EQ(run.percent(), 40);
    t.expectWhole("A1", 3);
    // The newest went first, in the order of the patient's list.
    EXPECT_EQ(t.datesOf("A1"), (std::vector<std::int32_t>{81002, 81001, 81000}));
}

TEST(DeleteAll, AFailedDeleteStopsAtOnceAndKeepsThatExaminationWhole) {
    Tables t;
    t.addPatient("A1");
    for (int k = 0; k < 4; ++k) t.addExamination("A1", 81000 + k, 100);
    // A trigger refuses the deletion of the row with date 81002. In newest-first order, 81003 goes
    // first and 81002 fails next.
    ASSERT_TRUE(dictionary::testing::refuseWrites(t.paths().inspection, "DELETE ON inspection",
                                                  "refused", "old.resdate = 81002"));
    DeleteAllRun run(t.session(), "A1");
    EXPECT_EQ(run.step(100), DeleteAllRun::State::Failed);
    ASSERT_TRUE(run.error());
    EXPECT_NE(run.error()->message.find("refused"), std::string::npos) << run.error()->message;
    // next_ is not advanced past the failed row, so 81002 and the two older ones stay whole.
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
    auto other = dictionary::Session::open(t.paths());
    ASSERT_TRUE(other) << other.error().message;

    DeleteAllRun run(t.session(), "00001/24/П");
    // The list is taken here, before the other session stores its row, so that row is not on it.
    ASSERT_EQ(run.start(), DeleteAllRun::State::Running);
    EXPECT_EQ(run.step(1), DeleteAllRun::State::Running);
    dictionary::InspectionRecord r;
    r.NUMBER = "00001/24/П";
    r.RESDATE = 82000;  // the newest of his: the first in the order the run deletes in
    r.RESTIME = 100;
    const auto analysis = pulvek::decodeAnalysisBlob(patternedBlob(82000));
    ASSERT_TRUE((*other)->inspections().insert(r, &*analysis));
    while (run.step(1) == DeleteAllRun::State::Running) {
    }
    EXPECT_EQ(run.state(), DeleteAllRun::State::Finished);
    // Only the three listed rows are deleted; total stays at the size of the list taken at start.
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
    // Stored last, the oldest examination has the highest id; the test then relies on the engine
    // handing that id out again once the row is gone.
    const dictionary::RowId oldest = t.addExamination("A1", 81000, 100);
    auto other = dictionary::Session::open(t.paths());
    ASSERT_TRUE(other) << other.error().message;

    DeleteAllRun run(t.session(), "A1");
    // The first step deletes 81002, the newest listed.
    EXPECT_EQ(run.step(1), DeleteAllRun::State::Running);
    ASSERT_TRUE((*other)->inspections().remove(oldest));
    dictionary::InspectionRecord r;
    r.NUMBER = "A1";
    r.RESDATE = 80000;
    r.RESTIME = 100;
    const auto analysis = pulvek::decodeAnalysisBlob(patternedBlob(80000));
    const auto reused = (*other)->inspections().insert(r, &*analysis);
    ASSERT_TRUE(reused);
    ASSERT_EQ(*reused, oldest) << "the engine gives the freed highest id again";
    while (run.step(1) == DeleteAllRun::State::Running) {
    }
    // Each step hands removeListed the whole listed row, not only its id; for the gone 81000 it
    // removes nothing and reports so without an error, and step counts the row as done anyway.
    EXPECT_EQ(run.state(), DeleteAllRun::State::Finished) << "a gone one is no failure";
    // Two removed (81002 and 81001). The 80000 row stored under the reused id is left, as the last
    // checks show.
    EXPECT_EQ(run.deleted(), 2);
    EXPECT_EQ(run.percent(), 100);
    t.expectWhole("A1", 1);
    EXPECT_EQ(t.datesOf("A1"), std::vector<std::int32_t>{80000});
}

}  // namespace
}  // namespace korvan::requests::testing
