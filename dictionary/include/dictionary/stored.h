#pragma once
// What the table objects hand back: a record with the row it is stored in.

#include "dictionary/records.h"

namespace dictionary {

// A record with its row.
template <class R>
struct Stored {
    RowId id = 0;
    R record;
    bool operator==(const Stored&) const = default;
};

}  // namespace dictionary
