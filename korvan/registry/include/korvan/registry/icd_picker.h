#pragma once
// SELECTDIAGNOSIS, the ICD-10 picker "МКБ-10": the whole catalogue as a tree list with the
// code as the tree column and the name beside it. It opens with only the chapters showing;
// three buttons collapse everything, open the first level or open every level, and the
// operator opens and closes single nodes by their box (or the arrow keys). Chapters cannot be
// chosen.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/records.h"
#include "korvan/registry/icd_tree.h"
#include "korvan/shell/browse.h"

class QPushButton;

namespace korvan::shell {
class Services;
class Session;
}  // namespace korvan::shell
namespace dictionary {
class Session;
}

namespace korvan::registry {

class IcdSource;
class IcdTreeList;

class IcdPickerDialog final : public QDialog {
    Q_OBJECT
  public:
    IcdPickerDialog(shell::Session& shell, const std::vector<dictionary::Mkb10Record>& catalogue,
                    QWidget* parent = nullptr);
    ~IcdPickerDialog() override;

    const IcdQueue& queue() const { return queue_; }
    shell::BrowseList* list() const;
    QPushButton* button(const char* name) const;
    // The codes of the rows that show, top to bottom.
    QStringList visibleCodes() const;
    // Selects the shown row of that catalogue row; false when it is hidden.
    bool selectCode(const QString& code);

    void collapseAll();
    void expandFirstLevel();
    void expandAll();
    // Opens or closes the node of a shown row.
    void toggleRow(int row);
    // "Выбрать" (or a double click): a row below the chapters is taken and the window closes;
    // a chapter is not accepted and nothing happens. True when a row was taken.
    bool choose();
    // The row taken by choose().
    const std::optional<IcdRow>& chosen() const { return chosen_; }

    void done(int r) override;

  private:
    // After a change of node states: the list shows the new rows and keeps the catalogue row
    // that was selected, or the node it now lies hidden under.
    void showRows(std::optional<std::size_t> keep);
    std::optional<std::size_t> selectedEntry() const;

    shell::Session& shell_;
    IcdQueue queue_;
    IcdSource* source_;
    IcdTreeList* list_;
    std::optional<IcdRow> chosen_;
};

// SELECTDIAGNOSIS(code, name): on a choice sets both and returns true; otherwise leaves them.
// A catalogue that cannot be read is reported to the operator and nothing is chosen.
bool selectDiagnosis(shell::Services& services, dictionary::Session& tables, QWidget* parent,
                     std::string& code, std::string& name);

}  // namespace korvan::registry
