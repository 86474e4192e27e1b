// What the console's editor offers while a script is typed, and the help its
// hover popup shows: pure rules over the registry and what the engine knows,
// so the App side only gathers them and draws.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/registry.h"

namespace qv::script {

// The suggestions for one search word: a case-blind prefix match, each
// candidate once. The "once" test is a hash table of its own (list
// positions, open addressing: nothing allocated per candidate) and the sort
// orders positions, not strings. A long script's thousands of identifiers
// come already in order and each once, so they skip both and are merged in.
class Completions {
public:
    explicit Completions(std::string search) : search_(std::move(search)) {}
    void Add(std::string_view candidate);
    // Fastest for candidates in byte order, each once; any other goes to Add.
    void AddInOrder(std::string_view candidate);
    const std::string& Search() const { return search_; }
    // Sorted by bytes, so upper case comes first.
    std::vector<std::string> Sorted() &&;

private:
    bool Matches(std::string_view candidate) const;

    std::string search_;
    std::vector<std::string> list_;
    std::vector<uint32_t> slots_;      // a list position + 1; 0 for an empty slot
    std::vector<std::string> inOrder_; // ascending, apart from list_
};

// What completion and hover help read, besides the line typed.
struct ScriptKnowledge {
    std::string api = "report";
    const cmd::Registry* registry = nullptr;
    std::vector<std::string> helpers;          // names, in the engine's order
    std::vector<std::pair<std::string, std::string>> helperHelp; // signature, help; same order
    bool inPlugin = false;                     // the text is a plugin's main file
    std::function<std::vector<std::string>()> globals;
    std::function<std::vector<std::string>(const std::string& table)> members; // empty when no such table
    // The editor's text's identifiers, best in byte order and each once;
    // those not starting with the prefix may be left out.
    std::function<void(const std::string& prefix, const std::function<void(const std::string&)>&)> identifiers;
};

// A command's group: its name up to the first ".", or the whole name.
std::string CommandGroup(const std::string& name);
// A setting's bound as "%g" writes it (1e9 is "1e+09").
std::string BoundText(double value);

// The word completion works on: the longest end of before made of ASCII
// letters, digits, "_" and ".".
std::string CompletionWord(const std::string& before);

// Adds what applies to before (the line up to the cursor) to out.
void Complete(const std::string& before, const ScriptKnowledge& known, Completions& out);

// The word under column of line for hover help: back over letters, digits,
// "_" and ".", forward over letters, digits and "_".
std::string HoverWord(const std::string& line, size_t column);

// Hover help: a heading line and a wrapped body; both empty for nothing.
struct HoverHelp {
    std::string heading;
    std::string body;
    bool isValue = false; // "name = value", wrapped wider
};
// value: the paused script's value of a plain name, "" when none (or not paused).
HoverHelp HelpFor(const std::string& word, const ScriptKnowledge& known,
    const std::function<std::string(const std::string&)>& value);

} // namespace qv::script
