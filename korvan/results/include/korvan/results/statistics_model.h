#pragma once
// The statistics list's rows as a table: caption, value and norm, each row's background by
// whether its value lies inside its norm, the text black in every row, selected or not.

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

#include "exam/statistics.h"

namespace korvan::results {

// Backgrounds of the row kinds; rows inside their norm take the view's base colour.
inline const QColor kHeadingBackground(255, 255, 128);
inline const QColor kOutsideBackground(255, 223, 223);

class StatisticsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit StatisticsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setRows(std::vector<exam::StatisticsRow> rows, QColor insideBackground);
    const std::vector<exam::StatisticsRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<exam::StatisticsRow> rows_;
    QColor inside_;
};

}  // namespace korvan::results
