#pragma once
// The calling program as a test peer: its command line, the request file it writes, the line
// it prints for the reply, and the whole run.
//
//   korvan-caller --workdir DIR --request N --person NUMBER [--date DD.MM.YYYY --time HH:MM]
//                 [--korvan PATH] [--timeout SECONDS]
//
// prints `reply wparam=W bytes=B resdate=D restime=T comment=TEXT` (or `no reply`) and exits 0
// when a reply of 5,440 bytes arrived from the program it started, 1 otherwise. A program that
// has not replied within the time limit is left running, and the caller says so.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvan/requests_core/reply_channel.h"

class QTextStream;

namespace korvan_caller {

struct Options {
    QString workdir;
    std::int32_t request = 0;
    std::string person;        // UTF-8
    std::int32_t resdate = 0;  // day number; 0 without --date
    std::int32_t restime = 0;  // clock value; 0 without --time
    QString korvan;            // the program to start
    int timeoutMs = 600 * 1000;
};

// The request file's name in the working folder, and its name on korvan's command line.
inline constexpr const char* kRequestFile = "Request.ini";
inline constexpr const char* kRequestFlag = "ini=Request";
// Where the record that arrived is kept, in the working folder.
inline constexpr const char* kReplyFile = "Reply.bin";

QString usage();
// The options of the command line (the program's name first); nothing, with the reason, when
// they are wrong.
std::optional<Options> parseOptions(const QStringList& arguments, QString* problem);
// "DD.MM.YYYY" as a day number and "HH:MM" as a clock value; nothing unless a real date/time.
std::optional<std::int32_t> parseDate(const QString& text);
std::optional<std::int32_t> parseTime(const QString& text);

// The request file as the caller writes it: [PastParam] in Windows-1251 with CR LF.
QByteArray requestFileBytes(const Options& options, std::int32_t handle);

// The comment on one line: backslash, CR, LF and TAB written as \\, \r, \n and \t.
std::string oneLine(std::string_view text);
// "reply wparam=... bytes=... resdate=... restime=... comment=...".
std::string replyLine(const korvan::requests::ReceivedReply& reply);

// The whole run; returns the exit code.
int run(const Options& options, QTextStream& out, QTextStream& err);

}  // namespace korvan_caller
