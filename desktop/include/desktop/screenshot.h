#pragma once
// What the screenshot renderers of docs/screenshots share: their start and look, letting the
// event loop settle, a window's content inside a plain title bar (no window manager draws one
// under Xvfb or offscreen), a whole screen of such windows, and saving a picture with a line
// naming it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QApplication;

namespace desktop::screenshot {

// The renderer's one argument, the output folder (made absolute and created), or nothing once
// the usage is printed; and the look of every picture whatever the desktop: the Fusion style
// and, unless `russian` is false, the Russian locale with Qt's own texts in Russian.
std::optional<QString> begin(QApplication& application, int argc, char** argv, bool russian = true);

void settle();
void writeFile(const QString& path, const QByteArray& bytes);
QImage framed(const QImage& content, const QString& title);
// The whole screen: a plain desktop and the windows on it, bottom first, each framed where a
// desktop's frame would stand around it.
QImage desk(const std::vector<QWidget*>& windows);
bool save(const QImage& image, const QString& folder, const char* name);
inline QImage grab(QWidget& w) {
    return w.grab().toImage();
}

}  // namespace desktop::screenshot
