/*
 * Builds the query dialogs over a QueryStore. The name dialog checks the trimmed entry with
 * checkName and closes only on Empty or Ok, showing an error and staying open otherwise. The list
 * dialog shows names() with each row's slot stored under kSlotRole, so a deletion addresses the
 * stored query by slot rather than by its shown text. Errors and the delete question go through
 * the messages helpers with texts from texts.
 */
#include "filterbuilder/widgets/query_dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "filterbuilder/filter_list.h"

namespace filterbuilder {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Item role carrying the slot of each listed query, offset from UserRole so it cannot clash with
// Qt's own roles.
constexpr int kSlotRole = Qt::UserRole + 1;

}  // namespace

QueryNameDialog::QueryNameDialog(const QueryStore& store, desktop::Desktop& desktop,
                                 QWidget* parent)
    : QDialog(parent), store_(store), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Query Name"));
    auto* prompt = new QLabel(QStringLiteral("&Query Name:"), this);
    entry_ = new QLineEdit(this);
    entry_->setMaxLength(int(width::kQueryName));
    entry_->setMinimumWidth(entry_->fontMetrics().averageCharWidth() * 36);
    // The buddy lets the & shortcut of the label move focus to the entry.
    prompt->setBuddy(entry_);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Ok is the default button, so Enter in the entry runs onOk.
    ok_->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(entry_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &QueryNameDialog::onOk);
    connect(cancel_, &QPushButton::clicked, this, &QueryNameDialog::onCancel);
    entry_->setFocus();
}

void QueryNameDialog::onOk() {
    const QString typed = entry_->text().trimmed();
    // An empty name is accepted too; name() is then empty, the same as after Cancel.
    switch (store_.checkName(typed.toStdString())) {
        case NameCheck::Taken:
            showError(desktop_, this, qs(texts::kNameExists), qs(texts::kError));
            entry_->setFocus();
            // Selecting the refused name lets the user type over it at once.
            entry_->selectAll();
            return;
        case NameCheck::Unstorable:
            showError(desktop_, this, qs(texts::kNameUnstorable), qs(texts::kError));
            entry_->setFocus();
            entry_->selectAll();
            return;
        case NameCheck::Empty:
        case NameCheck::Ok:
            break;
    }
    name_ = typed;
    accept();
}

void QueryNameDialog::onCancel() {
    name_.clear();
    reject();
}

QueryListDialog::QueryListDialog(QueryStore& store, desktop::Desktop& desktop, QWidget* parent)
    : QDialog(parent), store_(store), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Query List"));
    list_ = new QTreeWidget(this);
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("Query Name")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setMinimumWidth(list_->fontMetrics().averageCharWidth() * 50);
    list_->setMinimumHeight(list_->fontMetrics().height() * 10);
    // Rows keep the order names() gives them.
    for (const StoredQueryName& q : store_.names()) {
        auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(q.name)});
        item->setData(0, kSlotRole, q.slot);
    }
    // The first row is made current so Select and Delete work without a click.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));

    select_ = new QPushButton(QStringLiteral("Select"), this);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    select_->setDefault(true);
    // With no stored queries both buttons stay disabled.
    select_->setEnabled(list_->topLevelItemCount() > 0);
    delete_->setEnabled(list_->topLevelItemCount() > 0);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(select_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(select_, &QPushButton::clicked, this, &QueryListDialog::onSelect);
    connect(delete_, &QPushButton::clicked, this, &QueryListDialog::onDelete);
    // Cancel rejects and leaves chosen() empty.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QueryListDialog::onSelect);
    list_->setFocus();
}

void QueryListDialog::onSelect() {
    const QTreeWidgetItem* item = list_->currentItem();
    if (!item) return;
    // chosen_ is the shown name, not the slot.
    chosen_ = item->text(0);
    accept();
}

void QueryListDialog::onDelete() {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item) return;
    // Nothing is removed unless the user answers Yes.
    if (!confirm(desktop_, this, qs(texts::kDeleteQuestion), qs(texts::kConfirm))) return;
    // The store's failure message goes to the log; the user sees only the fixed text, and the row
    // stays listed.
    if (auto r = store_.remove(item->data(0, kSlotRole).toInt()); !r) {
        qWarning("%s", r.error().message.c_str());
        showError(desktop_, this, qs(texts::kNotDeleted), qs(texts::kError));
        return;
    }
    delete item;
    // Deleting the last row disables both buttons, as an empty list does at the start.
    select_->setEnabled(list_->topLevelItemCount() > 0);
    delete_->setEnabled(list_->topLevelItemCount() > 0);
    list_->setFocus();
}

}  // namespace filterbuilder
