/*
 * Implements the registry's services by passing each call on to the shell, to Qt or to the lomtan
 * functions. The date and pick-list calls go through shell helpers with the stored shell_. The
 * file and process calls go straight to QFileDialog and QProcess. The two view calls first pack a
 * PassGroup into a fixed-size byte array and then hand over its size and pointer. exec reports
 * true only for an accepted dialog.
 */
#include "korvan/registry/services.h"

#include <QDialog>
#include <QFileDialog>
#include <QProcess>

#include "dictionary/dates.h"
#include "korvan/shell/calendar_dialog.h"
#include "korvan/shell/pick_list_dialog.h"
#include "platform/lomtan_widgets.h"

namespace korvan::registry {

std::int32_t Services::today() {
    return dict::today();
}

std::int32_t Services::calendar(QWidget* parent, std::int32_t inDate, const QString& title,
                                std::int32_t setDate) {
    return shell::calendar(shell_, parent, inDate, title, setDate);
}

QString Services::pickList(QWidget* parent, const QString& fileName, int sizeChars) {
    return shell::browseTempFile(shell_, parent, fileName, sizeChars);
}

std::optional<QString> Services::openFile(QWidget* parent, const QString& title,
                                          const QString& filters) {
    const QString file = QFileDialog::getOpenFileName(parent, title, QString(), filters);
    // An empty name means the file dialog was cancelled, so it becomes nullopt rather than an
    // empty path.
    if (file.isEmpty()) return std::nullopt;
    return file;
}

bool Services::startProgram(const QString& program, const QStringList& arguments,
                            const QString& workingFolder) {
    // The program is started detached and outlives this process; only whether it started is
    // returned.
    return QProcess::startDetached(program, arguments, workingFolder);
}

void Services::viewLomtanInfo(QWidget* parent, const platform::lomtan::PassGroup& pass) {
    // The array is zero-filled before writeBytes, so any bytes it leaves unwritten are zero.
    std::array<std::uint8_t, platform::lomtan::kPassGroupBytes> bytes{};
    platform::lomtan::writeBytes(pass, bytes);
    platform::lomtan::VIEWLOMTANINFO(std::int32_t(bytes.size()), bytes.data(), parent);
}

void Services::viewLevelInfo(QWidget* parent, const platform::lomtan::PassGroup& pass,
                             const std::array<double, platform::lomtan::kChannels>& values,
                             int node) {
    std::array<std::uint8_t, platform::lomtan::kPassGroupBytes> bytes{};
    platform::lomtan::writeBytes(pass, bytes);
    // The last argument is the library's own constant for this caller.
    platform::lomtan::VIEWLEVELINFO(std::int32_t(bytes.size()), bytes.data(),
                                    std::int32_t(values.size()), values.data(), node, 7, parent);
}

bool Services::exec(QDialog& dialog) {
    // Every result other than Accepted, including a window closed by its frame, counts as false.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace korvan::registry
