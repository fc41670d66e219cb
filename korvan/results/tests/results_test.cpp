// The results window on a fixture database: a stored examination analysed by the library, the
// small knowledge base of the examination library's tests, scripted message boxes and pickers.

#include <QAbstractButton>
#include <QBuffer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <fstream>

#include "dictionary/dates.h"
#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "exam/testing/shown_rows.h"
#include "korvan/results/results_window.h"
#include "korvan/results/statistics_model.h"
#include "korvan/shell/testing/shell_fixture.h"

namespace korvan::results {
namespace {

namespace fs = std::filesystem;
using exam::testing::analyse;
using exam::testing::blobOf;

// Each test gets its own tables through TablesFixture; the helpers below store a patient and
// examinations in them and open a results window on the stored rows. Every helper reports a failed
// step with EXPECT, so the test is marked failed but goes on with a row id of 0.
class Results : public ::testing::Test, public shell::testing::TablesFixture {
  protected:
    Results() {
        // The knowledge base exists before any session opens on the folder.
        exam::testing::buildKnowledge(paths().knowledge);
    }

    // Stores one fixed female patient and returns her as fetched back from the table, so a test
    // works with the stored form and row id, not with the record built here. PHOTO is set only
    // when bytes are given, so the default call leaves it as the record's default.
    dictionary::Stored<dictionary::PersonRecord> patient(std::vector<std::uint8_t> photo = {}) {
        dictionary::PersonRecord p;
        p.NUMBER = "00017/07/П";
        p.FIRSTNAME = "Петрова";
        p.SECONDNAME = "Анна";
        p.LASTNAME = "Ивановна";
        p.SEX = 2;
        p.BIRTHDAY = dictionary::dayNumber(1962, 8, 30);
        p.COMMENT = "Аллергия на пенициллин.";
        p.LOMTANGROUP.REZULT121 = {36, 101, 20, 21, 25, 25, 23, 26, 26, 30, 25, 26};
        if (!photo.empty()) p.PHOTO = std::move(photo);
        auto id = tables().persons().insert(p);
        EXPECT_TRUE(id) << id.error().message;
        // If the insert failed, row 0 is fetched. The result is checked both for a read error and
        // for an absent row, and either gives a default Stored value.
        auto stored = tables().persons().fetch(id ? *id : 0);
        return stored && *stored ? **stored : dictionary::Stored<dictionary::PersonRecord>{};
    }

    // Stores an examination for the same patient number on a fixed date; only the time and the
    // comment vary. Tests that store several examinations give each its own clock time through a
    // minute counter. A blob that does not decode is stored with no analysis by passing nullptr;
    // the empty blob in ASecondWindowChangesNothingInTheFirst takes this path.
    dictionary::RowId examination(const std::vector<std::uint8_t>& blob, std::int32_t time,
                                  const std::string& comment = "Запись в покое.") {
        dictionary::InspectionRecord r;
        r.NUMBER = "00017/07/П";
        r.RESDATE = dictionary::dayNumber(2007, 3, 14);
        r.RESTIME = time;
        r.THEME = "Фон";
        r.FACTORMODE = 1;
        r.COMMENT = comment;
        const auto analysis = pulvek::decodeAnalysisBlob(blob);
        auto id = tables().inspections().insert(r, analysis ? &*analysis : nullptr);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : 0;
    }

    // An analysed examination whose groups the test may change first.
    std::vector<std::uint8_t> analysedBlob(void (*change)(pulvek::KorvanGroup&) = nullptr,
                                           double meanMs = 850) {
        // The fixture's series is analysed with the given mean interval.
        // ASecondWindowChangesNothingInTheFirst passes 640 instead of 850 to get another heart
        // rate and so other indices.
        auto a = analyse(2, 44, meanMs);
        // The Korvan group is copied out of the library onto the heap and changed there, not in
        // the library's own result. blobOf then packs the changed copy together with the library's
        // extremum group.
        auto k = std::make_unique<pulvek::KorvanGroup>(a.library->korvan());
        k->ZAKL = 7;  // the conclusion the fixture's knowledge base has a text for
        // The change runs after ZAKL is set, so a case may also override the conclusion.
        if (change) change(*k);
        return blobOf(*k, a.library->extremum());
    }

    // Without hooks the report button stays disabled and F2 does nothing, as
    // ReportButtonAndRrExportAreHooksAndChartPagesWaitForTheirCharts checks. isOpen is expected to
    // be true for every window opened here, even the one on a broken BLOB.
    std::unique_ptr<ResultsWindow> open(const dictionary::Stored<dictionary::PersonRecord>& p,
                                        dictionary::RowId id, ResultsHooks hooks = {}) {
        auto w = std::make_unique<ResultsWindow>(services, tables(), p, id, std::move(hooks));
        EXPECT_TRUE(w->isOpen());
        return w;
    }

    std::optional<dictionary::InspectionRecord> stored(dictionary::RowId id) {
        auto s = dictionary::Session::open(paths());  // another workstation's view of the file
        auto r = (*s)->inspections().fetch(id);
        // A read error and a missing row both give nullopt.
        if (!r || !*r) return std::nullopt;
        return (**r).record;
    }
};

// Collects the tab titles in order, so one comparison checks both which tabs exist and how they
// are ordered.
QStringList tabTitles(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
    return out;
}

// Renders each row's first three columns as "name|value|norm|" text, so the contents of two views
// compare as plain strings. The count of three matches the three headers of the statistics model.
std::vector<std::string> shownRows(const QTableView* view) {
    std::vector<std::string> out;
    const auto* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < 3; ++c) {
            line += m->data(m->index(r, c)).toString().toStdString() + "|";
        }
        out.push_back(line);
    }
    return out;
}

// With no chart hooks, all 48 statistics rows are checked. Headings get yellow (255,255,128), rows
// outside their norm get pink (255,223,223), the rest get the view's Base colour, and all text is
// black. Values and norms must match the formatting of exam::testing.
TEST_F(Results, ShowsTheExaminationWithItsFortyEightRowsColouredByTheirNorms) {
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 5));
    auto w = open(p, id);
    shell::testing::showActive(w.get());
    // The title carries the date 14.03.2007 and the clock value for 9:30:05, printed as hh:mm:ss.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Анализ состояния: 14.03.2007 09:30:05"));
    EXPECT_EQ(tabTitles(w->tabs()),
              (QStringList{"Заключение", "Функциональные системы", "Статистика", "Дополнительно"}))
        << "no empty chart tabs";

    const auto* model = w->statistics()->model();
    ASSERT_EQ(model->rowCount(), 48);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Показатель"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Нормы"));
    // The plain background is read from the view's own palette, so this check does not depend on
    // the style in use.
    const QColor base = w->statistics()->palette().color(QPalette::Base);
    const auto& rows = w->examination().statistics;
    std::set<exam::RowKind> kinds;
    for (int r = 0; r < 48; ++r) {
        const QColor want =
            rows[std::size_t(r)].kind == exam::RowKind::Heading   ? QColor(255, 255, 128)
            : rows[std::size_t(r)].kind == exam::RowKind::Outside ? QColor(255, 223, 223)
                                                                  : base;
        kinds.insert(rows[std::size_t(r)].kind);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(model->data(model->index(r, c), Qt::BackgroundRole).value<QColor>(), want)
                << "row " << r + 1;
            EXPECT_EQ(model->data(model->index(r, c), Qt::ForegroundRole).value<QColor>(),
                      QColor(Qt::black));
        }
        // The list pads the row's texts to their formats' widths.
        EXPECT_EQ(model->data(model->index(r, 1)).toString().toStdString(),
                  exam::testing::shownValue(rows[std::size_t(r)]))
            << "row " << r + 1;
        EXPECT_EQ(model->data(model->index(r, 2)).toString().toStdString(),
                  exam::testing::shownNorm(rows[std::size_t(r)]))
            << "row " << r + 1;
    }
    // Three kinds must appear, so each of the three colour branches above is used at least once.
    EXPECT_EQ(kinds.size(), 3u) << "the fixture has headings and rows inside and outside";
    // The extrasystoles of the fixture's series: a premature beat every 61 beats.
    const int premature = w->examination().korvan->ES;
    EXPECT_GE(premature, 5);
    // Index 44 is the 45th row; its value column, trimmed of padding, shows the ES count of the
    // window's own group.
    EXPECT_EQ(model->data(model->index(44, 1)).toString().trimmed(), QString::number(premature));

    // Walks every tab. Each tab is visible while it is current, and the statistics view is visible
    // only at index 2, the third title in the list above.
    for (int t = 0; t < w->tabs()->count(); ++t) {
        w->tabs()->setCurrentIndex(t);
        EXPECT_TRUE(w->tabs()->widget(t)->isVisible()) << "tab " << t;
        EXPECT_EQ(w->statistics()->isVisible(), t == 2) << "tab " << t;
    }
    // The two system panes are checked only by their opening text or a phrase they contain, not by
    // their whole contents.
    EXPECT_EQ(w->systemText(1)->toPlainText().left(10), QStringLiteral("ВНИМАНИЕ !"));
    EXPECT_TRUE(w->systemText(0)->toPlainText().contains(QStringLiteral("гипер ж1")));
    // The patient's comment is shown read-only. The editable comment belongs to the examination,
    // as EachKindOfChangeIsStoredOnClosing shows.
    EXPECT_TRUE(w->findChild<QPlainTextEdit*>(QStringLiteral("PERS:COMMENT"))->isReadOnly());
}

// Norms of a patient without a birthday, or with one after the examination, are not his age's:
// a line over the statistics says so. With a known age there is no line.
TEST_F(Results, NormsOfAnUnknownAgeAreSaidNotToBeAgeMatched) {
    // The patient is copied and changed only in memory. Each case opens a new window on the
    // changed copy; the stored row stays as inserted.
    auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 5));
    const std::int32_t date = dictionary::dayNumber(2007, 3, 14);
    const struct {
        std::int32_t birthday;
        QString note;
    } cases[] = {
        {0, QStringLiteral("Нормы не соответствуют возрасту: дата рождения не указана.")},
        {date + 1,
         QStringLiteral("Нормы не соответствуют возрасту: дата рождения позже даты обследования.")},
        {dictionary::dayNumber(1962, 8, 30), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        p.record.BIRTHDAY = c.birthday;
        auto w = open(p, id);
        shell::testing::showActive(w.get());
        // With no chart hooks, index 2 is the statistics tab, as the first test's titles show.
        w->tabs()->setCurrentIndex(2);
        ASSERT_TRUE(w->statistics()->isVisible());
        ASSERT_EQ(w->statistics()->model()->rowCount(), 48) << "the norms are shown";
        EXPECT_EQ(w->normsNote()->isVisible(), !c.note.isEmpty());
        EXPECT_EQ(w->normsNote()->text(), c.note);
        if (!c.note.isEmpty()) {
            // By geometry, the note must end above the point where the view begins. It must also
            // be at least as wide as its size hint, so its text is not cut.
            EXPECT_LT(w->normsNote()->geometry().bottom(), w->statistics()->geometry().top())
                << "over the statistics";
            EXPECT_GE(w->normsNote()->width(), w->normsNote()->sizeHint().width())
                << "the line fits the tab";
        }
        // Each case's window is closed before the next one opens on the same examination.
        w->close();
    }
}

TEST_F(Results, WarningOfQualityOrExtrasystolesBesideTheTree) {
    struct Case {
        const char* what;
        void (*change)(pulvek::KorvanGroup&);
        QString text;
    };
    // With these numbers, VALIDTESTING 21 counts as poor quality and wins over a large ES. At 20
    // the same ES of 500 gives the extrasystole warning instead, and all zeros give no warning at
    // all.
    const Case cases[] = {
        {"poor quality, whatever the extrasystoles",
         [](pulvek::KorvanGroup& k) { k.VALIDTESTING = 21, k.ES = 500; },
         QStringLiteral("Неудовлетворительное качество анализа ЭКГ.")},
        {"extrasystoles", [](pulvek::KorvanGroup& k) { k.VALIDTESTING = 20, k.ES = 500; },
         QStringLiteral("Внимание!\nОбнаружена экстрасистолия.")},
        {"neither", [](pulvek::KorvanGroup& k) { k.VALIDTESTING = 0, k.ES = 0, k.GRES = 0; }, {}},
    };
    const auto p = patient();
    // The counter gives the three examinations the times 9:01, 9:02 and 9:03.
    int minute = 0;
    for (const auto& c : cases) {
        const dictionary::RowId id =
            examination(analysedBlob(c.change), dictionary::clockValue(9, ++minute, 0));
        auto w = open(p, id);
        shell::testing::showActive(w.get());
        EXPECT_EQ(w->warningArea()->isVisible(), !c.text.isEmpty()) << c.what;
        EXPECT_EQ(w->warningLabel()->text(), c.text) << c.what;
        // Without a warning the tree is as tall as the node text. With one, the warning area takes
        // part of that height from the tree.
        if (c.text.isEmpty()) {
            EXPECT_EQ(w->tree()->height(), w->nodeText()->height())
                << "the tree takes the text's height";
        } else {
            EXPECT_LT(w->tree()->height(), w->nodeText()->height()) << c.what;
        }
        w->reject();
    }
}

TEST_F(Results, ClosingWithoutAChangeWritesNothing) {
    const auto p = patient();
    const dictionary::RowId id =
        examination(analysedBlob(), dictionary::clockValue(9, 30, 0), "Две строки\r\nкомментария");
    auto w = open(p, id);
    shell::testing::showActive(w.get());
    // Meanwhile another workstation changes the comment: a write from this window would undo it.
    auto other = dictionary::Session::open(paths());
    dictionary::InspectionRecord changed = *stored(id);
    changed.COMMENT = "Изменено на другом рабочем месте";
    ASSERT_TRUE((*other)->inspections().update(id, changed));
    // reject is the closing path that stores changes, as the next test shows; here there is
    // nothing to store.
    w->reject();
    EXPECT_EQ(stored(id)->COMMENT, "Изменено на другом рабочем месте");
    // Nothing is told to the operator either.
    EXPECT_TRUE(desktop.shown().empty());
}

// Each case runs on its own examination, at 10:01, 10:02 and 10:03. The case edits, closes with
// reject, then reads the stored row back through a separate session.
TEST_F(Results, EachKindOfChangeIsStoredOnClosing) {
    struct Case {
        const char* what;
        void (*edit)(ResultsWindow&);
        void (*check)(const dictionary::InspectionRecord&);
    };
    const Case cases[] = {
        {"one character of the comment",
         [](ResultsWindow& w) {
             w.comment()->moveCursor(QTextCursor::End);
             // The text is typed as key events at the end; one added character is enough to count
             // as a change.
             shell::testing::typeText(w.comment(), QStringLiteral("!"));
         },
         [](const dictionary::InspectionRecord& r) { EXPECT_EQ(r.COMMENT, "Запись в покое.!"); }},
        {"the stage", [](ResultsWindow& w) { w.stage(3)->click(); },
         [](const dictionary::InspectionRecord& r) {
             EXPECT_EQ(r.FACTORMODE, 3);
             EXPECT_EQ(r.COMMENT, "Запись в покое.") << "the rest as it was";
         }},
        {"a reserve typed in", [](ResultsWindow& w) { w.attribute("RESERVE2")->setText("Б-2"); },
         [](const dictionary::InspectionRecord& r) { EXPECT_EQ(r.RESERVE2, "Б-2"); }},
    };
    const auto p = patient();
    int minute = 0;
    for (const auto& c : cases) {
        const dictionary::RowId id =
            examination(analysedBlob(), dictionary::clockValue(10, ++minute, 0));
        auto w = open(p, id);
        shell::testing::showActive(w.get());
        c.edit(*w);
        w->reject();
        c.check(*stored(id));
        // In every case the window is hidden after reject, because the write succeeded.
        EXPECT_FALSE(w->isVisible()) << c.what;
    }
}

TEST_F(Results, PickListsFillTheAttributes) {
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    auto w = open(p, id);
    // Answers are taken in turn: the first call picks a theme, and the empty second answer stands
    // for a cancelled pick.
    desktop.pickListAnswers = {QStringLiteral("Ортопроба"), QString()};
    w->findChild<QAbstractButton*>(QStringLiteral("BUTTON100"))->click();
    w->findChild<QAbstractButton*>(QStringLiteral("BUTTON105"))->click();  // cancelled
    ASSERT_EQ(desktop.pickListCalls.size(), 2u);
    // Each pick-list call records the list's file name and a second value, which is 10 for both.
    EXPECT_EQ(desktop.pickListCalls[0], std::make_pair(QStringLiteral("Theme.txt"), 10));
    EXPECT_EQ(desktop.pickListCalls[1], std::make_pair(QStringLiteral("Reserve3.txt"), 10));
    EXPECT_EQ(w->attribute("THEME")->text(), QStringLiteral("Ортопроба"));
    // The cancelled pick leaves the reserve field empty.
    EXPECT_EQ(w->attribute("RESERVE3")->text(), QString());
    w->reject();
    EXPECT_EQ(stored(id)->THEME, "Ортопроба");
}

// Each attribute's "..." opens its own list and fills its own field, which is stored in its own
// member of the examination.
TEST_F(Results, EachAttributeHasItsOwnListFieldAndMember) {
    struct Case {
        const char* button;
        const char* list;
        const char* field;
        // A pointer to the record member that the field is stored in, so one loop can check all
        // six.
        std::string dictionary::InspectionRecord::*member;
    };
    const Case cases[] = {
        {"BUTTON100", "Theme.txt", "THEME", &dictionary::InspectionRecord::THEME},
        {"BUTTON101", "Group.txt", "GROUPNAME", &dictionary::InspectionRecord::GROUPNAME},
        {"BUTTON102", "Factor.txt", "FACTOR", &dictionary::InspectionRecord::FACTOR},
        {"BUTTON103", "Reserve1.txt", "RESERVE1", &dictionary::InspectionRecord::RESERVE1},
        {"BUTTON104", "Reserve2.txt", "RESERVE2", &dictionary::InspectionRecord::RESERVE2},
        {"BUTTON105", "Reserve3.txt", "RESERVE3", &dictionary::InspectionRecord::RESERVE3},
    };
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    auto w = open(p, id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // What is picked is the list's name, so that no two fields get the same.
        desktop.pickListAnswers = {QString::fromLatin1(c.list).chopped(4)};
        w->findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(desktop.pickListCalls.back(), std::make_pair(QString::fromLatin1(c.list), 10));
        EXPECT_EQ(w->attribute(c.field)->text(), QString::fromLatin1(c.list).chopped(4));
    }
    // All six fields are changed in one window and stored by a single close.
    w->reject();
    const std::optional<dictionary::InspectionRecord> record = stored(id);
    ASSERT_TRUE(record);
    for (const Case& c : cases) {
        const std::string list = c.list;
        // substr drops the same four characters as chopped(4), so "Group.txt" is stored as
        // "Group".
        EXPECT_EQ((*record).*c.member, list.substr(0, list.size() - 4)) << c.field;
    }
}

TEST_F(Results, AFailedWriteIsReportedAndTheWindowMayStayOpenWithTheEdits) {
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    auto w = open(p, id);
    shell::testing::showActive(w.get());
    w->comment()->setPlainText(QStringLiteral("Новый комментарий"));
    // The examination is deleted on another workstation before the window closes.
    auto other = dictionary::Session::open(paths());
    // Once the row is gone, the write on closing fails. The message then starts with the
    // record-not-found text.
    ASSERT_TRUE((*other)->inspections().remove(id));

    // The queued No answers the failure message, whose default button is No, and the window stays
    // open with its edits.
    desktop.queue(desktop::MessageButton::No);
    w->reject();
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_TRUE(desktop.shown()[0].text.startsWith(QStringLiteral("Запись не обнаружена.")));
    EXPECT_EQ(desktop.shown()[0].defaultButton, desktop::MessageButton::No);
    EXPECT_TRUE(w->isVisible()) << "kept open";
    EXPECT_EQ(w->comment()->toPlainText(), QStringLiteral("Новый комментарий"));

    // Answering Yes closes the window without the write, and the dialog's result is Rejected.
    desktop.queue(desktop::MessageButton::Yes);
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(Results, ASecondWindowChangesNothingInTheFirst) {
    const auto p = patient();
    const dictionary::RowId first = examination(analysedBlob(), dictionary::clockValue(9, 0, 0));
    const dictionary::RowId second =
        examination(analysedBlob(nullptr, 640), dictionary::clockValue(9, 10, 0));
    // An empty blob does not decode, so this examination is stored with no analysis.
    const dictionary::RowId broken = examination({}, dictionary::clockValue(9, 20, 0));

    auto a = open(p, first);
    const auto before = shownRows(a->statistics());
    // A deep copy of the first window's group is kept, to compare after the other two windows
    // open.
    const auto groupBefore = std::make_unique<pulvek::KorvanGroup>(*a->examination().korvan);
    const QString title = a->windowTitle();

    auto b = open(p, second);
    EXPECT_NE(shownRows(b->statistics()), before) << "another heart rate, other indices";
    EXPECT_TRUE(desktop.shown().empty());

    // A BLOB that cannot be used: the message, and no data - not the other window's.
    auto c = open(p, broken);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text, QStringLiteral("Нарушение структуры данных"));
    // The data-structure message has an empty caption and no icon.
    EXPECT_EQ(desktop.shown()[0].caption, QString());
    EXPECT_EQ(desktop.shown()[0].icon, desktop::MessageIcon::None);
    EXPECT_EQ(c->statistics()->model()->rowCount(), 0);
    EXPECT_FALSE(c->warningArea()->isVisibleTo(c.get()));
    EXPECT_EQ(c->nodeText()->toPlainText(), QString()) << "no grade to choose a text by";

    // After both other windows have opened, the first still shows the same rows, group and title.
    EXPECT_EQ(shownRows(a->statistics()), before);
    EXPECT_EQ(*a->examination().korvan, *groupBefore);
    EXPECT_EQ(a->windowTitle(), title);
}

// Searches the whole tree for an exact match and returns the first one, or nullptr. This lets a
// test check that an item is absent, as with VLF below.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

TEST_F(Results, TreeExpandsCollapsesAndRemembersAcrossARebuild) {
    const auto p = patient();
    const dictionary::RowId id = examination(
        analysedBlob([](pulvek::KorvanGroup& k) { k.NSR[1] = -1, k.NSR[2] = 0, k.SO = 65; }),
        dictionary::clockValue(9, 30, 0));
    auto w = open(p, id);
    shell::testing::showActive(w.get());
    QTreeWidget* tree = w->tree();
    // Three top-level rubrics. The first is expanded, holds three indicators and is drawn in
    // (0,0,128).
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* rubric = tree->topLevelItem(0);
    EXPECT_TRUE(rubric->isExpanded());
    EXPECT_EQ(rubric->childCount(), 3);
    EXPECT_EQ(rubric->foreground(0).color(), QColor(0, 0, 128));
    // The first node is selected with the text of the examination's conclusion.
    EXPECT_EQ(tree->currentItem(), rubric);
    EXPECT_EQ(w->nodeText()->toPlainText(), QStringLiteral("Состояние 7"));

    // An indicator's text by its criterion: -1 is grade 4.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Суммарный эффект")));
    EXPECT_EQ(w->nodeText()->toPlainText(), QStringLiteral("Эффект 4"));
    // A sub-item's by the VLF share, 65 %.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("VLF")));
    EXPECT_EQ(w->nodeText()->toPlainText(), QStringLiteral("VLF 2"));

    // Ctrl+Left and Ctrl+Right on the indicator above it, then on the rubric.
    QTreeWidgetItem* centres = itemNamed(tree, QStringLiteral("Подкорковые центры"));
    tree->setCurrentItem(centres);
    // Ctrl+Left collapses the item and removes its children but keeps the expand indicator, so
    // Ctrl+Right can build them again.
    QTest::keyClick(tree, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FALSE(centres->isExpanded());
    EXPECT_EQ(centres->childCount(), 0);
    EXPECT_EQ(centres->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tree->setCurrentItem(rubric);
    QTest::keyClick(tree, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(rubric->childCount(), 0);
    // Ctrl+Right builds the rubric's three children again.
    QTest::keyClick(tree, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(rubric->childCount(), 3);
    // The old pointer named an item that was removed with the rubric's children, so the item is
    // looked up again. It stays collapsed, as it was left.
    centres = itemNamed(tree, QStringLiteral("Подкорковые центры"));
    EXPECT_FALSE(centres->isExpanded()) << "expanded again as it was left";

    // The window loses and regains the focus: the tree is read again, as it was left.
    tree->setCurrentItem(itemNamed(tree, QStringLiteral("Автоматизм")));
    // The events are sent straight to the window. After the rebuild the current item stays
    // selected, the indicator above stays collapsed, and no VLF item is in the tree.
    QEvent off(QEvent::WindowDeactivate), on(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &off);
    QApplication::sendEvent(w.get(), &on);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Автоматизм"));
    EXPECT_FALSE(itemNamed(tree, QStringLiteral("Подкорковые центры"))->isExpanded());
    EXPECT_EQ(itemNamed(tree, QStringLiteral("VLF")), nullptr);
    // The node text follows the item that is current after the rebuild.
    EXPECT_EQ(w->nodeText()->toPlainText(), QStringLiteral("Автоматизм 3"));

    // A rubric without indicators has no box; Ctrl+Right adds nothing.
    QTreeWidgetItem* plain = itemNamed(tree, QStringLiteral("Рекомендации"));
    tree->setCurrentItem(plain);
    QTest::keyClick(tree, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(plain->childCount(), 0);
    // A rubric with no indicators keeps the policy that hides the indicator, so Ctrl+Right has
    // nothing to add.
    EXPECT_EQ(plain->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

TEST_F(Results, ReportButtonAndRrExportAreHooksAndChartPagesWaitForTheirCharts) {
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    {
        auto w = open(p, id);
        shell::testing::showActive(w.get());
        EXPECT_FALSE(w->button("BUTTON9")->isEnabled()) << "no report generator yet";
        QTest::keyClick(w.get(), Qt::Key_F2);  // nothing to call
        w->reject();
    }
    // The counters show how many times open, the button and F2 reach each hook.
    int reports = 0, exports = 0, installs = 0;
    ResultsHooks hooks;
    hooks.startReport = [&](ResultsWindow&) { ++reports; };
    hooks.exportRrIntervals = [&](ResultsWindow& w) {
        ++exports;
        EXPECT_EQ(w.examination().inspection.id, id);
    };
    // installCharts is called once while the window opens. Each page it shows adds or fills a tab.
    hooks.installCharts = [&](ResultsWindow& w) {
        ++installs;
        w.showChartPage(ChartPage::Spectrum);
        w.showChartPage(ChartPage::State);
        w.showChartPage(ChartPage::Intervals);
        w.showChartPage(ChartPage::ChannelCharts);
    };
    auto w = open(p, id, hooks);
    shell::testing::showActive(w.get());
    EXPECT_EQ(installs, 1);
    // The tab order is fixed by the window, not by call order: Spectrum is shown first yet comes
    // after Intervals. State comes first, and the channel charts add no tab of their own.
    EXPECT_EQ(tabTitles(w->tabs()),
              (QStringList{"Состояние", "Заключение", "Функциональные системы", "Статистика",
                           "Интервалограмма", "Спектр", "Дополнительно"}));
    w->tabs()->setCurrentIndex(2);
    // The channel charts are visible on index 2, the functional-systems tab.
    EXPECT_TRUE(w->chartPage(ChartPage::ChannelCharts)->isVisible());
    w->tabs()->setCurrentIndex(0);
    ASSERT_TRUE(w->button("BUTTON9")->isEnabled());
    w->button("BUTTON9")->click();
    EXPECT_EQ(reports, 1);
    // F2 pressed in the tree reaches exportRrIntervals, which receives this window with its
    // examination.
    QTest::keyClick(w->tree(), Qt::Key_F2);
    EXPECT_EQ(exports, 1);
}

TEST_F(Results, FilesOfTheOpenWindowAndItsSettings) {
    fs::create_directories(folder() / "Template");
    // A chart picture is left in Template before the window opens; closing the window removes it.
    std::ofstream(folder() / "Template" / "Graph3.png") << "chart";
    // The stored chaos byte of 1 is read into the window on opening.
    ASSERT_TRUE(settings.writeChaosByte(1));
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    auto w = open(p, id);
    shell::testing::showActive(w.get());
    EXPECT_EQ(w->chaosByte(), 1);
    const fs::path temp = folder() / "Template" / "Temp.txt";
    ASSERT_TRUE(fs::exists(temp));
    std::ifstream in(temp, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind at position 0 returning 0 means Temp.txt begins with the examination's predisposition
    // text.
    EXPECT_EQ(text.rfind(w->examination().predisposition, 0), 0u);
    // The byte is set to 0 before closing, and closing writes it back to the settings.
    w->setChaosByte(0);
    w->reject();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(folder() / "Template" / "Graph3.png"));
    EXPECT_EQ(settings.readChaosByte(), 0);
    // Closing also stores the window's placement under its section.
    EXPECT_TRUE(settings.fetchPlacement(ResultsWindow::kSection).has_value());
}

TEST_F(Results, ThePhotoFillsItsPanelOrThePanelStaysEmpty) {
    // A 60 by 80 image is encoded as PNG in memory, and its bytes become the patient's photo.
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const auto withPhoto = patient({bytes.begin(), bytes.end()});
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    auto w = open(withPhoto, id);
    shell::testing::showActive(w.get());
    EXPECT_TRUE(w->photo()->isVisible());
    // The photo fills its parent panel inset by 2 pixels on each side.
    EXPECT_EQ(w->photo()->geometry(), w->photo()->parentWidget()->rect().adjusted(2, 2, -2, -2));
    w->reject();

    dictionary::Stored<dictionary::PersonRecord> without = withPhoto;
    // The copy has an empty photo and opens the same examination. The window uses the record it is
    // given, not the stored row.
    without.record.PHOTO = std::vector<std::uint8_t>{};
    auto v = open(without, id);
    shell::testing::showActive(v.get());
    EXPECT_FALSE(v->photo()->isVisible());
    EXPECT_TRUE(v->photo()->parentWidget()->isVisible()) << "the empty panel";
}

TEST_F(Results, TheRegistryEntryRunsTheWindowOrReportsWhyItCannot) {
    const auto p = patient();
    const dictionary::RowId id = examination(analysedBlob(), dictionary::clockValue(9, 30, 0));
    QString shownTitle;
    // The scripted exec records the title and returns false instead of running the dialog. The
    // entry still reports Completed.
    desktop.onExec = [&](QDialog& d) {
        shownTitle = d.windowTitle();
        return false;
    };
    const auto entry = viewExaminationEntry(services);
    EXPECT_EQ(entry(nullptr, tables(), p, id), shell::Response::Completed);
    EXPECT_EQ(shownTitle, QStringLiteral("Анализ состояния: 14.03.2007 09:30:00"));

    // The knowledge base gone: the operator is told, and no window is run.
    fs::remove(paths().knowledge);
    // A fresh session is opened after the knowledge file is removed, and the entry is given that
    // session instead of the fixture's tables.
    auto s = dictionary::Session::open(paths());
    ASSERT_TRUE(s);
    // The count is reset so the check below sees only dialogs run by the next call.
    desktop.dialogsRun = 0;
    EXPECT_EQ(entry(nullptr, **s, p, id), shell::Response::Cancelled);
    EXPECT_EQ(desktop.dialogsRun, 0);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_TRUE(desktop.shown()[0].text.startsWith(QStringLiteral("Файл не найден.")));
    // An examination gone from the table likewise.
    EXPECT_EQ(entry(nullptr, tables(), p, 4711), shell::Response::Cancelled);
    EXPECT_EQ(desktop.shown().size(), 2u);
}

}  // namespace
}  // namespace korvan::results
