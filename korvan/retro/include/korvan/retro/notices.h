#pragma once
// What the retrospective windows tell the operator about a search and an export.

#include <QString>
#include <cstdint>

#include "korvan/retro/search_run.h"

namespace korvan::retro {

inline const QString kNoRecordsCaption = QStringLiteral("Нет записей");

// Nothing passed the criteria: "Нет ни одной записи.", and how many examinations were passed
// over for want of readable indices, when any were.
QString noRecordsText(std::int64_t skipped);
// After a search that found examinations but passed some over; empty when none was skipped.
QString skippedText(std::int64_t skipped);
// The file could not be written, for `reason` (platform/system_reason.h: "нет места на
// диске"), which ends the text as a sentence of its own.
QString exportFailedText(const QString& path, const QString& reason);

}  // namespace korvan::retro
