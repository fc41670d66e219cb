/*
 * Sets up a screenshot program and renders its windows into images. begin checks for an output
 * folder argument, creates the folder, and applies the Fusion style, the optional Russian texts
 * and the window habits, so it must run before windows are built. Once windows are shown and
 * settled, desk places each one, framed by a painted title bar and border, on a screen-sized
 * backdrop. save writes an image into the folder and prints its path.
 */
#include "desktop/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <cstdio>

#include "desktop/icons.h"
#include "desktop/translations.h"
#include "desktop/window_habits.h"

namespace desktop::screenshot {

std::optional<QString> begin(QApplication& application, int argc, char** argv, bool russian) {
    // Without an output folder argument, prints a usage line naming only the executable's file
    // name and returns no folder.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n",
                     qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()));
        return std::nullopt;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The result of mkpath is not checked; a folder that cannot be created surfaces later as a
    // failing save.
    QDir().mkpath(out);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // As the programs: Qt's Russian texts with the few its catalogue lacks.
    if (russian) (void)installRussianTexts(application);
    installWindowHabits(application);
    return out;
}

void settle() {
    // Several rounds, because handling one batch of events can queue more.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A file that cannot be opened is skipped without any report.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QImage framed(const QImage& content, const QString& title) {
    const int bar = 30, border = 1;
    // For 400x300 content this gives 402x331: one border pixel on each side, the bar above, and
    // one border pixel below.
    QImage out(content.width() + 2 * border, content.height() + bar + border,
               QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(92, 112, 140));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, bar);
    g.setColorAt(0, QColor(98, 126, 166));
    g.setColorAt(1, QColor(62, 88, 128));
    p.fillRect(QRect(border, border, out.width() - 2 * border, bar - border), g);
    icons::logo().paint(&p, QRect(8, (bar - 18) / 2 + 1, 18, 18));
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(34, 0, out.width() - 80, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
    // The close box.
    const QRect close(out.width() - 28, (bar - 16) / 2, 16, 16);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(close.topLeft() + QPoint(4, 4), close.bottomRight() - QPoint(4, 4));
    p.drawLine(close.topRight() + QPoint(-4, 4), close.bottomLeft() + QPoint(4, -4));
    p.drawImage(border, bar, content);
    return out;
}

QImage desk(const std::vector<QWidget*>& windows) {
    QImage out(QGuiApplication::primaryScreen()->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(58, 74, 96));
    QPainter p(&out);
    // Windows later in the list are painted over earlier ones where they overlap.
    for (QWidget* w : windows) {
        // framed() draws a 30-pixel title bar and a 1-pixel border around the content.
        p.drawImage(w->geometry().topLeft() - QPoint(1, 30), framed(grab(*w), w->windowTitle()));
    }
    return out;
}

bool save(const QImage& image, const QString& folder, const char* name) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace desktop::screenshot
