/*
 * Answers the query list's questions with the query dialogs, each built on the stack, run modally
 * with exec and read after it closes. All are parented to parent_, which QPointer turns to null
 * once that window is gone.
 */
#include "filterbuilder/widgets/qt_prompts.h"

#include <QClipboard>
#include <QGuiApplication>

#include "filterbuilder/widgets/query_dialogs.h"

namespace filterbuilder {

std::string QtFilterPrompts::askQueryName(const QueryStore& store) {
    QueryNameDialog dialog(store, desktop_, parent_);
    dialog.exec();
    // Cancel leaves name() empty, so an empty string is the answer for a cancelled save.
    return dialog.name().toStdString();
}

std::optional<std::string> QtFilterPrompts::chooseQuery(QueryStore& store) {
    QueryListDialog dialog(store, desktop_, parent_);
    // A rejected dialog and an empty choice both come back as no query.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
    return dialog.chosen().toStdString();
}

void QtFilterPrompts::showError(std::string_view text, std::string_view caption) {
    filterbuilder::showError(desktop_, parent_.data(),
                             QString::fromUtf8(text.data(), qsizetype(text.size())),
                             QString::fromUtf8(caption.data(), qsizetype(caption.size())));
}

void copyExpressionsToClipboard(CFilterBase& filter) {
    // Sets the filter's clipboard callback to put each text it receives on the system clipboard,
    // replacing any callback set before.
    filter.clipboard = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };
}

}  // namespace filterbuilder
