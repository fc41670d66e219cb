#pragma once
// PERSONSTABLE, "Регистратура": the operator's home window. The patient list by number or by
// surname (with the surname locator), the selected patient's examinations newest first, the
// comment of the selected examination (stored when the operator leaves it), and the commands
// on patients and examinations. A window of its own in the frame, with its own table
// session; the frame keeps its registry and settings commands disabled while it is open.

#include <QWidget>
#include <memory>
#include <optional>

#include "dictionary/session.h"
#include "korvan/shell/entry_points.h"
#include "korvan/shell/sources.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace korvan::shell {
class BrowseList;
class Services;
class Session;
}  // namespace korvan::shell

namespace korvan::registry {

class PersonsTable final : public QWidget {
    Q_OBJECT
  public:
    // The procedure name under which the frame starts the registry.
    static constexpr const char* kProcedure = "PERSONSTABLE";
    // The value MAINTABLETHREAD holds while the registry is open (the frame's thread is 1).
    static constexpr int kThread = 2;

    // Opens the registry's tables and builds the window; null when the tables cannot be opened
    // (the operator has been told). `services` and `entryPoints` outlive the window.
    static PersonsTable* open(shell::Services& services, const shell::EntryPoints& entryPoints,
                              QWidget* parent = nullptr);
    ~PersonsTable() override;

    dictionary::Session& tables() { return *tables_; }
    QLineEdit* locator() const { return locator_; }
    QTabBar* tabs() const { return tabs_; }
    shell::BrowseList* patients() const { return patients_; }
    shell::BrowseList* examinations() const { return examinations_; }
    QPlainTextEdit* comment() const { return comment_; }
    QPushButton* button(const char* name) const;
    shell::PersonsSource& personsSource() { return persons_; }

    // The selected tab, 1 "По номеру" or 2 "По фамилии".
    int currentTab() const;
    void selectTab(int tab);

    // The selected patient and examination, read from the tables.
    std::optional<dictionary::Stored<dictionary::PersonRecord>> currentPatient();
    std::optional<dictionary::RowId> currentExamination();

    // The commands of the buttons.
    void insertPatient();
    void changePatient();
    void deletePatient();
    void recordExamination();
    void viewExamination();
    void deleteExamination();
    void showDynamics();
    void exportIndices();
    // Stores the comment of the examination it belongs to, when it was edited.
    void commitComment();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    PersonsTable(shell::Services& services, const shell::EntryPoints& entryPoints,
                 std::unique_ptr<dictionary::Session> tables, QWidget* parent);
    void patientSelected();
    void examinationSelected();
    void orderFollowsTab();
    void updateButtons();
    void reloadPatients(std::optional<dictionary::RowId> select);
    void reloadExaminations(std::optional<dictionary::RowId> select);
    // The selected examination's record (blank when none).
    dictionary::InspectionRecord highlightedExamination();
    void report(const std::optional<dictionary::Error>& error);
    void leave();

    shell::Services& services_;
    shell::Session& shell_;
    const shell::EntryPoints& entry_;
    std::unique_ptr<dictionary::Session> tables_;
    shell::PersonsSource persons_;
    shell::InspectionsSource inspections_;

    QLineEdit* locator_;
    QTabBar* tabs_;
    shell::BrowseList* patients_;
    shell::BrowseList* examinations_;
    QPlainTextEdit* comment_;
    // The examination whose comment the comment field holds.
    std::optional<dictionary::RowId> commentOf_;
    bool opened_ = false;
    bool registered_ = false;
};

// Registers PERSONSTABLE with the frame's session, so that "Список пациентов" starts it.
void registerPersonsTable(shell::Services& services, const shell::EntryPoints& entryPoints);

}  // namespace korvan::registry
