#include "korvan/retro/services.h"

#include <QFileDialog>

namespace korvan::retro {

std::optional<QString> Services::saveFile(QWidget* parent, const QString& title,
                                          const QString& filters, const QString& suggested) {
    const QString file = QFileDialog::getSaveFileName(parent, title, suggested, filters);
    if (file.isEmpty()) return std::nullopt;
    return file;
}

}  // namespace korvan::retro
