#pragma once
// What the screenshot renderers of docs/screenshots share: letting the event loop settle,
// a window's content inside a plain title bar (no window manager draws one under Xvfb or
// offscreen), and saving a picture with a line naming it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace korvan::shell::screenshot {

void settle();
void writeFile(const QString& path, const QByteArray& bytes);
QImage framed(const QImage& content, const QString& title);
bool save(const QImage& image, const QString& folder, const char* name);
inline QImage grab(QWidget& w) {
    return w.grab().toImage();
}

}  // namespace korvan::shell::screenshot
