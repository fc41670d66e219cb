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

QueueEntry entryOf(const dict::SearchRow& row) {
    QueueEntry e;
    e.id = row.id;
    const dict::InspectionRecord& i = row.inspection;
    e.NUMBER = i.NUMBER;
    e.RESDATE = i.RESDATE;
    e.RESTIME = i.RESTIME;
    e.THEME = i.THEME;
    e.GROUPNAME = i.GROUPNAME;
    e.FACTOR = i.FACTOR;
    e.FACTORMODE = i.FACTORMODE;
    e.RESERVE1 = i.RESERVE1;
    e.RESERVE2 = i.RESERVE2;
    e.RESERVE3 = i.RESERVE3;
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
