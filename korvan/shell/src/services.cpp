/*
 * Services forwards desktop access and the calendar to the owning shell session, starts external
 * programs detached, and hands pass groups to the lomtan viewers as serialized bytes.
 */
#include "korvan/shell/services.h"

#include <QProcess>

#include "korvan/shell/calendar_dialog.h"
#include "korvan/shell/session.h"
#include "platform/lomtan_widgets.h"

namespace korvan::shell {

desktop::Desktop& Services::desktop() {
    return shell_.desktop();
}

std::int32_t Services::calendar(QWidget* parent, std::int32_t inDate, const QString& title,
                                std::int32_t setDate) {
    return shell::calendar(shell_, parent, inDate, title, setDate);
}

bool Services::startProgram(const QString& program, const QStringList& arguments,
                            const QString& workingFolder) {
    // Returns whether the process started; the program is not waited for.
    return QProcess::startDetached(program, arguments, workingFolder);
}

void Services::viewLomtanInfo(QWidget* parent, const platform::lomtan::PassGroup& pass) {
    // Zero-filled, then written by writeBytes; the viewer gets the byte count and a pointer.
    std::array<std::uint8_t, platform::lomtan::kPassGroupBytes> bytes{};
    platform::lomtan::writeBytes(pass, bytes);
    platform::lomtan::VIEWLOMTANINFO(std::int32_t(bytes.size()), bytes.data(), parent);
}

void Services::viewLevelInfo(QWidget* parent, const platform::lomtan::PassGroup& pass,
                             const std::array<double, platform::lomtan::kChannels>& values,
                             int node) {
    // Same serialization as viewLomtanInfo; the channel values follow with their count.
    std::array<std::uint8_t, platform::lomtan::kPassGroupBytes> bytes{};
    platform::lomtan::writeBytes(pass, bytes);
    // The last argument is the library's own constant for this caller.
    platform::lomtan::VIEWLEVELINFO(std::int32_t(bytes.size()), bytes.data(),
                                    std::int32_t(values.size()), values.data(), node, 7, parent);
}

}  // namespace korvan::shell
