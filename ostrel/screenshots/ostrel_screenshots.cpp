// ostrel-screenshots <folder>: the progress window in the middle of a report, and the pages of
// the report of a demo examination as LibreOffice prints them (soffice and pdftoppm on the
// search path; without them the pages are left out). The demo folder is the one the seed tool
// prepares, with its examinations recorded by the library's test host.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "desktop/screenshot.h"
#include "dictionary/session.h"
#include "ostrel/report.h"
#include "ostrel/report_window.h"
#include "seed/seed.h"

using namespace desktop::screenshot;

namespace {

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> outFolder = begin(application, argc, argv);
    if (!outFolder) return 2;
    const QString& out = *outFolder;

    bool ok = true;
    {
        ostrel::app::ReportWindow window;
        window.showStage(QStringLiteral("Состояние"), 2);
        window.show();
        settle();
        ok &= save(framed(grab(window), window.windowTitle()), out, "ostrel-progress.png");
        window.setFinished();
    }

    // The report of the demo folder's first patient's newest examination.
    QTemporaryDir work;
    const std::filesystem::path root = work.path().toStdString();
    std::vector<std::string> log;
    if (auto st = seed::prepareDemo(root, std::filesystem::path(KORVAN_SOURCE_DIR) / "data", log);
        !st) {
        std::fprintf(stderr, "cannot prepare the demo folder: %s\n", st.error().message.c_str());
        return 1;
    }
    auto tables = dictionary::Session::open(
        dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string()));
    if (!tables) return 1;
    const std::string number = "00001/24/П";
    auto rows = (*tables)->inspections().pageOfPatient(number, 0, 1);
    if (!rows || rows->empty()) {
        std::fprintf(stderr, "the demo folder has no examination of %s\n", number.c_str());
        return 1;
    }
    const ostrel::Request request{number, (*rows)[0].RESDATE, (*rows)[0].RESTIME, "Korvan.INI"};
    ostrel::Environment env;
    env.workingFolder = root;
    env.showDocument = [](const std::filesystem::path&) {};
    const auto saved = ostrel::runReport(request, env);
    if (!saved) {
        std::fprintf(stderr, "no report: %s\n", saved.error().detail.c_str());
        return 1;
    }
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (soffice.isEmpty() || pdftoppm.isEmpty()) {
        std::fprintf(stderr, "soffice or pdftoppm missing: the report's pages are left out\n");
        return ok ? 0 : 1;
    }
    const QString folder = work.path();
    ok &= runTool(soffice, {"-env:UserInstallation=file://" + folder + "/profile", "--headless",
                            "--norestore", "--convert-to", "pdf", "--outdir", folder,
                            QString::fromStdString(saved->string())});
    for (const QString& old : QDir(out).entryList({"ostrel-report-*.png"})) QDir(out).remove(old);
    ok &= runTool(pdftoppm, {"-png", "-r", "70", folder + "/Ostrel.pdf", out + "/ostrel-report"});
    for (const QString& page : QDir(out).entryList({"ostrel-report-*.png"})) {
        std::printf("%s\n", qPrintable(out + "/" + page));
    }
    return ok ? 0 : 1;
}
