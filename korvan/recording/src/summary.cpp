/*
 * Builds the text that a finished test adds to the examination's comment, and converts line ends
 * between the stored and edited forms. classify sorts the quality percentage into three bands.
 * testSummary appends the operator's text, then lines chosen by that band, and cuts the whole to
 * the comment's width. Each append first drops trailing blanks from the text so far. toStoredText
 * and toEditorText map the comment between CR-LF line ends and single LF line ends.
 */
#include "korvan/recording/summary.h"

#include <cstdio>

#include "dictionary/records.h"
#include "platform/text.h"
#include "pulvek/numeric.h"

namespace korvan::recording {
namespace {

// Line end of the stored text.
constexpr std::string_view kLineEnd = "\r\n";

// Output longer than 63 characters is cut by snprintf. The pattern must match the type of `value`.
std::string format(const char* pattern, auto value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A REAL shown as the nearest whole number; a number wider than its positions is shown whole
// rather than as a row of overflow marks.
long long nearest(double x) {
    return pulvek::truncTo<long long>(pulvek::roundHalfAway(x));
}

// Every addition goes after the text so far without its trailing blanks.
void append(std::string& text, std::string_view more) {
    text.resize(platform::text::clip(text).size());
    text += more;
}

}  // namespace

Quality classify(std::int32_t q) {
    // Bands: 50 and below is Unusable, 51 to 80 is Low, and above 80 is Good. So 80 gives Low and
    // 81 gives Good.
    if (q <= 50) return Quality::Unusable;
    if (q <= 80) return Quality::Low;
    return Quality::Good;
}

std::string formatQuality(std::int32_t q) {
    // For example, 73 becomes " 73.0", five characters wide.
    return format("%5.1f", double(q));
}

std::string testSummary(std::string_view operatorText, std::int32_t q,
                        const std::optional<std::string>& conclusion,
                        const pulvek::KorvanGroup& group) {
    std::string text(operatorText);
    // A blank operator text gets no line break, so the summary then starts the comment.
    if (!platform::text::isBlank(text)) append(text, kLineEnd);
    const Quality quality = classify(q);
    // An unusable recording gets only its quality line. The other bands add the conclusion and the
    // measured values, and Low puts a quality warning first.
    if (quality == Quality::Unusable) {
        append(text, "Неудовлетворительное качество записи ЭКГ. (" + formatQuality(q) + "%)\r\n");
    } else {
        if (quality == Quality::Low)
            append(text, "Низкое качество записи ЭКГ. (" + formatQuality(q) + "%)\r\n");
        append(text,
               std::string(platform::text::clip(conclusion.value_or(std::string()))) + "\r\n");
        append(text, "ЧСС, уд/мин: " + format("%4lld", nearest(group.CSS)) + "\r\n");
        append(text,
               "MxDMn, с.: " + format("%6.2f", pulvek::roundToDecimals(group.VR, 2)) + "\r\n");
        append(text, "ПАРС, усл. ед.(0-4): " + format("%2u", unsigned(group.PARS)) + "\r\n");
        append(text, "ИН, усл. ед.(50-200): " + format("%4lld", nearest(group.INB)) + "\r\n");
        append(text, "Экстрасистолы: " + format("%3d", int(group.ES)) + "\r\n");
        append(text, "Гр. экстрасистолы: " + format("%3d", int(group.GRES)));
    }
    // The result is cut to the comment field's width.
    return std::string(
        platform::text::leftChars(text, std::size_t(dictionary::width::kInspectionComment)));
}

std::string toStoredText(std::string_view editorText) {
    std::string out;
    out.reserve(editorText.size());
    // CR, LF and CR-LF each become CR-LF. For example, "a\rb\nc" becomes "a\r\nb\r\nc". The LF
    // after a CR is skipped so that the break is not doubled.
    for (std::size_t i = 0; i < editorText.size(); ++i) {
        const char c = editorText[i];
        if (c == '\r') {
            out += kLineEnd;
            if (i + 1 < editorText.size() && editorText[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += kLineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

std::string toEditorText(std::string_view storedText) {
    std::string out;
    out.reserve(storedText.size());
    for (std::size_t i = 0; i < storedText.size(); ++i) {
        // CR and CR-LF become LF. A lone LF passes through unchanged.
        if (storedText[i] == '\r') {
            out += '\n';
            if (i + 1 < storedText.size() && storedText[i + 1] == '\n') ++i;
        } else {
            out += storedText[i];
        }
    }
    return out;
}

}  // namespace korvan::recording
