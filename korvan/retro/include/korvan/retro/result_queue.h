#pragma once
// The result of a retrospective search: one entry per examination found, in the order found
// (registration number descending, then newest first). The index dynamics and the export read
// nothing else.
//
// A search over every examination keeps a hundred thousand entries and more, so an entry holds
// little beside its identity and indices: its patient's number and name and its attributes are
// held once and shared by the entries that have the same. A patient's examinations come one
// after another, and attributes are a few sets chosen before the recordings.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/session.h"

namespace korvan::retro {

struct QueuePatient {
    std::string NUMBER;    // the registration number
    std::string FULLNAME;  // surname and initials, at most 25 characters
    bool operator==(const QueuePatient&) const = default;
};

// Empty ones, shared by every entry made without its own.
std::shared_ptr<const QueuePatient> noPatient();
std::shared_ptr<const dictionary::ExaminationAttributes> noAttributes();

// `patient` and `attributes` are never null, and never changed once an entry holds them: other
// entries may hold the same. FACTORMODE of the attributes: 1 background, 2 during, 3 after;
// others as stored.
struct QueueEntry {
    dictionary::RowId id = 0;
    std::int32_t RESDATE = 0;  // day number
    std::int32_t RESTIME = 0;  // clock value
    std::shared_ptr<const QueuePatient> patient = noPatient();
    std::shared_ptr<const dictionary::ExaminationAttributes> attributes = noAttributes();
    dictionary::ExaminationIndices indices;
};

using ResultQueue = std::vector<QueueEntry>;

inline constexpr int kFullNameChars = 25;

// "Иванов И.П.": the surname without trailing blanks, a blank, the first character of the given
// name and of the patronymic each followed by "." (a blank in place of a missing one), cut to
// 25 characters.
std::string fullName(std::string_view surname, std::string_view givenName,
                     std::string_view patronymic);

// Makes the entries of one search from its rows, in the order found: consecutive rows of one
// patient share his number and name, and rows with equal attributes share one copy of them.
// The entries outlive it.
class EntryMaker {
  public:
    QueueEntry entryOf(dictionary::SearchRow&& row);

  private:
    using Attributes = std::shared_ptr<const dictionary::ExaminationAttributes>;
    // Looked up by value, so that a row's attributes are not copied to be found.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const dictionary::ExaminationAttributes& a) const;
        std::size_t operator()(const Attributes& a) const { return (*this)(*a); }
    };
    struct Equal {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return value(a) == value(b);
        }
        static const dictionary::ExaminationAttributes& value(
            const dictionary::ExaminationAttributes& a) {
            return a;
        }
        static const dictionary::ExaminationAttributes& value(const Attributes& a) { return *a; }
    };

    std::shared_ptr<const QueuePatient> patient_;    // of the row before
    std::string FIRSTNAME_, SECONDNAME_, LASTNAME_;  // his names as read
    std::unordered_set<Attributes, Hash, Equal> attributes_;
};

// One entry alone, sharing nothing.
QueueEntry entryOf(dictionary::SearchRow row);

// The stage of the experiment as the export writes it: "Фон", "Во время эксперимента",
// "После эксперимента"; empty for any other value.
std::string stageText(std::uint8_t factorMode);

}  // namespace korvan::retro
