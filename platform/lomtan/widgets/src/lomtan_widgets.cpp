/*
 * Builds the two modal synthesis windows, plus the two entry functions that unpack raw caller
 * memory into them. Both dialogs use describe, which renders the pass group's birth date, time,
 * sex and coordinates as Russian text. They also use addClose, which adds a close button with our
 * own caption wired to reject. LomtanInfoDialog calls compute itself and fills a twelve-row table,
 * while LevelInfoDialog only ranks the values it is handed. The entry functions check sizes and
 * pointers, decode the pass bytes with readPassGroup and run the dialog with exec, returning when
 * it closes.
 */
#include "platform/lomtan_widgets.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace platform::lomtan {
namespace {

// Day number 4 is 1 January 1801.
QString dateText(std::int32_t day) {
    // Zero or negative means no date was given; otherwise, e.g. day 72687 is 1 January 1801 plus
    // 72683 days, which prints as 01.01.2000.
    if (day <= 0) return QStringLiteral("не указана");
    return QDate(1801, 1, 1).addDays(day - 4).toString(QStringLiteral("dd.MM.yyyy"));
}

QString describe(const PassGroup& p) {
    // Only 1 and 2 are coded; any other SEX value reads as not given.
    const QString sex = p.SEX == 1   ? QStringLiteral("мужской")
                        : p.SEX == 2 ? QStringLiteral("женский")
                                     : QStringLiteral("не указан");
    // Hour and minute are padded to two digits, so 7 and 5 read 07:05; F01 and F02 fill longitude
    // degrees and minutes, F03 and F04 latitude.
    return QStringLiteral(
               "Дата рождения: %1, %2:%3\nПол: %4\n"
               "Место рождения: долгота %5° %6', широта %7° %8'")
        .arg(dateText(p.BIRTHDAY))
        .arg(p.BIRTHDHOUR, 2, 10, QLatin1Char('0'))
        .arg(p.BIRTHDMIN, 2, 10, QLatin1Char('0'))
        .arg(sex)
        .arg(p.F01)
        .arg(p.F02)
        .arg(p.F03)
        .arg(p.F04);
}

// The button's text is our own, not Qt's (which is English where Qt's translations are not
// installed).
void addClose(QDialog* d, QVBoxLayout* layout) {
    // The box is parented to the dialog, which owns it; RejectRole makes the click emit rejected,
    // connected to reject, which ends exec, and setDefault lets Enter close too.
    auto* buttons = new QDialogButtonBox(d);
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Закрыть"), QDialogButtonBox::RejectRole);
    // The object name lets tests find this button.
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace

LomtanInfoDialog::LomtanInfoDialog(const PassGroup& pass, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Синтез: особенности"));
    auto* layout = new QVBoxLayout(this);
    birth_ = new QLabel(describe(pass), this);
    layout->addWidget(birth_);
    // Three columns per channel row: label, REZULT121 value, REZULT122 value.
    table_ = new QTableWidget(kChannels, 3, this);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Канал"), QStringLiteral("Значение"), QStringLiteral("Уровень 2")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Empty when the pass has no birth date; then both value columns show a dash and an extra
    // label below the table explains why.
    const auto values = compute(pass);
    for (int i = 0; i < kChannels; ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(kChannelLabels[i])));
        table_->setItem(
            i, 1,
            new QTableWidgetItem(values ? QString::number(values->REZULT121[i], 'f', 2) : "—"));
        table_->setItem(
            i, 2,
            new QTableWidgetItem(values ? QString::number(values->REZULT122[i], 'f', 2) : "—"));
    }
    layout->addWidget(table_);
    if (!values)
        layout->addWidget(
            new QLabel(QStringLiteral("Нет даты рождения: синтез невозможен."), this));
    addClose(this, layout);
}

QString LomtanInfoDialog::birthText() const {
    return birth_->text();
}

LevelInfoDialog::LevelInfoDialog(const PassGroup& pass, const std::array<double, kChannels>& values,
                                 int node, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Синтез: канал"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(describe(pass), this));
    QString text;
    // node is 1-based; outside 1 to 12 only an error line is built and values is not read.
    if (node >= 1 && node <= kChannels) {
        const double v = values[std::size_t(node - 1)];
        double sum = 0;
        for (double x : values) sum += x;
        // The place counts strictly greater values, so ties share the better place: with values 0,
        // 10, …, 110 and node 12, v is 110, none is above, place 1, and the mean is 660 / 12 =
        // 55.00.
        const auto above =
            std::count_if(values.begin(), values.end(), [&](double x) { return x > v; });
        text = QStringLiteral("Канал %1 (%2): значение %3, место %4 из 12, среднее по каналам %5")
                   .arg(node)
                   .arg(QString::fromLatin1(kChannelLabels[node - 1]))
                   .arg(v, 0, 'f', 2)
                   .arg(above + 1)
                   .arg(sum / kChannels, 0, 'f', 2);
    } else {
        text = QStringLiteral("Канал %1 не существует.").arg(node);
    }
    node_ = new QLabel(text, this);
    layout->addWidget(node_);
    addClose(this, layout);
}

QString LevelInfoDialog::nodeText() const {
    return node_->text();
}

void VIEWLOMTANINFO(std::int32_t passBytes, const std::uint8_t* pass, QWidget* parent) {
    // Shows nothing unless the length equals the pass group's byte size and the pointer is
    // non-null, since the span reads exactly kPassGroupBytes bytes.
    if (passBytes != static_cast<std::int32_t>(kPassGroupBytes) || !pass) return;
    LomtanInfoDialog d(
        readPassGroup(std::span<const std::uint8_t, kPassGroupBytes>(pass, kPassGroupBytes)),
        parent);
    // exec blocks on the calling thread until the dialog closes; the dialog lives on the stack and
    // is destroyed on return.
    d.exec();
}

void VIEWLEVELINFO(std::int32_t passBytes, const std::uint8_t* pass, std::int32_t valueCount,
                   const double* rezult122, std::int32_t node, std::int32_t /*mode*/,
                   QWidget* parent) {
    // valueCount must be exactly kChannels because the memcpy below reads that many doubles from
    // rezult122.
    if (passBytes != static_cast<std::int32_t>(kPassGroupBytes) || !pass ||
        valueCount != kChannels || !rezult122) {
        return;
    }
    std::array<double, kChannels> values{};
    // The dialog takes a fixed-size std::array, so the caller's doubles are copied into one here.
    std::memcpy(values.data(), rezult122, sizeof values);
    LevelInfoDialog d(
        readPassGroup(std::span<const std::uint8_t, kPassGroupBytes>(pass, kPassGroupBytes)),
        values, node, parent);
    d.exec();
}

}  // namespace platform::lomtan
