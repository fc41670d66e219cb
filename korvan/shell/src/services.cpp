#include "korvan/shell/services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>

#include "korvan/shell/message_box.h"

namespace korvan::shell {

std::optional<QString> QtFolderChooser::choose(QWidget* parent, const QString& title,
                                               const QString& startFolder) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, startFolder);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<QString> ScriptedFolderChooser::choose(QWidget*, const QString& title,
                                                     const QString& startFolder) {
    calls_.push_back({title, startFolder});
    if (answers_.empty()) return std::nullopt;
    const QString a = answers_.front();
    answers_.pop_front();
    if (a.isNull()) return std::nullopt;
    return a;
}

QUrl DesktopHelpService::pageUrl(const QString& page) const {
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString fragment = page.section(QLatin1Char('#'), 1);
    const QFileInfo info(QDir(folder_), file);
    if (!info.isFile()) return {};
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

bool DesktopHelpService::open(const QString& page) {
    const QUrl url = pageUrl(page);
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString DesktopHelpService::locateFolder() {
    const QString env = qEnvironmentVariable("KORVAN_HELP_DIR");
    if (!env.isEmpty()) return env;
    const QDir app(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {app.filePath(QStringLiteral("help")),
                                     app.filePath(QStringLiteral("../share/korvan/help"))}) {
        if (QFileInfo(candidate + QStringLiteral("/index.html")).isFile()) {
            return QDir::cleanPath(candidate);
        }
    }
    return QStringLiteral(KORVAN_SOURCE_DIR "/data/help");
}

namespace {
const char* const kHelpPageProperty = "korvanHelpPage";

bool isHelpKey(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier;
}
}  // namespace

void setHelpPage(QWidget* window, const QString& page) {
    window->setProperty(kHelpPageProperty, page);
}

QString helpPageOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString page = w->property(kHelpPageProperty).toString();
        if (!page.isEmpty()) return page;
    }
    return QStringLiteral("index.html");
}

HelpKey::HelpKey(HelpService& help, MessageBoxService& messages)
    : help_(help), messages_(messages) {
    QCoreApplication::instance()->installEventFilter(this);
}

HelpKey::~HelpKey() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::ShortcutOverride && isHelpKey(event)) {
        // The key is the window's own: no menu shortcut of the frame takes it.
        event->accept();
        return false;
    }
    if (event->type() == QEvent::KeyPress && isHelpKey(event)) {
        auto* widget = static_cast<QWidget*>(watched);
        const QString page = helpPageOf(widget);
        if (!help_.open(page)) {
            messages_.inform(widget->window(),
                             QStringLiteral("Не удалось открыть страницу справки «%1».").arg(page),
                             MessageIcon::Exclamation);
        }
        return true;
    }
    return false;
}

}  // namespace korvan::shell
