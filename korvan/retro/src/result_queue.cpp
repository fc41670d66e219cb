/*
 * Turns search rows into queue entries that share their data. EntryMaker remembers the last
 * patient and reuses that shared record while consecutive rows belong to the same patient. It also
 * pools equal examination attributes in a hash set, so each distinct set is stored only once. The
 * rows are moved in and lose the moved fields. Helpers give the short full name, shared empty
 * placeholders and the stage caption.
 */
#include "korvan/retro/result_queue.h"

#include "platform/text.h"

namespace korvan::retro {

namespace text = platform::text;

// Gives the clipped surname, then the first character of each of the other two parts, each
// followed by a dot, with a blank for an empty part, cut to kFullNameChars characters. For
// example, Ivanov, Petr and an empty patronymic give Ivanov P. . when clip leaves the surname
// unchanged.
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

std::shared_ptr<const QueuePatient> noPatient() {
    // A single empty instance, created on the first call and returned by every later call.
    static const auto none = std::make_shared<const QueuePatient>();
    return none;
}

std::shared_ptr<const dictionary::ExaminationAttributes> noAttributes() {
    static const auto none = std::make_shared<const dictionary::ExaminationAttributes>();
    return none;
}

std::size_t EntryMaker::Hash::operator()(const dictionary::ExaminationAttributes& a) const {
    std::size_t h = a.FACTORMODE;
    for (const std::string* s :
         {&a.THEME, &a.GROUPNAME, &a.FACTOR, &a.RESERVE1, &a.RESERVE2, &a.RESERVE3}) {
        // Each string's hash is mixed into the running value, seeded by FACTORMODE, so the same
        // strings in other fields give a different result.
        h ^= std::hash<std::string>{}(*s) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
    }
    return h;
}

QueueEntry EntryMaker::entryOf(dictionary::SearchRow&& row) {
    dictionary::InspectionRecord& i = row.inspection;
    // A new shared patient is made when the number or any name part differs from the previous row.
    // Rows of one patient therefore share a record only if they come one after another.
    if (!patient_ || i.NUMBER != patient_->NUMBER || row.FIRSTNAME != FIRSTNAME_ ||
        row.SECONDNAME != SECONDNAME_ || row.LASTNAME != LASTNAME_) {
        patient_ = std::make_shared<const QueuePatient>(QueuePatient{
            std::move(i.NUMBER), fullName(row.FIRSTNAME, row.SECONDNAME, row.LASTNAME)});
        FIRSTNAME_ = std::move(row.FIRSTNAME);
        SECONDNAME_ = std::move(row.SECONDNAME);
        LASTNAME_ = std::move(row.LASTNAME);
    }
    dictionary::ExaminationAttributes a{
        std::move(i.THEME),    std::move(i.GROUPNAME), std::move(i.FACTOR),  i.FACTORMODE,
        std::move(i.RESERVE1), std::move(i.RESERVE2),  std::move(i.RESERVE3)};
    // Equal attributes already pooled are reused, so entries with the same attributes hold the
    // same pointer.
    auto shared = attributes_.find(a);
    if (shared == attributes_.end()) {
        shared =
            attributes_
                .insert(std::make_shared<const dictionary::ExaminationAttributes>(std::move(a)))
                .first;
    }
    // Reads RESDATE and RESTIME, which were not moved out, and copies the indices.
    return QueueEntry{row.id, i.RESDATE, i.RESTIME, patient_, *shared, row.indices};
}

QueueEntry entryOf(dictionary::SearchRow row) {
    // A fresh maker means the entry shares nothing with entries made by earlier calls.
    return EntryMaker().entryOf(std::move(row));
}

std::string stageText(std::uint8_t factorMode) {
    // Stage codes 1 to 3 have captions; any other code gives an empty text.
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
