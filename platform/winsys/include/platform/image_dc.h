#pragma once
// A drawing context over an in-memory 32-bit image. It keeps the pen and brush objects it
// created, so misuse (a deleted or foreign object, objects never deleted) is visible.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/winsys.h"

namespace platform {

// Pixels are stored column after column: the live trace paints whole columns, one after
// the other, so a column is one contiguous run.
class PixelImage {
  public:
    PixelImage() = default;
    // A new image is changed everywhere.
    PixelImage(int width, int height, ColorRef fill = 0);
    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    ColorRef at(int x, int y) const { return contains(x, y) ? pixels_[index(x, y)] : 0; }
    void set(int x, int y, ColorRef c) {
        if (!contains(x, y)) return;
        pixels_[index(x, y)] = c;
        changed(Rect{x, y, x + 1, y + 1});
    }
    void fill(const Rect& r, ColorRef c);
    const std::vector<ColorRef>& pixels() const { return pixels_; }
    // The contiguous run of column x's pixels, top to bottom (height() of them).
    const ColorRef* column(int x) const { return pixels_.data() + index(x, 0); }

    // The areas written since the last take, inside the image (they may overlap); none when
    // nothing was. A host that shows the image copies and repaints only these.
    const std::vector<Rect>& changedAreas() const { return changed_; }
    std::vector<Rect> takeChangedAreas() { return std::exchange(changed_, {}); }

  private:
    std::size_t index(int x, int y) const {
        return std::size_t(x) * std::size_t(height_) + std::size_t(y);
    }
    void changed(const Rect& r);
    int width_ = 0, height_ = 0;
    std::vector<ColorRef> pixels_;
    // A few areas, each taking in what is written over or beside it: the sweep's columns, an
    // R mark behind them and the progress bar's edge stay apart, and so do their repaints.
    static constexpr std::size_t kMaxAreas = 8;
    std::vector<Rect> changed_;
};

class ImageDC final : public DrawingContext {
  public:
    explicit ImageDC(PixelImage& image) : image_(image) {}

    GdiObject createSolidPen(ColorRef color) override;
    GdiObject createSolidBrush(ColorRef color) override;
    bool select(GdiObject object) override;
    bool deleteObject(GdiObject object) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void setPixel(int x, int y, ColorRef color) override;
    ColorRef pixel(int x, int y) const override;

    // Objects created and not yet deleted.
    int liveObjects() const;
    // Selects or deletes of objects that were deleted or never created here.
    int misuseCount() const { return misuse_; }
    // Bumped by every change of the image, so a host knows when to repaint.
    std::uint64_t generation() const { return generation_; }

  private:
    enum class Kind { Pen, Brush };
    struct Object {
        Kind kind;
        ColorRef color;
        bool deleted;
    };
    GdiObject create(Kind kind, ColorRef color);
    // The object of that handle unless it was deleted or never created here.
    Object* live(GdiObject object);

    // Marks the cached rectangle stale when a drawing operation touches its area.
    void touched(int left, int top, int right, int bottom);

    PixelImage& image_;
    // The last rectangle and its colours: a rectangle drawn again over it, wider to the right
    // (a growing bar), only repaints the columns that change.
    struct LastRect {
        int left, top, right, bottom;
        ColorRef pen, brush;
    };
    std::optional<LastRect> lastRect_;
    std::vector<Object> objects_;  // handle n is objects_[n - 1]; selected at every step
    std::optional<ColorRef> pen_, brush_;
    int x_ = 0, y_ = 0;
    int misuse_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace platform
