/*
 * A modal dialog for choosing one of three report kinds with radio buttons whose ids run from 1 to
 * 3. It starts from the kind saved in settings and writes the chosen kind back when applied. It
 * saves its window placement whenever it closes, through done. getReportNumber runs it through the
 * desktop's exec and returns the chosen kind, or 0 when the dialog is not accepted.
 */
#include "korvan/registry/report_kind.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/placement.h"
#include "korvan/shell/form.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"

namespace korvan::registry {

ReportKindDialog::ReportKindDialog(shell::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("GetReportNumber"));
    desktop::setHelpPage(this, QStringLiteral("patient.html#report"));
    setWindowTitle(QStringLiteral("Вид отчета"));
    auto* box = new QGroupBox(QStringLiteral("Отчет"), this);
    kinds_ = new QButtonGroup(this);
    auto* boxLayout = new QVBoxLayout(box);
    const char* names[] = {"Соматотип", "Соционика", "Типология по Ануашвили"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(names[i]), box);
        b->setObjectName(QStringLiteral("REPORTNUMBER%1").arg(i + 1));
        // Button ids start at 1, so the ids match the values stored in settings and returned by
        // kind.
        kinds_->addButton(b, i + 1);
        boxLayout->addWidget(b);
    }
    setKind(services_.shell().settings().readReportNumber());

    const shell::FormButtons buttons =
        shell::formButtons(this, shell::FormAccept::Apply, [this] { apply(); });
    // Enter on a focused "Отменить" cancels this choice instead of applying it.
    buttons.cancel->setAutoDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(box);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    desktop::restorePlacement(this, services_.shell().settings(),
                              dictionary::settings::section::kGetReportNumber);
}

int ReportKindDialog::kind() const {
    // checkedId is -1 when no button is checked, and max turns that into kind 1.
    return std::max(1, kinds_->checkedId());
}

void ReportKindDialog::setKind(int kind) {
    // Any value outside 1..3, such as 0 or 4, checks the first kind instead.
    if (QAbstractButton* b = kinds_->button(kind >= 1 && kind <= 3 ? kind : 1)) b->setChecked(true);
}

void ReportKindDialog::apply() {
    (void)services_.shell().settings().writeReportNumber(kind());
    accept();
}

void ReportKindDialog::done(int r) {
    // done runs for accept and reject alike, so the placement is saved however the dialog closes.
    desktop::savePlacement(this, services_.shell().settings(),
                           dictionary::settings::section::kGetReportNumber);
    QDialog::done(r);
}

int getReportNumber(shell::Services& services, QWidget* parent) {
    ReportKindDialog dialog(services, parent);
    // 0 means the dialog was not accepted; an accepted dialog always gives a kind from 1 to 3.
    return services.desktop().exec(dialog) ? dialog.kind() : 0;
}

}  // namespace korvan::registry
