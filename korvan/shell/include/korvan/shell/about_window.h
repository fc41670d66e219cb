#pragma once
// ABOUT: the About window, also the fading splash at start-up. Its fade runs on the session's
// timer service (one tick per hundredth of a second while fading).

#include <QDialog>

#include "korvan/shell/about_fade.h"
#include "platform/winsys.h"

class QCheckBox;

namespace korvan::shell {

class Session;

class AboutWindow final : public QDialog {
    Q_OBJECT
  public:
    // splash: shown at start-up (fades in, holds 3 s, fades out and closes itself).
    AboutWindow(Session& session, bool splash, QWidget* parent = nullptr);
    ~AboutWindow() override;

    const AboutFade& fade() const { return fade_; }
    QCheckBox* showAtStartBox() const { return showAtStart_; }
    // The platform's name and version as the window shows it (at most 50 characters).
    static QString systemVersionText();

    void done(int r) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void onTimer();
    void setTimerCs(int cs);

    Session& session_;
    AboutFade fade_;
    QCheckBox* showAtStart_;
    platform::TimerId timer_ = 0;
    int timerCs_ = 0;
    bool started_ = false;
};

// Shows the About window modally (as the splash when `splash`) and returns when it closes.
void about(Session& session, QWidget* parent, bool splash);

}  // namespace korvan::shell
