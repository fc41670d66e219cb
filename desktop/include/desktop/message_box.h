#pragma once
// Message boxes through a service, so that windows never call QMessageBox themselves and
// tests can answer them: the Qt service shows real boxes, the scripted one records each box
// and answers from a queue.

#include <QFlags>
#include <QString>
#include <QWidget>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace korvan::desktop {

enum class MessageIcon { None, Information, Exclamation, Question, Hand };

enum class MessageButton { None = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8, Retry = 16 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

struct MessageBoxRequest {
    QString text;
    // None: the caption of the program's boxes; an empty text: a box without one.
    std::optional<QString> caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButton::Ok;
    MessageButton defaultButton = MessageButton::Ok;
};

class MessageBoxService {
  public:
    // `caption`: what the program's boxes carry when a request names none.
    explicit MessageBoxService(QString caption = {}) : caption_(std::move(caption)) {}
    virtual ~MessageBoxService() = default;
    const QString& caption() const { return caption_; }
    // Shows the box modally over `parent` and returns the button pressed; closing the box
    // counts as Cancel when offered, else No, else Ok.
    virtual MessageButton show(QWidget* parent, const MessageBoxRequest& request) = 0;

    // Conveniences for the usual boxes.
    bool askYesNo(QWidget* parent, const QString& text,
                  MessageIcon icon = MessageIcon::Exclamation);
    void inform(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Information);

  protected:
    // The request as shown: with the program's caption when it names none.
    MessageBoxRequest captioned(MessageBoxRequest request) const {
        if (!request.caption) request.caption = caption_;
        return request;
    }

  private:
    QString caption_;
};

class QtMessageBoxService final : public MessageBoxService {
  public:
    using MessageBoxService::MessageBoxService;
    MessageButton show(QWidget* parent, const MessageBoxRequest& request) override;
};

// Records every box; answers with the queued buttons in order, then with the default button.
class ScriptedMessageBoxService final : public MessageBoxService {
  public:
    using MessageBoxService::MessageBoxService;
    MessageButton show(QWidget* parent, const MessageBoxRequest& request) override;

    void queue(MessageButton answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest>& shown() const { return shown_; }
    // The texts of the boxes shown, in order.
    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const MessageBoxRequest& m : shown_) out.push_back(m.text);
        return out;
    }
    int pendingAnswers() const { return int(answers_.size()); }
    void clear() {
        shown_.clear();
        answers_.clear();
    }

  private:
    std::deque<MessageButton> answers_;
    std::vector<MessageBoxRequest> shown_;
};

}  // namespace korvan::desktop
