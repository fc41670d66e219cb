#pragma once
// The text of the scattergram and staircase figures: the window's default face, 8 pt.

#include <QFont>

namespace korvan::examview {

inline QFont figureFont() {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    return f;
}

}  // namespace korvan::examview
