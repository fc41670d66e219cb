/*
 * Edits pick lists kept in text files, with two dialogs. PickLineEditor asks for one entry's text,
 * passes it through clip and refuses empty text; updateTempFile runs it modally and returns the
 * text or nothing. PickListDialog holds the list file open while it is shown, loads it into a
 * PickList, and its commands edit the in-memory list and redraw the view. The file is rewritten
 * only in done(), and only when the list changed. browseTempFile runs the dialog and returns the
 * picked entry cut to sizeChars. Each dialog restores its placement when built and saves it in
 * done().
 */
#include "korvan/shell/pick_list_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/log.h"
#include "desktop/placement.h"
#include "korvan/shell/session.h"
#include "platform/text.h"

namespace korvan::shell {
namespace {
QString clipped(const QString& s) {
    return QString::fromStdString(std::string(platform::text::clip(s.toStdString())));
}
}  // namespace

// ---- UPDATETEMPFILE --------------------------------------------------------------------

PickLineEditor::PickLineEditor(Session& session, Mode mode, const QString& text, int sizeChars,
                               QWidget* parent)
    : QDialog(parent), session_(session) {
    desktop::setHelpPage(this, QStringLiteral("picklists.html"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Добавить запись")
                                     : QStringLiteral("Изменить запись"));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("text"));
    // The length limit is at least 1 even when sizeChars is 0 or negative. The width is clamped to
    // 24..60 average characters, so sizeChars 10 gives 24 and 100 gives 60.
    field_->setMaxLength(std::max(1, sizeChars));
    // In Add mode the text passed in is ignored and the field starts empty.
    field_->setText(mode == Mode::Change ? text : QString());
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * std::clamp(sizeChars, 24, 60));
    auto* label = new QLabel(QStringLiteral("&Значение:"), this);
    label->setBuddy(field_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save =
        buttons->addButton(QStringLiteral("&Сохранить"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("О&тменить"), QDialogButtonBox::RejectRole);
    save->setObjectName(QStringLiteral("save"));
    save->setDefault(true);
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Accepted goes to save(), which may refuse, rather than straight to accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &PickLineEditor::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // With a fixed size, the dialog follows its contents and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    desktop::restorePlacement(this, session_.settings(),
                              dictionary::settings::section::kUpdateTempFile);
}

// Text that is empty after clip keeps the dialog open and puts the focus back in the field.
void PickLineEditor::save() {
    const QString t = clipped(field_->text());
    if (t.isEmpty()) {
        field_->setFocus();
        return;
    }
    text_ = t;
    accept();
}

// Overriding done saves placement on every way out: Save, Cancel, Escape and the close box.
void PickLineEditor::done(int r) {
    desktop::savePlacement(this, session_.settings(),
                           dictionary::settings::section::kUpdateTempFile);
    QDialog::done(r);
}

std::optional<QString> updateTempFile(Session& session, QWidget* parent, PickLineEditor::Mode mode,
                                      const QString& text, int sizeChars) {
    PickLineEditor editor(session, mode, text, sizeChars, parent);
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.text();
}

// ---- BROWSETEMPFILE --------------------------------------------------------------------

PickListDialog::PickListDialog(Session& session, const QString& fileName, int sizeChars,
                               QWidget* parent)
    : QDialog(parent),
      session_(session),
      path_(session.pickListPath(clipped(fileName))),
      sizeChars_(sizeChars) {
    setWindowTitle(clipped(fileName));
    desktop::setHelpPage(this, QStringLiteral("picklists.html"));
    // Add and change both get their text through this member, which runs the line editor with this
    // list's sizeChars_.
    lineEditor_ = [this](PickLineEditor::Mode mode, const QString& text) {
        return updateTempFile(session_, this, mode, text, sizeChars_);
    };

    view_ = new QListWidget(this);
    view_->setObjectName(QStringLiteral("entries"));
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setUniformItemSizes(true);
    view_->setAlternatingRowColors(true);
    view_->setMinimumSize(fontMetrics().averageCharWidth() * 36, fontMetrics().height() * 14);
    connect(view_, &QListWidget::itemDoubleClicked, this, [this] { pick(); });

    // Each button's object name comes from this table. button() and updateButtons find the buttons
    // by these names later.
    struct Command {
        const char* name;
        const char* text;
        QIcon icon;
        void (PickListDialog::*run)();
    };
    const Command commands[] = {
        {"select", "&Выбрать", style()->standardIcon(QStyle::SP_DialogOkButton),
         &PickListDialog::pick},
        {"add", "&Добавить", desktop::icons::add(), &PickListDialog::add},
        {"change", "&Изменить", desktop::icons::edit(), &PickListDialog::change},
        {"delete", "&Удалить", style()->standardIcon(QStyle::SP_TrashIcon),
         &PickListDialog::remove},
        {"up", "Вв&ерх", style()->standardIcon(QStyle::SP_ArrowUp), &PickListDialog::moveUp},
        {"down", "В&низ", style()->standardIcon(QStyle::SP_ArrowDown), &PickListDialog::moveDown},
    };
    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    for (const Command& c : commands) {
        auto* b = new QPushButton(c.icon, QString::fromUtf8(c.text), this);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, c.run);
        side->addWidget(b);
        // A gap separates Select from the editing commands, and Delete from the move commands.
        if (std::string_view(c.name) == "select" || std::string_view(c.name) == "delete") {
            side->addSpacing(10);
        }
    }
    // Select is the only default button, so Enter picks the current entry.
    button("select")->setDefault(true);
    side->addStretch(1);
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    side->addWidget(close);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    // The file is ours while the window is open; another editor of it is refused. A missing
    // file opens as an empty list and is created when the list is written.
    auto file = dictionary::TextListFile::open(path_, false);
    std::vector<std::string> lines;
    if (file) {
        auto read = file->readLines(PickList::kEntryChars);
        // On a read failure open_ stays false, and the message is parented to the caller's window
        // because this dialog is never shown.
        if (!read) {
            desktop::logFailure(read.error());
            session_.desktop().inform(
                parent, QStringLiteral("Не удалось прочитать список «%1».").arg(clipped(fileName)),
                desktop::MessageIcon::Hand);
            return;
        }
        lines = std::move(read.value());
        file_.emplace(std::move(file.value()));
    } else if (file.error().code == dictionary::ErrorCode::Busy) {
        session_.desktop().inform(
            parent,
            QStringLiteral("Список «%1» сейчас изменяется в другом окне или программе.")
                .arg(clipped(fileName)),
            desktop::MessageIcon::Exclamation);
        return;
    } else if (file.error().code != dictionary::ErrorCode::FileMissing) {
        desktop::logFailure(file.error());
        session_.desktop().inform(
            parent, QStringLiteral("Не удалось открыть список «%1».").arg(clipped(fileName)),
            desktop::MessageIcon::Hand);
        return;
    }
    list_ = PickList(std::move(lines));
    // open_ becomes true only on this path, so done() saves nothing for a dialog that failed to
    // load.
    open_ = true;
    // The first entry is selected, or nothing when the list is empty.
    showList(list_.size() > 0 ? 1 : 0);
    desktop::restorePlacement(this, session_.settings(),
                              dictionary::settings::section::kBrowseTempFile);
}

PickListDialog::~PickListDialog() = default;

QPushButton* PickListDialog::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Converts the view's current row to a 1-based position, or 0 when no row is current.
int PickListDialog::position() const {
    const int row = view_->currentRow();
    return row >= 0 && row < list_.size() ? row + 1 : 0;
}

// The whole view is rebuilt after each edit, and the position returned by PickList is selected
// again.
void PickListDialog::showList(int select) {
    view_->clear();
    for (const std::string& e : list_.entries()) view_->addItem(QString::fromStdString(e));
    if (select >= 1 && select <= list_.size()) view_->setCurrentRow(select - 1);
    updateButtons();
}

// Up and Down depend only on the list's size, not on the selection; moveUp and moveDown check the
// position themselves.
void PickListDialog::updateButtons() {
    const PickList::Buttons b = list_.buttons();
    button("select")->setEnabled(b.select);
    button("change")->setEnabled(b.change);
    button("delete")->setEnabled(b.remove);
    button("up")->setEnabled(b.up);
    button("down")->setEnabled(b.down);
}

void PickListDialog::pick() {
    const int p = position();
    if (p == 0) return;
    // A negative sizeChars_ is treated as 0 before the entry is cut.
    picked_ =
        QString::fromStdString(PickList::picked(list_.at(p), std::size_t(std::max(0, sizeChars_))));
    accept();
}

void PickListDialog::add() {
    // Add needs no selection: with position 0, insertAfter puts the new entry at the top.
    const int p = position();
    const auto text = lineEditor_(PickLineEditor::Mode::Add, QString());
    // When the editor is cancelled, the focus returns to the list and nothing changes.
    if (!text) {
        view_->setFocus();
        return;
    }
    showList(list_.insertAfter(p, text->toStdString()));
}

void PickListDialog::change() {
    const int p = position();
    if (p == 0) return;
    const auto text =
        lineEditor_(PickLineEditor::Mode::Change, QString::fromStdString(list_.at(p)));
    if (!text) {
        view_->setFocus();
        return;
    }
    showList(list_.replace(p, text->toStdString()));
}

void PickListDialog::remove() {
    const int p = position();
    if (p == 0) return;
    desktop::MessageBoxRequest ask;
    ask.text = QStringLiteral("Удалить запись?");
    ask.icon = desktop::MessageIcon::Exclamation;
    ask.buttons = desktop::MessageButton::Yes | desktop::MessageButton::No;
    // Yes is the default button here, unlike the record delete question.
    ask.defaultButton = desktop::MessageButton::Yes;
    if (session_.desktop().show(this, ask) != desktop::MessageButton::Yes) {
        // Declining keeps the same row selected.
        view_->setCurrentRow(p - 1);
        return;
    }
    showList(list_.remove(p));
}

void PickListDialog::moveUp() {
    const int p = position();
    // Position below 2 covers both no selection and the first row, which cannot move up.
    if (p < 2) {
        view_->setFocus();
        return;
    }
    showList(list_.moveUp(p));
}

void PickListDialog::moveDown() {
    const int p = position();
    // Nothing happens with no selection or on the last row.
    if (p == 0 || p >= list_.size()) return;
    showList(list_.moveDown(p));
}

void PickListDialog::done(int r) {
    if (open_) {
        // An unchanged list is never written, so the file keeps its original content.
        if (list_.changed()) {
            std::optional<dictionary::Error> error;
            if (!file_) {
                // A file that was missing at open is created here, the first time there is
                // something to write.
                auto created = dictionary::TextListFile::open(path_, true);
                if (created)
                    file_.emplace(std::move(created.value()));
                else
                    error = created.error();
            }
            if (file_) {
                const dictionary::Status written = file_->rewrite(list_.entries());
                if (!written) error = written.error();
            }
            // A failure is logged and reported, but the dialog still closes.
            if (error) {
                desktop::logFailure(*error);
                session_.desktop().inform(
                    this, QStringLiteral("Не удалось сохранить список «%1».").arg(windowTitle()),
                    desktop::MessageIcon::Hand);
            }
        }
        // Releasing the file here lets other windows or programs edit the list again.
        file_.reset();
        open_ = false;
        desktop::savePlacement(this, session_.settings(),
                               dictionary::settings::section::kBrowseTempFile);
    }
    QDialog::done(r);
}

QString browseTempFile(Session& session, QWidget* parent, const QString& fileName, int sizeChars) {
    PickListDialog dialog(session, fileName, sizeChars, parent);
    // A list that could not be opened returns an empty string without showing the dialog.
    if (!dialog.isOpen()) return {};
    dialog.exec();
    // picked_ is filled only by pick(), so closing without choosing returns whatever picked()
    // holds before any pick.
    return dialog.picked();
}

}  // namespace korvan::shell
