/*
 * Session holds the shell's shared state: references to settings, desktop, help and timers, the
 * folder and table globals, a registry of named procedures with their factories and placement
 * sections, and the main object that receives posted events. It also tells the user once per run
 * when the settings file cannot be written.
 */
#include "korvan/shell/session.h"

#include <QCoreApplication>

#include "desktop/desktop.h"
#include "korvan/shell/events.h"

namespace korvan::shell {

Session::Session(dictionary::settings::Settings& settings, desktop::Desktop& desktop,
                 desktop::HelpService& help, platform::TimerService& timers)
    : settings_(settings), desktop_(desktop), help_(help), timers_(timers) {
    // The handler captures this, so the destructor removes it before the session goes away.
    settings_.setWriteFailureHandler(
        [this](const platform::IniWriteResult&) { settingsNotSaved(); });
}

Session::~Session() {
    settings_.setWriteFailureHandler(nullptr);
}

void Session::settingsNotSaved() {
    // Once a run: every later window would fail the same way and say nothing new.
    if (toldSettingsNotSaved_) return;
    toldSettingsNotSaved_ = true;
    const QString file = QString::fromStdString(settings_.fileName().filename().string());
    // The message names only the file, not its folder; the parent is null when the main object is
    // absent or not a widget.
    desktop_.inform(qobject_cast<QWidget*>(mainThread_.data()),
                    QStringLiteral("Настройки программы не сохранены: файл «%1» недоступен для "
                                   "записи.")
                        .arg(file),
                    desktop::MessageIcon::Exclamation);
}

void Session::buildTablePaths() {
    // Call after the work folders are set, since the paths derive from both.
    globals_.tables = dictionary::tablePaths(globals_.folders.workDir, globals_.folders.workDir1);
}

std::filesystem::path Session::pickListPath(const QString& fileName) const {
    return dictionary::pickListPath(globals_.folders.workDir1, fileName.toStdString());
}

bool Session::postToMainThread(QEvent::Type type) {
    // False when there is no main object to receive it; postEvent takes ownership of the event.
    if (!mainThread_) return false;
    QCoreApplication::postEvent(mainThread_, new QEvent(type));
    return true;
}

void Session::setMainTableThread(int id) {
    mainTableThread_ = id;
    postToMainThread(kEventPersonsTableState);
}

void Session::registerProcedure(const QString& name, ProcedureFactory factory,
                                std::string placementSection) {
    // A second registration under the same name replaces the first.
    procedures_[name] = {std::move(factory), std::move(placementSection)};
}

std::string Session::placementSection(const QString& name) const {
    const auto it = procedures_.find(name);
    return it == procedures_.end() ? std::string() : it->second.section;
}

bool Session::hasProcedure(const QString& name) const {
    return procedures_.count(name) != 0;
}

QWidget* Session::createProcedure(const QString& name) {
    const auto it = procedures_.find(name);
    // The factory gets this session; an unknown name gives nullptr.
    return it == procedures_.end() ? nullptr : it->second.factory(*this);
}

}  // namespace korvan::shell
