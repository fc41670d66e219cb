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

QString partialExportText(std::int64_t written) {
    return QStringLiteral(
               "Поиск был прерван: в файл записаны только обследования, найденные до отмены "
               "(%1).")
        .arg(written);
}

QString exportDoneText(const QString& path, std::int64_t written, bool searchCancelled) {
    QString text = QStringLiteral("Экспорт завершен: в файл\n%1\nзаписано строк обследований: %2.")
                       .arg(path)
                       .arg(written);
    if (searchCancelled) text += QStringLiteral("\n\n") + partialExportText(written);
    return text;
}

QString exportFailedText(const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось записать файл\n%1\n\n%2").arg(path, reason);
}

}  // namespace korvan::retro
