#pragma once
// Work that may wait for another workstation's lock or read a whole file runs off the window
// thread: the windows keep painting and their timers keep running, the wait cursor shows, and
// the operator's input is held until the work is done (so nothing starts twice meanwhile).

#include <QEventLoop>
#include <QGuiApplication>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace korvan::shell {

// Runs `work` on a worker thread and returns its result. The work must not touch widgets.
template <class Work>
std::invoke_result_t<Work&> runWhileWaiting(Work&& work) {
    std::optional<std::invoke_result_t<Work&>> result;
    QEventLoop loop;
    std::thread worker([&] {
        result.emplace(work());
        // Queued: the loop may not have started yet, and then quits as soon as it does.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::restoreOverrideCursor();
    worker.join();
    return std::move(*result);
}

}  // namespace korvan::shell
