/*
 * Backs the window-system interfaces with Qt. Handles map to widgets through QPointer, so a
 * destroyed widget reads as an unknown handle, and posted messages become WindowMessageEvents that
 * the event loop delivers later. Drawing goes through an ImageDC over a DrawingSurface's
 * PixelImage. A paint converts only the image's changed areas into shown_ and draws from it, while
 * a 33 ms timer schedules paints for what was drawn between events. Timers are QTimers owned by
 * the service and keyed by id, and the dialogs and the override cursor go through QApplication.
 */
#include "platform/qt_windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>

namespace platform {

namespace {
// Keeps the three colour channels; qRgb makes the result fully opaque.
QRgb toQRgb(ColorRef c) {
    return qRgb(int(redOf(c)), int(greenOf(c)), int(blueOf(c)));
}
// Drops QColor's alpha, since a ColorRef carries only red, green and blue.
ColorRef fromQColor(const QColor& c) {
    return rgb(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
}
}  // namespace

// --- DrawingSurface ----------------------------------------------------------------------

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the widget before a paint, so paintEvent must cover every pixel of its
    // region, which drawing from shown_ does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The library draws between events; show its work at a steady frame rate.
    refresh_.setInterval(33);
    // A tick with no context open, or with a generation already painted, schedules nothing;
    // paintedGeneration_ starts at ~0, so the first tick with a context does schedule.
    connect(&refresh_, &QTimer::timeout, this, [this] {
        if (dc_ && dc_->generation() != paintedGeneration_) update(changedRegion());
    });
    refresh_.start();
}

QWidget* DrawingSurface::addPanel(const QRect& geometry, QColor background) {
    // A Qt child of the surface; the QPointer in panels_ lets a panel deleted elsewhere be
    // skipped.
    auto* panel = new QWidget(this);
    panel->setGeometry(geometry);
    // Mouse events pass through the panel to the surface underneath.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panels_.push_back(Panel{panel, background});
    repaintPanels();
    return panel;
}

void DrawingSurface::repaintPanels() {
    // Only a size change rebuilds the image, in the window colour; otherwise drawing outside the
    // panels is kept and only the panel rectangles are overwritten.
    if (image_.width() != width() || image_.height() != height())
        image_ = PixelImage(width(), height(), fromQColor(palette().color(QPalette::Window)));
    for (const Panel& p : panels_)
        if (p.widget) {
            const QRect g = p.widget->geometry();
            // QRect's width and height become exclusive right and bottom: geometry (10, 10, 100,
            // 50) fills Rect{10, 10, 110, 60}.
            image_.fill(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                        fromQColor(p.background));
        }
    update();
}

ImageDC* DrawingSurface::openDC() {
    // Replaces, and destroys, any earlier context, so a pointer from an earlier getDC on this
    // surface is valid only until the next one.
    dc_ = std::make_unique<ImageDC>(image_);
    return dc_.get();
}

void DrawingSurface::closeDC() {
    // The context stays valid (its objects may still be counted) until a new one is opened.
}

QImage DrawingSurface::toQImage() const {
    QImage out(image_.width(), image_.height(), QImage::Format_RGB32);
    for (int y = 0; y < image_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image_.width(); ++x) line[x] = toQRgb(image_.at(x, y));
    }
    return out;
}

// Reads the changed areas without taking them, so the timer and repaintChanged can ask again
// before a paint clears them.
QRegion DrawingSurface::changedRegion() const {
    QRegion region;
    for (const Rect& a : image_.changedAreas())
        region += QRect(a.left, a.top, a.width(), a.height());
    return region;
}

QRegion DrawingSurface::copyChanged() {
    // First paint, or the first after a resize: shown_ is rebuilt whole, and the pending areas are
    // dropped because the full copy already includes them.
    if (shown_.width() != image_.width() || shown_.height() != image_.height()) {
        shown_ = toQImage();
        (void)image_.takeChangedAreas();
        return QRegion(shown_.rect());
    }
    QRegion region;
    // Pixels per scan line of shown_ (four bytes each in RGB32).
    const auto stride = std::size_t(shown_.bytesPerLine() / 4);
    auto* first = reinterpret_cast<QRgb*>(shown_.bits());
    // Taking the areas empties the image's list, so each is copied once. Right and bottom are
    // exclusive: an area {20, 10, 21, 40} copies column 20, rows 10 to 39, and adds QRect(20, 10,
    // 1, 30).
    for (const Rect& a : image_.takeChangedAreas()) {
        for (int x = a.left; x < a.right; ++x) {
            const ColorRef* column = image_.column(x);
            // The image is read a column at a time, so the output walks down a column of shown_
            // one stride per row.
            QRgb* out = first + std::size_t(a.top) * stride + std::size_t(x);
            for (int y = a.top; y < a.bottom; ++y, out += stride) *out = toQRgb(column[y]);
        }
        region += QRect(a.left, a.top, a.width(), a.height());
    }
    return region;
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    // Copying first makes shown_ current for every drawn area, including those outside this
    // paint's region.
    const QRegion copied = copyChanged();
    QPainter p(this);
    for (const QRect& r : event->region()) {
        // Each piece under a clip of its own rectangle: the image is copied as it is, where under
        // the clip of the whole region it would be blended line by line.
        p.setClipRect(r);
        p.drawImage(r.topLeft(), shown_, r);
    }
    // Marks the drawing so far as painted, so the timer stays quiet until more is drawn.
    if (dc_) paintedGeneration_ = dc_->generation();
    // Drawn outside what this paint covers (an expose of another part): shown at the next one.
    const QRegion missed = copied - event->region();
    // An expose of QRect(50, 0, 20, 50) after drawing column 60 and pixel (170, 20) copies both
    // but shows only the column; the pixel's area is queued here.
    if (!missed.isEmpty()) update(missed);
}

void DrawingSurface::repaintChanged() {
    const QRegion region = changedRegion();
    // repaint paints before returning; an empty region skips the paint.
    if (!region.isEmpty()) repaint(region);
}

void DrawingSurface::resizeEvent(QResizeEvent*) {
    // The image is reassigned in place, so a context handed out earlier stays valid.
    repaintPanels();
}

// --- QtWindowSystem ----------------------------------------------------------------------

Handle QtWindowSystem::registerWindow(QWidget* widget) {
    // Handles count up from 0x1000 and are not reused; registering one widget twice gives two
    // handles.
    const Handle h = next_++;
    widgets_.insert(h, widget);
    return h;
}

void QtWindowSystem::unregisterWindow(Handle h) {
    widgets_.remove(h);
}

QWidget* QtWindowSystem::widget(Handle h) const {
    auto it = widgets_.find(h);
    // Null for an unknown handle and, through QPointer, for a widget already destroyed.
    return it == widgets_.end() ? nullptr : it.value().data();
}

bool QtWindowSystem::postMessage(Handle window, std::uint32_t message, std::intptr_t wParam,
                                 std::intptr_t lParam) {
    QWidget* w = widget(window);
    if (!w) return false;
    // Qt takes ownership of the event and delivers it later from the event loop; the message
    // number becomes the event type unchanged.
    QCoreApplication::postEvent(w, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

std::optional<Rect> QtWindowSystem::windowRect(Handle window) const {
    QWidget* w = widget(window);
    if (!w) return std::nullopt;
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    // Screen coordinates of the client area, with exclusive right and bottom (left plus width).
    return Rect{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

DrawingContext* QtWindowSystem::getDC(Handle window) {
    // qobject_cast yields null for a missing widget or one that is not a DrawingSurface, such as a
    // panel, so those get no context.
    auto* surface = qobject_cast<DrawingSurface*>(widget(window));
    return surface ? surface->openDC() : nullptr;
}

void QtWindowSystem::releaseDC(Handle window, DrawingContext*) {
    // The context pointer is not used: the surface keeps its context until the next getDC.
    if (auto* surface = qobject_cast<DrawingSurface*>(widget(window))) surface->closeDC();
}

// --- QtTimerService ----------------------------------------------------------------------

QtTimerService::~QtTimerService() = default;

TimerId QtTimerService::start(int periodMs, std::function<void()> procedure) {
    const TimerId id = next_++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    // A period of zero or less becomes 1 ms; a QTimer at 0 would fire on every pass of the event
    // loop.
    timer->setInterval(std::max(periodMs, 1));
    // The connection has no context object and lasts as long as the timer.
    QObject::connect(timer.get(), &QTimer::timeout,
                     [procedure = std::move(procedure)] { procedure(); });
    timer->start();
    timers_[id] = std::move(timer);
    return id;
}

void QtTimerService::kill(TimerId id) {
    auto it = timers_.find(id);
    // An unknown or already killed id is ignored.
    if (it == timers_.end()) return;
    // Stopped at once so no timeout arrives before the deferred deletion.
    it->second->stop();
    // The procedure may be the caller: delete later, out of its own timeout.
    it->second.release()->deleteLater();
    // The timer was released first, so erasing the entry does not delete it.
    timers_.erase(it);
}

// --- QtUserInterface ---------------------------------------------------------------------

std::optional<std::string> QtUserInterface::chooseOpenFile(const std::string& title,
                                                           const std::string& filter) {
    // "Description|*.ext" becomes "Description (*.ext)".
    QString qfilter = QString::fromStdString(filter);
    // Only the first bar splits: "Signals|*.dat" becomes "Signals (*.dat)"; a filter without a bar
    // passes unchanged.
    const qsizetype bar = qfilter.indexOf('|');
    if (bar >= 0) qfilter = qfilter.left(bar) + " (" + qfilter.mid(bar + 1) + ")";
    const QString path =
        QFileDialog::getOpenFileName(parent_, QString::fromStdString(title), QString(), qfilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

void QtUserInterface::messageBox(const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MessageIcon::Information:
            qicon = QMessageBox::Information;
            break;
        case MessageIcon::Exclamation:
            qicon = QMessageBox::Warning;
            break;
        case MessageIcon::Question:
            qicon = QMessageBox::Question;
            break;
        case MessageIcon::Hand:
            qicon = QMessageBox::Critical;
            break;
        // None keeps NoIcon.
        case MessageIcon::None:
            break;
    }
    QMessageBox box(qicon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, parent_);
    // Modal: returns after the operator closes the box, which has only an OK button.
    box.exec();
}

void QtUserInterface::setCursor(CursorShape shape) {
    // At most one override from this object stays on Qt's cursor stack: the previous one is popped
    // before another is pushed.
    if (overridden_) QApplication::restoreOverrideCursor();
    // Every shape other than Arrow shows the cross cursor; Arrow only removes the override.
    overridden_ = shape != CursorShape::Arrow;
    if (overridden_) QApplication::setOverrideCursor(Qt::CrossCursor);
}

}  // namespace platform
