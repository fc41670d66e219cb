// The whole program answering a calling program, each run a process of its own on the
// offscreen platform: korvan-caller writes the request, starts the program and prints the
// reply. Where an operator has to act (a message box, a window to close, a recording to start
// and save), the program is korvan-operated, the same program with a scripted operator in it.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "dictionary/dates.h"
#include "exam/reply.h"
#include "korvan/requests/testing/program.h"
#include "korvan/requests_core/testing/raw_socket.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/search_paths.h"

namespace korvan::requests::testing {
namespace {

constexpr std::int32_t kDate = 81484;    // 01.02.2024, counted by hand from 1 January 1801
constexpr std::int32_t kTime = 3780001;  // 10:30:00.00

// The outcome of one run of korvan-caller: its exit code, -1 when it did not end normally, and
// everything it printed on standard output and standard error.
struct CallerRun {
    int exitCode = -1;
    std::string out, err;
    // "reply ..." split into its fields (comment last, taken whole).
    std::map<std::string, std::string> fields() const {
        // Trailing CR and LF go first. The comment is then cut off from " comment=" to the end of
        // the line, since it may hold blanks. The rest is split at blanks into name=value words,
        // and words without '=' (the leading "reply") are skipped. "reply wparam=0 bytes=5440
        // comment=a b\n" gives wparam 0, bytes 5440 and comment "a b"; an empty comment gives an
        // empty string.
        std::map<std::string, std::string> f;
        std::string line = out;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const auto c = line.find(" comment=");
        if (c != std::string::npos) {
            // 9 is the length of " comment=", so the value starts just past its '='.
            f["comment"] = line.substr(c + 9);
            line.resize(c);
        }
        std::istringstream in(line);
        std::string word;
        while (in >> word) {
            const auto eq = word.find('=');
            if (eq != std::string::npos) f[word.substr(0, eq)] = word.substr(eq + 1);
        }
        return f;
    }
};

// korvan-caller with the arguments, and the script for the operator (none: the plain program).
CallerRun callKorvan(const QStringList& arguments, const QString& script = {},
                     const fs::path& operatorLog = {}, const QStringList& environment = {},
                     const QString& workingDirectory = {}) {
    // The caller gets the test's own environment plus the offscreen platform, so no display is
    // needed. The operator variables are always set; with no script or log they are set to empty
    // values.
    QProcess caller;
    if (!workingDirectory.isEmpty()) caller.setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVAN_OPERATOR"), script);
    env.insert(QStringLiteral("KORVAN_OPERATOR_LOG"), QString::fromStdString(operatorLog.string()));
    env.insert(QStringLiteral("KORVAN_OPERATOR_DEADLINE"), QStringLiteral("90"));
    // "NAME=value" sets a variable, a bare "NAME" removes it.
    for (const QString& e : environment) {
        if (e.contains('=')) {
            // section('=', 1) keeps all after the first '=', so
            // "KORVAN_DEVICE=sim:preset=plain,hr=66" sets KORVAN_DEVICE to
            // "sim:preset=plain,hr=66". The list is applied after the fixed variables, so it can
            // replace one of them or, as the PATH cases do, remove it.
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        } else {
            env.remove(e);
        }
    }
    caller.setProcessEnvironment(env);
    caller.start(QStringLiteral(KORVAN_CALLER_PROGRAM), arguments);
    CallerRun r;
    // A caller that has not ended within 150 s is killed and reaped, and the run fails; whatever
    // it printed so far is still read below.
    if (!caller.waitForFinished(150000)) {
        caller.kill();
        caller.waitForFinished();
        ADD_FAILURE() << "korvan-caller did not end";
    }
    // exitCode() means something only after a normal exit, so a crash or the kill above reads as
    // -1.
    r.exitCode = caller.exitStatus() == QProcess::NormalExit ? caller.exitCode() : -1;
    r.out = caller.readAllStandardOutput().toStdString();
    r.err = caller.readAllStandardError().toStdString();
    return r;
}

// The arguments of a full request. `more` goes last, so tests can add --date and --time, and a
// value such as the timeout can be found by index and replaced.
QStringList request(const WorkFolder& folder, int number, const std::string& person,
                    const char* program, const QStringList& more = {}) {
    QStringList a{QStringLiteral("--workdir"), QString::fromStdString(folder.root().string()),
                  QStringLiteral("--request"), QString::number(number),
                  QStringLiteral("--person"),  QString::fromStdString(person),
                  QStringLiteral("--korvan"),  QString::fromLatin1(program),
                  QStringLiteral("--timeout"), QStringLiteral("120")};
    return a + more;
}

// The comment as korvan-caller prints it, read back: it keeps the reply on one line by writing
// the backslash, CR, LF and TAB as \\, \r, \n and \t.
std::string unescaped(std::string_view printed) {
    std::string text;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] != '\\') {
            text += printed[i];
            continue;
        }
        // The pre-increment moves onto the escaped character, and a backslash at the very end
        // reads as '\0' and fails the test. Printed a\nb (a backslash and an n) reads back as a, a
        // line feed and b.
        switch (++i < printed.size() ? printed[i] : '\0') {
            case '\\':
                text += '\\';
                break;
            case 'r':
                text += '\r';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            default:
                ADD_FAILURE() << "no such escape at " << i << " in " << printed;
        }
    }
    return text;
}

std::vector<std::string> logLines(const fs::path& log) {
    std::vector<std::string> out;
    std::istringstream in(slurp(log));
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Both patients have an examination at 81000, 100. Request 6 for the first must still leave the
// second's two examinations whole.
TEST(Caller, RequestSixDeletesBothOfHisExaminationsAndNoOtherAndReplies) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.addPatient("00002/24/П");
    folder.tables.addExamination("00001/24/П", 81000, 100);
    folder.tables.addExamination("00001/24/П", 81010, 200);
    folder.tables.addExamination("00002/24/П", 81000, 100);
    folder.tables.addExamination("00002/24/П", 81020, 300);
    folder.tables.closeSession();
    const CallerRun r = callKorvan(request(folder, 6, "00001/24/П", KORVAN_PROGRAM,
                                           {"--date", "01.02.2024", "--time", "10:30"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole reply line is checked. resdate and restime are kDate and kTime, the --date and
    // --time given, and 5440 is the size of the record kept in Reply.bin.
    EXPECT_EQ(r.out, "reply wparam=0 bytes=5440 resdate=81484 restime=3780001 comment=\n") << r.err;
    EXPECT_EQ(folder.tables.examinationsOf("00001/24/П"), 0);
    folder.tables.expectWhole("00002/24/П", 2);
    // Both side tables keep only the second patient's two rows.
    EXPECT_EQ(folder.tables.rows("inspection_blob"), 2);
    EXPECT_EQ(folder.tables.rows("inspection_indices"), 2);
    // What the caller wrote and what it kept.
    const std::string written = slurp(folder.root() / "Request.ini");
    // The number's last letter is a single byte here, not its two UTF-8 bytes, and the line ends
    // in CR LF.
    EXPECT_NE(written.find("PersonNumber=00001/24/\xCF\r\n"), std::string::npos)
        << "Windows-1251, as the calling program writes it";
    EXPECT_EQ(slurp(folder.root() / "Reply.bin").size(), 5440u);
}

TEST(Caller, RequestThreeForAMissingExaminationSaysSoAndRepliesThatNothingWasDone) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.addExamination("00001/24/П", kDate, kTime);
    folder.tables.closeSession();
    const fs::path log = folder.root() / "operator.log";
    // box:ok answers the program's message box, and the operator log records that box with its
    // caption and text.
    const CallerRun r = callKorvan(request(folder, 3, "00001/24/П", KORVAN_OPERATED_PROGRAM,
                                           {"--date", "01.02.2024", "--time", "10:31"}),
                                   QStringLiteral("box:ok"), log);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto f = r.fields();
    EXPECT_EQ(f.at("wparam"), "0");
    EXPECT_EQ(f.at("bytes"), "5440");
    EXPECT_EQ(f.at("resdate"), "81484");
    // restime is the asked 10:31, one minute (6000) past the stored kTime at 10:30, so no
    // examination matches and the patient's one examination stays.
    EXPECT_EQ(f.at("restime"), std::to_string(kTime + 6000));
    EXPECT_EQ(logLines(log),
              std::vector<std::string>{"box caption=Дорсен text=Запись не найдена !"});
    folder.tables.expectWhole("00001/24/П", 1);
}

// Two examinations a day apart carry different comments, and --date 02.02.2024 names the second.
// The script waits for the results window, reads its COMMENT field and closes it, and each step
// adds a line to the log.
TEST(Caller, RequestTwoOpensTheResultsWindowOfThatExamination) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.addExamination("00001/24/П", kDate, kTime, &analysedBlob(), "Первое");
    folder.tables.addExamination("00001/24/П", kDate + 1, kTime, &analysedBlob(), "Второе");
    folder.tables.closeSession();
    const fs::path log = folder.root() / "operator.log";
    const CallerRun r = callKorvan(request(folder, 2, "00001/24/П", KORVAN_OPERATED_PROGRAM,
                                           {"--date", "02.02.2024", "--time", "10:30"}),
                                   QStringLiteral("window:ViewRezult;text:COMMENT;close"), log);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(logLines(log), (std::vector<std::string>{
                                 "window ViewRezult title=Анализ состояния: 02.02.2024 10:30:00",
                                 "text COMMENT=Второе", "close ViewRezult"}));
    const auto f = r.fields();
    EXPECT_EQ(f.at("wparam"), "0");
    // The reply names the examination that was shown, kDate + 1.
    EXPECT_EQ(f.at("resdate"), std::to_string(kDate + 1));
    EXPECT_EQ(f.at("restime"), std::to_string(kTime));
}

// With no examination yet, the program records one from the simulator on a sped-up clock; the
// script starts the recording and then presses OK.
TEST(Caller, RequestOneRecordsOnAVirtualClockStoresAndRepliesWithTheExamination) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    const fs::path log = folder.root() / "operator.log";
    // today is read before the run and compared with both the reply's date and the stored date.
    const std::int32_t today = dictionary::today();
    const CallerRun r =
        callKorvan(request(folder, 1, "00001/24/П", KORVAN_OPERATED_PROGRAM),
                   QStringLiteral("window:Testing;click:START;click:OK"), log,
                   {QStringLiteral("KORVAN_CLOCK_SPEED=1000"),
                    QStringLiteral("KORVAN_DEVICE=sim:preset=plain,hr=66,rsa=35,seed=21")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The log has one line for each of the script's three steps.
    EXPECT_EQ(logLines(log).size(), 3u) << slurp(log);
    dictionary::Session& t = folder.tables.session();
    auto stored = t.inspections().pageOfPatient("00001/24/П", 0, 10);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u) << r.err;
    auto record = t.inspections().fetch(stored->front().id);
    ASSERT_TRUE(record && *record);
    const auto f = r.fields();
    EXPECT_NE(f.at("wparam"), "0") << "a stored recording is reported";
    EXPECT_EQ(f.at("bytes"), "5440");
    EXPECT_EQ(f.at("resdate"), std::to_string(today));
    EXPECT_EQ(f.at("restime"), std::to_string((*record)->record.RESTIME));
    EXPECT_EQ((*record)->record.RESDATE, today);
    // The comment is checked two ways: on the printed line it holds no CR or LF, and once
    // unescaped it equals the stored COMMENT, which holds the heart rate line.
    EXPECT_EQ(f.at("comment").find_first_of("\r\n"), std::string::npos)
        << "the comment stays on the reply's line";
    EXPECT_EQ(unescaped(f.at("comment")), (*record)->record.COMMENT);
    EXPECT_NE((*record)->record.COMMENT.find("ЧСС, уд/мин: "), std::string::npos);

    // The record as kept by the caller carries this examination's channel values.
    const std::string kept = slurp(folder.root() / "Reply.bin");
    ASSERT_EQ(kept.size(), 5440u);
    // Reply.bin is read as the 5440-byte import record. Its three result arrays must equal what
    // exam::fillReplyArrays makes from the stored analysis and the knowledge's spectrum.
    const dictionary::ImportGroup g =
        dictionary::readImportGroup(std::span<const std::uint8_t, 5440>(
            reinterpret_cast<const std::uint8_t*>(kept.data()), 5440));
    auto groups = t.inspections().readAnalysis(stored->front().id);
    auto spectr = t.knowledge().spectr();
    ASSERT_TRUE(groups && spectr);
    dictionary::ImportGroup expected;
    exam::fillReplyArrays(expected, groups->extremum, *spectr);
    EXPECT_EQ(g.REZULT122, expected.REZULT122);
    EXPECT_EQ(g.REZULT121, expected.REZULT121);
    EXPECT_EQ(g.REZULT4, expected.REZULT4);
    // A zero REZULT122 would let the equalities above hold without any spectral peaks, so the test
    // insists on some.
    EXPECT_NE(g.REZULT122, (std::array<double, 12>{})) << "the test had spectral peaks";
}

// An import file of 305 s at 1000 values per second: narrow beats whose intervals swing with
// breathing (0.25 Hz) and a slower wave (0.1 Hz), so that the spectrum has peaks to reply with.
void writeSwingingBeats(const fs::path& path) {
    std::vector<double> beats;
    // Beat times run from 0.5 s up to 306 s. Each interval is 0.85 s swung by up to 0.05 s and
    // 0.04 s, which keeps it between 0.76 and 0.94 s. The list runs past the 305 s written, so
    // every sample has a beat after it.
    for (double t = 0.5; t < 306;) {
        beats.push_back(t);
        t += 0.85 + 0.05 * std::sin(2 * M_PI * 0.25 * t) + 0.04 * std::sin(2 * M_PI * 0.1 * t);
    }
    std::ofstream f(path);
    std::size_t next = 0;
    // 305000 rows of time, value and 0, 1 ms apart. next only moves forward, to whichever beat is
    // nearer the sample. The value is a Gaussian pulse on a 0.012 s scale around that beat: 1 at
    // the beat and near 0 between beats.
    for (int i = 0; i < 305000; ++i) {
        const double t = i / 1000.0;
        while (next + 1 < beats.size() && beats[next + 1] - t < t - beats[next]) ++next;
        f << t << '\t' << std::exp(-std::pow((t - beats[next]) / 0.012, 2)) << "\t0\n";
    }
}

// A usable test that the operator closes with No to saving it is still the caller's: the reply
// reports it complete, with the channel values the same test gets when it is saved. The test
// runs on an imported signal, so that both runs record the very same one.
TEST(Caller, RequestOneClosedWithoutSavingRepliesWithTheValuesOfTheSameTestSaved) {
    platform::testing::ScratchFolder scratch("caller_import");
    const fs::path ecg = scratch / "beats.Hrv";
    writeSwingingBeats(ecg);
    struct Outcome {
        std::map<std::string, std::string> fields;
        dictionary::ImportGroup group;
        std::vector<std::string> operatorLog;
        std::int64_t stored = 0;
    };
    // Both runs read the one signal file, each in a fresh work folder with its own tables. The
    // saved and unsaved tests therefore record the same signal and differ only in the operator's
    // last steps.
    const auto run = [&ecg](bool save) {
        Outcome o;
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.closeSession();
        // The signal of the test comes from a file, which the operator names.
        std::ofstream(folder.root() / "Korvan.INI", std::ios::app)
            << "TestingType=11\nTestingTimeByte=0\n";
        const fs::path log = folder.root() / "operator.log";
        // The script names the file, answers the box and starts the test. It then either presses
        // OK, or waits until OK is enabled, presses CANCEL and answers No to saving.
        const QString script =
            QStringLiteral("file:%1;box:ok;window:Testing;click:START;")
                .arg(QString::fromStdString(ecg.string())) +
            (save ? QStringLiteral("click:OK") : QStringLiteral("enabled:OK;click:CANCEL;box:no"));
        const CallerRun r = callKorvan(
            request(folder, 1, "00001/24/П", KORVAN_OPERATED_PROGRAM), script, log,
            {QStringLiteral("KORVAN_CLOCK_SPEED=1000"), QStringLiteral("KORVAN_DEVICE=none")});
        o.fields = r.fields();
        o.operatorLog = logLines(log);
        EXPECT_EQ(r.exitCode, 0) << r.err << slurp(log);
        const std::string kept = slurp(folder.root() / "Reply.bin");
        EXPECT_EQ(kept.size(), 5440u);
        // The record is read only when its size is right, since the span needs exactly 5440 bytes;
        // otherwise the group stays default and the failure above stands.
        if (kept.size() == 5440u) {
            o.group = dictionary::readImportGroup(std::span<const std::uint8_t, 5440>(
                reinterpret_cast<const std::uint8_t*>(kept.data()), 5440));
        }
        o.stored = folder.tables.examinationsOf("00001/24/П");
        return o;
    };
    // The saved run must have stored the test, been reported and had spectral peaks, or comparing
    // the unsaved run with it would prove nothing.
    const Outcome saved = run(true);
    const Outcome unsaved = run(false);
    ASSERT_EQ(saved.stored, 1);
    ASSERT_NE(saved.fields.at("wparam"), "0");
    ASSERT_NE(saved.group.REZULT122, (std::array<double, 12>{})) << "the test had spectral peaks";

    // The last operator step is the question whether to save, answered No.
    EXPECT_EQ(unsaved.operatorLog.back(),
              "box caption=Корван-Трево text=Результаты тестирования не сохранены ! Сохранить ?");
    EXPECT_EQ(unsaved.stored, 0) << "No keeps it out of this program's tables";
    EXPECT_NE(unsaved.fields.at("wparam"), "0") << "the test is reported complete";
    EXPECT_EQ(unsaved.fields.at("bytes"), "5440");
    EXPECT_EQ(unsaved.fields.at("resdate"), std::to_string(dictionary::today()))
        << "dated as the test";
    expectSameResultArrays(unsaved.group, saved.group);
    EXPECT_EQ(unsaved.fields.at("comment"), saved.fields.at("comment"))
        << "the summary of the same test";
}

// The script opens the patient table and starts the search from it. It reads the search's number
// field and the BYTEFIRSTNAME tick, closes back, and exits, answering yes.
TEST(Caller, RequestSevenPreselectsThePatientInTheSearchAndLeavesTheFoldersOfTheSettings) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.addPatient("00002/24/П");
    folder.tables.addExamination("00001/24/П", kDate, kTime);
    folder.tables.addExamination("00002/24/П", kDate, kTime);
    folder.tables.closeSession();
    // The [Config] section of Korvan.INI is read before the run and must be the same after it.
    const std::vector<std::string> config = sectionLines(folder.root() / "Korvan.INI", "Config");
    const fs::path log = folder.root() / "operator.log";
    const CallerRun r = callKorvan(
        request(folder, 7, "00002/24/П", KORVAN_OPERATED_PROGRAM),
        QStringLiteral("menu:PERSONSTABLE;window:PersonsTable;click:BUTTON8;"
                       "window:Search_For_Retro;text:LOC_NUMBER;checked:BYTEFIRSTNAME;click:close;"
                       "window:PersonsTable;click:CLOSE;menu:EXIT;box:yes"),
        log);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> seen = logLines(log);
    // The search field holds the number the request names, the second patient's.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "text LOC_NUMBER=00002/24/П"), seen.end())
        << slurp(log);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "checked BYTEFIRSTNAME=1"), seen.end());
    EXPECT_EQ(r.fields().at("wparam"), "0");
    EXPECT_EQ(sectionLines(folder.root() / "Korvan.INI", "Config"), config);
}

TEST(Caller, ItSaysWhatIsWrongWithItsCommandLine) {
    WorkFolder folder;
    const QString dir = QString::fromStdString(folder.root().string());
    const QStringList base{"--workdir", dir, "--request", "6", "--person", "1"};
    // Each malformed command line must end with exit 1, nothing on standard output and the usage
    // on standard error. The cases are: an empty line, a missing --person, a work folder that does
    // not exist, 31 February, a date without leading zeros, 24:00, a negative timeout, a request
    // that is no number, an unknown option, and an option without its value.
    const std::vector<QStringList> wrong = {
        {},
        {"--workdir", dir, "--request", "6"},
        {"--workdir", dir + "/absent", "--request", "6", "--person", "1"},
        base + QStringList{"--date", "31.02.2024"},
        base + QStringList{"--date", "1.2.2024"},
        base + QStringList{"--time", "24:00"},
        base + QStringList{"--timeout", "-1"},
        {"--workdir", dir, "--request", "six", "--person", "1"},
        base + QStringList{"--colour", "red"},
        base + QStringList{"--time"},
    };
    for (const QStringList& args : wrong) {
        const CallerRun r = callKorvan(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
        EXPECT_NE(r.err.find("usage: korvan-caller"), std::string::npos);
    }
    // A good command line whose program cannot be started also exits 1, but it prints "no reply",
    // which sets it apart from a refused command line.
    const CallerRun none = callKorvan(base + QStringList{"--korvan", dir + "/no-such-program"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "no reply\n");
}

TEST(Caller, AProgramPathIsTakenFromWhereTheCallerRuns) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    const QFileInfo program(QStringLiteral(KORVAN_PROGRAM));
    QStringList args = request(folder, 6, "00001/24/П", "./korvan");
    // The relative "./korvan" is found from the caller's working folder, here the built program's
    // own folder.
    const CallerRun r = callKorvan(args, {}, {}, {}, program.absolutePath());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.fields().at("wparam"), "0");
}

// A bare program name is never taken from the working folder the program starts in, nor from
// the caller's current folder or a folder inside either, whatever PATH says; the installed one
// (an absolute folder of PATH) is.
TEST(FaultCaller, AProgramOfTheWorkingOrCurrentFolderIsNeverStarted) {
    const platform::testing::ScratchFolder current("current");
    const platform::testing::ScratchFolder installed("installed");
    // A korvan-planted script that writes ran.txt is put in the work folder, its bin, the current
    // folder and its bin; the installed folder holds the real program under that name.
    fs::create_symlink(KORVAN_PROGRAM, installed / "korvan-planted");
    for (const auto& kind : platform::testing::kSearchPathKinds) {
        for (const bool isInstalled : {false, true}) {
            // Each way of writing PATH is tried without the installed folder, and also with it
            // where the kind has room for a folder.
            if (isInstalled && !kind.roomForFolder) continue;
            SCOPED_TRACE(std::string(kind.what) + (isInstalled ? ", installed" : ", none"));
            WorkFolder folder;
            folder.tables.addPatient("00001/24/П");
            folder.tables.closeSession();
            const fs::path ran = current / "ran.txt";
            // ran.txt from an earlier round is removed, so that only this round's start can create
            // it.
            fs::remove(ran);
            for (const fs::path& f :
                 {folder.root(), folder.root() / "bin", current.path, current / "bin"}) {
                platform::testing::writeScript(f, "korvan-planted",
                                               "echo planted > '" + ran.string() + "'");
            }
            // A kind with no value removes PATH altogether.
            const auto path = kind.value(isInstalled ? installed.path : fs::path());
            const QString environment =
                path ? QStringLiteral("PATH=") + QString::fromStdString(*path) : "PATH";
            const CallerRun r =
                callKorvan(request(folder, 6, "00001/24/П", "korvan-planted"), {}, {},
                           {environment}, QString::fromStdString(current.path.string()));
            // With the installed folder, the real program answers request 6. Without it, nothing
            // is started and the caller says it cannot start the program.
            if (isInstalled) {
                EXPECT_EQ(r.exitCode, 0) << r.err;
                EXPECT_EQ(r.fields().at("wparam"), "0");
            } else {
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.out, "no reply\n");
                EXPECT_NE(r.err.find("cannot start korvan-planted"), std::string::npos) << r.err;
            }
            // In neither case has any planted copy run.
            EXPECT_FALSE(fs::exists(ran));
        }
    }
}

// The program started as a calling program starts it, the test being that program.
class Korvan {
  public:
    // The program is started without korvan-caller, in the work folder with the argument
    // ini=Request and no operator variable. Standard output and error are merged, so readAll()
    // gets all its messages.
    Korvan(const WorkFolder& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(folder.root().string()));
        process.setProcessChannelMode(QProcess::MergedChannels);
    }
    void start() { process.start(QStringLiteral(KORVAN_PROGRAM), {QStringLiteral("ini=Request")}); }
    QProcess process;
};

TEST(Caller, ACallerThatStoppedListeningOrHangsDoesNotHoldTheExit) {
    // In both cases the program must end within 40 s with exit 0, carry out request 6 and print
    // that it replied to korvan-reply-<handle>.
    for (const bool hung : {false, true}) {
        SCOPED_TRACE(hung ? "hung" : "gone");
        WorkFolder folder;
        folder.tables.addPatient("00001/24/П");
        folder.tables.addExamination("00001/24/П", kDate, kTime);
        folder.tables.closeSession();
        const std::int32_t handle = freshHandle();
        folder.writeRequest(handle, 6, "00001/24/П");
        // Gone: the caller listened and then stopped before the program ended. Hung: its
        // socket is there but it takes no connection, and its queue is full.
        ReplyListener gone(handle);
        int server = -1;
        std::vector<int> queued;
        const QString path = *replySocketPath(handle, true);
        if (!hung) {
            ASSERT_TRUE(gone.listen());
        } else {
            // A socket listening with a backlog of 0 is filled with up to 16 non-blocking
            // connections, stopping at the first one refused.
            const RawSocket raw = listeningAt(path, 0);
            server = raw.fd;
            for (int i = 0; i < 16; ++i) {
                const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                queued.push_back(c);
                if (!raw.connect(c)) break;
            }
        }
        Korvan korvan(folder);
        korvan.start();
        ASSERT_TRUE(korvan.process.waitForStarted(10000));
        // The listener of the gone case stops only once the program is running.
        gone.close();
        // The program's own limit on the reply is 5 s; far less than this bound.
        EXPECT_TRUE(korvan.process.waitForFinished(40000)) << "the exit is held";
        EXPECT_EQ(korvan.process.exitCode(), 0);
        const std::string output = korvan.process.readAll().toStdString();
        EXPECT_NE(output.find("reply to korvan-reply-" + std::to_string(handle)), std::string::npos)
            << output;
        EXPECT_EQ(folder.tables.examinationsOf("00001/24/П"), 0) << "the request was done";
        // The connections, the listening socket and its path are removed before the next round,
        // and a program still running is killed.
        for (int c : queued) ::close(c);
        if (server >= 0) ::close(server);
        QFile::remove(path);
        if (korvan.process.state() != QProcess::NotRunning) korvan.process.kill();
        korvan.process.waitForFinished();
    }
}

// ---- the calling program's own faults ------------------------------------------------------

// A line break in a field would end it and start a line of the caller's choosing in the
// request file ([Config] WorkDir among them): refused before anything is written.
TEST(FaultCaller, ALineBreakInTheNumberIsRefused) {
    WorkFolder folder;
    const QString dir = QString::fromStdString(folder.root().string());
    // Each number holds CR, LF or both, the first followed by a [Config] section. All are refused
    // with exit 1, nothing on standard output, a message naming the line break, and no Request.ini
    // in the work folder.
    for (const char* person : {"00001/24/П\r\n[Config]\r\nWorkDir=/elsewhere", "1\n2", "1\r"}) {
        const CallerRun r =
            callKorvan({"--workdir", dir, "--request", "6", "--person", QString::fromUtf8(person)});
        EXPECT_EQ(r.exitCode, 1) << person;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("line break"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(folder.root() / "Request.ini"));
    }
}

// The request file and the kept record replace links of their names instead of writing
// through them into files elsewhere.
TEST(FaultCaller, TheFilesItWritesReplaceLinksInsteadOfWritingThroughThem) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    QTemporaryDir outside;
    const fs::path victim = fs::path(outside.path().toStdString()) / "victim.txt";
    std::ofstream(victim) << "keep";
    // Before the run, Request.ini and Reply.bin are links to a file outside the work folder.
    // Afterwards that file still holds "keep", and both names are plain files holding the request
    // and the 5440-byte record.
    fs::create_symlink(victim, folder.root() / "Request.ini");
    fs::create_symlink(victim, folder.root() / "Reply.bin");
    const CallerRun r = callKorvan(request(folder, 6, "00001/24/П", KORVAN_PROGRAM));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(folder.root() / "Request.ini"));
    EXPECT_NE(slurp(folder.root() / "Request.ini").find("[PastParam]"), std::string::npos);
    EXPECT_FALSE(fs::is_symlink(folder.root() / "Reply.bin"));
    EXPECT_EQ(slurp(folder.root() / "Reply.bin").size(), 5440u);
}

// On a timeout the caller says the program goes on, and it does: request 7 waits for an
// operator, who never comes.
TEST(FaultCaller, OnATimeoutTheProgramGoesOnAsTheCallerSays) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    QStringList args = request(folder, 7, "00001/24/П", KORVAN_PROGRAM);
    // The timeout is cut from 120 to 3 in place.
    args[args.indexOf(QStringLiteral("--timeout")) + 1] = QStringLiteral("3");
    const CallerRun r = callKorvan(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "no reply\n");
    const std::string says = "no reply within the time limit; the program goes on (process ";
    const auto at = r.err.find(says);
    ASSERT_NE(at, std::string::npos) << r.err;
    // std::stol reads the digits after the message and stops at the closing parenthesis.
    const pid_t pid = pid_t(std::stol(r.err.substr(at + says.size())));
    ASSERT_GT(pid, 0);
    // kill with signal 0 sends nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the program was stopped after all";
    // The test started it (through the caller): it ends it.
    ::kill(pid, SIGTERM);
    // waitUntil polls for the program to end after SIGTERM; SIGKILL follows if it is still there.
    EXPECT_TRUE(waitUntil([pid] { return ::kill(pid, 0) != 0; }, 20000));
    if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
}

// A caller that accepts the program's connection and closes it at once: the reply did not
// arrive, and the program's log says so.
TEST(FaultCaller, ACallerThatAcceptsAndClosesAtOnceIsLoggedAsNotReplied) {
    WorkFolder folder;
    folder.tables.addPatient("00001/24/П");
    folder.tables.closeSession();
    const std::int32_t handle = freshHandle();
    folder.writeRequest(handle, 6, "00001/24/П");
    const QString path = *replySocketPath(handle, true);
    // The socket listens with a backlog of 4, and one thread accepts a single connection and
    // closes it at once.
    const int server = listeningAt(path, 4).fd;
    std::thread closer([server] {
        const int c = ::accept(server, nullptr, nullptr);
        if (c >= 0) ::close(c);
    });
    Korvan korvan(folder);
    korvan.start();
    ASSERT_TRUE(korvan.process.waitForStarted(10000));
    EXPECT_TRUE(korvan.process.waitForFinished(40000));
    EXPECT_EQ(korvan.process.exitCode(), 0);
    ::shutdown(server, SHUT_RDWR);
    closer.join();
    ::close(server);
    QFile::remove(path);
    const std::string output = korvan.process.readAll().toStdString();
    // Both the program's output and Korvan.log in the work folder must say that the caller closed
    // the connection without taking the reply.
    EXPECT_NE(output.find("reply to korvan-reply-" + std::to_string(handle) +
                          ": the caller closed the connection without taking it"),
              std::string::npos)
        << "[" << output << "]";
    const std::string log = slurp(folder.root() / "Korvan.log");
    EXPECT_NE(log.find("without taking it"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvan::requests::testing
