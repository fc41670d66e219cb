#pragma once
// The About window's fade as a state machine driven by its timer: fade in by 5 per tick to
// full opacity, then (as a splash) hold for 3 s and fade out to 0 and close; from the menu it
// stays opaque until clicked. Timer periods are in hundredths of a second (0 stops it).

namespace korvan::shell {

class AboutFade {
  public:
    enum class Phase { FadingIn = 0, Holding = 1, FadingOut = 2 };
    static constexpr int kStep = 5;
    static constexpr int kOpaque = 255;
    static constexpr int kHoldCs = 300;

    // splash: shown at start-up (closes itself); otherwise opened from the menu.
    explicit AboutFade(bool splash) : splash_(splash) {}

    // One timer event.
    void tick();
    // A left click on the window: a splash closes at once, the menu window fades out.
    void click();

    int opacity() const { return opacity_; }  // 0..255
    int timerCs() const { return timerCs_; }
    Phase phase() const { return phase_; }
    bool closeRequested() const { return close_; }
    bool splash() const { return splash_; }

  private:
    bool splash_;
    int opacity_ = 0;
    int timerCs_ = 1;
    Phase phase_ = Phase::FadingIn;
    bool close_ = false;
};

}  // namespace korvan::shell
