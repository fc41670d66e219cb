#pragma once
// A caption as the operator reads it: a button's or a label's text without the marker of its
// mnemonic letter ("&&" stands for a plain "&"). Tests compare captions so, whatever letter
// the window underlines.

#include <QString>

namespace platform::testing {

inline QString shownCaption(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace platform::testing
