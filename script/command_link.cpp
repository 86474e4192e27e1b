// The one place that knows the registry's own types. The registry offers
// only its macro recorder today, so the link has no commands to list or run;
// when the registry's commands arrive, this file maps them and nothing else
// in script/ changes.
#include "script/command_link.h"
#include "commands/registry.h"
#include <algorithm>

namespace qv::script {

bool CommandLink::Has(const std::string& name) const
{
    if (!commands)
        return false;
    for (const CommandInfo& c : commands())
        if (c.name == name)
            return true;
    return false;
}

std::vector<std::string> CommandLink::Groups() const
{
    std::vector<std::string> groups;
    if (!commands)
        return groups;
    for (const CommandInfo& c : commands()) {
        std::string g = c.name.substr(0, c.name.find('.'));
        if (std::find(groups.begin(), groups.end(), g) == groups.end())
            groups.push_back(g);
    }
    return groups;
}

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

} // namespace

std::string ClosestName(const std::string& word, const std::vector<std::string>& candidates)
{
    size_t third = word.size() / 3;
    size_t limit = third < 3 ? 3 : third + 1;
    std::string lower = Lower(word), best;
    for (const std::string& c : candidates) {
        size_t d = EditDistance(lower, Lower(c));
        if (d < limit) {
            best = c;
            limit = d;
        }
    }
    return best;
}

CommandLink LinkRegistry(cmd::Registry& registry)
{
    CommandLink link;
    link.commands = [] { return std::vector<CommandInfo>{}; };
    link.run = [](const std::string& name, const std::map<std::string, std::string>&) {
        return CommandOutcome{false, "There's no command \"" + name + "\"."};
    };
    link.checkValue = [](const std::string&, const std::string&, std::string&, std::string&) { return true; };
    link.addMacroDepth = [](int) {};
    link.remove = [](const std::string&) { return false; };
    (void)registry;
    return link;
}

} // namespace qv::script
