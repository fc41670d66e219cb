#pragma once
// Qt implementations of the window-system layer: handles for widgets, library messages as
// posted events, thread timers on QTimer, drawing into a widget's backing image, and the
// dialogs. Everything here lives on the GUI thread.

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/image_dc.h"
#include "platform/winsys.h"

namespace platform {

// A message posted to a window arrives as this event, of type 1024 + n for WM_USER + n.
class WindowMessageEvent final : public QEvent {
  public:
    WindowMessageEvent(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
        : QEvent(QEvent::Type(message)), wParam(wParam), lParam(lParam) {}
    std::uint32_t message() const { return std::uint32_t(type()); }
    const std::intptr_t wParam;
    const std::intptr_t lParam;
};

// A widget whose client area is a backing image that a drawing context paints into, with
// panels (child widgets) whose backgrounds it fills. The host repaints the panels, which wipes
// what was drawn, exactly when it asks to (resize, repaintPanels). At a steady frame rate it
// repaints the areas drawn since its last paint, and only those.
class DrawingSurface : public QWidget {
    Q_OBJECT
  public:
    explicit DrawingSurface(QWidget* parent = nullptr);
    // A child widget painted in a solid background colour; returns it.
    QWidget* addPanel(const QRect& geometry, QColor background);
    void repaintPanels();
    PixelImage& image() { return image_; }
    // Called by the window system when a context over this surface is handed out.
    ImageDC* openDC();
    void closeDC();
    QImage toQImage() const;
    // Paints at once what was drawn since the last paint (the frame timer asks for the same
    // paint through the event loop).
    void repaintChanged();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    struct Panel {
        QPointer<QWidget> widget;
        QColor background;
    };
    // Where the image was drawn since the last paint.
    QRegion changedRegion() const;
    // Brings what was drawn since the last paint over into shown_; where that was.
    QRegion copyChanged();

    PixelImage image_;
    QImage shown_;  // what was last painted, kept so a paint copies only what changed
    std::unique_ptr<ImageDC> dc_;
    std::vector<Panel> panels_;
    QTimer refresh_;
    std::uint64_t paintedGeneration_ = ~0ull;
};

class QtWindowSystem final : public WindowSystem {
  public:
    Handle registerWindow(QWidget* widget);
    void unregisterWindow(Handle h);
    QWidget* widget(Handle h) const;

    bool postMessage(Handle window, std::uint32_t message, std::intptr_t wParam,
                     std::intptr_t lParam) override;
    std::optional<Rect> windowRect(Handle window) const override;
    DrawingContext* getDC(Handle window) override;
    void releaseDC(Handle window, DrawingContext* dc) override;

  private:
    QHash<Handle, QPointer<QWidget>> widgets_;
    Handle next_ = 0x1000;
};

class QtTimerService final : public TimerService {
  public:
    ~QtTimerService() override;
    TimerId start(int periodMs, std::function<void()> procedure) override;
    void kill(TimerId id) override;

  private:
    std::map<TimerId, std::unique_ptr<QTimer>> timers_;
    TimerId next_ = 1;
};

class QtClock final : public Clock {
  public:
    QtClock() { timer_.start(); }
    std::int64_t nowMs() const override { return timer_.elapsed(); }

  private:
    QElapsedTimer timer_;
};

class QtUserInterface final : public UserInterface {
  public:
    explicit QtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::string> chooseOpenFile(const std::string& title,
                                              const std::string& filter) override;
    void messageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
    void setCursor(CursorShape shape) override;

  private:
    QPointer<QWidget> parent_;
    bool overridden_ = false;
};

}  // namespace platform
