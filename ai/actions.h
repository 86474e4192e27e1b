// The school's AI rewrite actions: one line each, "1" (offered) or "0" and
// the words that finish the rewrite instruction.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::ai {

inline constexpr size_t kMaxActions = 23;

struct Action {
    bool offered = false;
    std::string words;
    bool operator==(const Action&) const = default;
};

// The sixteen built-in actions, all offered; built once, shared read-only.
const std::vector<Action>& DefaultActions();
// The school's actions text read: lines end at CR or LF, a line of two or
// more bytes is one action (offered when its first byte is "1"), at most 23;
// the defaults when the text gives none.
std::vector<Action> ParseActions(std::string_view text);
// The stored text: the first 23 actions with words, each "1" or "0", its
// words without line breaks and one CR. Actions with no words don't count.
std::string FormatActions(const std::vector<Action>& actions);
// The words of the offered actions of a school's actions text, in order.
std::vector<std::string> OfferedActions(std::string_view text);

} // namespace qv::ai
