/*
 * Backs the condition table with a model that reads CFilterList's FILTERQ directly and keeps no
 * copy, so every change goes through the list and then reload() makes the view read it again.
 * Editing lays four widgets over one row with setIndexWidget; the view filters their key presses,
 * and acceptEdit or cancelEdit removes them through closeEditors before the list is changed. Only
 * one row is edited at a time: append, edit, delete and drop all return early while editingRow_ is
 * not -1, and refresh closes the editors instead. Each append, delete, drop, commit and cancel
 * emits queryChanged after the model is reloaded.
 */
#include "filterbuilder/widgets/filter_list_view.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTreeView>

namespace filterbuilder {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Selects the entry equal to current by exact text; when current is not among the entries, index 0
// is chosen instead, so a stored value missing from the list shows the first entry.
QComboBox* dropList(const std::vector<std::string>& entries, const std::string& current,
                    QWidget* parent) {
    auto* combo = new QComboBox(parent);
    for (const std::string& e : entries) combo->addItem(qs(e));
    const int at = combo->findText(qs(current), Qt::MatchExactly);
    combo->setCurrentIndex(at >= 0 ? at : 0);
    return combo;
}

}  // namespace

// --- the model -------------------------------------------------------------------------------

int ConditionTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would mean a child level, which this flat table does not have, so only the
    // root reports rows.
    return parent.isValid() ? 0 : int(list_.FILTERQ.size());
}

int ConditionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ConditionTableModel::data(const QModelIndex& index, int role) const {
    // Guards against an index past the end of FILTERQ.
    if (!index.isValid() || index.row() >= int(list_.FILTERQ.size())) return {};
    // The tooltip returns the same text as the cell, so a value cut off by the column width can
    // still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const Condition& c = list_.FILTERQ[std::size_t(index.row())];
    // Column 3 and any other column number show the connector.
    switch (index.column()) {
        case 0:
            return qs(c.COLUMN);
        case 1:
            return qs(c.OPERATOR);
        case 2:
            return qs(c.VALUE);
        default:
            return qs(c.CONNECTION);
    }
}

QVariant ConditionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeaders[] = {"Column", "Operator", "Value", "Connector"};
    // Only the four sections 0 to 3 have headers; any other section gets an empty variant.
    return section >= 0 && section < 4 ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

// Nothing is stored here, so an empty reset is enough to make every attached view read the row
// count and cells afresh from FILTERQ.
void ConditionTableModel::reload() {
    beginResetModel();
    endResetModel();
}

// --- the view --------------------------------------------------------------------------------

FilterListView::FilterListView(CFilterList& list, QWidget* parent)
    : QTableView(parent), list_(list), model_(new ConditionTableModel(list, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Built-in editing is off; rows are edited only through the widgets startEdit places on them.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    // Drops arrive at the viewport, so it must accept them as well as the view.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    verticalHeader()->hide();
    // Rows are made taller than the text so the drop lists and the entry placed in the cells fit.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 14);
    horizontalHeader()->setStretchLastSection(false);
    // The value column takes the remaining width; the others are fixed in average character
    // widths, 16 for the column, 24 for the operator and 14 for the connector.
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    const int ch = fontMetrics().averageCharWidth();
    setColumnWidth(0, ch * 16);
    setColumnWidth(1, ch * 24);
    setColumnWidth(3, ch * 14);
}

void FilterListView::refresh() {
    // The editors are dropped without writing back and without cancelAppend, because the list may
    // have changed under them.
    if (editingRow_ >= 0) closeEditors();
    model_->reload();
}

void FilterListView::appendCondition() {
    if (editingRow_ >= 0) return;
    // beginAppend returns the index of the new row; the reload must show that row before startEdit
    // can place editors on it.
    const std::size_t row = list_.beginAppend();
    model_->reload();
    startEdit(int(row), true);
    emit queryChanged();
}

void FilterListView::editCondition(int row) {
    if (editingRow_ >= 0) return;
    // With no conditions there is nothing to edit, so the call appends a new one instead.
    if (list_.FILTERQ.empty()) {
        appendCondition();
        return;
    }
    if (row < 0 || row >= int(list_.FILTERQ.size())) return;
    startEdit(row, false);
}

void FilterListView::deleteCondition(int row) {
    if (editingRow_ >= 0 || row < 0 || row >= int(list_.FILTERQ.size())) return;
    list_.deleteCondition(std::size_t(row));
    model_->reload();
    // Keeps the selection at the same position, or on the new last row: deleting row 4 of 5 leaves
    // 4 rows and selects row 3.
    if (!list_.FILTERQ.empty()) selectRow(std::min(row, int(list_.FILTERQ.size()) - 1));
    emit queryChanged();
}

bool FilterListView::dropText(const QString& text) {
    if (editingRow_ >= 0) return false;
    // The model is reloaded and queryChanged emitted even when onDrop added nothing.
    const bool added = list_.onDrop(text.toStdString());
    model_->reload();
    emit queryChanged();
    return added;
}

// Assumes row is a valid FILTERQ index and that no editors are open; every caller checks both
// first.
void FilterListView::startEdit(int row, bool appending) {
    editingRow_ = row;
    appending_ = appending;
    const Condition& c = list_.FILTERQ[std::size_t(row)];

    // Editors are children of the viewport so setIndexWidget can place them over the cells.
    columnEditor_ = dropList(list_.COLQ, c.COLUMN, viewport());
    std::vector<std::string> operators;
    // Operators are offered by their OPERATORUSER text, and that text is what acceptEdit writes
    // back.
    for (const OperatorTemplate& o : list_.COLOPEQ) operators.push_back(o.OPERATORUSER);
    operatorEditor_ = dropList(operators, c.OPERATOR, viewport());
    // The operator list drops down as a one-column table headed "Operator".
    auto* opModel = new QStandardItemModel(operatorEditor_);
    opModel->setHorizontalHeaderLabels({QStringLiteral("Operator")});
    for (const std::string& o : operators) opModel->appendRow(new QStandardItem(qs(o)));
    // The index dropList chose is kept because setting a new model loses it; the new model holds
    // the same texts in the same order, so the index still matches.
    const int current = operatorEditor_->currentIndex();
    operatorEditor_->setModel(opModel);
    auto* popup = new QTreeView(operatorEditor_);
    popup->setRootIsDecorated(false);
    popup->setHeaderHidden(false);
    operatorEditor_->setView(popup);
    operatorEditor_->setCurrentIndex(current);
    valueEditor_ = new QLineEdit(qs(c.VALUE), viewport());
    valueEditor_->setMaxLength(int(width::kValue));
    connectorEditor_ = dropList(list_.CONNECTOPEQ, c.CONNECTION, viewport());

    // The view filters each editor so Enter, Esc and Tab reach eventFilter before the editor
    // handles them.
    for (int col = 0; col < 4; ++col) {
        QWidget* e = editorAt(col);
        e->installEventFilter(this);
        setIndexWidget(model_->index(row, col), e);
    }
    setTabOrder(columnEditor_, operatorEditor_);
    setTabOrder(operatorEditor_, valueEditor_);
    setTabOrder(valueEditor_, connectorEditor_);
    selectRow(row);
    scrollTo(model_->index(row, 0));
    columnEditor_->setFocus();
}

QWidget* FilterListView::editorAt(int column) const {
    switch (column) {
        case 0:
            return columnEditor_;
        case 1:
            return operatorEditor_;
        case 2:
            return valueEditor_;
        default:
            return connectorEditor_;
    }
}

void FilterListView::closeEditors() {
    // editingRow_ is cleared first, so eventFilter and the entry points see no edit while the
    // editors go away.
    const int row = editingRow_;
    editingRow_ = -1;
    for (int col = 0; col < 4; ++col) {
        if (QWidget* e = editorAt(col)) {
            e->removeEventFilter(this);
            e->hide();
            // deleteLater rather than delete, because closeEditors can run from inside an editor's
            // own key press through eventFilter.
            e->deleteLater();
        }
        // Cells are cleared only for a row still in the model; the row may be gone after the list
        // changed.
        if (row >= 0 && row < model_->rowCount()) setIndexWidget(model_->index(row, col), nullptr);
    }
    columnEditor_ = nullptr;
    operatorEditor_ = nullptr;
    valueEditor_ = nullptr;
    connectorEditor_ = nullptr;
    // Focus returns to the table so Insert and Delete reach keyPressEvent again.
    setFocus();
}

void FilterListView::acceptEdit() {
    if (editingRow_ < 0) return;
    const int row = editingRow_;
    // The texts are read before closeEditors schedules the editors for deletion.
    const Condition c{
        columnEditor_->currentText().toStdString(), operatorEditor_->currentText().toStdString(),
        valueEditor_->text().toStdString(), connectorEditor_->currentText().toStdString()};
    closeEditors();
    // commitCondition reports whether the connector leaves the query open; if it does, a new row
    // is appended and opened at once.
    const bool more = list_.commitCondition(std::size_t(row), c);
    model_->reload();
    selectRow(std::min(row, int(list_.FILTERQ.size()) - 1));
    emit queryChanged();
    if (more) appendCondition();
}

void FilterListView::cancelEdit() {
    if (editingRow_ < 0) return;
    // appending_ is read before closeEditors; only a row made by beginAppend is removed with
    // cancelAppend, while a cancelled edit of an existing row leaves it unchanged.
    const bool appending = appending_;
    closeEditors();
    if (appending) list_.cancelAppend();
    model_->reload();
    emit queryChanged();
}

bool FilterListView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || editingRow_ < 0) {
        return QTableView::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            acceptEdit();
            return true;
        case Qt::Key_Escape:
            cancelEdit();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Finds which editor got the key; if none matches, at stays 0.
            int at = 0;
            for (int col = 0; col < 4; ++col) {
                if (editorAt(col) == watched) at = col;
            }
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // Adding 3 modulo 4 steps back one: Shift+Tab on column 0 goes to column 3, and Tab on
            // column 3 wraps to 0. Returning true stops the editor from moving focus itself.
            editorAt((at + (back ? 3 : 1)) % 4)
                ->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
        default:
            return QTableView::eventFilter(watched, event);
    }
}

void FilterListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Insert:
            appendCondition();
            return;
        case Qt::Key_Delete:
            // With no current row this passes -1, which deleteCondition ignores.
            deleteCondition(currentIndex().row());
            return;
        default:
            QTableView::keyPressEvent(event);
    }
}

void FilterListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // On an empty list a double-click anywhere appends; otherwise only a click on a row edits that
    // row.
    if (list_.FILTERQ.empty()) {
        appendCondition();
    } else if (at.isValid()) {
        editCondition(at.row());
    }
    event->accept();
}

void FilterListView::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only with text and no open edit, so the cursor shows a drop only where
    // dropText can take it.
    if (event->mimeData()->hasText() && editingRow_ < 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FilterListView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && editingRow_ < 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FilterListView::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The drop is accepted whatever dropText returns.
    dropText(event->mimeData()->text());
    event->acceptProposedAction();
}

}  // namespace filterbuilder
