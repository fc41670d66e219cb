#include "korvan/retro/result_queue.h"

#include "platform/text.h"

namespace korvan::retro {

namespace text = platform::text;

std::string fullName(std::string_view surname, std::string_view givenName,
                     std::string_view patronymic) {
    const auto initial = [](std::string_view s) {
        const std::string_view first = text::leftChars(s, 1);
        return first.empty() ? std::string(" ") : std::string(first);
    };
    std::string out(text::clip(surname));
    out += ' ';
    out += initial(givenName);
    out += '.';
    out += initial(patronymic);
    out += '.';
    return std::string(text::leftChars(out, kFullNameChars));
}

QueueEntry entryOf(dict::SearchRow row) {
    QueueEntry e;
    e.id = row.id;
    dict::InspectionRecord& i = row.inspection;
    e.NUMBER = std::move(i.NUMBER);
    e.RESDATE = i.RESDATE;
    e.RESTIME = i.RESTIME;
    e.THEME = std::move(i.THEME);
    e.GROUPNAME = std::move(i.GROUPNAME);
    e.FACTOR = std::move(i.FACTOR);
    e.FACTORMODE = i.FACTORMODE;
    e.RESERVE1 = std::move(i.RESERVE1);
    e.RESERVE2 = std::move(i.RESERVE2);
    e.RESERVE3 = std::move(i.RESERVE3);
    e.FULLNAME = fullName(row.FIRSTNAME, row.SECONDNAME, row.LASTNAME);
    e.indices = row.indices;
    return e;
}

std::string stageText(std::uint8_t factorMode) {
    switch (factorMode) {
        case 1:
            return "Фон";
        case 2:
            return "Во время эксперимента";
        case 3:
            return "После эксперимента";
        default:
            return {};
    }
}

}  // namespace korvan::retro
