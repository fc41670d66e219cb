#pragma once
// Outcomes of the filter classes: a value, or the reason a query, a condition or a stored
// entry was refused. A refused query never yields an expression text.

#include <string>

#include "platform/result.h"

namespace filterbuilder {

enum class ErrorCode {
    EmptyQuery,          // no conditions
    NotTerminated,       // the last connector does not contain "DONE"
    EarlyTermination,    // a connector with "DONE" before the last condition
    UnknownConnector,    // a connector that is none of the eight
    UnbalancedBrackets,  // "(..." and "...)" connectors do not pair up
    UnknownColumn,       // a condition's column is not declared
    UnknownOperator,     // a condition's operator is not in the operator table
    MissingSecondValue,  // a two-value operator without "," or " AND " in the value
    BadNumber,           // a value of a number column that is not a decimal number
    BadDate,             // a value of a date column that the column picture cannot read
    BadTime,             // likewise for a time column
    BadQuotedValue,      // a value written in quotes whose inner quotes are not doubled
    UnsupportedPicture,  // a picture that the conversion does not know
    WildcardInPattern,   // the filter language cannot match '*' or '?' literally
    EmptySet,            // a multi-value operator without any value
    ValueTooLong,        // a value longer than the 128 characters of its field
    TooLong,             // the expression does not fit its 1,024 characters
    NotSql,              // bound parameters asked of a filter-language query
    BadTemplate,         // an operator template with an unclosed quote or a misplaced list
    BadStoredEntry,      // a stored condition that does not read back as four fields
    BadQueryName,        // a query name that cannot name a settings section
    WriteFailed,         // the settings file could not be written
};

struct Error {
    ErrorCode code = ErrorCode::EmptyQuery;
    int condition = 0;  // 1-based number of the condition concerned, 0 for the whole query
    std::string message;
};

template <class T>
using Outcome = platform::Result<T, Error>;

struct Done {};
using Status = Outcome<Done>;
inline Status ok() {
    return Done{};
}

}  // namespace filterbuilder
