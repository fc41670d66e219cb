// The pick-list window over real list files: every edit reaches the file, an unchanged list
// is not rewritten, a missing file is created, failures are reported, one editor at a time.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "desktop/testing/files.h"
#include "korvan/shell/pick_list_dialog.h"
#include "korvan/shell/testing/shell_fixture.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;

namespace {

// Each test gets its own DataBase1 folder, which is set as workDir1 and created up front, so the
// dialog finds list files there and list() names a file inside it.
struct PickFixture : ShellFixture {
    PickFixture() {
        session.globals().folders.workDir1 = (folder() / "DataBase1").string();
        std::filesystem::create_directories(folder() / "DataBase1");
    }
    std::filesystem::path list(const char* name) const { return folder() / "DataBase1" / name; }
};

// Positions are 1-based, as position() reports them, while the view's rows start at 0: position 3
// is row 2.
void select(PickListDialog& d, int position) {
    d.view()->setCurrentRow(position - 1);
}

// The line editor answers from a script: each call takes the next text (nothing = cancel).
struct ScriptedEditor {
    // Every call the dialog makes is recorded in calls with its mode and text. Each call takes
    // answers[next]; once the answers run out, every further call gets nullopt, which is a cancel.
    explicit ScriptedEditor(std::vector<std::optional<QString>> a = {}) : answers(std::move(a)) {}
    std::vector<std::optional<QString>> answers;
    std::vector<std::pair<PickLineEditor::Mode, QString>> calls;
    std::size_t next = 0;
    // The lambda captures this, so the ScriptedEditor has to outlive any dialog it is given to.
    // The tests declare it before the dialog's scope for that reason.
    PickListDialog::LineEditor fn() {
        return [this](PickLineEditor::Mode mode, const QString& text) {
            calls.emplace_back(mode, text);
            return next < answers.size() ? answers[next++] : std::nullopt;
        };
    }
};

}  // namespace

// Traced: Адаптация, Спорт, Стресс, Сон; add after 3 gives …Стресс, Нагрузка, Сон; changing 2
// gives Спорт ВД; moving 1 down puts Спорт ВД first; deleting 5 removes Сон, leaving four entries
// with the last one current.
TEST(PickListWindow, InsertMoveAndDeleteReachTheFile) {
    PickFixture f;
    writeBytes(f.list("Theme.txt"), "Адаптация\nСпорт\nСтресс\nСон\n");
    ScriptedEditor editor({QStringLiteral("Нагрузка"), QStringLiteral("Спорт ВД")});
    {
        PickListDialog d(f.session, QStringLiteral("Theme.txt"), 10);
        ASSERT_TRUE(d.isOpen());
        d.setLineEditor(editor.fn());
        EXPECT_EQ(d.windowTitle(), "Theme.txt");
        EXPECT_EQ(d.position(), 1);
        select(d, 3);
        // A new entry goes in after the current one and becomes current, so with entry 3 selected
        // it takes position 4.
        d.add();  // becomes entry 4
        EXPECT_EQ(d.position(), 4);
        select(d, 2);
        d.change();
        select(d, 1);
        d.moveDown();
        EXPECT_EQ(d.position(), 2);
        select(d, 5);
        // The queued Yes answers the delete confirmation, which is the only message box this test
        // expects.
        f.desktop.queue(MessageButton::Yes);
        d.remove();
        EXPECT_EQ(d.position(), 4);  // the new last entry
        // Nothing reaches the file before the window closes.
        EXPECT_EQ(lines(f.list("Theme.txt")).size(), 4u);
        // The "close" button is what stores the edits. The file is checked only after the dialog's
        // scope ends.
        d.findChild<QPushButton*>(QStringLiteral("close"))->click();
    }
    EXPECT_EQ(lines(f.list("Theme.txt")),
              (std::vector<std::string>{"Спорт ВД", "Адаптация", "Стресс", "Нагрузка"}));
    // Only add and change ask the line editor. In change mode it receives the current text of the
    // entry, "Спорт" here.
    ASSERT_EQ(editor.calls.size(), 2u);
    EXPECT_EQ(editor.calls[0].first, PickLineEditor::Mode::Add);
    EXPECT_EQ(editor.calls[1].first, PickLineEditor::Mode::Change);
    EXPECT_EQ(editor.calls[1].second, "Спорт");
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_EQ(f.desktop.shown()[0].text, "Удалить запись?");
    EXPECT_EQ(f.desktop.shown()[0].caption, "Корван - Трево");
    EXPECT_EQ(f.desktop.shown()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(f.desktop.shown()[0].defaultButton, MessageButton::Yes);
}

// Moves refused at either end, a cancelled add and a delete answered No leave the list as it was,
// so closing must not touch the file.
TEST(PickListWindow, UnchangedListIsNotRewritten) {
    PickFixture f;
    // A list carried over from an older installation: Windows-1251 with CR LF.
    const std::string old = "\xD4\xEE\xED\r\n\xD1\xEF\xEE\xF0\xF2\r\n";  // "Фон", "Спорт"
    writeBytes(f.list("Factor.txt"), old);
    ScriptedEditor cancelled;
    {
        PickListDialog d(f.session, QStringLiteral("Factor.txt"), 10);
        d.setLineEditor(cancelled.fn());
        EXPECT_EQ(d.view()->item(0)->text(), "Фон");
        EXPECT_EQ(d.view()->item(1)->text(), "Спорт");
        select(d, 1);
        d.moveUp();  // the first cannot go up
        select(d, 2);
        d.moveDown();  // the last cannot go down
        d.add();       // cancelled
        f.desktop.queue(MessageButton::No);
        d.remove();  // answered No
        // After a No the current entry stays where it was, at 2.
        EXPECT_EQ(d.position(), 2);
        d.reject();
    }
    // Comparing bytes rather than lines catches a rewrite even when the entries would read back
    // the same.
    EXPECT_EQ(readBytes(f.list("Factor.txt")), old);
}

TEST(PickListWindow, PickReturnsTheEntryCutToTheCallersField) {
    struct Case {
        int size;
        const char* expected;
    };
    // The size is the width of the caller's field, and picked() keeps the first size characters:
    // 10 gives "Константин", while 24 keeps "Константинопольский" (19), the space and "Алек".
    for (const Case c : {Case{10, "Константин"}, Case{24, "Константинопольский Алек"}}) {
        PickFixture f;
        writeBytes(f.list("doctor.txt"), "Петров\nКонстантинопольский Александр Владимирович\n");
        PickListDialog d(f.session, QStringLiteral("doctor.txt"), c.size);
        select(d, 2);
        d.findChild<QPushButton*>(QStringLiteral("select"))->click();
        EXPECT_EQ(d.picked(), QString::fromUtf8(c.expected));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    PickFixture f;
    writeBytes(f.list("Group.txt"), "Контроль\n");
    // A dialog closed without a pick leaves picked() empty.
    PickListDialog closed(f.session, QStringLiteral("Group.txt"), 10);
    closed.reject();
    EXPECT_TRUE(closed.picked().isEmpty());
}

// A missing list still opens, with no entries and "select" disabled. Two adds append in order,
// closing with reject() writes them, and creating the file shows no message.
TEST(PickListWindow, MissingFileIsCreatedWithWhatWasTyped) {
    PickFixture f;
    ScriptedEditor editor({QStringLiteral("Основная"), QStringLiteral("Контрольная")});
    {
        PickListDialog d(f.session, QStringLiteral("Group.txt"), 10);
        ASSERT_TRUE(d.isOpen());
        d.setLineEditor(editor.fn());
        EXPECT_EQ(d.view()->count(), 0);
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("select"))->isEnabled());
        d.add();
        d.add();
        d.reject();
    }
    EXPECT_EQ(lines(f.list("Group.txt")), (std::vector<std::string>{"Основная", "Контрольная"}));
    EXPECT_TRUE(f.desktop.shown().empty());
}

// Opening works even though workDir1 names a folder that does not exist. The failure comes when
// the list is written on closing, and it is reported once, naming the file, with the Hand icon.
TEST(PickListWindow, FailedWriteIsReported) {
    PickFixture f;
    f.session.globals().folders.workDir1 = (f.folder() / "NoSuchFolder").string();
    ScriptedEditor editor({QStringLiteral("Фон")});
    {
        PickListDialog d(f.session, QStringLiteral("Theme.txt"), 10);
        ASSERT_TRUE(d.isOpen());
        d.setLineEditor(editor.fn());
        d.add();
        d.reject();
    }
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_TRUE(f.desktop.shown()[0].text.contains("Theme.txt"));
    EXPECT_EQ(f.desktop.shown()[0].icon, MessageIcon::Hand);
}

// With one entry, "select" is enabled and "up" is not. Once that entry is deleted only "add" stays
// enabled, and closing leaves the file as zero bytes.
TEST(PickListWindow, DeletingTheOnlyEntryDisablesTheEntryCommands) {
    PickFixture f;
    writeBytes(f.list("Reserve1.txt"), "Один\n");
    PickListDialog d(f.session, QStringLiteral("Reserve1.txt"), 10);
    const auto enabled = [&](const char* name) {
        return d.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
    };
    EXPECT_TRUE(enabled("select"));
    EXPECT_FALSE(enabled("up"));
    f.desktop.queue(MessageButton::Yes);
    d.remove();
    for (const char* name : {"select", "change", "delete", "up", "down"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("add"));
    d.reject();
    EXPECT_EQ(readBytes(f.list("Reserve1.txt")), "");
}

// A dialog on a file that is already being edited does not open and shows one message naming the
// file. browseTempFile also returns an empty pick while the first dialog holds the file. Once that
// dialog closes, the file can be opened again.
TEST(PickListWindow, SecondEditorOfTheSameFileIsRefused) {
    PickFixture f;
    writeBytes(f.list("Theme.txt"), "Фон\n");
    PickListDialog first(f.session, QStringLiteral("Theme.txt"), 10);
    ASSERT_TRUE(first.isOpen());
    PickListDialog second(f.session, QStringLiteral("Theme.txt"), 10);
    EXPECT_FALSE(second.isOpen());
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_TRUE(f.desktop.shown()[0].text.contains("Theme.txt"));
    EXPECT_TRUE(browseTempFile(f.session, nullptr, QStringLiteral("Theme.txt"), 10).isEmpty());
    first.reject();
    PickListDialog third(f.session, QStringLiteral("Theme.txt"), 10);
    EXPECT_TRUE(third.isOpen());
}

// Add mode ignores the text passed in and starts empty, whereas Change mode starts from it. The
// field's maxLength is the given width. A save of spaces only is not accepted, and trailing spaces
// are cut on save.
TEST(PickLineEditorWindow, CaptionsLimitAndBlankSave) {
    ShellFixture f;
    PickLineEditor add(f.session, PickLineEditor::Mode::Add, QStringLiteral("ignored"), 10);
    EXPECT_EQ(add.windowTitle(), "Добавить запись");
    EXPECT_TRUE(add.field()->text().isEmpty());
    EXPECT_EQ(add.field()->maxLength(), 10);
    add.field()->setText(QStringLiteral("   "));
    add.save();
    EXPECT_EQ(add.result(), QDialog::Rejected);  // still open: nothing stored
    add.field()->setText(QStringLiteral("Стресс  "));
    add.save();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_EQ(add.text(), "Стресс");

    PickLineEditor change(f.session, PickLineEditor::Mode::Change, QStringLiteral("Спорт"), 24);
    EXPECT_EQ(change.windowTitle(), "Изменить запись");
    EXPECT_EQ(change.field()->text(), "Спорт");
    EXPECT_EQ(change.field()->maxLength(), 24);
}
