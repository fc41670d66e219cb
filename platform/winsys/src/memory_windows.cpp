/*
 * Simulates a window system in memory: windows live in a map keyed by handle, only top-level
 * windows own a pixel image, and a child paints its background into its top-level window's image
 * when it is created. Drawing contexts are handed out over a window's image and counted until they
 * are released. Posted messages collect in a queue that takeMessages drains in posting order.
 * ScriptedUi answers file dialogs from a prepared list and records every dialog title and message
 * box, so they can be inspected later.
 */
#include "platform/memory_windows.h"

namespace platform {

Handle MemoryWindowSystem::createWindow(const Rect& screenRect, ColorRef background,
                                        Handle parent) {
    // Handles come from a counter, so each new window gets a handle that was not given out before.
    const Handle h = next_++;
    Window w{screenRect, parent, nullptr, nullptr};
    if (parent == 0) {
        w.image = std::make_unique<PixelImage>(screenRect.width(), screenRect.height(), background);
    } else if (Window* p = find(root(parent))) {
        // Children paint their background into the top-level client image.
        const Rect& pr = p->rect;
        // The child's screen rectangle is moved into the top-level image's coordinates. Example: a
        // top-level window at {100,100,300,200} and a child at {110,120,150,140} fill
        // {10,20,50,40}. If the parent chain reaches no known top-level window, nothing is
        // painted, but the child is still registered.
        p->image->fill(Rect{screenRect.left - pr.left, screenRect.top - pr.top,
                            screenRect.right - pr.left, screenRect.bottom - pr.top},
                       background);
    }
    windows_.emplace(h, std::move(w));
    return h;
}

void MemoryWindowSystem::destroyWindow(Handle window) {
    // Only this handle's entry goes. Its children keep their entries, but root() returns 0 for
    // them from then on, and whatever they painted stays in the top-level image.
    windows_.erase(window);
}

MemoryWindowSystem::Window* MemoryWindowSystem::find(Handle h) {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : &it->second;
}
const MemoryWindowSystem::Window* MemoryWindowSystem::find(Handle h) const {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : &it->second;
}

Handle MemoryWindowSystem::root(Handle h) const {
    const Window* w = find(h);
    // Follows parent links up to the window whose parent is 0. A link to an unknown handle ends
    // the walk, and the result is 0.
    while (w && w->parent != 0) {
        h = w->parent;
        w = find(h);
    }
    return w ? h : 0;
}

bool MemoryWindowSystem::postMessage(Handle window, std::uint32_t message, std::intptr_t wParam,
                                     std::intptr_t lParam) {
    if (!find(window)) return false;
    queue_.push_back(PostedMessage{window, message, wParam, lParam});
    return true;
}

std::optional<Rect> MemoryWindowSystem::windowRect(Handle window) const {
    const Window* w = find(window);
    if (!w) return std::nullopt;
    return w->rect;
}

DrawingContext* MemoryWindowSystem::getDC(Handle window) {
    Window* w = find(window);
    if (!w || !w->image) return nullptr;  // client DCs of top-level windows only
    // Each call replaces the window's previous context, which destroys it, and counts one more
    // outstanding context.
    w->dc = std::make_unique<ImageDC>(*w->image);
    ++outstanding_;
    return w->dc.get();
}

void MemoryWindowSystem::releaseDC(Handle window, DrawingContext* dc) {
    Window* w = find(window);
    // Only the window's most recent context is counted back. The context is kept, so lastDC can
    // still inspect it after release.
    if (w && dc && w->dc.get() == dc) --outstanding_;
}

std::vector<PostedMessage> MemoryWindowSystem::takeMessages() {
    std::vector<PostedMessage> out(queue_.begin(), queue_.end());
    queue_.clear();
    return out;
}

const PixelImage* MemoryWindowSystem::clientImage(Handle window) const {
    // A child's handle resolves to its top-level window's image, which holds what the child
    // painted.
    const Window* w = find(root(window));
    return w ? w->image.get() : nullptr;
}

const ImageDC* MemoryWindowSystem::lastDC(Handle window) const {
    const Window* w = find(window);
    return w ? w->dc.get() : nullptr;
}

std::optional<std::string> ScriptedUi::chooseOpenFile(const std::string& title,
                                                      const std::string&) {
    fileDialogTitles.push_back(title);
    // Answers are given out in the order they were queued; once they run out, the dialog answers
    // nothing. The filter argument is not used.
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

void ScriptedUi::messageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
    boxes.push_back(Box{text, caption, icon});
}

}  // namespace platform
