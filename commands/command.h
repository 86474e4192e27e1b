// A named action with typed parameters, the arguments it is run with and its
// outcome. Callers hand arguments over as name-to-text pairs and never check
// them themselves: binding does, and every argument error is one sentence.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::cmd {

// Arguments as callers give them: visited in byte order of their names.
using Pairs = std::map<std::string, std::string>;

enum class ParamKind : uint8_t { WholeNumber = 0, Number = 1, Bool = 2, Text = 3, Choice = 4 };

// Bounds of -1e9 and 1e9 mean "no bound" to the schema writer, but are still
// checked: a whole number of 2e9 is out of range.
inline constexpr double kNoMin = -1e9;
inline constexpr double kNoMax = 1e9;

struct Param {
    std::string name;        // lower case with underscores
    ParamKind kind = ParamKind::Text;
    std::string description; // one sentence
    std::string defaultText; // "" = no default
    bool required = false;
    double min = kNoMin;     // whole numbers and numbers only, both inclusive
    double max = kNoMax;
    std::vector<std::string> choices; // choices only, in the order offered

    // Checks one value and rewrites it in normal form: numbers as
    // NumberText, true/false as "true" or "false", a choice as declared.
    // False with the sentence in error when the value doesn't fit.
    bool Check(std::string& value, std::string& error) const;
};

class Args {
public:
    // After binding: every declared parameter, given (normalised), else its
    // default (normalised), else "".
    std::map<std::string, std::string> values;
    // The names the caller gave, in declaration order.
    std::vector<std::string> given;

    bool Has(std::string_view name) const;            // given explicitly
    const std::string& Get(std::string_view name) const; // "" when there is no entry
    double Number(std::string_view name) const;       // 0 when empty or missing
    bool Flag(std::string_view name) const;           // "true", "1", "yes" or "on", any case
};

struct Result {
    bool ok = false;
    std::string text; // empty with ok: nothing to say

    static Result Ok(std::string text = {}) { return {true, std::move(text)}; }
    static Result Fail(std::string text) { return {false, std::move(text)}; }
};

struct Command {
    std::string name;        // "group.name", unique, compared exactly
    std::string title;       // what menus and the palette show
    std::string description; // for the palette, help and tool lists
    std::vector<Param> params;
    std::function<Result(const Args&)> run;   // always set
    std::function<std::string()> unavailable; // empty: always available
    bool readOnly = false;
    std::string shortcut;    // for display only ("Ctrl+PgDn")
    bool recordable = false;
    bool opensWindow = false;

    // The availability function's reason, "" when it can run now. Callers
    // make sure the function is set.
    std::string Unavailable() const { return unavailable(); }
};

// A command with its words, parameters and run; flags, shortcut and
// availability stay at their defaults for the caller to set.
Command MakeCommand(std::string name, std::string title, std::string description, std::vector<Param> params,
    std::function<Result(const Args&)> run);

// A command that opens a window by setting its open flag (which must outlive
// the command), marked as opening a window.
Command WindowCommand(std::string name, std::string title, std::string description, bool& open);

Param IntParam(std::string name, std::string description, bool required, double min, double max);
Param TextParam(std::string name, std::string description, bool required, std::string defaultText);
Param BoolParam(std::string name, std::string description, std::string defaultText);
Param ChoiceParam(std::string name, std::string description, std::vector<std::string> choices,
    std::string defaultText, bool required);

// Binds pairs to the command's parameters: unknown names first (the first in
// byte order is reported), then each parameter in declaration order. False
// with the sentence in error; out is cleared first either way.
bool BindArgs(const Command& command, const Pairs& pairs, Args& out, std::string& error);

// The candidate nearest to a mistyped word (ASCII case ignored), or "" when
// none is close enough for its length.
std::string ClosestName(std::string_view word, const std::vector<std::string>& candidates);
// Levenshtein distance over bytes.
unsigned EditDistance(std::string_view a, std::string_view b);

} // namespace qv::cmd
