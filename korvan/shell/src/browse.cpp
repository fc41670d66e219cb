/*
 * Serves table rows to list views: a source hands rows out page by page, BrowseModel caches those
 * pages for Qt, and BrowseList adds the step and filter locators, row selection, per-column tints
 * and a column layout string. VectorBrowseSource holds all its rows sorted by the sort key of the
 * locator column and filters them by key prefix. The model reads rows lazily, kPageRows at a time,
 * and drops every cached page on setSource or reload, so one of them must follow any change to a
 * source's rows, count or filter. A layout string is "logical:width" pairs joined by ';' in visual
 * order.
 */
#include "korvan/shell/browse.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/text.h"

namespace korvan::shell {
namespace {
// Sorting, locating and filtering all compare through platform::text::sortKey, so typed text and
// cells meet under the same key rules.
std::string keyOf(const QString& text) {
    return platform::text::sortKey(text.toStdString());
}
}  // namespace

// ---- VectorBrowseSource ----------------------------------------------------------------

VectorBrowseSource::VectorBrowseSource(std::vector<BrowseColumn> columns, int locatorColumn,
                                       std::vector<QStringList> rows)
    : columns_(std::move(columns)) {
    all_.reserve(rows.size());
    // The key is taken before the cells are moved into the row; value() yields an empty cell when
    // the row is shorter than the locator column.
    for (QStringList& r : rows) all_.push_back({keyOf(r.value(locatorColumn)), std::move(r)});
    // Rows with equal keys keep their given order, and locate's binary search depends on this
    // sorted order.
    std::stable_sort(all_.begin(), all_.end(),
                     [](const Row& a, const Row& b) { return a.key < b.key; });
    // An empty prefix makes every row visible.
    setFilterPrefix({});
}

std::vector<QStringList> VectorBrowseSource::rows(std::size_t first, std::size_t count) {
    std::vector<QStringList> out;
    for (std::size_t i = first; i < visible_.size() && out.size() < count; ++i) {
        out.push_back(visible_[i]->cells);
    }
    delivered_ += out.size();
    return out;
}

std::size_t VectorBrowseSource::locate(const QString& text) {
    const std::string key = keyOf(text);
    // visible_ keeps all_'s sorted order, so the search finds the first row whose key is not less
    // than the typed one, or visible_.size() when every key is less; stepLocate clamps that to the
    // last row.
    const auto it = std::lower_bound(visible_.begin(), visible_.end(), key,
                                     [](const Row* r, const std::string& k) { return r->key < k; });
    return std::size_t(it - visible_.begin());
}

void VectorBrowseSource::setFilterPrefix(const QString& prefix) {
    const std::string key = keyOf(prefix);
    visible_.clear();
    // visible_ points into all_, so all_ must not change while those pointers are in use.
    for (const Row& r : all_) {
        // Compares only the first key.size() characters: the key "ab" matches "abc" but not "a",
        // and an empty key matches every row.
        if (r.key.compare(0, key.size(), key) == 0) visible_.push_back(&r);
    }
}

// ---- BrowseModel -----------------------------------------------------------------------

void BrowseModel::setSource(BrowseSource* source) {
    // A new source replaces columns, cached pages and row count in one model reset.
    beginResetModel();
    source_ = source;
    columns_ = source ? source->columns() : std::vector<BrowseColumn>{};
    pages_.clear();
    // Capped at INT_MAX because Qt models count rows in int.
    rows_ = source ? int(std::min<std::size_t>(source->rowCount(), INT_MAX)) : 0;
    endResetModel();
}

void BrowseModel::reload() {
    beginResetModel();
    // Columns are kept; only pages and count are refreshed, so reload suits changed rows or filter
    // but not changed columns.
    pages_.clear();
    rows_ = source_ ? int(std::min<std::size_t>(source_->rowCount(), INT_MAX)) : 0;
    endResetModel();
}

int BrowseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

const QStringList* BrowseModel::row(int r) const {
    if (!source_ || r < 0 || r >= rows_) return nullptr;
    // Row r lives on page r / kPageRows at offset r % kPageRows; a missing page is read with one
    // rows() call from its first row and kept until the next reset.
    const std::size_t page = std::size_t(r) / kPageRows;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        it = pages_.emplace(page, source_->rows(page * kPageRows, kPageRows)).first;
    }
    const std::size_t at = std::size_t(r) % kPageRows;
    // A source that returns fewer rows than it counted yields null here, shown as an empty cell.
    return at < it->second.size() ? &it->second[at] : nullptr;
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The tool tip carries the same text as the cell.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const QStringList* r = row(index.row());
        return r ? QVariant(r->value(index.column())) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(columns_[std::size_t(index.column())].alignment);
    }
    return {};
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header and sections outside the columns get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return columns_[std::size_t(section)].title;
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(columns_[std::size_t(section)].alignment);
    }
    return {};
}

// ---- BrowseList ------------------------------------------------------------------------

class ColumnColorDelegate final : public QStyledItemDelegate {
  public:
    explicit ColumnColorDelegate(BrowseList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Columns without colours in colors_ paint as usual.
        const auto it = list_->colors_.find(index.column());
        if (it == list_->colors_.end()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const ColumnColors& c = it->second;
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // A selected cell takes selectedFill as its highlight, an unselected one takes fill as its
        // background; invalid colours leave the style's own.
        const bool selected = o.state.testFlag(QStyle::State_Selected);
        if (selected && c.selectedFill.isValid())
            o.palette.setColor(QPalette::Highlight, c.selectedFill);
        if (!selected && c.fill.isValid()) o.backgroundBrush = c.fill;
        if (c.text.isValid()) o.palette.setColor(QPalette::Text, c.text);
        if (c.selectedText.isValid()) o.palette.setColor(QPalette::HighlightedText, c.selectedText);
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // Drawn through the style rather than the base paint, which would rebuild the option from
        // the index and drop the background brush set above.
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }

  private:
    BrowseList* list_;
};

BrowseList::BrowseList(QWidget* parent) : QTableView(parent), model_(new BrowseModel(this)) {
    setModel(model_);
    setItemDelegate(new ColumnColorDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus 6 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Reports -1 when there is no current index.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });
}

void BrowseList::setSource(BrowseSource* source) {
    model_->setSource(source);
    applyFormat(designFormat());
    if (model_->rowCount() > 0) selectRow(0);
}

void BrowseList::reload() {
    // The selection is kept by position and clamped to the new count: row 9 of a list shrunk to 5
    // rows becomes row 4; an empty list reports -1.
    const int row = currentRow();
    model_->reload();
    if (model_->rowCount() > 0)
        selectRow(std::clamp(row, 0, model_->rowCount() - 1));
    else
        emit currentRowChanged(-1);
}

int BrowseList::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void BrowseList::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // Keeps the current column so focus stays in it; column 0 when there is none.
    const QModelIndex i = model_->index(row, std::max(0, currentIndex().column()));
    setCurrentIndex(i);
    scrollTo(i);
}

void BrowseList::setFilterLocator(QLineEdit* entry) {
    // Drops every connection from the previous entry to this list, so only one entry drives the
    // filter.
    if (filterEntry_) disconnect(filterEntry_, nullptr, this, nullptr);
    filterEntry_ = entry;
    if (!entry) return;
    connect(entry, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!model_->source()) return;
        // Each change of the text refilters the source, reloads the model and selects the first
        // row.
        model_->source()->setFilterPrefix(text);
        model_->reload();
        if (model_->rowCount() > 0)
            selectRow(0);
        else
            emit currentRowChanged(-1);
    });
}

void BrowseList::stepLocate(const QString& text) {
    if (!model_->source() || model_->rowCount() == 0) return;
    const std::size_t at = model_->source()->locate(text);
    // locate may return the row count when no row is at or after the text; that is clamped to the
    // last row.
    selectRow(int(std::min<std::size_t>(at, std::size_t(model_->rowCount() - 1))));
}

void BrowseList::keyPressEvent(QKeyEvent* event) {
    // Enter on a row does what a double click on it does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier) && currentIndex().isValid()) {
        emit doubleClicked(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BrowseList::keyboardSearch(const QString& search) {
    // A step locator: each typed character on its own.
    if (!search.isEmpty()) stepLocate(search.right(1));
}

void BrowseList::setColumnColors(int column, const ColumnColors& colors) {
    colors_[column] = colors;
    // Repaints so the delegate reads the new colours.
    viewport()->update();
}

void BrowseList::clearColumnColors() {
    colors_.clear();
    viewport()->update();
}

QString BrowseList::format() const {
    QStringList parts;
    const QHeaderView* h = horizontalHeader();
    // Walks in visual order so the string records moved columns: swapping two columns of widths
    // 120 and 80 gives "1:80;0:120".
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        parts << QStringLiteral("%1:%2").arg(logical).arg(h->sectionSize(logical));
    }
    return parts.join(QLatin1Char(';'));
}

QString BrowseList::designFormat() const {
    QStringList parts;
    const int charPx = fontMetrics().averageCharWidth();
    const auto* source = model_->source();
    if (!source) return {};
    const auto columns = source->columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Design width is widthChars times the average character width plus 12 px, e.g. 10
        // characters at 7 px give 82.
        parts << QStringLiteral("%1:%2").arg(i).arg(columns[i].widthChars * charPx + 12);
    }
    return parts.join(QLatin1Char(';'));
}

bool BrowseList::applyFormat(const QString& text) {
    const int n = model_->columnCount();
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A string with a different number of parts, such as one saved for another set of columns, or
    // an empty one, is refused and leaves the header as it is.
    if (n == 0 || parts.size() != n) return false;
    std::vector<std::pair<int, int>> order;  // logical column, width
    std::vector<bool> seen(std::size_t(n), false);
    for (const QString& p : parts) {
        bool okColumn = false, okWidth = false;
        const int column = p.section(QLatin1Char(':'), 0, 0).toInt(&okColumn);
        const int width = p.section(QLatin1Char(':'), 1, 1).toInt(&okWidth);
        // Every part is checked before the header is touched: each column at most once, widths 0
        // to 10000; one bad part refuses the whole string.
        if (!okColumn || !okWidth || column < 0 || column >= n || seen[std::size_t(column)] ||
            width < 0 || width > 10000) {
            return false;
        }
        seen[std::size_t(column)] = true;
        order.emplace_back(column, width);
    }
    QHeaderView* h = horizontalHeader();
    const auto columns = model_->source()->columns();
    for (int visual = 0; visual < n; ++visual) {
        const auto [column, width] = order[std::size_t(visual)];
        // Slots are filled left to right, so each move shifts only columns at or after the slot
        // being filled and earlier slots stay put.
        h->moveSection(h->visualIndex(column), visual);
        h->resizeSection(column, width);
        // The column's resizable flag decides whether its width can be dragged.
        h->setSectionResizeMode(column, columns[std::size_t(column)].resizable
                                            ? QHeaderView::Interactive
                                            : QHeaderView::Fixed);
    }
    return true;
}

}  // namespace korvan::shell
