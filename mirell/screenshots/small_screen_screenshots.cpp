// mirell-small-screen-screenshots <folder>: a clinic's 1024x768 desk (scripts/screenshots.sh
// gives this renderer a screen of that size) with "Подготовка отчета" where and as large as the
// program opens it there on the sibling sample: the choice of headings, and a page of charts
// before a report is made. No window manager runs under the virtual display: the title bar is
// drawn here, and the window takes the place a desktop's frame would leave it.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "desktop/placement.h"
#include "desktop/screenshot.h"
#include "sample_window.h"

using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<QString> outFolder = begin(app, argc, argv);
    if (!outFolder) return 2;
    const QString& out = *outFolder;
    if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768)) {
        std::fprintf(stderr, "the screen is not 1024x768\n");
        return 2;
    }

    QTemporaryDir temp;
    const auto sample = mirell::screenshots::openSampleWindow(temp.path().toStdString());
    if (!sample) return 1;
    mirell::ReportWindow& window = *sample->window;
    // Where a desktop's frame would leave it: its title bar on the screen.
    desktop::keepOnScreen(&window);
    settle();
    const QRect frame = window.frameGeometry();
    std::printf("window %d,%d %dx%d\n", frame.x(), frame.y(), frame.width(), frame.height());
    bool ok = save(desk({&window}), out, "small-screen-mirell.png");
    // The first page of charts, before a report fills them.
    window.sheet()->setCurrentIndex(2);
    settle();
    ok &= save(desk({&window}), out, "small-screen-mirell-charts.png");
    return ok ? 0 : 1;
}
