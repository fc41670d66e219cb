/*
 * Shows a modal month picker: a year spin box, a month list and a six-by-seven day table filled
 * from a CalendarState, which holds the year, month and selected day. Each edit of a control goes
 * to the state first, and showGrid then redraws the table from the state's grid, so the table only
 * shows days the state has laid out. Selection changes in the table come back through cellChosen.
 * The showing_ flag keeps the dialog's own setCurrentCell calls from being taken as the operator's
 * choices. Only the apply button makes the state compute its date, and the window placement is
 * saved on every close.
 */
#include "korvan/shell/calendar_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "desktop/help.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "korvan/shell/session.h"

namespace korvan::shell {
namespace {
const char* const kSection = dictionary::settings::section::kCalendar;
const char* const kMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                               "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
// Columns run Monday first, so columns 5 and 6 are Saturday and Sunday; their headers and days are
// drawn in red.
const char* const kWeekdays[] = {"П", "В", "С", "Ч", "П", "С", "В"};
}  // namespace

CalendarDialog::CalendarDialog(Session& session, std::int32_t inDate, const QString& title,
                               std::int32_t setDate, std::int32_t today, QWidget* parent)
    : QDialog(parent), session_(session), state_(inDate, setDate, today) {
    // A blank or all-space title falls back to the default caption.
    setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("Календарь") : title);

    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("year"));
    year_->setRange(CalendarState::kMinYear, CalendarState::kMaxYear);
    // The value is set before valueChanged is connected below, so building the dialog does not
    // rebuild the state.
    year_->setValue(state_.year());
    year_->setAlignment(Qt::AlignRight);
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("month"));
    for (const char* m : kMonths) month_->addItem(QString::fromUtf8(m));
    // The list is 0-based while the state's months run from 1 to 12.
    month_->setCurrentIndex(state_.month() - 1);
    month_->setMaxVisibleItems(12);

    auto* yearLabel = new QLabel(QStringLiteral("&Год:"), this);
    yearLabel->setBuddy(year_);
    auto* monthLabel = new QLabel(QStringLiteral("&Месяц:"), this);
    monthLabel->setBuddy(month_);
    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(year_);
    top->addSpacing(12);
    top->addWidget(monthLabel);
    top->addWidget(month_, 1);

    grid_ = new QTableWidget(6, 7, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setShowGrid(false);
    grid_->setTabKeyNavigation(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setSectionsClickable(false);
    for (int c = 0; c < 7; ++c) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(kWeekdays[c]));
        if (c >= 5) h->setForeground(QColor(176, 0, 0));
        grid_->setHorizontalHeaderItem(c, h);
    }
    // Rows get a fixed height of one text line plus 10 px, and the fixed table height below
    // depends on it.
    const int lineHeight = fontMetrics().height() + 10;
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(lineHeight);
    // Exactly six week rows show: the header, six lines and the frame.
    const int gridHeight =
        grid_->horizontalHeader()->sizeHint().height() + 6 * lineHeight + 2 * grid_->frameWidth();
    grid_->setFixedHeight(gridHeight);
    // Each of the seven columns must fit three digits plus 14 px of padding.
    grid_->setMinimumWidth(7 * fontMetrics().horizontalAdvance(QStringLiteral("000")) + 7 * 14);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply =
        buttons->addButton(QStringLiteral("&Применить"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("О&тменить"), QDialogButtonBox::RejectRole);
    apply->setObjectName(QStringLiteral("apply"));
    cancel->setObjectName(QStringLiteral("cancel"));
    apply->setDefault(true);
    apply->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The state computes the chosen date only here, so a cancelled dialog never calls apply.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        state_.apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(grid_);
    layout->addWidget(buttons);
    // SetFixedSize locks the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // setYear returns false for a year outside the state's range, and the table is then left as it
    // is; within range the table is redrawn even when no rebuild happened.
    connect(year_, &QSpinBox::valueChanged, this, [this](int y) {
        if (state_.setYear(y)) showGrid();
    });
    // activated fires only for the operator's choice, not for setCurrentIndex, so the list is
    // never echoed back into the state.
    connect(month_, &QComboBox::activated, this, [this](int index) {
        state_.setMonth(index + 1);
        showGrid();
    });
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { cellChosen(row, column); });

    // The first draw also selects the initial day's cell, before the placement is restored and the
    // table takes focus.
    showGrid();
    desktop::restorePlacement(this, session_.settings(), kSection);
    // The operator moves over the days first.
    grid_->setFocus();
    desktop::setHelpPage(this, QStringLiteral("calendar.html"));
}

void CalendarDialog::showGrid() {
    // Setting items and the current cell emits currentCellChanged, which cellChosen ignores while
    // showing_ is set.
    showing_ = true;
    const MonthGrid& g = state_.grid();
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const int day = g.cells[std::size_t(r)][std::size_t(c)];
            auto* item = new QTableWidgetItem(day ? QString::number(day) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            // Empty cells keep only the enabled flag, so they cannot be selected.
            if (day == 0) {
                item->setFlags(Qt::ItemIsEnabled);
            } else if (c >= 5) {
                item->setForeground(QColor(176, 0, 0));
            }
            grid_->setItem(r, c, item);
        }
    }
    // Grid positions are 1-based; the current cell is moved only when the grid holds a positive
    // row for the selected day.
    if (g.row > 0) grid_->setCurrentCell(g.row - 1, g.column - 1);
    showing_ = false;
}

void CalendarDialog::cellChosen(int row, int column) {
    // A row or column of -1 arrives when the table has no current cell.
    if (showing_ || row < 0 || column < 0) return;
    // The state takes 1-based cells and refuses empty ones, returning false.
    if (state_.selectCell(row + 1, column + 1)) return;
    // A cell without a day: back to the previous selection.
    const MonthGrid& g = state_.grid();
    showing_ = true;
    grid_->setCurrentCell(g.row - 1, g.column - 1);
    showing_ = false;
}

void CalendarDialog::done(int r) {
    // done runs for accept and reject alike, so the placement is saved however the dialog closes.
    desktop::savePlacement(this, session_.settings(), kSection);
    QDialog::done(r);
}

// Runs the dialog modally with the dictionary's today and returns chosenDate, whether the operator
// applied or cancelled.
std::int32_t calendar(Session& session, QWidget* parent, std::int32_t inDate, const QString& title,
                      std::int32_t setDate) {
    CalendarDialog dialog(session, inDate, title, setDate, dictionary::today(), parent);
    dialog.exec();
    return dialog.chosenDate();
}

}  // namespace korvan::shell
