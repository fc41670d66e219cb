#pragma once
// What the retrospective windows ask of the desktop beyond the registry's services: the save
// dialog of the export. Tests derive from it to answer without a desktop.

#include <QString>
#include <optional>

#include "korvan/registry/services.h"

namespace korvan::retro {

class Services : public registry::Services {
  public:
    using registry::Services::Services;

    // A file to write: the save dialog with the filters (the file dialog's "Name (*.ext)" form,
    // ";;" between them) starting at `suggested`; it asks before an existing file is replaced,
    // and a name typed without an extension takes the chosen filter's. Nothing when cancelled.
    // The program's working folder is left as it is.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& title,
                                            const QString& filters, const QString& suggested);
};

}  // namespace korvan::retro
