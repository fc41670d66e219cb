// The filter windows on the offscreen platform: the "Query Name" and "Query List" dialogs,
// the prompts that show them modally, and the condition list edited in place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <utility>

#include "desktop/desktop.h"
#include "filterbuilder/filter_list.h"
#include "filterbuilder/widgets/filter_list_view.h"
#include "filterbuilder/widgets/qt_prompts.h"
#include "filterbuilder/widgets/query_dialogs.h"
#include "platform/testing/application.h"
#include "platform/testing/temporary_folder.h"

using namespace filterbuilder;
using desktop::MessageButton;
namespace fs = std::filesystem;

namespace {

// Qt widgets need an application object before any of them is constructed, so each fixture's SetUp
// calls this first; both fixtures share the one named here.
QApplication& app() {
    return platform::testing::application("filterbuilder_widgets_tests");
}

// Each test gets a fresh temporary folder with its own INI file, a query store on that file under
// "App" and "Browse", and a scripted desktop that records every message box (text, caption,
// buttons) and answers from a queue of buttons.
class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        app();
        dir_ = platform::testing::temporaryFolder();
        // The store keeps using *ini_, so ini_ is made first; being declared before store_, it is
        // also destroyed after it.
        ini_ = std::make_unique<platform::IniFile>(dir_ / "Korvan.INI");
        store_ = std::make_unique<QueryStore>(*ini_, "App", "Browse");
    }

    // Every name gets the same one-condition query ending in DONE; these tests look only at the
    // names.
    void storeQueries(const std::vector<std::string>& names) {
        for (const auto& n : names) {
            ASSERT_TRUE(store_->save(n, {{"AGE", "Equal", "1", "DONE"}}));
        }
    }

    fs::path dir_;
    std::unique_ptr<platform::IniFile> ini_;
    std::unique_ptr<QueryStore> store_;
    desktop::ScriptedDesktop desktop_;
};

// Returns the text of the first QLabel child found, or an empty string when the widget has none.
QString labelText(QWidget& w) {
    const auto labels = w.findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.front()->text();
}

}  // namespace

// The four refusals trace the name rules: a different letter case of the stored Cyrillic name, and
// the same name padded with spaces, both count as existing; "queries" is refused as existing
// though no query of that name was saved; a ']' anywhere is refused with its own message.
TEST_F(Windows, QueryNameTakesANewNameAndRefusesListedOnes) {
    storeQueries({"Проба"});
    QueryNameDialog d(*store_, desktop_);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Query Name");
    EXPECT_EQ(labelText(d), "&Query Name:");
    EXPECT_EQ(d.okButton()->text(), "Ok");
    EXPECT_EQ(d.cancelButton()->text(), "Cancel");
    EXPECT_EQ(d.entry()->maxLength(), 50);

    struct Refused {
        const char* typed;
        const char* message;
    } refused[] = {{"ПРОБА", "This Query name already exists!"},
                   {" Проба ", "This Query name already exists!"},
                   {"queries", "This Query name already exists!"},
                   {"a]b", "A Query name cannot contain ']'!"}};
    // Each refused name must show exactly one error box and leave the dialog open. result() stays
    // Rejected because a QDialog's result is 0 (Rejected) until accept() is called.
    for (const Refused& r : refused) {
        // Clearing first makes shown() count only the box from this attempt.
        desktop_.clear();
        d.entry()->setText(QString::fromUtf8(r.typed));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        ASSERT_EQ(desktop_.shown().size(), 1u) << r.typed;
        EXPECT_EQ(desktop_.shown()[0].text, QString::fromUtf8(r.message));
        EXPECT_EQ(desktop_.shown()[0].caption, "Error!");
        EXPECT_TRUE(d.isVisible()) << "the window stays open";
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    desktop_.clear();
    // The accepted name is trimmed: "  Проба 2 " is stored as "Проба 2", which no longer matches
    // the saved name.
    d.entry()->setText("  Проба 2 ");
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(desktop_.shown().empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.name(), "Проба 2");
}

// A typed name is not kept when the dialog is cancelled: name() stays empty and no box is shown.
TEST_F(Windows, QueryNameCancelLeavesNoName) {
    QueryNameDialog d(*store_, desktop_);
    d.show();
    d.entry()->setText("Q1");
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.name(), "");
    EXPECT_TRUE(desktop_.shown().empty());
}

TEST_F(Windows, QueryListShowsTheStoredNamesAndSelectsOne) {
    storeQueries({"Q1", "Q2", "Q3"});
    // Queries are removed by their stored number, the first saved being 1, so this drops Q2 and
    // the list shows Q1 and Q3 in that order.
    ASSERT_TRUE(store_->remove(2));
    QueryListDialog d(*store_, desktop_);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Query List");
    EXPECT_EQ(d.list()->headerItem()->text(0), "Query Name");
    EXPECT_EQ(d.list()->columnCount(), 1);
    EXPECT_EQ(d.selectButton()->text(), "Select");
    EXPECT_EQ(d.deleteButton()->text(), "Delete");
    EXPECT_EQ(d.cancelButton()->text(), "Cancel");
    ASSERT_EQ(d.list()->topLevelItemCount(), 2);
    EXPECT_EQ(d.list()->topLevelItem(0)->text(0), "Q1");
    EXPECT_EQ(d.list()->topLevelItem(1)->text(0), "Q3");

    d.list()->setCurrentItem(d.list()->topLevelItem(1));
    QTest::mouseClick(d.selectButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.chosen(), "Q3");

    QueryListDialog again(*store_, desktop_);
    again.show();
    QTreeWidgetItem* first = again.list()->topLevelItem(0);
    // Emitting the signal stands for a double-click on the first item without needing its
    // on-screen rectangle; it selects and accepts just like the Select button.
    emit again.list()->itemDoubleClicked(first, 0);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.chosen(), "Q1");

    QueryListDialog cancelled(*store_, desktop_);
    cancelled.show();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.chosen(), "");
}

TEST_F(Windows, QueryListDeletesAfterConfirmation) {
    storeQueries({"Q1", "Q2"});
    QueryListDialog d(*store_, desktop_);
    d.show();
    d.list()->setCurrentItem(d.list()->topLevelItem(0));

    // The No answers the confirmation box; the list and the store both keep their two queries.
    desktop_.queue(MessageButton::No);
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    ASSERT_EQ(desktop_.shown().size(), 1u);
    EXPECT_EQ(desktop_.shown()[0].text, "Ok to delete this query?");
    EXPECT_EQ(desktop_.shown()[0].caption, "Please confirm!");
    EXPECT_EQ(desktop_.shown()[0].buttons, MessageButton::Yes | MessageButton::No);
    EXPECT_EQ(d.list()->topLevelItemCount(), 2);
    EXPECT_EQ(store_->names().size(), 2u);

    // Two Yes answers are queued: the click below uses the first, and the second delete further
    // down uses the other.
    desktop_.queue(MessageButton::Yes);
    desktop_.queue(MessageButton::Yes);
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(d.list()->topLevelItemCount(), 1);
    // The remaining query keeps its number 2: deleting Q1 does not renumber the rest.
    EXPECT_EQ(store_->names(), (std::vector<StoredQueryName>{{2, "Q2"}}));
    // The section name joins APPNAME, PROCNAME and the query name with underscores; after deletion
    // ENTRY_1 reads back empty rather than the "<absent>" default.
    EXPECT_EQ(ini_->readString("App_Browse_Q1", "ENTRY_1", "<absent>"), "");
    EXPECT_TRUE(d.deleteButton()->isEnabled());
    d.list()->setCurrentItem(d.list()->topLevelItem(0));
    QTest::mouseClick(d.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(d.list()->topLevelItemCount(), 0);
    // With the list empty, Delete and Select are disabled but the dialog stays open.
    EXPECT_FALSE(d.deleteButton()->isEnabled()) << "nothing left to delete";
    EXPECT_FALSE(d.selectButton()->isEnabled()) << "nor to select";
    EXPECT_TRUE(store_->names().empty());
    EXPECT_TRUE(d.isVisible());
}

// The prompts show the dialogs modally; a timer plays the user.
TEST_F(Windows, SavingAndLoadingThroughTheModalWindows) {
    // APPNAME and PROCNAME match the fixture's store, and initIni points the list at the same INI
    // file, so the queries it saves land where the store reads them. USESQL selects the SQL form
    // of the generated expression.
    CFilterList q;
    q.APPNAME = "App";
    q.PROCNAME = "Browse";
    q.USESQL = true;
    q.initIni(*ini_);
    q.init();
    q.addCol("AGE", "age", 3, "@n3", false);
    QWidget host;
    host.show();
    QtFilterPrompts prompts(&host, desktop_);
    q.setPrompts(&prompts);

    // saveQuery and load block in the dialog's modal loop, so the user's action is queued first on
    // a zero-delay timer; it fires inside that loop and finds the dialog as the active modal
    // widget. A failed ASSERT inside the lambda returns from the lambda only.
    auto whenModal = [](std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
    };

    q.FILTERQ = {{"AGE", "Greater Than", "18", "DONE"}};
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<QueryNameDialog*>(w);
        ASSERT_TRUE(d);
        d->entry()->setText("Adults");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    // Clicking Ok closes the name dialog, which lets saveQuery return; the chosen name becomes
    // CURRENTQUERY.
    EXPECT_EQ(q.saveQuery(), CFilterList::SaveResult::Saved);
    EXPECT_EQ(q.CURRENTQUERY, "Adults");

    q.reset();
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<QueryListDialog*>(w);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->list()->topLevelItemCount(), 1);
        // Select is clicked without setting a current item, so the dialog must open with its only
        // query already current.
        QTest::mouseClick(d->selectButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(q.load());
    EXPECT_EQ(q.FILTERQ, (std::vector<Condition>{{"AGE", "Greater Than", "18", "DONE"}}));
    EXPECT_EQ(q.getFilter(), "( age > 18)");

    // An unterminated query is refused with its message box.
    q.FILTERQ.back().CONNECTION = "OR";
    // No timer is queued here: the refusal comes before any name dialog would open, and it is
    // reported through the desktop given to the prompts.
    EXPECT_EQ(q.saveQuery(), CFilterList::SaveResult::NotTerminated);
    ASSERT_FALSE(desktop_.shown().empty());
    EXPECT_EQ(desktop_.shown().back().text, "Query is not terminated by 'DONE' or '...) DONE'");
}

TEST_F(Windows, GeneratedExpressionsGoToTheClipboardWhenAsked) {
    CFilterList q;
    q.init();
    q.addCol("AGE", "age", 3, "@n3", false);
    // The hook is installed before the clipboard is set to "before", so any later change can only
    // come from the hook.
    copyExpressionsToClipboard(q);
    QGuiApplication::clipboard()->setText("before");
    q.FILTERQ = {{"AGE", "Equal", "7", "DONE"}};
    ASSERT_TRUE(q.generateFilter());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "only while COPYTOCB is set";
    q.COPYTOCB = true;
    ASSERT_TRUE(q.generateFilter());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "( age = 7)");
    // A last condition ending in AND leaves the query unterminated; generateFilter fails and the
    // clipboard keeps the previous expression.
    q.FILTERQ.back().CONNECTION = "AND";
    EXPECT_FALSE(q.generateFilter());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "( age = 7)")
        << "a refused query copies nothing";
}

namespace {

// A list with SQL off (so the generated expressions use MATCH and upper) and two columns, NAME and
// AGE, shown in an active window so that key presses and focus reach the in-place editors.
class ListEditing : public ::testing::Test {
  protected:
    void SetUp() override {
        app();
        list_.USESQL = false;
        list_.init();
        list_.addCol("NAME", "NAME", datatype::kString, "@s20", false);
        list_.addCol("AGE", "AGE", 3, "@n3", false);
        view_ = std::make_unique<FilterListView>(list_);
        view_->resize(700, 300);
        view_->show();
        QApplication::setActiveWindow(view_.get());
        // Lets the show and activation events be handled before the tests send keys.
        QApplication::processEvents();
    }

    // Fills the editors of the row being edited.
    void fill(const char* column, const char* op, const char* value, const char* connector) {
        ASSERT_GE(view_->editingRow(), 0);
        view_->columnEditor()->setCurrentText(column);
        view_->operatorEditor()->setCurrentText(op);
        view_->valueEditor()->setText(value);
        view_->connectorEditor()->setCurrentText(connector);
        ASSERT_EQ(view_->columnEditor()->currentText(), column);
        ASSERT_EQ(view_->operatorEditor()->currentText(), op);
        ASSERT_EQ(view_->connectorEditor()->currentText(), connector);
    }
    // Model columns are 0 column, 1 operator, 2 value, 3 connector.
    QString cell(int row, int column) const {
        return view_->model()->index(row, column).data().toString();
    }

    CFilterList list_;
    std::unique_ptr<FilterListView> view_;
};

}  // namespace

TEST_F(ListEditing, InsertAppendsARowEditedInPlace) {
    // Insert appends a row at 0 and opens its editors at once; the model already counts it.
    QTest::keyClick(view_.get(), Qt::Key_Insert);
    ASSERT_EQ(view_->editingRow(), 0);
    EXPECT_EQ(view_->model()->rowCount(), 1);
    // A new condition shows the first column and operator, and ends the query.
    EXPECT_EQ(view_->columnEditor()->currentText(), "NAME");
    EXPECT_EQ(view_->operatorEditor()->currentText(), "Begins With");
    EXPECT_EQ(view_->connectorEditor()->currentText(), "DONE");
    EXPECT_EQ(view_->valueEditor()->maxLength(), 128);
    EXPECT_EQ(view_->columnEditor()->count(), 2);
    EXPECT_EQ(view_->operatorEditor()->count(), 22);
    EXPECT_EQ(view_->connectorEditor()->count(), 8);
    auto* popup = qobject_cast<QTreeView*>(view_->operatorEditor()->view());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->model()->headerData(0, Qt::Horizontal).toString(), "Operator");

    fill("NAME", "Contains", "ova", "DONE");
    // Return in the value editor accepts the row: editing ends and the condition is stored. With
    // SQL off, Contains with "ova" becomes MATCH on upper(NAME) against "*OVA*".
    QTest::keyClick(view_->valueEditor(), Qt::Key_Return);
    EXPECT_EQ(view_->editingRow(), -1);
    EXPECT_EQ(list_.FILTERQ, (std::vector<Condition>{{"NAME", "Contains", "ova", "DONE"}}));
    EXPECT_EQ(cell(0, 2), "ova");
    EXPECT_EQ(list_.getFilter(), "( MATCH(upper(NAME) , '*OVA*'))");
}

TEST_F(ListEditing, AnOpenConnectorAppendsTheNextRowAndEscapeClosesTheQueryAgain) {
    // appendCondition opens a new row just as Insert does.
    view_->appendCondition();
    fill("AGE", "Greater Than", "18", "AND");
    // Enter accepts the row; because AND leaves the query open, row 1 is appended and opened for
    // editing.
    QTest::keyClick(view_->connectorEditor(), Qt::Key_Enter);
    ASSERT_EQ(view_->editingRow(), 1) << "the next condition is appended at once";
    EXPECT_EQ(cell(0, 3), "AND");
    fill("NAME", "Equal", "x", "OR");
    QTest::keyClick(view_->valueEditor(), Qt::Key_Return);
    ASSERT_EQ(view_->editingRow(), 2);
    // Escape on the freshly appended row 2 discards it, and the OR before it becomes DONE, giving
    // the two conditions below.
    QTest::keyClick(view_->columnEditor(), Qt::Key_Escape);
    EXPECT_EQ(view_->editingRow(), -1);
    EXPECT_EQ(list_.FILTERQ, (std::vector<Condition>{{"AGE", "Greater Than", "18", "AND"},
                                                     {"NAME", "Equal", "x", "DONE"}}));
    EXPECT_EQ(view_->model()->rowCount(), 2);
    EXPECT_EQ(list_.getFilter(), "( AGE > 18 AND upper(NAME)  = 'X')");
}

TEST_F(ListEditing, DoubleClickEditsAndDeleteRemoves) {
    list_.FILTERQ = {
        {"AGE", "Equal", "1", "AND"}, {"AGE", "Equal", "2", "OR"}, {"AGE", "Equal", "3", "DONE"}};
    view_->refresh();
    // A double-click on the value cell of row 0 opens that row's editors with its stored value and
    // connector.
    const QRect r = view_->visualRect(view_->model()->index(0, 2));
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(view_->editingRow(), 0);
    EXPECT_EQ(view_->valueEditor()->text(), "1");
    EXPECT_EQ(view_->connectorEditor()->currentText(), "AND");
    // Ending the query in its first condition drops the rest.
    fill("AGE", "Equal", "5", "DONE");
    QTest::keyClick(view_->valueEditor(), Qt::Key_Return);
    EXPECT_EQ(list_.FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "5", "DONE"}}));

    // Deleting row 1 passes its "...) DONE" connector to the row before it, which replaces its own
    // "AND (...".
    list_.FILTERQ = {{"AGE", "Equal", "1", "AND (..."}, {"AGE", "Equal", "2", "...) DONE"}};
    view_->refresh();
    view_->setCurrentIndex(view_->model()->index(1, 0));
    QTest::keyClick(view_.get(), Qt::Key_Delete);
    EXPECT_EQ(list_.FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "1", "...) DONE"}}));
    EXPECT_EQ(cell(0, 3), "...) DONE");

    // A cancelled edit of a stored condition changes nothing.
    view_->editCondition(0);
    view_->valueEditor()->setText("99");
    view_->cancelEdit();
    EXPECT_EQ(list_.FILTERQ.front().VALUE, "1");

    // On an empty list a double-click appends.
    list_.FILTERQ.clear();
    view_->refresh();
    // On an empty list the new row is already in FILTERQ while it is being edited, so its size is
    // 1.
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(view_->editingRow(), 0);
    EXPECT_EQ(list_.FILTERQ.size(), 1u);
}

TEST_F(ListEditing, TabMovesAroundTheRowsEditors) {
    view_->appendCondition();
    QApplication::processEvents();
    // On platforms where the editor cannot get keyboard focus, the Tab checks would be
    // meaningless, so the test is skipped.
    if (!view_->columnEditor()->hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
    QTest::keyClick(view_->columnEditor(), Qt::Key_Tab);
    EXPECT_TRUE(view_->operatorEditor()->hasFocus());
    QTest::keyClick(view_->operatorEditor(), Qt::Key_Tab);
    EXPECT_TRUE(view_->valueEditor()->hasFocus());
    QTest::keyClick(view_->valueEditor(), Qt::Key_Tab);
    EXPECT_TRUE(view_->connectorEditor()->hasFocus());
    // Tab wraps from the connector back to the column editor, and Backtab goes the other way.
    QTest::keyClick(view_->connectorEditor(), Qt::Key_Tab);
    EXPECT_TRUE(view_->columnEditor()->hasFocus()) << "Tab stays in the row";
    QTest::keyClick(view_->columnEditor(), Qt::Key_Backtab);
    EXPECT_TRUE(view_->connectorEditor()->hasFocus());
    EXPECT_EQ(view_->editingRow(), 0) << "Tab neither accepts nor cancels";
}

TEST_F(ListEditing, DroppedTextAppendsACondition) {
    list_.FILTERQ = {{"AGE", "Equal", "1", "DONE"}};
    view_->refresh();
    QMimeData data;
    // Dropped text is a column name and a value separated by ';'.
    data.setText("NAME;abc");
    // The drop reaches the list that accepted the drag entering it.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_->viewport(), &drop);
    // The dropped text becomes NAME Equal abc ending the query, and the old last row's DONE turns
    // into AND.
    EXPECT_EQ(list_.FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "1", "AND"},
                                                     {"NAME", "Equal", "abc", "DONE"}}));
    EXPECT_EQ(view_->model()->rowCount(), 2);
    // A column the list does not have is refused, and nothing is appended.
    EXPECT_FALSE(view_->dropText("Nobody;x"));
    EXPECT_EQ(list_.FILTERQ.size(), 2u);
}
