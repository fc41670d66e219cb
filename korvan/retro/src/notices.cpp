#include "korvan/retro/notices.h"

namespace korvan::retro {

QString noRecordsText(std::int64_t skipped) {
    QString text = QStringLiteral("Нет ни одной записи.");
    if (skipped > 0) text += QStringLiteral("\n\n") + skippedText(skipped);
    return text;
}

QString skippedText(std::int64_t skipped) {
    if (skipped <= 0) return {};
    return QStringLiteral("Пропущено обследований без результатов анализа: %1.").arg(skipped);
}

QString exportFailedText(const QString& path, const QString& reason) {
    // The reason stands on a line of its own, as a sentence.
    return QStringLiteral("Не удалось записать файл\n%1\n\n%2%3.")
        .arg(path, reason.left(1).toUpper(), reason.mid(1));
}

}  // namespace korvan::retro
