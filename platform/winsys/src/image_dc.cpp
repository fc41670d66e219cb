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
    if (x0 >= x1 || y0 >= y1) return;
    for (int x = x0; x < x1; ++x)
        std::fill_n(pixels_.begin() + std::ptrdiff_t(index(x, y0)), y1 - y0, c);
    changed(x0, x1);
}

GdiObject ImageDC::create(Kind kind, ColorRef color) {
    const GdiObject id = next_++;
    objects_[id] = Object{kind, color, false};
    return id;
}

GdiObject ImageDC::createSolidPen(ColorRef color) {
    return create(Kind::Pen, color);
}
GdiObject ImageDC::createSolidBrush(ColorRef color) {
    return create(Kind::Brush, color);
}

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

void ImageDC::touched(int left, int top, int right, int bottom) {
    if (!lastRect_) return;
    const LastRect& r = *lastRect_;
    if (left < r.right && r.left < right && top < r.bottom && r.top < bottom) lastRect_.reset();
}

// Bresenham from the current position, end point excluded.
void ImageDC::lineTo(int x, int y) {
    if (pen_) touched(std::min(x_, x), std::min(y_, y), std::max(x_, x) + 1, std::max(y_, y) + 1);
    if (pen_ && x == x_) {
        // Vertical lines (the sweep's columns) are by far the most frequent.
        const int y0 = y > y_ ? y_ : y + 1, y1 = y > y_ ? y : y_ + 1;  // end point excluded
        image_.fill(Rect{x, y0, x + 1, y1}, *pen_);
        ++generation_;
    } else if (pen_) {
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
    if (pen_ && brush_ && lastRect_ && lastRect_->pen == *pen_ && lastRect_->brush == *brush_ &&
        lastRect_->left == left && lastRect_->top == top && lastRect_->bottom == bottom &&
        lastRect_->right <= right) {
        // The same bar grown to the right: everything left of the old right edge is already
        // as this rectangle paints it.
        const int from = lastRect_->right - 1;
        image_.fill(Rect{std::max(from, left + 1), top + 1, right - 1, bottom - 1}, *brush_);
        for (int x = std::max(from, left); x < right; ++x) {
            image_.set(x, top, *pen_);
            image_.set(x, bottom - 1, *pen_);
        }
        for (int y = top; y < bottom; ++y) image_.set(right - 1, y, *pen_);
        lastRect_->right = right;
        ++generation_;
        return;
    }
    touched(left, top, right, bottom);
    if (pen_ && brush_) lastRect_ = LastRect{left, top, right, bottom, *pen_, *brush_};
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
    touched(x, y, x + 1, y + 1);
    image_.set(x, y, color);
    ++generation_;
}

ColorRef ImageDC::pixel(int x, int y) const {
    return image_.at(x, y);
}

}  // namespace platform
