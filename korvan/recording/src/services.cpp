/*
 * LibraryHost gives the process-wide library its environment (window system, timers, user
 * interface and a device) and owns the device it installed. Services reaches the desktop through
 * the shell session.
 */
#include "korvan/recording/services.h"

#include "korvan/shell/session.h"
#include "pulvek/exports.h"

namespace korvan::recording {

LibraryHost::LibraryHost(platform::QtWindowSystem& windows, platform::TimerService& timers,
                         platform::UserInterface& ui, DeviceFactory makeDevice)
    : windows_(windows), timers_(timers), ui_(ui), makeDevice_(std::move(makeDevice)) {}

LibraryHost::~LibraryHost() {
    // The library must not keep a device that is about to go.
    pulvek::installEnvironment(pulvek::Environment{&windows_, &timers_, &ui_, nullptr});
}

// Returns false without touching problem when the library is already loaded. It also returns false
// when the install is refused; then the fresh device is dropped and the old one is kept. A missing
// device still installs a null device and returns true, with problem explaining why.
bool LibraryHost::prepare(std::string* problem) {
    if (pulvek::processState().LIBRARYISLOADED) return false;
    std::string why;
    std::unique_ptr<platform::vasto2::Device> fresh = makeDevice_ ? makeDevice_(&why) : nullptr;
    if (!fresh && problem) *problem = why.empty() ? "no device is configured" : why;
    if (!pulvek::installEnvironment(pulvek::Environment{&windows_, &timers_, &ui_, fresh.get()}))
        return false;
    device_ = std::move(fresh);
    return true;
}

desktop::Desktop& Services::desktop() {
    return shell_.desktop();
}

}  // namespace korvan::recording
