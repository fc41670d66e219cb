// The help pages as a whole: the contents lead to every page and every page it names exists,
// each page is a page of this help, the statistics page explains the statistics list row by row
// under the captions the list shows, and the settings page chooses the electrocardiograph as
// the program reads the choice.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "exam/statistics.h"
#include "help_check.h"
#include "platform/vasto2.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"

namespace korvan::help::test {
namespace {

QStringList links(const QString& html) {
    QStringList out;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto it = href.globalMatch(html); it.hasNext();) out << it.next().captured(1);
    return out;
}

TEST(HelpPages, TheContentsLeadToEveryPageAndEveryPageItNamesExists) {
    const QString contents = pageText(QStringLiteral("index.html"));
    ASSERT_FALSE(contents.isEmpty());
    QStringList named;
    for (const QString& target : links(contents)) {
        if (target == QStringLiteral("style.css")) continue;
        EXPECT_EQ(pageProblem(target), "") << "index.html -> " << target.toStdString();
        named << target.section(QLatin1Char('#'), 0, 0);
    }
    const QStringList pages =
        QDir(helpFolder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    ASSERT_GE(pages.size(), 20);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        if (page != QStringLiteral("index.html")) {
            EXPECT_TRUE(named.contains(page)) << "the contents do not name it";
        }
        const QString html = pageText(page);
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ru\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"style.css\"")));
        // Every page leads back to the contents and the index of terms.
        EXPECT_TRUE(links(html).contains(QStringLiteral("index.html")));
        EXPECT_TRUE(links(html).contains(QStringLiteral("search.html")));
        static const QRegularExpression heading(QStringLiteral("<h1>([^<]+)</h1>"));
        const QString title = heading.match(html).captured(1);
        EXPECT_FALSE(title.isEmpty()) << "no heading";
        EXPECT_TRUE(html.contains(QStringLiteral("<title>%1 — ").arg(title)))
            << "the title bar names another page than the heading";
    }
}

// Row by row, in the list's order: the number, and the caption as the list shows it (without
// its indent, a heading without its colon).
TEST(HelpPages, TheStatisticsPageExplainsEveryRowOfTheListUnderItsCaption) {
    const std::vector<exam::StatisticsRow> rows =
        exam::statisticsRows(pulvek::KorvanGroup{}, pulvek::NormaGroup{});
    ASSERT_EQ(rows.size(), std::size_t(exam::kStatisticsRows));
    const QString html = pageText(QStringLiteral("statistics.html"));
    static const QRegularExpression row(QStringLiteral(
        "<tr[^>]*><t([dh])>(\\d+)</t[dh]><t[dh][^>]*>([^<]+)</t[dh]>(?:<td>(.*?)</td>)?"));
    std::vector<QRegularExpressionMatch> found;
    for (auto it = row.globalMatch(html); it.hasNext();) found.push_back(it.next());
    ASSERT_EQ(found.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QRegularExpressionMatch& m = found[i];
        QString caption = QString::fromStdString(rows[i].caption).trimmed();
        const bool heading = rows[i].kind == exam::RowKind::Heading;
        if (heading) caption.chop(1);
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(m.captured(2).toInt(), int(i) + 1);
        EXPECT_EQ(m.captured(3), caption.toHtmlEscaped());
        EXPECT_EQ(m.captured(1) == QStringLiteral("h"), heading);
        // An index row says in a line what the index means.
        if (!heading) {
            EXPECT_GE(m.captured(4).size(), 20) << "no meaning given";
        }
    }
}

// The settings page tells how the electrocardiograph is chosen, since no window does: the
// devices, the example, the playback file's lines and the simulator's keys at the limits it
// gives are what the device library takes, and a value past a limit is refused as it says.
TEST(HelpPages, TheSettingsPageChoosesTheDeviceAsTheProgramReadsIt) {
    const QString html = pageText(QStringLiteral("settings.html"));
    const qsizetype at = html.indexOf(QStringLiteral("<h2 id=\"device\">"));
    ASSERT_GE(at, 0) << "no section on the electrocardiograph";
    const QString section = html.mid(at);
    for (const char* named : {"<code>Device</code>", "<code>[Config]</code>", "Korvan.INI"}) {
        EXPECT_TRUE(section.contains(QString::fromUtf8(named))) << named;
    }
    EXPECT_TRUE(
        section.contains(QStringLiteral("<code>%1</code>").arg(platform::vasto2::kDeviceEnvVar)));

    platform::VirtualClock clock;
    const auto takes = [&](const QString& description) {
        std::string why;
        const bool made =
            platform::vasto2::makeDevice(description.toStdString(), clock, &why) != nullptr;
        EXPECT_TRUE(made) << description.toStdString() << ": " << why;
    };
    static const QRegularExpression example(QStringLiteral("Device=([^<\\s]+)"));
    const QString shown = example.match(section).captured(1);
    ASSERT_FALSE(shown.isEmpty()) << "no example";
    takes(shown);
    for (const char* device : {"sim", "none"}) {
        EXPECT_TRUE(section.contains(QStringLiteral("<code>%1</code>").arg(device))) << device;
        takes(QString::fromLatin1(device));
    }
    // A file as the page describes it: seconds, a TAB, millivolts.
    ASSERT_TRUE(section.contains(QStringLiteral("<code>playback:&lt;файл&gt;</code>")));
    QTemporaryDir dir;
    const QString signal = dir.filePath(QStringLiteral("ecg.txt"));
    QFile file(signal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\t0.12\n0.001\t0.15\n0.002\t-0.2\n");
    file.close();
    takes(QStringLiteral("playback:") + signal);

    // The simulator's rows with limits: the keys in the first cell, their limits ("30–220")
    // in the last.
    static const QRegularExpression row(
        QStringLiteral("<tr><td>((?:<code>\\w+</code>(?:, )?)+)</td><td>[^<]*</td>"
                       "<td>([-\\d.]+–[^<]*)</td></tr>"));
    static const QRegularExpression key(QStringLiteral("<code>(\\w+)</code>"));
    static const QRegularExpression range(QStringLiteral("([-\\d.]+)–([-\\d.]+)"));
    int keys = 0;
    for (auto rows = row.globalMatch(section); rows.hasNext();) {
        const QRegularExpressionMatch r = rows.next();
        QStringList names;
        for (auto k = key.globalMatch(r.captured(1)); k.hasNext();) names << k.next().captured(1);
        QStringList limits;
        for (auto l = range.globalMatch(r.captured(2)); l.hasNext();) {
            const QRegularExpressionMatch m = l.next();
            limits << m.captured(1) << m.captured(2);
        }
        ASSERT_EQ(limits.size(), names.size() * 2) << r.captured(0).toStdString();
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            ++keys;
            for (const QString& limit : {limits[2 * i], limits[2 * i + 1]}) {
                std::string why;
                EXPECT_TRUE(platform::vasto2::parseSimulatorParams(
                    (names[i] + QLatin1Char('=') + limit).toStdString(), &why))
                    << why;
            }
            const double past = limits[2 * i + 1].toDouble() * 2 + 1;
            EXPECT_FALSE(platform::vasto2::parseSimulatorParams(
                (names[i] + QLatin1Char('=') + QString::number(past)).toStdString()));
        }
    }
    EXPECT_GE(keys, 8) << "the page gives the simulator's main keys with their limits";
    for (const char* preset : {"rest", "plain"}) {
        EXPECT_TRUE(section.contains(QStringLiteral("<code>%1</code>").arg(preset))) << preset;
        EXPECT_TRUE(platform::vasto2::simulatorPreset(preset)) << preset;
    }
}

}  // namespace
}  // namespace korvan::help::test
