#include "platform/image_dc.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// A run of one colour, sixteen pixels at a time: the sweep fills whole columns at every step.
// A run that does not end on a whole block ends with one written over the block before it.
void fillRun(ColorRef* p, std::size_t n, ColorRef c) {
    std::array<ColorRef, 16> block;
    if (n < block.size()) {
        std::fill_n(p, n, c);
        return;
    }
    block.fill(c);
    ColorRef* const end = p + n;
    for (; std::size_t(end - p) >= block.size(); p += block.size()) {
        std::memcpy(p, block.data(), sizeof block);
    }
    if (p != end) std::memcpy(end - block.size(), block.data(), sizeof block);
}

}  // namespace

PixelImage::PixelImage(int width, int height, ColorRef fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), fill) {
    if (width_ > 0 && height_ > 0) changed_.push_back(Rect{0, 0, width_, height_});
}

void PixelImage::changed(const Rect& r) {
    const auto joined = [&r](const Rect& a) {
        return Rect{std::min(a.left, r.left), std::min(a.top, r.top), std::max(a.right, r.right),
                    std::max(a.bottom, r.bottom)};
    };
    for (Rect& a : changed_) {
        // Over it or beside it: one area.
        if (r.left <= a.right && a.left <= r.right && r.top <= a.bottom && a.top <= r.bottom) {
            a = joined(a);
            return;
        }
    }
    if (changed_.size() < kMaxAreas) {
        changed_.push_back(r);
    } else {
        changed_.back() = joined(changed_.back());
    }
}

void PixelImage::fill(const Rect& r, ColorRef c) {
    const int x0 = std::max(r.left, 0), x1 = std::min(r.right, width_);
    const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, height_);
    if (x0 >= x1 || y0 >= y1) return;
    for (int x = x0; x < x1; ++x) fillRun(pixels_.data() + index(x, y0), std::size_t(y1 - y0), c);
    changed(Rect{x0, y0, x1, y1});
}

GdiObject ImageDC::create(Kind kind, ColorRef color) {
    objects_.push_back(Object{kind, color, false});
    return GdiObject(objects_.size());
}

ImageDC::Object* ImageDC::live(GdiObject object) {
    if (object == 0 || object > objects_.size()) return nullptr;
    Object& o = objects_[object - 1];
    return o.deleted ? nullptr : &o;
}

GdiObject ImageDC::createSolidPen(ColorRef color) {
    return create(Kind::Pen, color);
}
GdiObject ImageDC::createSolidBrush(ColorRef color) {
    return create(Kind::Brush, color);
}

bool ImageDC::select(GdiObject object) {
    Object* o = live(object);
    if (!o) {
        ++misuse_;
        return false;
    }
    (o->kind == Kind::Pen ? pen_ : brush_) = o->color;
    return true;
}

bool ImageDC::deleteObject(GdiObject object) {
    Object* o = live(object);
    if (!o) {
        ++misuse_;
        return false;
    }
    o->deleted = true;
    return true;
}

int ImageDC::liveObjects() const {
    return int(std::count_if(objects_.begin(), objects_.end(),
                             [](const Object& o) { return !o.deleted; }));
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
        // The pixels of one column follow each other, so each column's are drawn as one run:
        // the trace between two samples is a steep line of long runs.
        int runX = x0, runTop = y0, runBottom = y0;  // both ends inside the run
        const auto drawRun = [&] {
            image_.fill(Rect{runX, runTop, runX + 1, runBottom + 1}, *pen_);
        };
        bool inRun = false;
        while (!(x0 == x && y0 == y)) {
            if (inRun && x0 == runX) {
                runTop = std::min(runTop, y0);
                runBottom = std::max(runBottom, y0);
            } else {
                if (inRun) drawRun();
                inRun = true;
                runX = x0;
                runTop = runBottom = y0;
            }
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
        if (inRun) drawRun();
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
        image_.fill(Rect{std::max(from, left), top, right, top + 1}, *pen_);
        image_.fill(Rect{std::max(from, left), bottom - 1, right, bottom}, *pen_);
        image_.fill(Rect{right - 1, top, right, bottom}, *pen_);
        lastRect_->right = right;
        ++generation_;
        return;
    }
    touched(left, top, right, bottom);
    if (pen_ && brush_) lastRect_ = LastRect{left, top, right, bottom, *pen_, *brush_};
    if (brush_) image_.fill(Rect{left + 1, top + 1, right - 1, bottom - 1}, *brush_);
    if (pen_) {
        image_.fill(Rect{left, top, right, top + 1}, *pen_);
        image_.fill(Rect{left, bottom - 1, right, bottom}, *pen_);
        image_.fill(Rect{left, top, left + 1, bottom}, *pen_);
        image_.fill(Rect{right - 1, top, right, bottom}, *pen_);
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
