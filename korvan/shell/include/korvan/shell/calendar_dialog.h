#pragma once
// CALENDAR: the date picker of every date field with a "..." button. Modal on the caller.

#include <QDialog>
#include <cstdint>

#include "korvan/shell/calendar_state.h"

class QComboBox;
class QSpinBox;
class QTableWidget;

namespace korvan::shell {

class Session;

class CalendarDialog final : public QDialog {
    Q_OBJECT
  public:
    // inDate: the field's date (0 = none, today is shown); title: the caption (empty keeps
    // "Календарь"); setDate: shown first instead of inDate when not 0; today: the day number
    // of today.
    CalendarDialog(Session& session, std::int32_t inDate, const QString& title,
                   std::int32_t setDate, std::int32_t today, QWidget* parent = nullptr);

    // The date to hand back: the applied date, else the date given.
    std::int32_t chosenDate() const { return state_.result(); }
    const CalendarState& state() const { return state_; }

    QSpinBox* yearField() const { return year_; }
    QComboBox* monthField() const { return month_; }
    QTableWidget* grid() const { return grid_; }

    void done(int r) override;

  private:
    void showGrid();
    void cellChosen(int row, int column);

    Session& session_;
    CalendarState state_;
    QSpinBox* year_;
    QComboBox* month_;
    QTableWidget* grid_;
    bool showing_ = false;
};

// Runs the picker and returns the chosen date, or inDate when cancelled.
std::int32_t calendar(Session& session, QWidget* parent, std::int32_t inDate, const QString& title,
                      std::int32_t setDate = 0);

}  // namespace korvan::shell
