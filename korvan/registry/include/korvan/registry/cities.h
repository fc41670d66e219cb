#pragma once
// BROWSECITY, the list of cities with their coordinates, from which the patient form takes a
// birth place; and UPDATECITY, the form of one city. City names are unique regardless of
// letter case.

#include <QDialog>
#include <optional>

#include "dictionary/session.h"
#include "korvan/shell/form.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace korvan::shell {
class BrowseList;
class CitySource;
class Services;
}  // namespace korvan::shell

namespace korvan::registry {

// UPDATECITY for an insert, change or view request (deletes need no form: deleteCity).
class CityForm final : public shell::RecordForm {
    Q_OBJECT
  public:
    CityForm(shell::Services& services, dictionary::Session& tables, shell::Request request,
             const dictionary::Stored<dictionary::CityRecord>& city, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    // F01..F04: longitude degrees and minutes, latitude degrees and minutes.
    QSpinBox* coordinate(int n) const { return coords_[n - 1]; }
    // The row of the stored city after a save.
    dictionary::RowId storedId() const { return stored_.id; }

    void done(int r) override;

  protected:
    bool save() override;

  private:
    shell::Services& services_;
    dictionary::Session& tables_;
    dictionary::Stored<dictionary::CityRecord> stored_;
    QLineEdit* name_;
    QSpinBox* coords_[4];
};

// The class library's confirmation, then the city is deleted. True when deleted.
bool deleteCity(shell::Services& services, dictionary::Session& tables, dictionary::RowId city,
                QWidget* parent);

class CityListDialog final : public QDialog {
    Q_OBJECT
  public:
    CityListDialog(shell::Services& services, dictionary::Session& tables,
                   QWidget* parent = nullptr);
    ~CityListDialog() override;

    // False when the city table could not be read (the operator has been told).
    bool isOpen() const { return open_; }
    QLineEdit* locator() const { return locator_; }
    shell::BrowseList* list() const { return list_; }
    QPushButton* button(const char* name) const;
    // The names shown, top to bottom.
    QStringList shownNames() const;

    // "Выбрать" (or a double click): the selected city becomes the result; the window closes.
    void choose();
    void add();
    void change();
    void remove();
    // The city chosen with "Выбрать".
    const std::optional<dictionary::CityRecord>& chosen() const { return chosen_; }

    void done(int r) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Re-reads the table, keeps the filter, selects that city when given.
    bool reload(std::optional<dictionary::RowId> select = std::nullopt);
    const dictionary::Stored<dictionary::CityRecord>* current() const;
    void updateButtons();

    shell::Services& services_;
    dictionary::Session& tables_;
    shell::CitySource* source_;
    shell::BrowseList* list_;
    QLineEdit* locator_;
    bool open_ = false;
    std::optional<dictionary::CityRecord> chosen_;
};

// BROWSECITY(): the chosen city, or nothing when the list was closed without a choice.
std::optional<dictionary::CityRecord> browseCity(shell::Services& services,
                                                 dictionary::Session& tables, QWidget* parent);

}  // namespace korvan::registry
