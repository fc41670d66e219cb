#include "caller.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "dictionary/dates.h"
#include "platform/programs.h"
#include "platform/text.h"
#include "platform/whole_file.h"

extern char** environ;

namespace korvan_caller {
namespace {

QString programBuiltBeside() {
#ifdef KORVAN_PROGRAM_BUILT
    if (QFileInfo::exists(QStringLiteral(KORVAN_PROGRAM_BUILT)))
        return QStringLiteral(KORVAN_PROGRAM_BUILT);
#endif
    return QStringLiteral("korvan");
}

// The program started in the working folder with the request flag, its output on our stderr
// (stdout carries the one line). Not a QProcess: that one kills the program when it goes,
// and a program we leave running on a timeout must go on.
pid_t startProgram(const Options& options, const QString& folder, QString* problem) {
    std::string program = QFile::encodeName(options.korvan).toStdString();
    // A bare name is found as the system finds its programs: beside this one, then in the
    // absolute folders of PATH; never in the working folder it starts in, which a relative
    // entry of PATH would name once the program is there.
    const std::filesystem::path file = platform::programs::findInstalled(program);
    if (file.empty()) {
        *problem =
            QStringLiteral("not found beside korvan-caller or in an absolute folder of PATH");
        return 0;
    }
    std::string flag = kRequestFlag;
    const std::string where = QFile::encodeName(folder).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    char* argv[] = {program.data(), flag.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        *problem = QString::fromLocal8Bit(std::strerror(failed));
        return 0;
    }
    return pid;
}

// Written whole beside its place and renamed into it (mode 0644): a link of that name is
// replaced, not followed.
std::optional<platform::text::WriteError> writeWhole(const QString& file, const QByteArray& bytes) {
    return platform::text::writeWholeFile(
        QFile::encodeName(file).toStdString(),
        std::string_view(bytes.constData(), std::size_t(bytes.size())),
        {.newFileMode = 0644, .respectExisting = false});
}

// Runs the event loop until `done` holds (asked every 50 ms and when a reply arrives) or `ms`
// have passed.
void runUntil(const std::function<bool()>& done, int ms,
              korvan::requests::ReplyListener& listener) {
    if (done()) return;
    QEventLoop loop;
    QTimer limit, poll;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QObject::connect(&listener, &korvan::requests::ReplyListener::replyArrived, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(50);
    limit.start(std::max(0, ms));
    loop.exec();
}

}  // namespace

QString usage() {
    return QStringLiteral(
        "usage: korvan-caller --workdir DIR --request N --person NUMBER\n"
        "                     [--date DD.MM.YYYY --time HH:MM] [--korvan PATH] [--timeout "
        "SECONDS]\n"
        "Writes DIR/Request.ini, starts the main program in DIR with ini=Request, waits for its\n"
        "reply and prints one line: reply wparam=W bytes=B resdate=D restime=T comment=TEXT (or\n"
        "no reply). The record that arrived is kept in DIR/Reply.bin. Exit status 0 when a\n"
        "reply of 5440 bytes arrived, 1 otherwise. --timeout defaults to 600 seconds; a program\n"
        "that has not replied by then is left running.\n");
}

std::optional<std::int32_t> parseDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[0].size() != 2 || parts[1].size() != 2 || parts[2].size() != 4)
        return std::nullopt;
    bool ok[3] = {false, false, false};
    const int d = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), y = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || m < 1 || m > 12 || d < 1) return std::nullopt;
    const std::int32_t day = dictionary::dayNumber(y, m, d);
    // A day past the month's end would carry into the next month.
    if (day <= 0 || dictionary::civilDate(day) != dictionary::CivilDate{y, m, d})
        return std::nullopt;
    return day;
}

std::optional<std::int32_t> parseTime(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[0].size() != 2 || parts[1].size() != 2) return std::nullopt;
    bool ok[2] = {false, false};
    const int h = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]);
    if (!ok[0] || !ok[1] || h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
    return dictionary::clockValue(h, m, 0);
}

std::optional<Options> parseOptions(const QStringList& arguments, QString* problem) {
    Options o;
    o.korvan = programBuiltBeside();
    bool haveWorkdir = false, haveRequest = false, havePerson = false;
    const auto fail = [&](const QString& why) -> std::optional<Options> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i + 1 >= arguments.size()) return fail(QStringLiteral("%1 needs a value").arg(a));
        const QString& v = arguments[++i];
        if (a == QLatin1String("--workdir")) {
            o.workdir = v;
            haveWorkdir = true;
        } else if (a == QLatin1String("--request")) {
            bool ok = false;
            o.request = v.toInt(&ok);
            if (!ok) return fail(QStringLiteral("--request %1: not a number").arg(v));
            haveRequest = true;
        } else if (a == QLatin1String("--person")) {
            // A line break would end the value and start a line of the caller's choosing in
            // the request file.
            if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
                return fail(QStringLiteral("--person: a line break cannot stand in the request"));
            o.person = v.toStdString();
            havePerson = true;
        } else if (a == QLatin1String("--date")) {
            const auto d = parseDate(v);
            if (!d) return fail(QStringLiteral("--date %1: not a date DD.MM.YYYY").arg(v));
            o.resdate = *d;
        } else if (a == QLatin1String("--time")) {
            const auto t = parseTime(v);
            if (!t) return fail(QStringLiteral("--time %1: not a time HH:MM").arg(v));
            o.restime = *t;
        } else if (a == QLatin1String("--korvan")) {
            // A path is taken from here, not from the working folder the program starts in; a
            // bare name is looked up as the system looks up its programs.
            o.korvan = v.contains(QLatin1Char('/')) ? QFileInfo(v).absoluteFilePath() : v;
        } else if (a == QLatin1String("--timeout")) {
            bool ok = false;
            const double s = v.toDouble(&ok);
            if (!ok || !std::isfinite(s) || s < 0 || s > 86400)
                return fail(QStringLiteral("--timeout %1: not a number of seconds").arg(v));
            o.timeoutMs = int(std::lround(s * 1000));
        } else {
            return fail(QStringLiteral("unknown option %1").arg(a));
        }
    }
    if (!haveWorkdir || !haveRequest || !havePerson)
        return fail(QStringLiteral("--workdir, --request and --person are required"));
    if (!QFileInfo(o.workdir).isDir())
        return fail(QStringLiteral("--workdir %1: no such folder").arg(o.workdir));
    return o;
}

QByteArray requestFileBytes(const Options& options, std::int32_t handle) {
    std::string text = "[PastParam]\r\n";
    text += "Handle=" + std::to_string(handle) + "\r\n";
    text += "Request=" + std::to_string(options.request) + "\r\n";
    text += "PersonNumber=" + options.person + "\r\n";
    text += "Resdate=" + std::to_string(options.resdate) + "\r\n";
    text += "Restime=" + std::to_string(options.restime) + "\r\n";
    const std::string bytes = platform::text::toCp1251(text);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string replyLine(const korvan::requests::ReceivedReply& reply) {
    std::string line = "reply wparam=" + std::to_string(reply.wParam) +
                       " bytes=" + std::to_string(reply.record.size());
    if (const auto g = reply.group()) {
        line += " resdate=" + std::to_string(g->RESDATE) +
                " restime=" + std::to_string(g->RESTIME) + " comment=" + oneLine(g->COMMENT);
    } else {
        line += " resdate= restime= comment=";
    }
    return line;
}

int run(const Options& options, QTextStream& out, QTextStream& err) {
    const std::int32_t handle = std::int32_t(::getpid());
    korvan::requests::ReplyListener listener(handle);
    QString problem;
    if (!listener.listen(&problem)) {
        err << "korvan-caller: cannot listen for the reply: " << problem << "\n";
        out << "no reply\n";
        return 1;
    }

    const QDir dir(options.workdir);
    const QString requestFile = dir.filePath(QString::fromLatin1(kRequestFile));
    const QByteArray request = requestFileBytes(options, handle);
    if (const auto failed = writeWhole(requestFile, request)) {
        err << "korvan-caller: cannot write " << requestFile << ": "
            << QString::fromStdString(failed->message) << "\n";
        out << "no reply\n";
        return 1;
    }
    QFile::remove(dir.filePath(QString::fromLatin1(kReplyFile)));

    QElapsedTimer clock;
    clock.start();
    const pid_t pid = startProgram(options, dir.absolutePath(), &problem);
    if (pid == 0) {
        err << "korvan-caller: cannot start " << options.korvan << ": " << problem << "\n";
        out << "no reply\n";
        return 1;
    }
    // The reply is the program's: another process's message is not taken.
    listener.acceptOnlyFrom(pid);
    const auto left = [&] {
        return int(std::max<qint64>(0, qint64(options.timeoutMs) - clock.elapsed()));
    };
    int status = 0;
    bool ended = false;
    const auto hasEnded = [&] {
        if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return ended;
    };

    // Until the reply arrives, the program ends or the time is up.
    runUntil([&] { return listener.reply() || hasEnded(); }, left(), listener);
    // A program that has ended sent whatever it sent before it ended: take what is there.
    if (!listener.reply() && hasEnded()) listener.waitForReply(1000);
    // After the reply the program finishes closing (its settings); the caller waits for that,
    // within the time it has, so that the working folder is left as the program leaves it.
    if (listener.reply()) runUntil(hasEnded, left(), listener);
    // Nobody listens any more: a reply from now on is not waited for.
    listener.close();

    const auto& reply = listener.reply();
    if (!reply) {
        if (hasEnded()) {
            err << "korvan-caller: the program ended ("
                << (WIFEXITED(status) ? QStringLiteral("exit status %1").arg(WEXITSTATUS(status))
                                      : QStringLiteral("signal %1").arg(WTERMSIG(status)))
                << ") without a reply\n";
        } else {
            err << "korvan-caller: no reply within the time limit; the program goes on (process "
                << pid << ")\n";
        }
        out << "no reply\n";
        return 1;
    }
    if (!hasEnded()) {
        err << "korvan-caller: the program is still closing after its reply; it goes on (process "
            << pid << ")\n";
    }
    const QString kept = dir.filePath(QString::fromLatin1(kReplyFile));
    if (writeWhole(kept, reply->record)) {
        err << "korvan-caller: cannot keep the record in " << kept << "\n";
    }
    out << QString::fromStdString(replyLine(*reply)) << "\n";
    return 0;
}

}  // namespace korvan_caller
