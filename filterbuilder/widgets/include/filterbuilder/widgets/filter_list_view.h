#pragma once
// The list of a query's conditions, edited in place: Insert appends a condition, a
// double-click edits one (or appends on an empty list), Delete removes the current one, and a
// dropped "column;value" text appends one. While a row is edited its four cells hold the
// editors: drop lists of the columns, operators and connectors (the current value selected,
// else the first entry) and an entry of 128 characters for the value; Enter writes the row
// back, Esc cancels, Tab and Shift+Tab move between the editors. After a row whose connector
// leaves the query open, the next condition is appended at once. Every rule lives in
// CFilterList; this view only shows and edits.

#include <QAbstractTableModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include "filterbuilder/filter_list.h"

namespace filterbuilder {

class ConditionTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ConditionTableModel(CFilterList& list, QObject* parent = nullptr)
        : QAbstractTableModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reload();

  private:
    CFilterList& list_;
};

class FilterListView : public QTableView {
    Q_OBJECT
  public:
    explicit FilterListView(CFilterList& list, QWidget* parent = nullptr);

    // After the query changed outside the view (load, reset).
    void refresh();
    void appendCondition();
    void editCondition(int row);
    void deleteCondition(int row);
    // As a drop of the text does; false when it added nothing.
    bool dropText(const QString& text);
    void acceptEdit();
    void cancelEdit();

    // The row being edited, or -1; its editors while it is.
    int editingRow() const { return editingRow_; }
    QComboBox* columnEditor() const { return columnEditor_; }
    QComboBox* operatorEditor() const { return operatorEditor_; }
    QLineEdit* valueEditor() const { return valueEditor_; }
    QComboBox* connectorEditor() const { return connectorEditor_; }

  signals:
    void queryChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void startEdit(int row, bool appending);
    void closeEditors();
    QWidget* editorAt(int column) const;

    CFilterList& list_;
    ConditionTableModel* model_;
    int editingRow_ = -1;
    bool appending_ = false;
    QPointer<QComboBox> columnEditor_, operatorEditor_, connectorEditor_;
    QPointer<QLineEdit> valueEditor_;
};

}  // namespace filterbuilder
