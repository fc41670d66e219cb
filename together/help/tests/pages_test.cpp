// The help pages as a whole: the contents lead to every page and every page it names exists,
// each page is a page of this help, and the statistics page explains the statistics list row
// by row under the captions the list shows.

#include <QDir>
#include <QRegularExpression>

#include "exam/statistics.h"
#include "help_check.h"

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

}  // namespace
}  // namespace korvan::help::test
