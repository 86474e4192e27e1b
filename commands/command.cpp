/*
 * Turns name-to-text pairs into checked arguments for a command, and builds the commands and
 * parameters themselves. BindArgs refuses unknown names, with a hint from ClosestName, then passes
 * given values and non-empty defaults through Param::Check, which rewrites them in place. A run
 * function then reads the bound Args through Has, Get, Number and Flag, which don't check again,
 * so binding has to succeed first. Failures come back as false with a finished sentence in error.
 */
#include "commands/command.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/text.h"

namespace qv::cmd {

namespace {

// Lower-cases ASCII letters only.
std::string Lower(std::string_view text) { return ToLower(std::string(text)); }

// Appended piece by piece: GCC 12 at -O3 mistakes "\"" + text for an
// overlapping copy (-Werror=restrict).
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// strtod's reading must take the whole value: leading blanks pass, trailing
// ones don't.
bool ReadWholeValue(const std::string& value, double& number)
{
    // The finite test matters for the range check in Param::Check: NaN compares false with both
    // bounds and would pass as in range.
    return !value.empty() && ReadNumberC(value, number) == value.size() && std::isfinite(number);
}

std::string Joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < items.size(); i++) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

std::string Suggestion(std::string_view word, const std::vector<std::string>& candidates)
{
    std::string closest = ClosestName(word, candidates);
    // Starts with a blank so that it can follow a finished sentence; with no close candidate it
    // adds nothing.
    return closest.empty() ? "" : " Did you mean " + Quoted(closest) + "?";
}

} // namespace

bool Param::Check(std::string& value, std::string& error) const
{
    switch (kind) {
    case ParamKind::WholeNumber:
    case ParamKind::Number: {
        bool whole = kind == ParamKind::WholeNumber;
        double number = 0;
        // A whole number is judged by its value, not its spelling: "1e3" reads as 1000 and passes,
        // "2.5" differs from its floor and fails.
        if (!ReadWholeValue(value, number) || (whole && number != std::floor(number))) {
            error = Quoted(name) + " must be " + (whole ? "a whole number" : "a number") + ", not " + Quoted(value) + ".";
            return false;
        }
        if (number < min || number > max) {
            error = Quoted(name) + " must be from " + NumberText(min) + " to " + NumberText(max) + ", not " + value + ".";
            return false;
        }
        // Written back from the number read, so different spellings of one number reach the
        // command as the same text.
        value = NumberText(number);
        return true;
    }
    case ParamKind::Bool: {
        std::string lower = Lower(value);
        if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") {
            value = "true";
            return true;
        }
        if (lower == "false" || lower == "0" || lower == "no" || lower == "off") {
            value = "false";
            return true;
        }
        error = Quoted(name) + " must be true or false, not " + Quoted(value) + ".";
        return false;
    }
    case ParamKind::Text:
        return true;
    case ParamKind::Choice: {
        std::string lower = Lower(value);
        // The declared spelling replaces the caller's, so run functions can compare exactly. If
        // two choices differ only in case, the earlier one wins.
        for (const std::string& choice : choices)
            if (Lower(choice) == lower) {
                value = choice;
                return true;
            }
        error = Quoted(name) + " must be one of: " + Joined(choices, ", ") + ".";
        return false;
    }
    }
    return true;
}

bool Args::Has(std::string_view name) const
{
    // Looks at given, not values: a parameter filled from its default has an entry there but
    // doesn't count as given.
    return std::find(given.begin(), given.end(), name) != given.end();
}

const std::string& Args::Get(std::string_view name) const
{
    // Static, so the reference returned for a missing name stays valid. A reference to a found
    // entry lasts only until values drops it, as the next BindArgs into the same Args does.
    static const std::string empty;
    auto it = values.find(std::string(name));
    return it == values.end() ? empty : it->second;
}

double Args::Number(std::string_view name) const
{
    double number = 0;
    ReadNumberC(Get(name), number);
    return number;
}

bool Args::Flag(std::string_view name) const
{
    std::string lower = Lower(Get(name));
    return lower == "true" || lower == "1" || lower == "yes" || lower == "on";
}

Command MakeCommand(std::string name, std::string title, std::string description, std::vector<Param> params,
    std::function<Result(const Args&)> run)
{
    Command c;
    c.name = std::move(name);
    c.title = std::move(title);
    c.description = std::move(description);
    c.params = std::move(params);
    c.run = std::move(run);
    return c;
}

Command WindowCommand(std::string name, std::string title, std::string description, bool& open)
{
    // The lambda holds a reference to the flag, not a copy. It only ever sets it, so running the
    // command while the window is open changes nothing.
    Command c = MakeCommand(std::move(name), std::move(title), std::move(description), {}, [&open](const Args&) {
        open = true;
        return Result::Ok();
    });
    c.opensWindow = true;
    return c;
}

// Takes no default, so an optional one left out binds as "" and Number gives 0 even when min is
// above 0. Has tells that apart from a given 0.
Param IntParam(std::string name, std::string description, bool required, double min, double max)
{
    Param p;
    p.name = std::move(name);
    p.kind = ParamKind::WholeNumber;
    p.description = std::move(description);
    p.required = required;
    p.min = min;
    p.max = max;
    return p;
}

// A default has no effect when required is true, because BindArgs reports the missing value before
// it looks at defaults.
Param TextParam(std::string name, std::string description, bool required, std::string defaultText)
{
    Param p;
    p.name = std::move(name);
    p.kind = ParamKind::Text;
    p.description = std::move(description);
    p.required = required;
    p.defaultText = std::move(defaultText);
    return p;
}

Param BoolParam(std::string name, std::string description, std::string defaultText)
{
    Param p;
    p.name = std::move(name);
    p.kind = ParamKind::Bool;
    p.description = std::move(description);
    p.defaultText = std::move(defaultText);
    return p;
}

// The default must match one of the choices, ignoring ASCII case: it goes through Check like a
// given value, and a mismatch fails every binding that leaves the parameter out.
Param ChoiceParam(std::string name, std::string description, std::vector<std::string> choices,
    std::string defaultText, bool required)
{
    Param p;
    p.name = std::move(name);
    p.kind = ParamKind::Choice;
    p.description = std::move(description);
    p.choices = std::move(choices);
    p.defaultText = std::move(defaultText);
    p.required = required;
    return p;
}

// On failure out keeps the parameters bound before the faulty one, so its contents count only when
// this returns true.
bool BindArgs(const Command& command, const Pairs& pairs, Args& out, std::string& error)
{
    out.values.clear();
    out.given.clear();

    std::vector<std::string> names;
    for (const Param& p : command.params)
        names.push_back(p.name);
    // Runs before the required check so that a mistyped name is reported as unknown, with a
    // suggestion, and not as a missing parameter.
    for (const auto& [key, value] : pairs)
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            error = "There's no setting " + Quoted(key) + " for " + command.name + "." + Suggestion(key, names);
            return false;
        }

    for (const Param& p : command.params) {
        std::string value;
        auto given = pairs.find(p.name);
        // An empty text still counts as given and goes to Check, where a number refuses it and a
        // text accepts it.
        if (given != pairs.end()) {
            value = given->second;
            out.given.push_back(p.name);
        } else if (p.required) {
            error = command.name + " needs " + Quoted(p.name) + ": " + p.description;
            return false;
        } else if (p.defaultText.empty()) {
            // Stored without Check, which would refuse "" for a number or a true/false value. The
            // entry still exists, so values covers every declared parameter.
            out.values[p.name] = "";
            continue;
        } else {
            value = p.defaultText;
        }
        if (!p.Check(value, error))
            return false;
        out.values[p.name] = std::move(value);
    }
    return true;
}

std::string ClosestName(std::string_view word, const std::vector<std::string>& candidates)
{
    size_t third = word.size() / 3;
    // The limit is exclusive. Words of up to 8 bytes allow 2 edits; 9 bytes give a third of 3 and
    // a limit of 4, so 3 edits.
    size_t limit = third < 3 ? 3 : third + 1;
    std::string lowerWord = Lower(word);
    std::string answer;
    for (const std::string& candidate : candidates) {
        size_t d = EditDistance(lowerWord, Lower(candidate));
        // Lowering the limit to each match means a later candidate must be strictly nearer; on a
        // tie the earlier one stays.
        if (d < limit) {
            answer = candidate;
            limit = d;
        }
    }
    return answer;
}

unsigned EditDistance(std::string_view a, std::string_view b)
{
    // Two rows stand in for the full table: previous[j] is the distance from the bytes of a
    // handled so far to the first j bytes of b. Before any byte of a, that is j insertions.
    std::vector<unsigned> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        previous[j] = (unsigned)j;
    for (size_t i = 0; i < a.size(); i++) {
        current[0] = (unsigned)(i + 1);
        for (size_t j = 0; j < b.size(); j++) {
            unsigned substitution = previous[j] + (a[i] == b[j] ? 0u : 1u);
            // The cheapest of dropping a byte of a, adding one of b, or replacing. For "ab" and
            // "b" the rows go 0 1, then 1 1, then 2 1, so the distance is 1.
            current[j + 1] = std::min({previous[j + 1] + 1, current[j] + 1, substitution});
        }
        // The finished row becomes previous, which is why the result is read from there; with a
        // empty it is still the first row, giving b's length.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

} // namespace qv::cmd
