#pragma once
// The small window-system layer the acquisition library draws and reports through: window
// handles, posted messages, thread timers, drawing contexts and the few dialogs the library
// shows. Programs plug in Qt implementations; tests plug in deterministic ones.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// An opaque window handle (a LONG in the exported interface); 0 is no window.
using Handle = std::int32_t;
// A colour as 0x00BBGGRR: red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned redOf(ColorRef c) {
    return c & 0xFFu;
}
constexpr unsigned greenOf(ColorRef c) {
    return (c >> 8) & 0xFFu;
}
constexpr unsigned blueOf(ColorRef c) {
    return (c >> 16) & 0xFFu;
}

// Message numbers above this are the application's own (WM_USER).
constexpr std::uint32_t kWmUser = 1024;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// A GDI object (pen or brush) created in a drawing context; 0 is none.
using GdiObject = std::uint32_t;

// A drawing context over a window's client area, in client coordinates.
// Lines exclude their end point and rectangles their right and bottom edge, as on the
// original platform, so that geometry computed for it lands on the same pixels.
class DrawingContext {
  public:
    virtual ~DrawingContext() = default;
    virtual GdiObject createSolidPen(ColorRef color) = 0;
    virtual GdiObject createSolidBrush(ColorRef color) = 0;
    // Selecting or deleting an object that this context did not create, or that was already
    // deleted, does nothing and returns false.
    virtual bool select(GdiObject object) = 0;
    virtual bool deleteObject(GdiObject object) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;  // with the selected pen
    // Outline with the selected pen, inside filled with the selected brush.
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void setPixel(int x, int y, ColorRef color) = 0;
    virtual ColorRef pixel(int x, int y) const = 0;
};

// Window services: handles map to the host's window objects.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    // Queues a message for the window; false when the handle names no window.
    virtual bool postMessage(Handle window, std::uint32_t message, std::intptr_t wParam,
                             std::intptr_t lParam) = 0;
    // The window's rectangle in screen coordinates; nothing for an unknown handle.
    virtual std::optional<Rect> windowRect(Handle window) const = 0;
    // The drawing context of the window's client area, or null; released with releaseDC.
    virtual DrawingContext* getDC(Handle window) = 0;
    virtual void releaseDC(Handle window, DrawingContext* dc) = 0;
};

using TimerId = std::uint32_t;  // 0 is no timer

// Thread timers: procedures run on the thread that started them, out of its event loop,
// never while another of its procedures runs.
class TimerService {
  public:
    virtual ~TimerService() = default;
    virtual TimerId start(int periodMs, std::function<void()> procedure) = 0;
    virtual void kill(TimerId id) = 0;
};

// Milliseconds on a monotonic clock (the device stand-in paces its samples by it).
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

enum class MessageIcon { None, Information, Exclamation, Question, Hand };
enum class CursorShape { Arrow, CrossHair };

// The dialogs and cursor changes that library code asks the host to present.
class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // An open-file dialog; filter is "Description|*.ext". Nothing when cancelled.
    virtual std::optional<std::string> chooseOpenFile(const std::string& title,
                                                      const std::string& filter) = 0;
    virtual void messageBox(const std::string& text, const std::string& caption,
                            MessageIcon icon) = 0;
    virtual void setCursor(CursorShape shape) = 0;
};

}  // namespace platform
