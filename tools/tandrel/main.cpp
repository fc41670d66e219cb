// Stand-in for the synthesis module's report programs: "Tandrel <number> <settings file>"
// shows the patient's synthesis report; with --print it writes the report's HTML to stdout.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <iostream>
#include <memory>

#include "report.h"

int main(int argc, char** argv) {
    bool print = false;
    for (int i = 1; i < argc; ++i) print |= QByteArray(argv[i]) == "--print";
    // Printing needs no display.
    std::unique_ptr<QCoreApplication> app(print ? new QCoreApplication(argc, argv)
                                                : new QApplication(argc, argv));
    QStringList args = QCoreApplication::arguments();
    args.removeAll(QStringLiteral("--print"));
    if (args.size() != 3) {
        std::cerr << "usage: " << argv[0] << " [--print] <registration number> <settings file>\n";
        return 2;
    }
    const int kind = tandrel::reportKindOf(args[0]);
    QString error;
    const auto report = tandrel::buildReport(kind, args[1], args[2], &error);
    if (!report) {
        if (print) {
            std::cerr << error.toStdString() << "\n";
        } else {
            QMessageBox::warning(nullptr, QStringLiteral("Корван - Трево"), error);
        }
        return 1;
    }
    if (print) {
        std::cout << report->html.toStdString() << "\n";
        return 0;
    }
    QDialog window;
    window.setWindowTitle(report->title);
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QTextBrowser;
    text->setHtml(report->html);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.resize(460, 560);
    window.exec();
    return 0;
}
