#pragma once
// SELECTPERS, "Выбор пациента": the list of every patient by registration number (with the
// step locator) or by surname (narrowed by the locator entry), from which the search takes its
// patient. The list's columns and tab are remembered in the settings file.

#include <QDialog>
#include <optional>
#include <string>

#include "dictionary/session.h"
#include "korvan/shell/sources.h"

class QLineEdit;
class QPushButton;
class QTabBar;

namespace korvan::shell {
class BrowseList;
class Services;
}  // namespace korvan::shell

namespace korvan::retro {

class PatientPicker final : public QDialog {
    Q_OBJECT
  public:
    // `current`: the registration number highlighted when the list opens, when he is listed.
    PatientPicker(shell::Services& services, dictionary::Session& tables,
                  const std::string& current, QWidget* parent = nullptr);
    ~PatientPicker() override;

    // The patient chosen with "Выбрать"; nothing after "Выход".
    const std::optional<dictionary::PersonRecord>& chosen() const { return chosen_; }

    QTabBar* tabs() const { return tabs_; }
    shell::BrowseList* list() const { return list_; }
    QLineEdit* locator() const { return locator_; }
    QPushButton* button(const char* name) const;
    shell::PersonsSource& source() { return persons_; }

    // "Выбрать".
    void choose();
    void done(int r) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void orderFollowsTab();

    shell::Services& services_;
    dictionary::Session& tables_;
    shell::PersonsSource persons_;
    std::string current_;
    QTabBar* tabs_;
    shell::BrowseList* list_;
    QLineEdit* locator_;
    std::optional<dictionary::PersonRecord> chosen_;
    bool opened_ = false;
};

}  // namespace korvan::retro
