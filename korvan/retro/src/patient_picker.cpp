/*
 * A dialog for choosing one patient from the persons table. The list is ordered by number or by
 * surname according to the tab, and there is a line for the start of a surname. The list reads its
 * rows through persons_, and changing the tab reorders it while keeping the highlighted patient
 * where possible. Choosing rereads the patient's record, and only when the record is found stores
 * it and accepts. Placement, list format and tab are read on the first show and written back in
 * done.
 */
#include "korvan/retro/patient_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/placement.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::retro {
namespace {

// Settings section for the dialog's placement, list format and tab.
const char* const kSection = dictionary::settings::section::kSelectPers;

}  // namespace

PatientPicker::PatientPicker(shell::Services& services, dictionary::Session& tables,
                             const std::string& current, QWidget* parent)
    : QDialog(parent), services_(services), tables_(tables), persons_(tables), current_(current) {
    setObjectName(QStringLiteral("SelectPers"));
    desktop::setHelpPage(this, QStringLiteral("retro.html#patient"));
    setWindowTitle(QStringLiteral("Выбор пациента"));
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("CURRENTTAB"));
    tabs_->addTab(QStringLiteral("По номеру"));
    tabs_->addTab(QStringLiteral("По фамилии"));
    tabs_->setDrawBase(false);
    list_ = new shell::BrowseList(this);
    list_->setObjectName(QStringLiteral("BROWSE1"));
    list_->setAccessibleName(QStringLiteral("Список пациентов"));
    list_->setSource(&persons_);
    locator_ = new QLineEdit(this);
    locator_->setObjectName(QStringLiteral("LOCATORSTR"));
    // Limits the typed text to the width of a name field.
    locator_->setMaxLength(dictionary::width::kName);
    locator_->setPlaceholderText(QStringLiteral("Начало фамилии"));
    locator_->setClearButtonEnabled(true);
    auto* locatorLabel = new QLabel(QStringLiteral("&Поиск по фамилии:"), this);
    locatorLabel->setBuddy(locator_);

    QPushButton* select = shell::commandButton(this, "select", QStringLiteral("&Выбрать"),
                                               style()->standardIcon(QStyle::SP_DialogApplyButton));
    select->setDefault(true);
    QPushButton* exit = shell::commandButton(this, "exit", QStringLiteral("В&ыход"),
                                             style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(select, &QPushButton::clicked, this, &PatientPicker::choose);
    connect(exit, &QPushButton::clicked, this, &PatientPicker::reject);
    connect(list_, &QAbstractItemView::doubleClicked, this, &PatientPicker::choose);
    connect(tabs_, &QTabBar::currentChanged, this, &PatientPicker::orderFollowsTab);

    auto* locatorRow = new QHBoxLayout;
    locatorRow->addWidget(locatorLabel);
    locatorRow->addWidget(locator_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(select);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(tabs_);
    layout->addWidget(list_, 1);
    layout->addLayout(locatorRow);
    layout->addLayout(buttons);
    // The design size is the smallest.
    const QSize design(std::max(560, layout->minimumSize().width()), 420);
    setMinimumSize(design);
    resize(design);
    // Orders the list by number at first and highlights current_. If showEvent switches to a saved
    // surname tab, the tab change reorders the list again.
    orderFollowsTab();
}

PatientPicker::~PatientPicker() {
    // Members are destroyed before the base dialog deletes its child widgets, so persons_ is gone
    // while list_ still exists. Detaching it here keeps the list from reading a destroyed source.
    list_->setSource(nullptr);
}

QPushButton* PatientPicker::button(const char* name) const {
    // Finds a button by the object name given to commandButton; the result is null when no button
    // has that name.
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void PatientPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Applies the settings only on the first show, so showing the dialog again after hiding it
    // keeps the current state.
    if (opened_) return;
    opened_ = true;
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
    const dictionary::settings::ListSettings list =
        services_.shell().settings().readList(kSection, list_->designFormat().toStdString());
    list_->applyFormat(QString::fromStdString(list.listFormat));
    // Saved tabs count from 1: a value of 2 means by surname, and any other value means by number.
    tabs_->setCurrentIndex(list.currentTab == 2 ? 1 : 0);
}

void PatientPicker::orderFollowsTab() {
    // Keep the highlighted patient (at first, the one the search had chosen).
    std::optional<dictionary::RowId> keep;
    if (const int row = list_->currentRow(); row >= 0) {
        if (const auto p = persons_.rowAt(std::size_t(row))) keep = p->id;
    } else if (!current_.empty()) {
        auto found = tables_.persons().fetchByNumber(current_, false);
        if (found && *found) keep = (*found)->id;
    }
    // The last argument is true on the surname tab.
    shell::orderPatients(*list_, persons_, *locator_, tabs_->currentIndex() == 1);
    // Drops the cached rows so that reload reads them in the new order.
    persons_.invalidate();
    list_->reload();
    if (persons_.lastError()) {
        services_.shell().desktop().inform(this, shell::tableErrorText(*persons_.lastError()),
                                           desktop::MessageIcon::Exclamation);
    }
    if (keep) {
        const std::int64_t row = persons_.rowOf(*keep);
        // A kept patient who is no longer in the list leaves no row selected.
        if (row >= 0) list_->selectRow(int(row));
    } else if (list_->browseModel()->rowCount() > 0) {
        list_->selectRow(0);
    }
}

void PatientPicker::choose() {
    const int row = list_->currentRow();
    const auto p = row < 0 ? std::nullopt : persons_.rowAt(std::size_t(row));
    if (!p) return;
    auto found = tables_.persons().fetch(p->id, false);
    if (!found) {
        services_.shell().desktop().inform(this, shell::tableErrorText(found.error()),
                                           desktop::MessageIcon::Exclamation);
        return;
    }
    if (!*found) return;
    chosen_ = (*found)->record;
    accept();
}

void PatientPicker::done(int r) {
    dictionary::settings::ListSettings list;
    list.listFormat = list_->format().toStdString();
    // Stored counting from 1, to match the way showEvent reads it back.
    list.currentTab = tabs_->currentIndex() + 1;
    (void)services_.shell().settings().writeList(kSection, list);
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    QDialog::done(r);
}

}  // namespace korvan::retro
