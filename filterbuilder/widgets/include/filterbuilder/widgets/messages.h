#pragma once
// The message boxes of the filter windows, through an interface so that tests answer them.
// This library sits below the main program's shell, so it has its own small seam.

#include <QString>
#include <QWidget>
#include <deque>
#include <vector>

namespace korvan::filter {

class FilterMessages {
  public:
    virtual ~FilterMessages() = default;
    virtual void error(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text, const QString& caption) = 0;
};

class QtFilterMessages final : public FilterMessages {
  public:
    void error(QWidget* parent, const QString& text, const QString& caption) override;
    bool confirm(QWidget* parent, const QString& text, const QString& caption) override;
};

// Records every box; answers questions from a queue, then No.
class ScriptedFilterMessages final : public FilterMessages {
  public:
    struct Shown {
        QString text, caption;
        bool question = false;
    };
    void error(QWidget*, const QString& text, const QString& caption) override {
        shown.push_back({text, caption, false});
    }
    bool confirm(QWidget*, const QString& text, const QString& caption) override {
        shown.push_back({text, caption, true});
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<bool> answers;
    std::vector<Shown> shown;
};

}  // namespace korvan::filter
