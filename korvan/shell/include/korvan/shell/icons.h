#pragma once
// The few command icons the platform style does not offer, drawn in its manner.

#include <QIcon>

namespace korvan::shell::icons {

QIcon add();   // a green plus
QIcon edit();  // a pencil
QIcon logo();  // the product's logo (window icon)

}  // namespace korvan::shell::icons
