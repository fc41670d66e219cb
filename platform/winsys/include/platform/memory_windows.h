#pragma once
// A window system without a screen: windows are rectangles with an in-memory client image,
// posted messages wait in a queue that the owner drains. Used by tests and by console hosts.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/image_dc.h"
#include "platform/winsys.h"

namespace platform {

struct PostedMessage {
    Handle window;
    std::uint32_t message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

class MemoryWindowSystem final : public WindowSystem {
  public:
    // Creates a window at the given screen rectangle; a child lies inside its parent's client
    // area and shares its image. Returns the new handle.
    Handle createWindow(const Rect& screenRect, ColorRef background = rgb(255, 255, 255),
                        Handle parent = 0);
    void destroyWindow(Handle window);

    bool postMessage(Handle window, std::uint32_t message, std::intptr_t wParam,
                     std::intptr_t lParam) override;
    std::optional<Rect> windowRect(Handle window) const override;
    DrawingContext* getDC(Handle window) override;
    void releaseDC(Handle window, DrawingContext* dc) override;

    // Removes and returns every queued message, oldest first.
    std::vector<PostedMessage> takeMessages();
    const PixelImage* clientImage(Handle window) const;
    // The context of the last getDC on the window, kept after release so tests can inspect it.
    const ImageDC* lastDC(Handle window) const;
    int outstandingDCs() const { return outstanding_; }

  private:
    struct Window {
        Rect rect;
        Handle parent;
        std::unique_ptr<PixelImage> image;  // top-level windows only
        std::unique_ptr<ImageDC> dc;
    };
    Window* find(Handle h);
    const Window* find(Handle h) const;
    Handle root(Handle h) const;

    std::map<Handle, Window> windows_;
    std::deque<PostedMessage> queue_;
    Handle next_ = 0x100;
    int outstanding_ = 0;
};

// Answers dialogs from a script and records what was shown.
class ScriptedUi final : public UserInterface {
  public:
    struct Box {
        std::string text, caption;
        MessageIcon icon;
    };
    std::deque<std::optional<std::string>> fileAnswers;  // nothing = cancel
    std::vector<std::string> fileDialogTitles;
    std::vector<Box> boxes;
    CursorShape cursor = CursorShape::Arrow;

    std::optional<std::string> chooseOpenFile(const std::string& title,
                                              const std::string& filter) override;
    void messageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
    void setCursor(CursorShape shape) override { cursor = shape; }
};

}  // namespace platform
