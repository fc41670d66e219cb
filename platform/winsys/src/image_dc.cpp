#include "platform/image_dc.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

PixelImage::PixelImage(int width, int height, ColorRef fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), fill) {}

void PixelImage::fill(const Rect& r, ColorRef c) {
    const int x0 = std::max(r.left, 0), x1 = std::min(r.right, width_);
    const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels_[index(x, y)] = c;
}

GdiObject ImageDC::create(Kind kind, ColorRef color) {
    const GdiObject id = next_++;
    objects_[id] = Object{kind, color, false};
    return id;
}

GdiObject ImageDC::createSolidPen(ColorRef color) { return create(Kind::Pen, color); }
GdiObject ImageDC::createSolidBrush(ColorRef color) { return create(Kind::Brush, color); }

bool ImageDC::select(GdiObject object) {
    auto it = objects_.find(object);
    if (it == objects_.end() || it->second.deleted) {
        ++misuse_;
        return false;
    }
    (it->second.kind == Kind::Pen ? pen_ : brush_) = it->second.color;
    return true;
}

bool ImageDC::deleteObject(GdiObject object) {
    auto it = objects_.find(object);
    if (it == objects_.end() || it->second.deleted) {
        ++misuse_;
        return false;
    }
    it->second.deleted = true;
    return true;
}

int ImageDC::liveObjects() const {
    return int(std::count_if(objects_.begin(), objects_.end(),
                             [](const auto& o) { return !o.second.deleted; }));
}

void ImageDC::moveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

// Bresenham from the current position, end point excluded.
void ImageDC::lineTo(int x, int y) {
    if (pen_) {
        int x0 = x_, y0 = y_;
        const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
        const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
        int err = dx + dy;
        while (!(x0 == x && y0 == y)) {
            image_.set(x0, y0, *pen_);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        ++generation_;
    }
    x_ = x;
    y_ = y;
}

void ImageDC::rectangle(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return;
    if (brush_) image_.fill(Rect{left + 1, top + 1, right - 1, bottom - 1}, *brush_);
    if (pen_) {
        for (int x = left; x < right; ++x) {
            image_.set(x, top, *pen_);
            image_.set(x, bottom - 1, *pen_);
        }
        for (int y = top; y < bottom; ++y) {
            image_.set(left, y, *pen_);
            image_.set(right - 1, y, *pen_);
        }
    }
    ++generation_;
}

void ImageDC::setPixel(int x, int y, ColorRef color) {
    image_.set(x, y, color);
    ++generation_;
}

ColorRef ImageDC::pixel(int x, int y) const { return image_.at(x, y); }

}  // namespace platform
