// The one place that knows the registry's own types: LinkRegistry maps the
// program's registry onto the link scripts and the checker use.
#include "script/command_link.h"
#include "commands/registry.h"
#include <algorithm>

namespace qv::script {

// Without names, the full list is built and the strings are moved out of that temporary copy. With
// neither function set the result is empty.
std::vector<std::string> CommandLink::Names() const
{
    if (names)
        return names();
    std::vector<std::string> list;
    if (commands)
        for (CommandInfo& c : commands())
            list.push_back(std::move(c.name));
    return list;
}

std::vector<std::string> CommandLink::Groups() const
{
    std::vector<std::string> groups;
    for (const std::string& name : Names()) {
        // A name without a dot becomes its own group, as substr then takes the whole string.
        // "file.open", "view.zoom", "file.save" give "file", "view".
        std::string g = name.substr(0, name.find('.'));
        if (std::find(groups.begin(), groups.end(), g) == groups.end())
            groups.push_back(std::move(g));
    }
    return groups;
}

std::string ClosestName(const std::string& word, const std::vector<std::string>& candidates)
{
    return cmd::ClosestName(word, candidates); // the registry's rule, so suggestions read alike everywhere
}

// The functions hold a reference and read the registry when called, so commands added later show
// up without linking again. The lists they return are copies.
CommandLink LinkRegistry(cmd::Registry& registry)
{
    CommandLink link;
    link.commands = [&registry] {
        std::vector<CommandInfo> list;
        list.reserve(registry.commands.size());
        for (const cmd::Command& c : registry.commands) {
            CommandInfo info{c.name, {}};
            // The kind goes out as the enum's number, so the enum's order must match the numbers
            // listed at CommandParamInfo::kind.
            for (const cmd::Param& p : c.params)
                info.params.push_back({p.name, int(p.kind), p.description, p.required});
            list.push_back(std::move(info));
        }
        return list;
    };
    link.names = [&registry] {
        std::vector<std::string> list;
        list.reserve(registry.commands.size());
        for (const cmd::Command& c : registry.commands)
            list.push_back(c.name);
        return list;
    };
    link.run = [&registry](const std::string& name, const std::map<std::string, std::string>& settings) {
        // It has to be a named object: an unnamed temporary would be gone before Run starts.
        cmd::AskedBy asked(registry, cmd::Asker::Code); // script and plugin code alike
        cmd::Result r = registry.Run(name, settings);
        return CommandOutcome{r.ok, std::move(r.text)};
    };
    link.checkValue = [&registry](const std::string& command, const std::string& param, std::string& value,
                                  std::string& reason) {
        const cmd::Command* c = registry.Find(command);
        // Unknown commands and parameters pass, since this judges values alone; the checker
        // reports wrong names itself.
        if (!c)
            return true;
        for (const cmd::Param& p : c->params)
            if (p.name == param)
                return p.Check(value, reason);
        return true;
    };
    // The step is simply added, so each raise needs a matching lowering.
    link.addMacroDepth = [&registry](int step) { registry.macroDepth += step; };
    link.remove = [&registry](const std::string& name) { return registry.Remove(name); };
    link.add = [&registry](cmd::Command command) { registry.Add(std::move(command)); };
    return link;
}

} // namespace qv::script
