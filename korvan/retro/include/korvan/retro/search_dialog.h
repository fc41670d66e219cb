#pragma once
// SEARCH_FOR_RETRO, "Поиск записей в базе данных": the criteria of the retrospective search.
// Its defaults are the registry's highlighted patient and examination (or a calling program's
// patient); "  Искать" runs the search in the progress window and, when examinations were found,
// closes the dialog with them in the module's result; otherwise it stays open for new criteria.

#include <QDialog>
#include <QLineEdit>
#include <cstdint>
#include <optional>

#include "dictionary/session.h"
#include "korvan/retro/criteria.h"
#include "korvan/retro/state.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korvan::shell {
class DateField;
class Services;
}  // namespace korvan::shell

namespace korvan::retro {
class SearchProgress;

// A time of day in the hh:mm picture that may stay blank (clock value 0). A value set from
// outside keeps its seconds until the operator edits the text.
class TimeField final : public QLineEdit {
    Q_OBJECT
  public:
    explicit TimeField(QWidget* parent = nullptr);
    std::int32_t clock() const { return clock_; }
    void setClock(std::int32_t clock);

  private:
    void parse(const QString& text);
    std::int32_t clock_ = 0;
};

class SearchDialog final : public QDialog {
    Q_OBJECT
  public:
    SearchDialog(shell::Services& services, RetroState& state, dictionary::Session& tables,
                 const Highlighted& highlighted, const std::optional<Preselection>& preselection,
                 QWidget* parent = nullptr);

    // The criteria as the controls hold them.
    CriteriaForm form() const;

    // Controls by object name, for tests and screenshots.
    QCheckBox* tick(const char* name) const;
    QToolButton* tool(const char* name) const;
    QPushButton* button(const char* name) const;
    QLineEdit* entry(const char* name) const;

    // How many examinations the search hands over at a time (tests make it small).
    void setBatchRows(std::size_t rows) { batchRows_ = rows; }

    // The commands of the buttons.
    void choosePatient();
    void search();

    void done(int r) override;

  signals:
    // The progress window of a search is about to run (tests cancel through it).
    void progressOpened(SearchProgress* progress);

  private:
    void applyEnabling();
    void pickDate(shell::DateField* field, const QString& title);
    void pickAttribute(Attribute a);

    shell::Services& services_;
    RetroState& state_;
    dictionary::Session& tables_;
    QLineEdit* number_;
    QLineEdit* surname_;
    shell::DateField* resdate1_;
    shell::DateField* resdate2_;
    TimeField* restime1_;
    TimeField* restime2_;
    shell::DateField* birthday1_;
    shell::DateField* birthday2_;
    QRadioButton* male_;
    QRadioButton* female_;
    QCheckBox* attributeTicks_[kAttributes];
    QLineEdit* attributeValues_[kAttributes];
    QCheckBox* factorModeTick_;
    QRadioButton* factorModes_[3];
    std::size_t batchRows_ = 256;
};

}  // namespace korvan::retro
