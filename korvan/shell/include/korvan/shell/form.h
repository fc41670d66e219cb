#pragma once
// What every record form shares: its caption by request, the delete confirmation, the
// save-changes prompt when a changed form is cancelled, the history key (Ctrl+') that
// restores the focused field from the record edited before, and the row of buttons that
// closes it.

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace desktop {
class Desktop;
}

namespace korvan::shell {

// What a form is asked to do with its record.
enum class Request { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 5 };

// "Новая запись", "Изменение записи", "View Record"; empty for other requests.
QString formCaption(Request request);

// The class library's confirmation before a record is deleted (no form opens): true on Yes.
bool confirmDelete(desktop::Desktop& desktop, QWidget* parent);

enum class SaveAnswer { Save, Discard, KeepEditing };
// Asked when a form with changes is cancelled or closed.
SaveAnswer askSaveChanges(desktop::Desktop& desktop, QWidget* parent);

// The row that closes a form or a small dialog: a stretch, then the accepting button
// ("Сохранить" or "Применить") and "Отменить", each with its standard icon. The accepting
// button is the default (Enter presses it wherever the focus is, as neither button takes Enter
// for itself); it accepts the dialog, or calls `onAccept` when one is given. "Отменить"
// rejects it. Object names "save" or "apply", and "cancel". The caller puts the row in the
// dialog's layout; buttons inserted before its stretch stand at the left.
enum class FormAccept { Save, Apply };
struct FormButtons {
    QHBoxLayout* row = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* cancel = nullptr;
};
FormButtons formButtons(QDialog* dialog, FormAccept kind = FormAccept::Save,
                        std::function<void()> onAccept = {});

// The values of the last record saved by a form, by field (the field widget's object name),
// kept for the life of the program so the next record can copy them.
class FieldHistory {
  public:
    void remember(const QString& field, const QVariant& value) { values_[field] = value; }
    std::optional<QVariant> value(const QString& field) const;
    void clear() { values_.clear(); }

  private:
    QHash<QString, QVariant> values_;
};

// The value an edit control shows, and setting it (line edits, combos, spin boxes, date
// edits, check boxes, text editors); an invalid QVariant for other widgets.
QVariant fieldValue(const QWidget* field);
bool setFieldValue(QWidget* field, const QVariant& value);

// A dialog editing one record. Subclasses fill their fields, add them with watchField() (any
// later change marks the form changed) and implement save(); accept() saves, and cancelling a
// changed Insert or Change form asks first. A View form saves nothing.
class RecordForm : public QDialog {
    Q_OBJECT
  public:
    RecordForm(desktop::Desktop& desktop, Request request, FieldHistory* history,
               QWidget* parent = nullptr);

    Request request() const { return request_; }
    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    // Ctrl+' (the quote key): the focused watched field takes its value from the history.
    void restoreFocusedFieldFromHistory();

    void accept() override;
    void reject() override;

  protected:
    // The field takes part in change tracking and in the history (its object name is its key).
    void watchField(QWidget* field);
    // Stores the record; false keeps the form open (the subclass has told the operator why).
    virtual bool save() = 0;
    // The operator, asked whether to save, chose to go on editing: where the focus goes then.
    // By default it stays where it was.
    virtual void resumeEditing() {}
    // The desktop, for the form's message boxes.
    desktop::Desktop& messages() { return desktop_; }

  private:
    desktop::Desktop& desktop_;
    Request request_;
    FieldHistory* history_;
    std::vector<QWidget*> fields_;
    bool dirty_ = false;
};

}  // namespace korvan::shell
