#pragma once
// The desktop's save dialog as the program's windows ask for a file to write: a name typed
// without an extension takes that of the filter chosen in the dialog.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QFileDialog;

namespace desktop {

// The extension a filter gives a bare name, in lower case: "xls" for "Файлы Excel (*.xls)",
// "txt" for "Текстовый файл (*.TXT)"; empty for "Все файлы (*)" or no pattern.
QString filterSuffix(const QString& filter);

struct SaveDialogRequest {
    QString title;
    QString filters;    // the dialog's "Name (*.ext)" form, ";;" between them; the first chosen
    QString suggested;  // the file (or folder) it starts at; empty: the current folder
    bool confirmOverwrite = true;  // ask before an existing file is replaced
};

// The dialog, not yet shown: whenever a filter is chosen, its extension becomes the one added
// to a bare name (the replacement question then asks about the file with it). It never changes
// the program's working folder.
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const SaveDialogRequest& request);

// Runs that dialog; the chosen file, or nothing when cancelled.
std::optional<QString> chooseFileToSave(QWidget* parent, const SaveDialogRequest& request);

}  // namespace desktop
