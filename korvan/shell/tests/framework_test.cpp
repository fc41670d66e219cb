// The window framework: form captions and prompts, the history key, and browse lists with their
// locators and formats.

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "desktop/placement.h"
#include "desktop/testing/files.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/form.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "platform/testing/captions.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;

namespace {

// A record form with two line edits; save() either counts a successful save or refuses without
// counting.
class NameForm final : public RecordForm {
  public:
    NameForm(Desktop& m, Request r, FieldHistory* h, const QString& surname = {},
             bool refuse = false)
        : RecordForm(m, r, h), refuse_(refuse) {
        surname_ = new QLineEdit(surname, this);
        surname_->setObjectName(QStringLiteral("surname"));
        city_ = new QLineEdit(this);
        city_->setObjectName(QStringLiteral("city"));
        // Watched fields are what the changed-form prompt and the Ctrl+' history below operate on.
        watchField(surname_);
        watchField(city_);
    }
    QLineEdit* surname_;
    QLineEdit* city_;
    int saves = 0;

  protected:
    // Returning false keeps the form open after accept(), which the refused-save test relies on.
    bool save() override {
        if (refuse_) return false;
        ++saves;
        return true;
    }

  private:
    bool refuse_;
};

}  // namespace

// The caption is chosen by the request kind; the View caption is English as it stands.
TEST(Forms, CaptionFollowsTheRequest) {
    EXPECT_EQ(formCaption(Request::Insert), "Новая запись");
    EXPECT_EQ(formCaption(Request::Change), "Изменение записи");
    EXPECT_EQ(formCaption(Request::View), "View Record");
    ShellFixture f;
    NameForm form(f.desktop, Request::Change, nullptr);
    EXPECT_EQ(form.windowTitle(), "Изменение записи");
}

// Each call shows one question, so two are recorded: the first is answered by the queued Yes, the
// second by the scripted default.
TEST(Forms, DeleteIsConfirmedFirst) {
    ShellFixture f;
    f.desktop.queue(MessageButton::Yes);
    EXPECT_TRUE(confirmDelete(f.desktop, nullptr));
    EXPECT_FALSE(confirmDelete(f.desktop, nullptr));  // the default answer is No
    ASSERT_EQ(f.desktop.shown().size(), 2u);
    EXPECT_EQ(f.desktop.shown()[0].text, "Вы действительно хотите удалить выделенную запись?");
    EXPECT_EQ(f.desktop.shown()[0].caption, "Подтвердите");
    EXPECT_EQ(f.desktop.shown()[0].buttons, MessageButton::Yes | MessageButton::No);
}

// Each case gives whether a field is edited, the queued answer, how many prompts and saves follow,
// the dialog result, and whether the form stays shown. An unchanged form closes without asking. No
// rejects without saving, Yes saves and accepts, and Cancel keeps the form open.
TEST(Forms, CancellingAChangedFormAsksWhetherToSave) {
    struct Case {
        bool change;
        MessageButton answer;
        int prompts, saves;
        QDialog::DialogCode result;
        bool stillOpen;
    };
    const Case cases[] = {
        {false, MessageButton::None, 0, 0, QDialog::Rejected, false},
        {true, MessageButton::No, 1, 0, QDialog::Rejected, false},
        {true, MessageButton::Yes, 1, 1, QDialog::Accepted, false},
        {true, MessageButton::Cancel, 1, 0, QDialog::Rejected, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ShellFixture f;
        NameForm form(f.desktop, Request::Insert, nullptr, QStringLiteral("Иванов"));
        // The form starts clean so that only the case's own edit decides whether the prompt
        // appears.
        form.setDirty(false);
        form.show();
        if (c.change) form.surname_->setText(QStringLiteral("Петров"));
        if (c.answer != MessageButton::None) f.desktop.queue(c.answer);
        form.reject();
        EXPECT_EQ(int(f.desktop.shown().size()), c.prompts);
        if (c.prompts) {
            const MessageBoxRequest& asked = f.desktop.shown()[0];
            EXPECT_EQ(asked.text, "Вы хотите сохранить изменения в этой записи?");
            EXPECT_EQ(asked.caption, "Запись была изменена");
            EXPECT_EQ(asked.defaultButton, MessageButton::Cancel);
        }
        EXPECT_EQ(form.saves, c.saves);
        EXPECT_EQ(form.isVisible(), c.stillOpen);
        // A form kept open by Cancel has no result worth checking.
        if (!c.stillOpen) {
            EXPECT_EQ(form.result(), c.result);
        }
    }
    // A view form has nothing to save.
    ShellFixture f;
    // Even after an edit, a View form closes without a prompt.
    NameForm view(f.desktop, Request::View, nullptr);
    view.surname_->setText(QStringLiteral("x"));
    view.reject();
    EXPECT_TRUE(f.desktop.shown().empty());
}

// accept() calls save(); since save() returns false, the form stays shown.
TEST(Forms, RefusedSaveKeepsTheFormOpen) {
    ShellFixture f;
    NameForm form(f.desktop, Request::Insert, nullptr, {}, true);
    form.show();
    form.accept();
    EXPECT_TRUE(form.isVisible());
}

// Accepting a form that has a history records its watched fields. In the next form, Ctrl+' copies
// the saved value into the focused field only; with no history the call does nothing.
TEST(Forms, CtrlQuoteRestoresTheFocusedFieldFromTheRecordSavedBefore) {
    ShellFixture f;
    FieldHistory history;
    {
        NameForm first(f.desktop, Request::Insert, &history);
        first.surname_->setText(QStringLiteral("Иванов"));
        first.city_->setText(QStringLiteral("Омск"));
        first.accept();
        EXPECT_EQ(first.saves, 1);
    }
    NameForm next(f.desktop, Request::Insert, &history);
    next.show();
    // Focus and key events reach the form only while its window is active, so it is activated
    // before setFocus and the key click.
    QApplication::setActiveWindow(&next);
    next.city_->setFocus();
    next.surname_->setText(QStringLiteral("Петров"));
    QTest::keyClick(&next, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(next.city_->text(), "Омск");
    EXPECT_EQ(next.surname_->text(), "Петров");  // only the focused field

    NameForm fresh(f.desktop, Request::Insert, nullptr);
    fresh.city_->setFocus();
    fresh.restoreFocusedFieldFromHistory();  // no history: nothing happens
    EXPECT_TRUE(fresh.city_->text().isEmpty());
}

// The row that closes forms: Enter presses the accepting button wherever the focus is (even on
// "Отменить"), which saves the form or runs the dialog's own action; "Отменить" closes it
// without saving.
TEST(FormButtons, EnterAcceptsWhereverTheFocusIsAndCancelClosesWithoutSaving) {
    // For each accept kind, the first form checks the row's buttons and presses Enter on
    // "Отменить". The second form clicks "Отменить" and expects a rejection with no save and no
    // extra action.
    ShellFixture f;
    struct Case {
        const char* what;
        FormAccept kind;
        bool ownAction;
        const char* acceptName;
        const char* acceptText;
    };
    const Case cases[] = {
        {"a form's save", FormAccept::Save, false, "save", "Сохранить"},
        {"a dialog's own apply", FormAccept::Apply, true, "apply", "Применить"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int actions = 0;
        // The save case passes an empty function, so accepting falls to the form's own save().
        const auto action =
            c.ownAction ? std::function<void()>([&] { ++actions; }) : std::function<void()>();
        {
            NameForm form(f.desktop, Request::Change, nullptr);
            const FormButtons b = formButtons(&form, c.kind, action);
            auto* layout = new QHBoxLayout(&form);
            layout->addLayout(b.row);
            EXPECT_EQ(b.accept->objectName(), c.acceptName);
            EXPECT_EQ(platform::testing::shownCaption(b.accept->text()), c.acceptText);
            EXPECT_EQ(b.cancel->objectName(), "cancel");
            EXPECT_EQ(platform::testing::shownCaption(b.cancel->text()), "Отменить");
            // Index 0 of the row is the stretch, which pushes both buttons to its end.
            EXPECT_EQ(b.row->indexOf(b.accept), 1) << "after the stretch";
            EXPECT_EQ(b.row->indexOf(b.cancel), 2);
            form.show();
            QApplication::setActiveWindow(&form);
            b.cancel->setFocus();
            // Return goes to the cancel button itself, yet the accepting action runs: it saves and
            // closes the form, or runs the dialog's own action and leaves it open.
            QTest::keyClick(b.cancel, Qt::Key_Return);
            EXPECT_EQ(actions, c.ownAction ? 1 : 0);
            EXPECT_EQ(form.saves, c.ownAction ? 0 : 1);
            EXPECT_EQ(form.isVisible(), c.ownAction) << "only accepting closes";
        }
        NameForm form(f.desktop, Request::Change, nullptr);
        const FormButtons b = formButtons(&form, c.kind, action);
        (new QHBoxLayout(&form))->addLayout(b.row);
        form.show();
        b.cancel->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(form.saves, 0);
        EXPECT_EQ(actions, c.ownAction ? 1 : 0);
    }
}

namespace {

// Mixed letter case and a leading Ё are what the ordering and locator tests below depend on.
std::vector<QStringList> patients() {
    return {{"00003/24/П", "Петров"}, {"00001/24/П", "иванов"},  {"00002/24/П", "Иванова"},
            {"00004/24/П", "Ёлкин"},  {"00005/24/П", "Абрамов"}, {"00006/24/П", "Жуков"},
            {"00007/24/П", "Ершов"},  {"00008/24/П", "ИВАНЕНКО"}};
}

std::vector<BrowseColumn> patientColumns() {
    return {{QStringLiteral("Рег. №"), 12}, {QStringLiteral("Фамилия"), 19}};
}

// Reads column c of every row through the model, in the list's current order.
QStringList column(BrowseList& list, int c) {
    QStringList out;
    for (int r = 0; r < list.model()->rowCount(); ++r) {
        out << list.model()->index(r, c).data().toString();
    }
    return out;
}

}  // namespace

// Column 1 is the key. Case is ignored, so ИВАНЕНКО sorts before иванов, and Ё sorts after Е and
// before Ж, so Ёлкин falls between Ершов and Жуков. The first row is current after setSource.
TEST(BrowseLists, KeyOrderIsRussianAndCaseInsensitive) {
    app();
    VectorBrowseSource source(patientColumns(), 1, patients());
    BrowseList list;
    list.setSource(&source);
    EXPECT_EQ(column(list, 1), (QStringList{"Абрамов", "Ершов", "Ёлкин", "Жуков", "ИВАНЕНКО",
                                            "иванов", "Иванова", "Петров"}));
    EXPECT_EQ(list.currentRow(), 0);
}

// stepLocate moves to the first row whose key is at or after the text, ignoring case: "ИВАНО"
// lands on иванов. Text past every key lands on the last row, 7.
TEST(BrowseLists, StepLocatorJumpsToTheFirstRowAtOrAfterTheTypedText) {
    app();
    VectorBrowseSource source(patientColumns(), 1, patients());
    BrowseList list;
    list.setSource(&source);
    list.stepLocate(QStringLiteral("ИВАНО"));
    EXPECT_EQ(list.model()->index(list.currentRow(), 1).data().toString(), "иванов");
    list.stepLocate(QStringLiteral("ж"));
    EXPECT_EQ(list.model()->index(list.currentRow(), 1).data().toString(), "Жуков");
    list.stepLocate(QStringLiteral("Яковлев"));  // after every row: the last one
    EXPECT_EQ(list.currentRow(), 7);
    // Typing into the list locates by each character.
    list.show();
    const auto type = [&](const QString& text) {
        // The key code is 0; only the event's text carries the typed character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(&list, &press);
    };
    type(QStringLiteral("е"));
    EXPECT_EQ(list.model()->index(list.currentRow(), 1).data().toString(), "Ершов");
    type(QStringLiteral("П"));
    EXPECT_EQ(list.model()->index(list.currentRow(), 1).data().toString(), "Петров");
}

// The filter keeps rows whose key starts with the entry, ignoring case, in key order with the
// first row current. No match leaves zero rows and current row -1, and clearing the entry brings
// back all 8 rows.
TEST(BrowseLists, FilterLocatorNarrowsToRowsStartingWithTheEntry) {
    app();
    VectorBrowseSource source(patientColumns(), 1, patients());
    BrowseList list;
    QLineEdit locator;
    list.setSource(&source);
    list.setFilterLocator(&locator);
    locator.setText(QStringLiteral("иван"));
    EXPECT_EQ(column(list, 1), (QStringList{"ИВАНЕНКО", "иванов", "Иванова"}));
    EXPECT_EQ(list.currentRow(), 0);
    locator.setText(QStringLiteral("е"));  // Е and Ё are different letters here
    EXPECT_EQ(column(list, 1), QStringList{"Ершов"});
    locator.setText(QStringLiteral("Щ"));
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_EQ(list.currentRow(), -1);
    locator.clear();
    EXPECT_EQ(list.model()->rowCount(), 8);
}

// Keys are zero-padded to five digits, so key order matches i and row 15000 holds "Пациент 15000".
// Showing the list reads at most two pages, and locating that far reads at most two more, not the
// rows in between.
TEST(BrowseLists, LongListsAreReadPageByPage) {
    app();
    std::vector<QStringList> rows;
    for (int i = 0; i < 20000; ++i) {
        rows.push_back(
            {QString::number(i), QStringLiteral("Пациент %1").arg(i, 5, 10, QChar('0'))});
    }
    VectorBrowseSource source(patientColumns(), 1, std::move(rows));
    BrowseList list;
    list.resize(400, 300);
    list.setSource(&source);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.model()->rowCount(), 20000);
    EXPECT_LE(source.rowsDelivered(), 2 * BrowseModel::kPageRows);
    list.stepLocate(QStringLiteral("Пациент 15000"));
    QCoreApplication::processEvents();
    EXPECT_EQ(list.currentRow(), 15000);
    EXPECT_LE(source.rowsDelivered(), 4 * BrowseModel::kPageRows);
}

TEST(BrowseLists, FormatKeepsColumnOrderAndWidths) {
    app();
    VectorBrowseSource source(patientColumns(), 1, patients());
    BrowseList list;
    list.setSource(&source);
    // Without this, the last section would be stretched to fill the view and would not keep the
    // width set below.
    list.horizontalHeader()->setStretchLastSection(false);
    list.horizontalHeader()->moveSection(1, 0);
    list.horizontalHeader()->resizeSection(0, 77);
    list.horizontalHeader()->resizeSection(1, 155);
    // The format lists logical index and width in visual order: after section 1 is moved in front,
    // it gives "1:155;0:77".
    const QString format = list.format();
    EXPECT_EQ(format, "1:155;0:77");

    BrowseList other;
    other.setSource(&source);
    other.horizontalHeader()->setStretchLastSection(false);
    ASSERT_TRUE(other.applyFormat(format));
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(0), 1);
    EXPECT_EQ(other.horizontalHeader()->sectionSize(1), 155);
    EXPECT_EQ(other.horizontalHeader()->sectionSize(0), 77);
    // An empty text, too few sections, a repeated or out-of-range index, non-numbers and a
    // negative width are each rejected. The final check shows that a rejected format leaves the
    // applied one unchanged.
    for (const char* bad : {"", "0:10", "0:10;0:20", "0:10;5:20", "a:b;c:d", "0:-1;1:10"}) {
        EXPECT_FALSE(other.applyFormat(QString::fromLatin1(bad))) << bad;
    }
    EXPECT_EQ(other.format(), format);
}
