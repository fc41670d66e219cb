/*
 * Builds a save dialog whose default suffix follows the chosen name filter, so a bare name gets
 * that filter's extension. chooseFileToSave runs it modally and returns the chosen path, or
 * nothing.
 */
#include "desktop/save_dialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace desktop {

// Takes the first "*.ext" pattern, lowercased: "Tables (*.CSV *.txt)" gives "csv"; with no match
// the suffix is empty and none is added.
QString filterSuffix(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const SaveDialogRequest& request) {
    auto dialog =
        std::make_unique<QFileDialog>(parent, request.title, request.suggested, request.filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.confirmOverwrite) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    QFileDialog* d = dialog.get();
    // Starts from the first filter in the ";;" list, which the dialog selects at first.
    d->setDefaultSuffix(filterSuffix(request.filters.section(QStringLiteral(";;"), 0, 0)));
    // The dialog is the connection's context, so the connection ends with the dialog.
    QObject::connect(d, &QFileDialog::filterSelected, d,
                     [d](const QString& filter) { d->setDefaultSuffix(filterSuffix(filter)); });
    return dialog;
}

std::optional<QString> chooseFileToSave(QWidget* parent, const SaveDialogRequest& request) {
    const auto dialog = makeSaveDialog(parent, request);
    // Cancelling, or accepting with no file, gives nothing.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QString file = dialog->selectedFiles().front();
    if (file.isEmpty()) return std::nullopt;
    return file;
}

}  // namespace desktop
