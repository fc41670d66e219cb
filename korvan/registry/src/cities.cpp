/*
 * Lets the operator keep the city list: CityForm edits one city's name and its longitude and
 * latitude in degrees and minutes, deleteCity removes a row after confirmation, and CityListDialog
 * lists the cities and picks one. The list reloads the whole table after every add, change or
 * delete, then selects the row touched, using the id CityForm reports after saving. A locator line
 * filters the list by name prefix; keys typed in the list feed it. browseCity runs the list
 * modally and hands back the chosen record, or nothing when loading failed or the operator
 * cancelled.
 */
#include "korvan/registry/cities.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/placement.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/sources.h"
#include "korvan/shell/table_errors.h"

namespace korvan::registry {

// ---- UPDATECITY ------------------------------------------------------------------------

CityForm::CityForm(shell::Services& services, dictionary::Session& tables, shell::Request request,
                   const dictionary::Stored<dictionary::CityRecord>& city, QWidget* parent)
    : shell::RecordForm(services.shell().desktop(), request,
                        &services.history(QStringLiteral("UpdateCity")), parent),
      services_(services),
      tables_(tables),
      stored_(city) {
    desktop::setHelpPage(this, QStringLiteral("patient.html#cities"));
    setObjectName(QStringLiteral("UpdateCity"));
    // The form starts from the stored record, so an Insert with an empty record shows blank fields
    // and zero coordinates.
    name_ = new QLineEdit(QString::fromStdString(city.record.F00), this);
    name_->setObjectName(QStringLiteral("F00"));
    name_->setMaxLength(dictionary::width::kCity);
    name_->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    // F01 and F02 are longitude degrees and minutes, F03 and F04 latitude degrees and minutes, as
    // the rows below lay them out.
    const char* names[] = {"F01", "F02", "F03", "F04"};
    const std::int16_t values[] = {city.record.F01, city.record.F02, city.record.F03,
                                   city.record.F04};
    for (int i = 0; i < 4; ++i) {
        coords_[i] = shell::spinField(this, names[i], -9999, 9999);  // signed, up to four digits
        coords_[i]->setValue(values[i]);
    }
    // Builds one "degrees / minutes" row; the trailing stretch keeps both spin boxes at their own
    // width rather than spread across the form.
    const auto pair = [this](QSpinBox* degrees, QSpinBox* minutes) {
        auto* row = new QHBoxLayout;
        row->addWidget(degrees);
        row->addWidget(new QLabel(QStringLiteral("град."), this));
        row->addSpacing(8);
        row->addWidget(minutes);
        row->addWidget(new QLabel(QStringLiteral("мин."), this));
        row->addStretch(1);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Город:"), name_);
    form->addRow(QStringLiteral("Долгота:"), pair(coords_[0], coords_[1]));
    form->addRow(QStringLiteral("Широта:"), pair(coords_[2], coords_[3]));

    const shell::FormButtons buttons = shell::formButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    // A fixed-size constraint keeps the dialog at its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    watchField(name_);
    for (QSpinBox* c : coords_) watchField(c);
    // Only View makes the fields read-only; Insert and Change are both editable.
    const bool editable = request != shell::Request::View;
    name_->setReadOnly(!editable);
    for (QSpinBox* c : coords_) c->setReadOnly(!editable);
    // Filling the fields above may mark the form changed, so it is reset to clean once all of them
    // are watched.
    setDirty(false);
    desktop::restorePlacement(this, services_.shell().settings(),
                              dictionary::settings::section::kUpdateCity);
}

bool CityForm::save() {
    // Starts from the stored record so any fields this form does not show keep their values.
    dictionary::CityRecord r = stored_.record;
    r.F00 = shell::clipped(name_->text()).toStdString();
    // The casts cannot overflow: each spin box is limited to -9999..9999, which fits in int16.
    r.F01 = std::int16_t(coords_[0]->value());
    r.F02 = std::int16_t(coords_[1]->value());
    r.F03 = std::int16_t(coords_[2]->value());
    r.F04 = std::int16_t(coords_[3]->value());
    dictionary::Status st;
    // On insert the new row id goes into stored_.id, which lets the list select the new city after
    // reloading; a change updates the row stored_.id already names.
    if (request() == shell::Request::Insert) {
        auto id = tables_.cities().insert(r);
        if (id)
            stored_.id = *id;
        else
            st = id.error();
    } else {
        st = tables_.cities().update(stored_.id, r);
    }
    // On failure the operator sees the table error text, the focus returns to the name, and
    // stored_.record keeps its previous value.
    if (!st) {
        messages().inform(this, shell::tableErrorText(st.error()),
                          desktop::MessageIcon::Exclamation);
        name_->setFocus();
        return false;
    }
    // The record kept here is updated only after a successful insert or update.
    stored_.record = r;
    return true;
}

void CityForm::done(int r) {
    // The placement is saved on every close, accepted or not, before the base class finishes it.
    desktop::savePlacement(this, services_.shell().settings(),
                           dictionary::settings::section::kUpdateCity);
    shell::RecordForm::done(r);
}

bool deleteCity(shell::Services& services, dictionary::Session& tables, dictionary::RowId city,
                QWidget* parent) {
    // Returns false with nothing removed when the operator declines; true only after the row has
    // actually been deleted.
    if (!shell::confirmDelete(services.shell().desktop(), parent)) return false;
    if (dictionary::Status st = tables.cities().remove(city); !st) {
        services.shell().desktop().inform(parent, shell::tableErrorText(st.error()),
                                          desktop::MessageIcon::Exclamation);
        return false;
    }
    return true;
}

// ---- BROWSECITY ------------------------------------------------------------------------

CityListDialog::CityListDialog(shell::Services& services, dictionary::Session& tables,
                               QWidget* parent)
    : QDialog(parent), services_(services), tables_(tables), source_(new shell::CitySource) {
    setObjectName(QStringLiteral("BrowseCity"));
    setWindowTitle(QStringLiteral("Список городов"));
    desktop::setHelpPage(this, QStringLiteral("patient.html#cities"));

    list_ = new shell::BrowseList(this);
    list_->setObjectName(QStringLiteral("list"));
    list_->horizontalHeader()->setStretchLastSection(true);
    locator_ = new QLineEdit(this);
    locator_->setObjectName(QStringLiteral("locator"));
    locator_->setMaxLength(dictionary::width::kCity);
    locator_->setPlaceholderText(QStringLiteral("Начало названия"));
    locator_->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QAbstractItemView::doubleClicked, this, &CityListDialog::choose);

    QPushButton* select = shell::commandButton(this, "select", QStringLiteral("&Выбрать"),
                                               style()->standardIcon(QStyle::SP_DialogApplyButton));
    QPushButton* add =
        shell::commandButton(this, "add", QStringLiteral("&Добавить"), desktop::icons::add());
    QPushButton* change =
        shell::commandButton(this, "change", QStringLiteral("&Изменить"), desktop::icons::edit());
    QPushButton* remove = shell::commandButton(this, "remove", QStringLiteral("&Удалить"),
                                               style()->standardIcon(QStyle::SP_TrashIcon));
    QPushButton* close = shell::commandButton(this, "close", QStringLiteral("&Закрыть"),
                                              style()->standardIcon(QStyle::SP_DialogCloseButton));
    select->setDefault(true);
    connect(select, &QPushButton::clicked, this, &CityListDialog::choose);
    connect(add, &QPushButton::clicked, this, &CityListDialog::add);
    connect(change, &QPushButton::clicked, this, &CityListDialog::change);
    connect(remove, &QPushButton::clicked, this, &CityListDialog::remove);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addWidget(locator_);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {select, add, change, remove}) right->addWidget(b);
    right->addStretch(1);
    right->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // reload() reports a failed read itself; its result is kept so browseCity can skip running a
    // list that never loaded.
    open_ = reload();
    list_->setFilterLocator(locator_);
    // The buttons are checked again on each locator change, since the locator can narrow what the
    // list shows.
    connect(locator_, &QLineEdit::textChanged, this, &CityListDialog::updateButtons);
    // The minimum width is the second ':'-separated field of the list's design format, plus 24.
    list_->setMinimumWidth(list_->designFormat().section(QLatin1Char(':'), 1, 1).toInt() + 24);
    // Room for twelve rows at the default row height.
    list_->setMinimumHeight(list_->verticalHeader()->defaultSectionSize() * 12);
    setMinimumSize(layout->sizeHint());
    setSizeGripEnabled(true);
    desktop::restorePlacement(this, services_.shell().settings(),
                              dictionary::settings::section::kBrowseCity);
}

CityListDialog::~CityListDialog() {
    // The list is detached from the source before the source is deleted; the list itself is a
    // child widget and outlives this body, so it would otherwise keep a pointer to freed memory.
    list_->setSource(nullptr);
    delete source_;
}

QPushButton* CityListDialog::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

QStringList CityListDialog::shownNames() const {
    QStringList names;
    // Goes over the source's rows in order and returns each city name.
    for (std::size_t r = 0; r < source_->rowCount(); ++r) {
        names << QString::fromStdString(source_->rowAt(r)->record.F00);
    }
    return names;
}

// Rereads the whole city table; on failure it informs the operator and leaves the list as it was.
bool CityListDialog::reload(std::optional<dictionary::RowId> select) {
    auto cities = tables_.cities().list();
    if (!cities) {
        services_.shell().desktop().inform(this, shell::tableErrorText(cities.error()),
                                           desktop::MessageIcon::Exclamation);
        return false;
    }
    source_->setCities(std::move(*cities));
    // The new data is filtered again by the locator's current text, so a reload keeps the
    // operator's prefix.
    source_->setFilterPrefix(locator_->text());
    // The first call attaches the source to the list; later calls only ask the list to refresh
    // from it.
    if (list_->browseModel()->source() != source_) {
        list_->setSource(source_);
    } else {
        list_->reload();
    }
    if (select) {
        // rowOf gives a negative row when the id is absent, for instance when the locator filters
        // it out; then the selection is left alone.
        const std::int64_t row = source_->rowOf(*select);
        if (row >= 0) list_->selectRow(int(row));
    }
    updateButtons();
    return true;
}

void CityListDialog::updateButtons() {
    // Select, Change and Delete need a current city, so they are disabled while the source has no
    // rows; Add and Close stay enabled.
    const bool any = source_->rowCount() > 0;
    button("select")->setEnabled(any);
    button("change")->setEnabled(any);
    button("remove")->setEnabled(any);
}

const dictionary::Stored<dictionary::CityRecord>* CityListDialog::current() const {
    const int row = list_->currentRow();
    // No current row (-1) yields null, which choose, change and remove treat as "nothing to do".
    return row < 0 ? nullptr : source_->rowAt(std::size_t(row));
}

void CityListDialog::choose() {
    const auto* city = current();
    if (!city) return;
    // The dialog keeps a copy of the record, not its row id.
    chosen_ = city->record;
    accept();
}

void CityListDialog::add() {
    CityForm form(services_, tables_, shell::Request::Insert, {}, this);
    // The list is reloaded only when the form was accepted, and then the saved city is selected.
    if (services_.desktop().exec(form)) reload(form.storedId());
    list_->setFocus();
}

void CityListDialog::change() {
    const auto* city = current();
    if (!city) return;
    CityForm form(services_, tables_, shell::Request::Change, *city, this);
    if (services_.desktop().exec(form)) reload(form.storedId());
    list_->setFocus();
}

void CityListDialog::remove() {
    const auto* city = current();
    if (!city) return;
    const int row = list_->currentRow();
    if (deleteCity(services_, tables_, city->id, this)) {
        // After a delete the same row position is selected, clamped to the last row: deleting row
        // 4 of 5 leaves 4 rows, so row min(4, 3) = 3 is selected.
        reload();
        list_->selectRow(std::min(row, int(source_->rowCount()) - 1));
    }
    list_->setFocus();
}

bool CityListDialog::eventFilter(QObject* watched, QEvent* event) {
    // The locator entry is fed from the list: selecting it sends the focus to the list, and
    // keys typed in the list extend or shorten its text.
    if (watched == locator_ && event->type() == QEvent::FocusIn) {
        list_->setFocus();
        return false;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Backspace in the list removes the locator's last character and is consumed.
        if (key->key() == Qt::Key_Backspace) {
            QString t = locator_->text();
            t.chop(1);
            locator_->setText(t);
            return true;
        }
        const QString typed = key->text();
        // Printable keys without Ctrl are appended to the locator and consumed; arrows, Enter and
        // other keys go on to the list as usual.
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            !(key->modifiers() & Qt::ControlModifier)) {
            locator_->setText(locator_->text() + typed);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CityListDialog::done(int r) {
    desktop::savePlacement(this, services_.shell().settings(),
                           dictionary::settings::section::kBrowseCity);
    QDialog::done(r);
}

std::optional<dictionary::CityRecord> browseCity(shell::Services& services,
                                                 dictionary::Session& tables, QWidget* parent) {
    CityListDialog dialog(services, tables, parent);
    // Nothing is returned when the table could not be read or the operator closed the list without
    // choosing.
    if (!dialog.isOpen() || !services.desktop().exec(dialog)) return std::nullopt;
    return dialog.chosen();
}

}  // namespace korvan::registry
