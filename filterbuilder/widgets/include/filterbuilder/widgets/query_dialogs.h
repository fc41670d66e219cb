#pragma once
// The two small windows of the query list: "Query Name" asks for the name of a query being
// saved and refuses names already listed; "Query List" lets the user pick a stored query or
// delete one.

#include <QDialog>
#include <QString>

#include "filterbuilder/query_store.h"
#include "filterbuilder/widgets/messages.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace filterbuilder {

class QueryNameDialog : public QDialog {
    Q_OBJECT
  public:
    QueryNameDialog(const QueryStore& store, desktop::Desktop& desktop, QWidget* parent = nullptr);
    // The name entered (surrounding blanks dropped); empty after Cancel.
    const QString& name() const { return name_; }

    QLineEdit* entry() const { return entry_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void onOk();
    void onCancel();

    const QueryStore& store_;
    desktop::Desktop& desktop_;
    QLineEdit* entry_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString name_;
};

class QueryListDialog : public QDialog {
    Q_OBJECT
  public:
    QueryListDialog(QueryStore& store, desktop::Desktop& desktop, QWidget* parent = nullptr);
    // The name selected; empty when cancelled.
    const QString& chosen() const { return chosen_; }

    QTreeWidget* list() const { return list_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void onSelect();
    void onDelete();

    QueryStore& store_;
    desktop::Desktop& desktop_;
    QTreeWidget* list_;
    QPushButton* select_;
    QPushButton* delete_;
    QPushButton* cancel_;
    QString chosen_;
};

}  // namespace filterbuilder
