// mirell-screenshots <folder>: renders the report generator's window for the documentation - the
// choice of headings, the build page, the four chart pages with a sample examination's measured
// results - then builds the report of that examination with every heading marked and renders
// its pages (LibreOffice converts the document, poppler's pdftoppm draws the pages). It works on
// the seed tool's sibling sample in a folder of its own.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "desktop/screenshot.h"
#include "sample_window.h"

using namespace desktop::screenshot;
namespace fs = std::filesystem;

namespace {

bool run(const QString& program, const QStringList& arguments, int seconds) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(seconds * 1000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), p.readAll().constData());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<QString> outFolder = begin(app, argc, argv);
    if (!outFolder) return 2;
    const QString& out = *outFolder;

    QTemporaryDir temp;
    const fs::path folder = temp.path().toStdString();
    const auto sample = mirell::screenshots::openSampleWindow(folder);
    if (!sample) return 1;
    const mirell::CommandLine& command = sample->command;
    auto exam = sample->db->inspection(command.number, command.date, command.time);
    if (!exam || !*exam) return 1;
    mirell::ReportWindow& window = *sample->window;
    mirell::ReportProcedure& procedure = *sample->procedure;
    const QString title = window.windowTitle();
    bool ok = true;

    // The choice of headings: the temperament section, its first theme's heading marked.
    window.sectionTabs()->setCurrentIndex(2);
    settle();
    ok &= save(framed(grab(window), title), out, "mirell-headings.png");

    // The build page as a build shows it, halfway through.
    window.sheet()->setCurrentIndex(1);
    window.messageLine()->setText(QStringLiteral("ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ"));
    window.progressBar()->setRange(0, 4);
    window.progressBar()->setValue(2);
    settle();
    ok &= save(framed(grab(window), title), out, "mirell-build.png");

    // The charts as a build leaves them: the examination's measured results.
    window.showCharts(mirell::fillQueues(mirell::measuredSource((*exam)->IMPORTGROUP)),
                      QString::fromUtf8(mirell::kMeasuredTitle));
    for (int page = 2; page <= 5; ++page) {
        window.sheet()->setCurrentIndex(page);
        settle();
        const std::string name = "mirell-charts-" + std::to_string(page - 1) + ".png";
        ok &= save(framed(grab(window), title), out, name.c_str());
    }

    // The report of the examination with every heading marked, and its pages.
    window.sheet()->setCurrentIndex(0);
    if (!procedure.clearAll() || !procedure.markAll() || !window.build()) {
        std::fprintf(stderr, "the report was not built\n");
        return 1;
    }
    // The pages need LibreOffice and poppler's pdftoppm; without them the window's pictures
    // stand alone.
    for (const char* tool : {"soffice", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "%s not found: the report's pages are not rendered\n", tool);
            return ok ? 0 : 1;
        }
    }
    const QString pdfDir = QString::fromStdString((folder / "pdf").string());
    const QString profile = QString::fromStdString((folder / "profile").string());
    if (!run(QStringLiteral("soffice"),
             {"-env:UserInstallation=file://" + profile, "--headless", "--norestore",
              "--convert-to", "pdf", "--outdir", pdfDir,
              QString::fromStdString(mirell::reportFile(folder).string())},
             180)) {
        return 1;
    }
    const QString pages = QDir(pdfDir).filePath("page");
    if (!run(QStringLiteral("pdftoppm"),
             {"-r", "60", "-png", QDir(pdfDir).filePath("Mirell.pdf"), pages}, 60)) {
        return 1;
    }
    const QStringList files = QDir(pdfDir).entryList({"page-*.png"}, QDir::Files, QDir::Name);
    for (int i = 0; i < files.size(); ++i) {
        const QImage page(QDir(pdfDir).filePath(files[i]));
        const std::string name = "mirell-report-page-" + std::to_string(i + 1) + ".png";
        ok &= !page.isNull() && save(page, out, name.c_str());
    }
    return ok ? 0 : 1;
}
