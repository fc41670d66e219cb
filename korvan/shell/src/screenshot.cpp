/*
 * Helpers for a screenshot tool. begin reads the output folder from the command line and sets the
 * style and an optional Russian locale, and it must run before windows are built so they pick
 * these up. DemoRoot builds a working folder with an INI file and two database folders. The
 * remaining functions draw a portrait JPEG, pump pending events, wrap captured images in a drawn
 * title bar and write them out.
 */
#include "korvan/shell/screenshot.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>

#include "korvan/shell/icons.h"

namespace korvan::shell::screenshot {

std::optional<QString> begin(QApplication& application, int argc, char** argv, bool russian) {
    // Without an output folder argument, prints usage naming only the program's file name and
    // returns nullopt.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n",
                     qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()));
        return std::nullopt;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (russian) {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        auto* qtTexts = new QTranslator(&application);
        // Looks for Qt's own qtbase translation for the default locale in Qt's translations
        // folder; the translator is owned by the application and installed only if a file was
        // loaded.
        if (qtTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            application.installTranslator(qtTexts);
        }
    }
    return out;
}

namespace detail {

DemoRoot::DemoRoot(const QByteArray& ini) : root_(dir_.path()) {
    // Relative paths now resolve inside root_; the INI file is written only when content was
    // given.
    QDir::setCurrent(root_);
    if (!ini.isEmpty()) writeFile(root_ + "/Korvan.INI", ini);
    QDir().mkpath(root_ + "/DataBase");
    QDir().mkpath(root_ + "/DataBase1");
}

}  // namespace detail

DemoFolder::DemoFolder(const QByteArray& ini)
    : DemoRoot(ini), ScriptedSession((root_ + "/Korvan.INI").toStdString(), root_.toStdString()) {}

std::vector<std::uint8_t> portraitJpeg(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 240 x 300 canvas, scaled to the size asked for.
    p.scale(size.width() / 240.0, size.height() / 300.0);
    QLinearGradient bg(0, 0, 0, 300);
    bg.setColorAt(0, QColor(206, 218, 232));
    bg.setColorAt(1, QColor(160, 178, 200));
    p.fillRect(QRectF(0, 0, 240, 300), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 104, 124));
    QPainterPath shoulders;
    shoulders.moveTo(20, 300);
    shoulders.cubicTo(30, 215, 80, 200, 120, 200);
    shoulders.cubicTo(160, 200, 210, 215, 220, 300);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(226, 196, 170));
    p.drawRect(104, 160, 32, 46);
    p.drawEllipse(QPointF(120, 122), 50, 60);
    p.setBrush(QColor(88, 66, 50));
    QPainterPath hair;
    hair.moveTo(70, 118);
    hair.cubicTo(66, 52, 174, 52, 170, 118);
    hair.cubicTo(160, 84, 84, 84, 70, 118);
    p.drawPath(hair);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 88; painting was ended first so the image is complete.
    img.save(&buffer, "JPG", 88);
    return {bytes.begin(), bytes.end()};
}

void settle() {
    // Five passes let events posted while earlier ones were handled run too.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QImage framed(const QImage& content, const QString& title) {
    const int bar = 30, border = 1;
    // A 30-pixel bar on top and a 1-pixel border on the other sides: an 800 x 600 capture gives an
    // 802 x 631 image.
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
    // The text box starts after the 18-pixel icon and stops short of the close box at the right.
    p.drawText(QRect(34, 0, out.width() - 80, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
    // The close box.
    const QRect close(out.width() - 28, (bar - 16) / 2, 16, 16);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(close.topLeft() + QPoint(4, 4), close.bottomRight() - QPoint(4, 4));
    p.drawLine(close.topRight() + QPoint(-4, 4), close.bottomLeft() + QPoint(4, -4));
    p.drawImage(border, bar, content);
    return out;
}

bool save(const QImage& image, const QString& folder, const char* name) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    // The format follows the file name's suffix; the written path goes to stdout, a failure to
    // stderr.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace korvan::shell::screenshot
