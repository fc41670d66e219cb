#pragma once
// The results window's F2: the RR-interval file of the shown examination, written where the
// operator chooses, with the system's message about the outcome.

#include <QString>
#include <QWidget>

#include "dictionary/records.h"
#include "pulvek/groups.h"

namespace desktop {
class Desktop;
}

namespace korvan::examview {

// Asks for the file in the desktop's save dialog (starting in the current folder, which it does
// not change; an existing file is replaced without a question, as the export always did; a name
// typed without an extension takes the filter's: "ivanov" becomes "ivanov.txt"), writes it
// whole and says how it went: "Экспорт файла успешно завершен." when it was written, a message
// naming the file when it was not (the earlier file of that name then stays as it was). True
// when the file was written; false when cancelled or failed.
bool exportRrFile(QWidget* parent, desktop::Desktop& desktop,
                  const dictionary::PersonRecord& person,
                  const dictionary::InspectionRecord& inspection, const pulvek::KorvanGroup& group);

}  // namespace korvan::examview
