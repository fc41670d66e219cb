#pragma once
// What the recording windows need from the program around them: the shell's session
// (settings, globals, timers, and the desktop for message boxes, the date and clock, the pick
// lists and the running of modal dialogs) and the acquisition library's environment (window
// system, timers, dialogs and a device of the setting).

#include <functional>
#include <memory>
#include <string>

#include "platform/qt_windows.h"
#include "platform/vasto2.h"
#include "platform/winsys.h"

namespace desktop {
class Desktop;
}
namespace korvan::shell {
class Session;
}

namespace korvan::recording {

// The process-wide acquisition library's surroundings. Each recording gets a fresh device of
// the setting; a library that another window holds loaded keeps the device it has.
class LibraryHost {
  public:
    // Makes the device of the setting as the recording opens; null, with the reason, when the
    // setting names none that can be made.
    using DeviceFactory =
        std::function<std::unique_ptr<platform::vasto2::Device>(std::string* problem)>;

    LibraryHost(platform::QtWindowSystem& windows, platform::TimerService& timers,
                platform::UserInterface& ui, DeviceFactory makeDevice);
    ~LibraryHost();
    LibraryHost(const LibraryHost&) = delete;
    LibraryHost& operator=(const LibraryHost&) = delete;

    platform::QtWindowSystem& windows() { return windows_; }
    // Gives the library a new device before a window loads it; false (nothing changed) while
    // the library is loaded. `problem` gets the reason when the setting made no device.
    bool prepare(std::string* problem = nullptr);
    // The device the library was last given (null when the setting made none).
    platform::vasto2::Device* device() { return device_.get(); }

  private:
    platform::QtWindowSystem& windows_;
    platform::TimerService& timers_;
    platform::UserInterface& ui_;
    DeviceFactory makeDevice_;
    std::unique_ptr<platform::vasto2::Device> device_;
};

class Services {
  public:
    Services(shell::Session& shell, LibraryHost& library) : shell_(shell), library_(library) {}
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    shell::Session& shell() { return shell_; }
    desktop::Desktop& desktop();
    LibraryHost& library() { return library_; }

  private:
    shell::Session& shell_;
    LibraryHost& library_;
};

}  // namespace korvan::recording
