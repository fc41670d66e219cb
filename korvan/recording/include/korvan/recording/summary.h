#pragma once
// The texts a finished test leaves: the quality figure, its class, and the summary written
// into the examination's comment. Stored texts end their lines with CR LF; the comment editor
// shows them with bare line feeds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pulvek/groups.h"

namespace korvan::recording {

// The recording quality q = 100 - the library's uncovered percentage, in three classes.
enum class Quality {
    Unusable,  // q <= 50: nothing can be saved
    Low,       // 51..80: saved with a warning
    Good,      // above 80
};
Quality classify(std::int32_t q);

// q with one decimal, right-aligned in five positions: " 73.0", "100.0".
std::string formatQuality(std::int32_t q);

// The test summary: the operator's text (followed by a line end when it is not blank), the
// quality line when q is 80 or below, and for a usable test the conclusion (a blank line
// when the knowledge base has none) and six indices of the group. Cut at 5,000 characters.
std::string testSummary(std::string_view operatorText, std::int32_t q,
                        const std::optional<std::string>& conclusion,
                        const pulvek::KorvanGroup& group);

// The line ends of stored texts (CR LF) and of the comment editor (LF).
std::string toStoredText(std::string_view editorText);
std::string toEditorText(std::string_view storedText);

}  // namespace korvan::recording
