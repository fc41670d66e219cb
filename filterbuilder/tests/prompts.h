#pragma once
// The query list's windows answered from queues, recording what was asked and shown.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "filterbuilder/filter_list.h"

namespace filterbuilder::testing {

class ScriptedPrompts final : public FilterPrompts {
  public:
    std::string askQueryName(const QueryStore&) override {
        ++nameAsked;
        if (names.empty()) return {};
        std::string n = names.front();
        names.pop_front();
        return n;
    }
    std::optional<std::string> chooseQuery(QueryStore& store) override {
        listed.push_back(store.names());
        if (choices.empty()) return std::nullopt;
        auto c = choices.front();
        choices.pop_front();
        return c;
    }
    void showError(std::string_view text, std::string_view caption) override {
        errors.push_back(std::string(caption) + " " + std::string(text));
    }

    std::deque<std::string> names;                   // answers of "Query Name"; "" cancels
    std::deque<std::optional<std::string>> choices;  // answers of "Query List"
    int nameAsked = 0;
    std::vector<std::vector<StoredQueryName>> listed;
    std::vector<std::string> errors;
};

}  // namespace filterbuilder::testing
