#pragma once
// The results window's F2: the RR-interval file of the shown examination, written where the
// operator chooses, with the system's message about the outcome.

#include <QString>
#include <QWidget>
#include <deque>
#include <optional>
#include <vector>

#include "dictionary/records.h"
#include "pulvek/groups.h"

namespace korvan::desktop {
class MessageBoxService;
}

namespace korvan::examview {

// The save dialog, so that tests can answer it.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;
    // The chosen file, or nothing when cancelled. `filter` in the dialog's "Name (*.ext)" form.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& filter) = 0;
};

// The desktop's dialog: an empty name in the current folder, which it does not change; an
// existing file is replaced without a question, as the export always did; a name typed without
// an extension takes the filter's ("ivanov" becomes "ivanov.txt").
class QtSaveFileChooser final : public SaveFileChooser {
  public:
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                          const QString& filter) override;
};

class ScriptedSaveFileChooser final : public SaveFileChooser {
  public:
    std::optional<QString> chooseSaveFile(QWidget*, const QString& title,
                                          const QString& filter) override;
    // A file, or nothing for a cancelled dialog.
    void queue(const std::optional<QString>& answer) {
        answers_.push_back(answer.value_or(QString()));
    }
    struct Call {
        QString title, filter;
    };
    const std::vector<Call>& calls() const { return calls_; }

  private:
    std::deque<QString> answers_;  // a null text answers "cancelled"
    std::vector<Call> calls_;
};

// Asks for the file, writes it whole and says how it went: "Экспорт файла успешно
// завершен." when it was written, a message naming the file when it was not (the earlier file
// of that name then stays as it was). True when the file was written; false when cancelled or
// failed.
bool exportRrFile(QWidget* parent, desktop::MessageBoxService& messages, SaveFileChooser& chooser,
                  const dict::PersonRecord& person, const dict::InspectionRecord& inspection,
                  const pulvek::KorvanGroup& group);

}  // namespace korvan::examview
