/*
 * Works out what can follow the cursor in a script and what to show when hovering over a word.
 * Complete compares the text before the cursor with a series of shapes and stops at the first
 * dotted or event shape that fits; otherwise it offers settings, keywords, globals and identifiers
 * together. Candidates pass through Completions, which filters them by the search text, drops
 * repeats and hands them over in byte order through Sorted. HelpFor takes a word such as HoverWord
 * cuts from a line and looks for a value, a command, a helper or a group, in that order.
 */
#include "script/completion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "script/checker.h"
#include "script/engine.h"

namespace qv::script {

namespace {

const std::vector<std::string>& UiFunctions()
{
    static const std::vector<std::string> names{"text", "heading", "button", "checkbox", "slider", "slider_int",
        "input", "choice", "separator", "same_line"};
    return names;
}

const std::vector<std::string>& Keywords()
{
    static const std::vector<std::string> words{"and", "break", "continue", "do", "else", "elseif", "end", "false",
        "for", "function", "if", "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until",
        "while"};
    return words;
}

// Plain range tests don't depend on the locale and are well defined for negative char values,
// unlike isalnum. Bytes of non-ASCII letters end a word.
bool AsciiWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The parameters of the command whose settings table is open on this line.
void AddOpenTableSettings(const std::string& before, const ScriptKnowledge& known, Completions& out)
{
    // The last { with no } after it counts as open. For report.file.open{ the text before the
    // brace yields "report.file.open", the registry is asked for "file.open", and that command's
    // parameters are offered.
    size_t brace = before.rfind('{');
    if (brace == std::string::npos || before.find('}', brace) != std::string::npos || !known.registry)
        return;
    std::string head = before.substr(0, brace);
    // Blanks before the brace have to go, or CompletionWord would stop at once and return an empty
    // callee.
    while (!head.empty() && (head.back() == ' ' || head.back() == '\t'))
        head.pop_back();
    std::string callee = CompletionWord(head);
    std::string prefix = known.api + ".";
    if (callee.compare(0, prefix.size(), prefix) != 0)
        return;
    if (const cmd::Command* c = known.registry->Find(callee.substr(prefix.size())))
        for (const cmd::Param& p : c->params)
            out.Add(p.name);
}

std::string CommandBody(const cmd::Command& c)
{
    std::string body = c.description;
    for (const cmd::Param& p : c.params) {
        body += "\n\xE2\x80\xA2 "; // a bullet
        body += p.name;
        body += p.required ? " (required): " : ": ";
        body += p.description;
        bool numeric = p.kind == cmd::ParamKind::WholeNumber || p.kind == cmd::ParamKind::Number;
        // The range is shown when both ends are set; a parameter bounded on one side gets no range
        // text. A minimum of 1 and a maximum of 64 add " 1 to 64.".
        if (numeric && p.min > cmd::kNoMin && p.max < cmd::kNoMax) {
            body += " ";
            body += BoundText(p.min);
            body += " to ";
            body += BoundText(p.max);
            body += ".";
        }
        if (p.kind == cmd::ParamKind::Choice) {
            body += " One of:";
            for (const std::string& choice : p.choices) {
                body += " ";
                body += choice;
            }
        }
        if (!p.defaultText.empty()) {
            body += " Default ";
            body += p.defaultText;
            body += ".";
        }
    }
    return body;
}

} // namespace

// A name without a dot is returned whole, the same rule as in CommandLink::Groups.
std::string CommandGroup(const std::string& name)
{
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string BoundText(double value)
{
    // %g drops trailing zeros and keeps six significant digits: 0.5 gives "0.5", 100 gives "100",
    // and 1000000 gives "1e+06". The longest such text fits well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool Completions::Matches(std::string_view candidate) const
{
    // The length test also keeps candidate[i] in range below. An empty search text matches
    // everything.
    if (candidate.size() < search_.size())
        return false;
    for (size_t i = 0; i < search_.size(); ++i)
        if (Lower(candidate[i]) != Lower(search_[i]))
            return false;
    return true;
}

// A fast path for sources that are already sorted: a candidate greater than the last one is
// appended without hashing. Equal or smaller ones go to Add, so inOrder_ stays strictly ascending,
// which the binary search and the merge in Sorted rely on. From "a", "c", "b" the first two land
// here and "b" goes to the hashed list.
void Completions::AddInOrder(std::string_view candidate)
{
    if (!inOrder_.empty() && !(inOrder_.back() < candidate)) {
        Add(candidate);
        return;
    }
    if (Matches(candidate))
        inOrder_.emplace_back(candidate);
}

// Keeps list_ free of repeats with an open-addressing table. A slot holds an index into list_ plus
// one, so that 0 can mean empty.
void Completions::Add(std::string_view candidate)
{
    if (!Matches(candidate))
        return;
    // Kept at most half full, so that probes stay short.
    if (slots_.size() < 2 * (list_.size() + 1)) {
        // The size starts at 64 and doubles, so it stays a power of two and the mask size - 1 can
        // replace a modulo. With 64 slots, the table grows once 32 entries are stored and another
        // candidate arrives.
        std::vector<uint32_t> grown(std::max<size_t>(64, slots_.size() * 2), 0);
        // Positions depend on the table's size, so all entries are placed anew. They are known to
        // differ, so no strings need comparing.
        for (size_t n = 0; n < list_.size(); n++) {
            size_t at = std::hash<std::string_view>{}(list_[n]) & (grown.size() - 1);
            while (grown[at])
                at = (at + 1) & (grown.size() - 1);
            grown[at] = uint32_t(n + 1);
        }
        slots_ = std::move(grown);
    }
    // This must come after any growth, since the position uses the new size. The probe ends
    // because at least half the slots are empty, and it leaves at on the free slot that the new
    // entry takes.
    size_t at = std::hash<std::string_view>{}(candidate) & (slots_.size() - 1);
    for (; slots_[at]; at = (at + 1) & (slots_.size() - 1))
        if (list_[slots_[at] - 1] == candidate)
            return;
    list_.emplace_back(candidate);
    slots_[at] = uint32_t(list_.size());
}

// Callable on an rvalue only, as it moves the strings out and leaves the object empty.
std::vector<std::string> Completions::Sorted() &&
{
    // Each string's first eight bytes as one number, big end first, order
    // most pairs at once (identifiers share prefixes, so byte comparisons
    // would go far into each); only equal numbers compare the whole strings.
    struct Entry {
        uint64_t head;
        uint32_t at;
    };
    std::vector<Entry> order;
    order.reserve(list_.size());
    for (size_t n = 0; n < list_.size(); n++) {
        const std::string& s = list_[n];
        uint64_t head = 0;
        for (size_t i = 0; i < 8; i++)
            head = head << 8 | (i < s.size() ? (unsigned char)s[i] : 0u);
        order.push_back({head, uint32_t(n)});
    }
    // The comparison reads list_, so the strings may be moved out only after the sort has
    // finished.
    std::sort(order.begin(), order.end(), [this](const Entry& a, const Entry& b) {
        return a.head != b.head ? a.head < b.head : list_[a.at] < list_[b.at];
    });
    std::vector<std::string> sorted;
    sorted.reserve(order.size());
    for (const Entry& e : order)
        sorted.push_back(std::move(list_[e.at]));
    list_.clear();
    slots_.clear();
    if (inOrder_.empty())
        return sorted;
    // Those that came in order are most of them: the rest go in among them
    // from the back, each string moved once, leaving out those already there.
    std::erase_if(sorted, [this](const std::string& s) { return std::binary_search(inOrder_.begin(), inOrder_.end(), s); });
    std::vector<std::string> merged = std::move(inOrder_);
    inOrder_.clear();
    size_t a = merged.size(), b = sorted.size();
    merged.resize(a + b);
    // While b is above 0, out is larger than a, so no string is overwritten before it has moved.
    // Merging {b} into {a, d} moves d to slot 2 and puts b in slot 1; a is already in place when b
    // runs out and the loop ends.
    for (size_t out = a + b; b > 0;) {
        if (a > 0 && sorted[b - 1] < merged[a - 1])
            merged[--out] = std::move(merged[--a]);
        else
            merged[--out] = std::move(sorted[--b]);
    }
    return merged;
}

// Dots belong to the word, so "x = report.file." gives "report.file.". After a blank or a bracket
// the result is empty.
std::string CompletionWord(const std::string& before)
{
    size_t start = before.size();
    while (start > 0 && (AsciiWordChar(before[start - 1]) || before[start - 1] == '.'))
        --start;
    return before.substr(start);
}

// The shapes are judged from before, but filtering uses the search text held by out: with
// "report." in before and a search for "fi", the groups, helpers and functions starting with fi
// remain.
void Complete(const std::string& before, const ScriptKnowledge& known, Completions& out)
{
    std::string word = CompletionWord(before);
    std::string api = known.api + ".";
    size_t dots = size_t(std::count(word.begin(), word.end(), '.'));

    if (word == api) {
        if (known.registry)
            for (const cmd::Command& c : known.registry->commands)
                out.Add(CommandGroup(c.name));
        for (const std::string& h : known.helpers)
            out.Add(h);
        for (const std::string& f : ApiFunctions())
            out.Add(f);
        return;
    }
    if (word == "plugin.") {
        if (known.inPlugin)
            for (const std::string& m : PluginMembers())
                out.Add(m);
        return;
    }
    if (word == "ui.") {
        for (const std::string& f : UiFunctions())
            out.Add(f);
        return;
    }
    size_t n = before.size();
    // The last four characters must be on( and a quote of either kind, which fits the api's and
    // the plugin's on alike. The length test keeps n - 4 from wrapping around.
    if (n >= 4 && before.compare(n - 4, 3, "on(") == 0 && (before[n - 1] == '"' || before[n - 1] == '\'')) {
        for (const std::string& e : EventNames())
            out.Add(e);
        return;
    }
    if (word.compare(0, api.size(), api) == 0 && dots == 2) {
        // Only a word ending with its second dot names a group: with letters
        // after it the list stays empty.
        std::string group = word.substr(api.size(), word.size() - api.size() - 1);
        if (known.registry)
            for (const cmd::Command& c : known.registry->commands)
                if (c.name.size() > group.size() + 1 && c.name.compare(0, group.size(), group) == 0
                    && c.name[group.size()] == '.')
                    out.Add(c.name.substr(group.size() + 1));
        return;
    }
    // Returns even when no members are known, because keywords and globals make no sense after a
    // dot.
    if (!word.empty() && word.back() == '.' && dots == 1) {
        if (known.members)
            for (const std::string& m : known.members(word.substr(0, word.size() - 1)))
                out.Add(m);
        return;
    }
    // The settings don't end the search, since inside an open table a value may be typed as well
    // as a setting's name.
    AddOpenTableSettings(before, known, out);
    for (const std::string& k : Keywords())
        out.Add(k);
    if (known.globals)
        for (const std::string& g : known.globals())
            out.Add(g);
    // The source receives the search text and can narrow its own list. It is quickest when it
    // delivers in ascending order, but any order gives the same result.
    if (known.identifiers)
        known.identifiers(out.Search(), [&](const std::string& id) { out.AddInOrder(id); });
}

std::string HoverWord(const std::string& line, size_t column)
{
    size_t i = std::min(column, line.size());
    size_t start = i;
    while (start > 0 && (AsciiWordChar(line[start - 1]) || line[start - 1] == '.'))
        --start;
    size_t end = i;
    while (end < line.size() && AsciiWordChar(line[end]))
        ++end;
    return line.substr(start, end - start);
}

// An empty heading in the result means there is no help. The value function may be unset, and an
// empty text from it lets the search go on.
HoverHelp HelpFor(const std::string& word, const ScriptKnowledge& known,
    const std::function<std::string(const std::string&)>& value)
{
    HoverHelp help;
    if (word.empty())
        return help;
    if (word.find('.') == std::string::npos && value) {
        if (std::string v = value(word); !v.empty()) {
            help.heading = word + " = " + v;
            help.isValue = true;
            return help;
        }
    }
    std::string api = known.api + ".";
    if (word.compare(0, api.size(), api) != 0)
        return help;
    std::string rest = word.substr(api.size());
    if (known.registry)
        if (const cmd::Command* c = known.registry->Find(rest)) {
            help.heading = known.api + "." + c->name + "  -  " + c->title;
            help.body = CommandBody(*c);
            return help;
        }
    // The two lists are matched by index, and the loop stops at the shorter one, so a helper
    // without help text is passed over.
    for (size_t i = 0; i < known.helpers.size() && i < known.helperHelp.size(); ++i)
        if (known.helpers[i] == rest) {
            help.heading = known.helperHelp[i].first;
            help.body = known.helperHelp[i].second;
            return help;
        }
    // Reached when the word is neither a command nor a helper. With "file.open" and "file.save"
    // registered, the word report.file gets the body "open, save".
    std::string members;
    if (known.registry)
        for (const cmd::Command& c : known.registry->commands)
            if (c.name.size() > rest.size() + 1 && c.name.compare(0, rest.size(), rest) == 0
                && c.name[rest.size()] == '.') {
                if (!members.empty())
                    members += ", ";
                members += c.name.substr(rest.size() + 1);
            }
    if (!members.empty()) {
        help.heading = known.api + "." + rest + ": a group of commands";
        help.body = members;
    }
    return help;
}

} // namespace qv::script
