#pragma once
// The product's title: the frame's caption and that of the main program's message boxes.

#include <QString>

namespace korvan::shell {

inline const QString kProductTitle = QStringLiteral("Корван - Трево");

}  // namespace korvan::shell
