/*
 * Serves a flat table of statistics rows to Qt item views, with three columns: caption, value and
 * norm. setRows swaps in a whole new row list inside a model reset, so attached views drop what
 * they hold and ask again. data() answers each role from the stored row: it pads values and norms
 * to the row's widths, picks the background from the row's kind and gives the two number columns a
 * fixed-pitch font. Only horizontal headers get text, and that text is centred.
 */
#include "korvan/results/statistics_model.h"

#include <QFontDatabase>

namespace korvan::results {

// Rows are taken by value and moved in. The inside-row colour is set inside the same reset, so no
// view can read the new rows with the old colour.
void StatisticsModel::setRows(std::vector<exam::StatisticsRow> rows, QColor insideBackground) {
    beginResetModel();
    rows_ = std::move(rows);
    inside_ = insideBackground;
    endResetModel();
}

int StatisticsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent gets zero rows, which keeps the model a flat list with no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int StatisticsModel::columnCount(const QModelIndex& parent) const {
    // The column count is fixed at three for the top level and zero under any item.
    return parent.isValid() ? 0 : 3;
}

QVariant StatisticsModel::data(const QModelIndex& index, int role) const {
    // An index from before a reset, or one past the end, gets an empty variant instead of reading
    // beyond the vector.
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const exam::StatisticsRow& r = rows_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0) return QString::fromStdString(r.caption);
            // Right-aligned in the format's width: the column takes the room of its widest format.
            if (index.column() == 1)
                return QString::fromStdString(r.value).rightJustified(r.valueWidth);
            // Every column other than 0 and 1 shows the norm. rightJustified pads on the left, so
            // "5.2" with width 6 becomes "   5.2". A string longer than its width comes back
            // whole.
            return QString::fromStdString(r.norm).rightJustified(r.normWidth);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
        case Qt::BackgroundRole:
            // Headings and outside rows use the model's fixed colours. Every other kind uses the
            // colour given to setRows.
            return r.kind == exam::RowKind::Heading   ? kHeadingBackground
                   : r.kind == exam::RowKind::Outside ? kOutsideBackground
                                                      : inside_;
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::FontRole:
            // Values and norms are padded to their formats' widths: in a fixed-pitch font
            // their digits and decimal points line up down the column.
            if (index.column() == 0) return {};
            // The caption column gets an empty variant, which leaves it in the view's own font.
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        default:
            return {};
    }
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers get nothing from the model for any role.
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return QStringLiteral("Показатель");
        case 1:
            return QStringLiteral("Значение");
        case 2:
            return QStringLiteral("Нормы");
        default:
            return {};
    }
}

}  // namespace korvan::results
