/*
 * Lets the operator edit the four recording filters' settings on a copy taken from the session,
 * and writes that copy back only when the dialog is accepted. Each filter gets a group whose check
 * box turns its fields on and off. Every field carries an object name, and values() finds the
 * fields by those names to build the result. showEvent restores the window's placement on the
 * first show only, and done() saves the placement however the dialog ends.
 */
#include "korvan/recording/setup_card_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "desktop/help.h"
#include "desktop/placement.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/session.h"

namespace korvan::recording {
namespace {

// The settings section under which the dialog's placement is restored and saved.
const char* const kSection = dictionary::settings::section::kSetupCard;

// Allows `digits` decimal digits: the loop makes high 10^digits, so 4 digits give the bounds 0 and
// 9999. The stored double is rounded to the nearest integer before it is shown.
QSpinBox* wholeField(QWidget* parent, const char* name, int digits, double value) {
    int high = 1;
    for (int i = 0; i < digits; ++i) high *= 10;
    QSpinBox* s = shell::spinField(parent, name, 0, high - 1);
    s->setValue(int(std::lround(value)));
    return s;
}

// A number with `decimals` places in `positions` characters, the point included.
QDoubleSpinBox* realField(QWidget* parent, const char* name, int positions, int decimals,
                          double value) {
    // Worked range: with positions 6 and decimals 3 the loop runs twice, so high is 100 and the
    // top is 99.999, which is six characters. With decimals 2 it runs three times, giving 999.99.
    // The step is one unit of the last decimal.
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setDecimals(decimals);
    double high = 1;
    for (int i = 0; i < positions - decimals - 1; ++i) high *= 10;
    s->setRange(0, high - std::pow(10.0, -decimals));
    s->setSingleStep(std::pow(10.0, -decimals));
    s->setAlignment(Qt::AlignRight);
    s->setValue(value);
    return s;
}

// Each item's data is firstValue plus its index. If `value` matches no item, findData gives -1 and
// nothing is selected.
QComboBox* dropList(QWidget* parent, const char* name, const QStringList& items, int firstValue,
                    int value) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items.size(); ++i) c->addItem(items[i], firstValue + i);
    c->setCurrentIndex(c->findData(value));
    return c;
}

// A filter's check box and the group of its fields, enabled while the box is checked.
QGroupBox* filterGroup(QWidget* parent, const char* flagName, const QString& caption,
                       std::uint8_t on, QFormLayout*& form) {
    // `form` is an out parameter. The caller adds its rows to it right after this returns, before
    // the next call reassigns it.
    auto* box = new QGroupBox(parent);
    auto* outer = new QVBoxLayout(box);
    auto* flag = new QCheckBox(caption, box);
    flag->setObjectName(QString::fromLatin1(flagName));
    flag->setChecked(on != 0);
    auto* fields = new QWidget(box);
    form = new QFormLayout(fields);
    // The left margin indents the fields under the check box.
    form->setContentsMargins(20, 0, 0, 0);
    outer->addWidget(flag);
    outer->addWidget(fields);
    // The fields start in step with the stored flag. After that, the toggled connection keeps them
    // in step.
    fields->setEnabled(on != 0);
    QObject::connect(flag, &QCheckBox::toggled, fields, &QWidget::setEnabled);
    return box;
}

}  // namespace

SetupCardDialog::SetupCardDialog(shell::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), local_(session.globals().filters) {
    setObjectName(QStringLiteral("SetupCard"));
    desktop::setHelpPage(this, QStringLiteral("recording.html#filters"));
    setWindowTitle(QStringLiteral("Настройки"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Параметры фильтров"));
    auto* pageLayout = new QVBoxLayout(page);

    // Filled by each filterGroup call. Rows added after a call belong to that call's group.
    QFormLayout* form = nullptr;
    pageLayout->addWidget(
        filterGroup(page, "LOC:HF_BYTE", QStringLiteral("Фильтр ВЧ"), local_.HF_BYTE, form));
    form->addRow(QStringLiteral("Постоянная времени фильтра, сек.:"),
                 wholeField(page, "LOC:HF_PARAM3", 4, local_.HF_PARAM3));
    form->addRow(QStringLiteral("Частота среза фильтра, Гц.:"),
                 realField(page, "LOC:HF_PARAM4", 6, 3, local_.HF_PARAM4));

    pageLayout->addWidget(
        filterGroup(page, "LOC:WF_BYTE", QStringLiteral("Фильтр НЧ"), local_.WF_BYTE, form));
    form->addRow(QStringLiteral("Частота первого минимума, Гц.:"),
                 wholeField(page, "LOC:WF_PARAM3", 4, local_.WF_PARAM3));
    form->addRow(QStringLiteral("Длина окна фильтра, сек.:"),
                 realField(page, "LOC:WF_PARAM4", 6, 2, local_.WF_PARAM4));

    pageLayout->addWidget(filterGroup(page, "LOC:AF_BYTE",
                                      QStringLiteral("Адаптивный режекторный фильтр"),
                                      local_.AF_BYTE, form));
    form->addRow(QStringLiteral("Частота подавления фильтра, Гц.:"),
                 wholeField(page, "LOC:AF_PARAM3", 2, local_.AF_PARAM3));

    pageLayout->addWidget(filterGroup(page, "LOC:BF_BYTE", QStringLiteral("Фильтр Баттерворта"),
                                      local_.BF_BYTE, form));
    // The data values run from 0 in list order. The order items below start at 1, so each item's
    // data equals its caption's number.
    form->addRow(QStringLiteral("Тип фильтра:"),
                 dropList(page, "LOC:BF_PARAM2",
                          {QStringLiteral("НЧ"), QStringLiteral("ВЧ"), QStringLiteral("Полосовой"),
                           QStringLiteral("Режекторный")},
                          0, local_.BF_PARAM2));
    form->addRow(QStringLiteral("Порядок фильтра:"),
                 dropList(page, "LOC:BF_PARAM3",
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                           QStringLiteral("7"), QStringLiteral("8")},
                          1, local_.BF_PARAM3));
    form->addRow(QStringLiteral("Нижняя частота среза, Гц.:"),
                 wholeField(page, "LOC:BF_PARAM5", 4, local_.BF_PARAM5));
    form->addRow(QStringLiteral("Верхняя частота среза, Гц.:"),
                 wholeField(page, "LOC:BF_PARAM6", 4, local_.BF_PARAM6));
    pageLayout->addStretch(1);

    QPushButton* apply = shell::commandButton(this, "APPLY", QStringLiteral("&Применить"),
                                              style()->standardIcon(QStyle::SP_DialogApplyButton));
    // Enter applies the settings.
    apply->setDefault(true);
    QPushButton* close = shell::commandButton(this, "CLOSE", QStringLiteral("&Закрыть"),
                                              style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Looks a check box up by object name; findChild returns null when none matches.
QCheckBox* SetupCardDialog::flag(const char* name) const {
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

QWidget* SetupCardDialog::field(const char* name) const {
    return findChild<QWidget*>(QString::fromLatin1(name));
}

dictionary::settings::FilterSettings SetupCardDialog::values() const {
    // Starting from local_ means any member not on the form keeps the value it had when the dialog
    // was built.
    dictionary::settings::FilterSettings v = local_;
    const auto whole = [this](const char* name) {
        return double(findChild<QSpinBox*>(QString::fromLatin1(name))->value());
    };
    const auto real = [this](const char* name) {
        return findChild<QDoubleSpinBox*>(QString::fromLatin1(name))->value();
    };
    // When the list has no selection, currentData is invalid and the earlier value is kept rather
    // than replaced by 0.
    const auto choice = [this](const char* name, std::int32_t keep) {
        const QVariant d = findChild<QComboBox*>(QString::fromLatin1(name))->currentData();
        return d.isValid() ? d.toInt() : keep;
    };
    v.HF_BYTE = flag("LOC:HF_BYTE")->isChecked() ? 1 : 0;
    v.HF_PARAM3 = whole("LOC:HF_PARAM3");
    v.HF_PARAM4 = real("LOC:HF_PARAM4");
    v.WF_BYTE = flag("LOC:WF_BYTE")->isChecked() ? 1 : 0;
    v.WF_PARAM3 = whole("LOC:WF_PARAM3");
    v.WF_PARAM4 = real("LOC:WF_PARAM4");
    v.AF_BYTE = flag("LOC:AF_BYTE")->isChecked() ? 1 : 0;
    v.AF_PARAM3 = whole("LOC:AF_PARAM3");
    v.BF_BYTE = flag("LOC:BF_BYTE")->isChecked() ? 1 : 0;
    v.BF_PARAM2 = choice("LOC:BF_PARAM2", v.BF_PARAM2);
    v.BF_PARAM3 = choice("LOC:BF_PARAM3", v.BF_PARAM3);
    v.BF_PARAM5 = whole("LOC:BF_PARAM5");
    v.BF_PARAM6 = whole("LOC:BF_PARAM6");
    return v;
}

void SetupCardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // placed_ limits the restore to the first show, so hiding and showing again keeps the current
    // position.
    if (placed_) return;
    placed_ = true;
    desktop::restorePlacement(this, session_.settings(), kSection);
}

void SetupCardDialog::done(int result) {
    // Only an accepted dialog replaces the session's filters. The placement is saved on either
    // path.
    if (result == QDialog::Accepted) session_.globals().filters = values();
    desktop::savePlacement(this, session_.settings(), kSection);
    QDialog::done(result);
}

}  // namespace korvan::recording
