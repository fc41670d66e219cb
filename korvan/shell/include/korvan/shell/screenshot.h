#pragma once
// What the screenshot renderers of docs/screenshots share: their start and look, a demo
// working folder with the shell's session in it, a portrait for demo patients, letting the
// event loop settle, a window's content inside a plain title bar (no window manager draws one
// under Xvfb or offscreen), and saving a picture with a line naming it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "korvan/shell/scripted_session.h"

class QApplication;

namespace korvan::shell::screenshot {

// The renderer's one argument, the output folder (made absolute and created), or nothing once
// the usage is printed; and the look of every picture whatever the desktop: the Fusion style
// and, unless `russian` is false, the Russian locale with Qt's own texts in Russian.
std::optional<QString> begin(QApplication& application, int argc, char** argv, bool russian = true);

namespace detail {
class DemoRoot {
  protected:
    explicit DemoRoot(const QByteArray& ini);
    QTemporaryDir dir_;
    QString root_;
};
}  // namespace detail

// A working folder of the renderer's own, removed at the end: a temporary folder made the
// current one, with the data folders "DataBase" and "DataBase1" and, unless `ini` is empty,
// the settings file Korvan.INI holding it; the scripted session works in it.
class DemoFolder : private detail::DemoRoot, public ScriptedSession {
  public:
    explicit DemoFolder(const QByteArray& ini = {});
    const QString& root() const { return root_; }
};

// A portrait placeholder of that size, head and shoulders on a soft background, as a JPEG
// file's bytes.
std::vector<std::uint8_t> portraitJpeg(const QSize& size);

void settle();
void writeFile(const QString& path, const QByteArray& bytes);
QImage framed(const QImage& content, const QString& title);
bool save(const QImage& image, const QString& folder, const char* name);
inline QImage grab(QWidget& w) {
    return w.grab().toImage();
}

}  // namespace korvan::shell::screenshot
