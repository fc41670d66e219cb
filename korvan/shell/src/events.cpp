/*
 * Registers two custom Qt event types on first use, each once per run, returning the same id every
 * call.
 */
#include "korvan/shell/events.h"

namespace korvan::shell {

QEvent::Type closeWindowEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type closeDownEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

}  // namespace korvan::shell
