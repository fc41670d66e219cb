/*
 * Forwards the module's save-file request to the desktop chooser.
 */
#include "korvan/retro/services.h"

#include "desktop/save_dialog.h"

namespace korvan::retro {

std::optional<QString> Services::saveFile(QWidget* parent, const QString& title,
                                          const QString& filters, const QString& suggested) {
    // Overwriting an existing file asks for confirmation.
    return desktop::chooseFileToSave(parent,
                                     {title, filters, suggested, /*confirmOverwrite=*/true});
}

}  // namespace korvan::retro
