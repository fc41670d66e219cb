#pragma once
// Events that procedures post to one another. User events keep their numbers (WM_USER + n =
// 1024 + n) as Qt event types; the frame's close requests are Qt-registered types.

#include <QEvent>

namespace korvan::shell {

// Posted by the patient registry to the frame when it opens and when it closes.
inline constexpr QEvent::Type kEventPersonsTableState = QEvent::Type(1034);

// Posted to the frame by a procedure that was started for a calling program's request and
// ends the program when it is done.
QEvent::Type closeWindowEventType();
QEvent::Type closeDownEventType();

}  // namespace korvan::shell
