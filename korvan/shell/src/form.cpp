/*
 * Provides shared pieces for record-editing dialogs: window captions per request kind, delete and
 * save-changes questions shown through the desktop message box, a Save-or-Apply plus Cancel button
 * row, and reading and writing the value of common Qt input widgets. RecordForm is a QDialog that
 * keeps the widgets passed to watchField and sets dirty_ whenever one of them changes. accept()
 * runs save() and then stores every named field's value in the FieldHistory. reject() asks whether
 * to save an edited form. Ctrl+' writes the remembered value back into the field that has the
 * focus.
 */
#include "korvan/shell/form.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>

#include "desktop/desktop.h"

namespace korvan::shell {

// Any request other than these three gets an empty caption, and the RecordForm constructor then
// leaves the window title as it is.
QString formCaption(Request request) {
    switch (request) {
        case Request::Insert:
            return QStringLiteral("Новая запись");
        case Request::Change:
            return QStringLiteral("Изменение записи");
        case Request::View:
            return QStringLiteral("View Record");
        default:
            return {};
    }
}

// No is the default button, so pressing Enter alone never deletes; the result is true only for an
// explicit Yes.
bool confirmDelete(desktop::Desktop& desktop, QWidget* parent) {
    desktop::MessageBoxRequest r;
    r.text = QStringLiteral("Вы действительно хотите удалить выделенную запись?");
    r.caption = QStringLiteral("Подтвердите");
    r.icon = desktop::MessageIcon::Question;
    r.buttons = desktop::MessageButton::Yes | desktop::MessageButton::No;
    r.defaultButton = desktop::MessageButton::No;
    return desktop.show(parent, r) == desktop::MessageButton::Yes;
}

// Cancel is the default button, so Enter keeps the user editing rather than saving or discarding.
SaveAnswer askSaveChanges(desktop::Desktop& desktop, QWidget* parent) {
    desktop::MessageBoxRequest r;
    r.text = QStringLiteral("Вы хотите сохранить изменения в этой записи?");
    r.caption = QStringLiteral("Запись была изменена");
    r.icon = desktop::MessageIcon::Question;
    r.buttons =
        desktop::MessageButton::Yes | desktop::MessageButton::No | desktop::MessageButton::Cancel;
    r.defaultButton = desktop::MessageButton::Cancel;
    // Any result other than Yes or No, such as Cancel or closing the box, maps to KeepEditing.
    switch (desktop.show(parent, r)) {
        case desktop::MessageButton::Yes:
            return SaveAnswer::Save;
        case desktop::MessageButton::No:
            return SaveAnswer::Discard;
        default:
            return SaveAnswer::KeepEditing;
    }
}

// The caller must add the returned row to the dialog's layout, because the row is created without
// a parent. When onAccept is set it replaces QDialog::accept, so the callback alone decides
// whether the dialog closes; Cancel always rejects.
FormButtons formButtons(QDialog* dialog, FormAccept kind, std::function<void()> onAccept) {
    const bool save = kind == FormAccept::Save;
    const auto button = [dialog](const char* name, const QString& text,
                                 QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(dialog->style()->standardIcon(icon), text, dialog);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter does not go to whichever button has the focus, only to the
        // accept button made default below.
        b->setAutoDefault(false);
        return b;
    };
    FormButtons out;
    out.accept = save ? button("save", QStringLiteral("&Сохранить"), QStyle::SP_DialogSaveButton)
                      : button("apply", QStringLiteral("&Применить"), QStyle::SP_DialogApplyButton);
    out.cancel = button("cancel", QStringLiteral("От&менить"), QStyle::SP_DialogCancelButton);
    out.accept->setDefault(true);
    if (onAccept) {
        QObject::connect(out.accept, &QPushButton::clicked, dialog, std::move(onAccept));
    } else {
        QObject::connect(out.accept, &QPushButton::clicked, dialog, &QDialog::accept);
    }
    QObject::connect(out.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    out.row = new QHBoxLayout;
    out.row->addStretch(1);
    out.row->addWidget(out.accept);
    out.row->addWidget(out.cancel);
    return out;
}

// Tells a field that was never remembered (nullopt) apart from one remembered with an empty or
// invalid QVariant.
std::optional<QVariant> FieldHistory::value(const QString& field) const {
    const auto it = values_.constFind(field);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

// An editable combo yields its text and a fixed combo yields its index, which is the same choice
// setFieldValue makes, so a remembered value goes back in the form it came out. Unsupported
// widgets and buttons that are not checkable yield an invalid QVariant.
QVariant fieldValue(const QWidget* field) {
    if (auto* e = qobject_cast<const QLineEdit*>(field)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(field)) {
        return c->isEditable() ? QVariant(c->currentText()) : QVariant(c->currentIndex());
    }
    if (auto* s = qobject_cast<const QSpinBox*>(field)) return s->value();
    if (auto* d = qobject_cast<const QDoubleSpinBox*>(field)) return d->value();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(field)) return d->dateTime();
    // A button that is not checkable falls through to the text-edit casts, none of which match it,
    // so it ends with an invalid value.
    if (auto* b = qobject_cast<const QAbstractButton*>(field)) {
        if (b->isCheckable()) return b->isChecked();
    }
    if (auto* t = qobject_cast<const QPlainTextEdit*>(field)) return t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(field)) return t->toPlainText();
    return {};
}

// Returns false for read-only line and text edits and for unsupported widgets. Combos, spin boxes,
// date edits and checkable buttons are set even when read-only. Values are converted loosely: a
// string "abc" written to a spin box becomes toInt() = 0.
bool setFieldValue(QWidget* field, const QVariant& value) {
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        if (e->isReadOnly()) return false;
        e->setText(value.toString());
    } else if (auto* c = qobject_cast<QComboBox*>(field)) {
        if (c->isEditable()) {
            c->setEditText(value.toString());
        } else {
            c->setCurrentIndex(value.toInt());
        }
    } else if (auto* s = qobject_cast<QSpinBox*>(field)) {
        s->setValue(value.toInt());
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) {
        d->setValue(value.toDouble());
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(field)) {
        d->setDateTime(value.toDateTime());
    } else if (auto* b = qobject_cast<QAbstractButton*>(field); b && b->isCheckable()) {
        b->setChecked(value.toBool());
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(field)) {
        if (t->isReadOnly()) return false;
        t->setPlainText(value.toString());
    } else if (auto* t = qobject_cast<QTextEdit*>(field)) {
        if (t->isReadOnly()) return false;
        t->setPlainText(value.toString());
    } else {
        return false;
    }
    return true;
}

RecordForm::RecordForm(desktop::Desktop& desktop, Request request, FieldHistory* history,
                       QWidget* parent)
    : QDialog(parent), desktop_(desktop), request_(request), history_(history) {
    const QString caption = formCaption(request);
    if (!caption.isEmpty()) setWindowTitle(caption);
    // WindowShortcut makes Ctrl+' fire while any widget in this dialog's window has the focus, not
    // only the dialog itself.
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Apostrophe), this);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &RecordForm::restoreFocusedFieldFromHistory);
}

// Any change sets dirty_, including one made in code. Initial values should therefore be loaded
// before the field is watched, or the form starts out dirty. A widget watched twice is stored and
// connected twice.
void RecordForm::watchField(QWidget* field) {
    fields_.push_back(field);
    const auto changed = [this] { dirty_ = true; };
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        connect(e, &QLineEdit::textChanged, this, changed);
    } else if (auto* c = qobject_cast<QComboBox*>(field)) {
        // Both signals are connected, so typing in an editable combo and choosing an item in a
        // fixed combo each mark the form.
        connect(c, &QComboBox::currentTextChanged, this, changed);
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    } else if (qobject_cast<QAbstractSpinBox*>(field)) {
        if (auto* i = qobject_cast<QSpinBox*>(field))
            connect(i, &QSpinBox::valueChanged, this, changed);
        if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) {
            connect(d, &QDoubleSpinBox::valueChanged, this, changed);
        }
        if (auto* d = qobject_cast<QDateTimeEdit*>(field)) {
            connect(d, &QDateTimeEdit::dateTimeChanged, this, changed);
        }
    } else if (auto* b = qobject_cast<QAbstractButton*>(field)) {
        // toggled is only emitted by checkable buttons, so a plain button never marks the form
        // dirty.
        connect(b, &QAbstractButton::toggled, this, changed);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(field)) {
        connect(t, &QPlainTextEdit::textChanged, this, changed);
    } else if (auto* t = qobject_cast<QTextEdit*>(field)) {
        connect(t, &QTextEdit::textChanged, this, changed);
    }
}

// Only the first watched field that is, or contains, the focus widget is restored. A field with
// nothing remembered is left unchanged, and focus outside every field does nothing.
void RecordForm::restoreFocusedFieldFromHistory() {
    if (!history_) return;
    QWidget* focus = focusWidget();
    for (QWidget* f : fields_) {
        // A combo's or spin box's line edit has the focus, not the control itself.
        if (f != focus && !f->isAncestorOf(focus)) continue;
        // The result of setFieldValue is ignored, so a read-only field is quietly left as it is.
        if (const auto v = history_->value(f->objectName())) setFieldValue(f, *v);
        return;
    }
}

// A View form closes without saving. When save() returns false the dialog stays open and nothing
// is remembered.
void RecordForm::accept() {
    if (request_ == Request::View) {
        QDialog::accept();
        return;
    }
    if (!save()) return;
    if (history_) {
        for (QWidget* f : fields_) {
            // Fields without an object name are skipped, because restore looks values up by name.
            if (!f->objectName().isEmpty()) history_->remember(f->objectName(), fieldValue(f));
        }
    }
    // Clearing dirty_ makes the form count as unchanged from here on.
    dirty_ = false;
    QDialog::accept();
}

// Cancel, Escape and the close box all land here. The save question is asked only for an edited
// Insert or Change form; in View mode, or when nothing changed, the dialog closes at once.
void RecordForm::reject() {
    const bool editing = request_ == Request::Insert || request_ == Request::Change;
    if (editing && dirty_) {
        switch (askSaveChanges(desktop_, this)) {
            case SaveAnswer::Save:
                // accept() may keep the dialog open when save() fails, so choosing Save does not
                // guarantee that the form closes.
                accept();
                return;
            case SaveAnswer::KeepEditing:
                // resumeEditing runs and the dialog stays open; QDialog::reject is not reached.
                resumeEditing();
                return;
            case SaveAnswer::Discard:
                break;
        }
    }
    QDialog::reject();
}

}  // namespace korvan::shell
