/*
 * Turns a script's text into sorted diagnostics by parsing it and walking the tree twice. The
 * first walk collects the globals that the script assigns; the second judges names, calls and
 * settings against them and against the context. The first has to finish before the second starts,
 * because a global may be read above the line that assigns it. Locals are noted during the second
 * walk and reported after it, when their uses are known. Findings from both the parser and the
 * walk end up in one list.
 */
#include "script/checker.h"
#include "script/engine.h"
#include "script/number_text.h"
#include "script/parser.h"
#include <algorithm>

namespace qv::script {

namespace {

// Gives a sentence with a leading space, ready to append, or "" when no candidate is near enough.
// The prefix is put back in front of the found name: with "report." and a closest name of "file"
// the result is " Did you mean report.file?".
std::string Suggest(const std::string& prefix, const std::string& word, const std::vector<std::string>& candidates,
                    const char* quote = "")
{
    std::string closest = ClosestName(word, candidates);
    return closest.empty() ? "" : std::string(" Did you mean ") + quote + prefix + closest + quote + "?";
}

bool Contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Strips any depth of parentheses, so that (report).x is checked like report.x. Null passes
// through.
const AstExpr* Unwrap(const AstExpr* e)
{
    while (e && e->kind == NodeKind::ExprGroup)
        e = static_cast<const AstExprGroup*>(e)->expr;
    return e;
}

} // namespace

const std::vector<std::string>& PluginMembers()
{
    static const std::vector<std::string> names{"menu", "panel", "on", "command", "id", "folder"};
    return names;
}

Diagnostic MakeDiagnostic(Location range, uint8_t kind, std::string message)
{
    Diagnostic d;
    d.line = range.begin.line + 1;
    d.column = range.begin.column;
    d.endColumn = range.begin.line == range.end.line ? range.end.column : range.begin.column + 1;
    d.kind = kind;
    d.message = std::move(message);
    return d;
}

bool Assigned::Visit(AstStatAssign& n)
{
    // Plain global targets count. In t.x = 1 the target is an index expression, so neither t nor x
    // is collected.
    for (AstExpr* v : n.vars)
        if (v->kind == NodeKind::ExprGlobal)
            names.insert(static_cast<AstExprGlobal*>(v)->name);
    return true;
}

bool Assigned::Visit(AstStatCompoundAssign& n)
{
    if (n.var->kind == NodeKind::ExprGlobal)
        names.insert(static_cast<AstExprGlobal*>(n.var)->name);
    return true;
}

bool Assigned::Visit(AstStatFunction& n)
{
    // function f() assigns the global f, while function t.f() fills a field and adds no name.
    if (n.name->kind == NodeKind::ExprGlobal)
        names.insert(static_cast<AstExprGlobal*>(n.name)->name);
    return true;
}

// The context, the assigned names and the output list are held by reference and must outlive the
// walker. Commands and groups are fetched once here, which spares a call through the link for each
// lookup; without a registry both stay empty.
Walker::Walker(const CheckContext& context, const std::set<std::string>& assigned, std::vector<Diagnostic>& out)
    : context_(context), assigned_(assigned), out_(out)
{
    if (context.registry) {
        if (context.registry->commands)
            commands_ = context.registry->commands();
        groups_ = context.registry->Groups();
    }
}

void Walker::Add(Location at, uint8_t kind, std::string message)
{
    out_.push_back(MakeDiagnostic(at, kind, std::move(message)));
}

// A script that assigns the api's name anywhere has a table of its own there, so the api checks
// are switched off for the whole text. A local of that name is a different node kind and does not
// match either.
bool Walker::IsApi(const AstExpr* e) const
{
    return e && e->kind == NodeKind::ExprGlobal && static_cast<const AstExprGlobal*>(e)->name == context_.api &&
           !assigned_.count(context_.api);
}

bool Walker::IsPlugin(const AstExpr* e) const
{
    return context_.asPlugin && e && e->kind == NodeKind::ExprGlobal &&
           static_cast<const AstExprGlobal*>(e)->name == "plugin" && !assigned_.count("plugin");
}

bool Walker::IsGroup(const std::string& name) const { return Contains(groups_, name); }

// The pointer leads into commands_, which stays unchanged after the constructor, so it is good for
// the walker's lifetime.
const CommandInfo* Walker::FindCommand(const std::string& name) const
{
    for (const CommandInfo& c : commands_)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool Walker::Visit(AstStatLocal& n)
{
    // The set tells whether a local is new, and the vector keeps the order of declaration, which a
    // set of pointers would lose. Parameters and loop variables are not recorded, so they are not
    // reported when unused.
    for (AstLocal* l : n.vars)
        if (declared_.insert(l).second)
            declaredOrder_.push_back(l);
    return true;
}

bool Walker::Visit(AstStatLocalFunction& n)
{
    if (declared_.insert(n.name).second)
        declaredOrder_.push_back(n.name);
    return true;
}

bool Walker::Visit(AstExprLocal& n)
{
    used_.insert(n.local);
    return true;
}

bool Walker::Visit(AstExprGlobal& n)
{
    const std::string& x = n.name;
    // The binary search relies on context_.globals being sorted; an unsorted list would make known
    // globals look unset.
    if (assigned_.count(x) || std::binary_search(context_.globals.begin(), context_.globals.end(), x) ||
        (x == "plugin" && context_.asPlugin))
        return true;
    // The script's own globals are candidates too: if it assigns count, a stray cuont gets "Did
    // you mean count?". This is a warning, since reading an unset global is legal and gives nil.
    std::vector<std::string> candidates = context_.globals;
    candidates.insert(candidates.end(), assigned_.begin(), assigned_.end());
    Add(n.location, 0, "\"" + x + "\" is never set, so it's nil." + Suggest("", x, candidates));
    return true;
}

// Tries the owner of the member in turn: the api table, the plugin table, a command group inside
// the api, and last a library table. Owners that fit none of these are left alone, because their
// members can't be known from the text.
bool Walker::Visit(AstExprIndexName& n)
{
    const AstExpr* e = Unwrap(n.expr);
    const std::string& x = n.index;
    const std::string& api = context_.api;
    if (IsApi(e)) {
        if (IsGroup(x) || Contains(ApiFunctions(), x) || Contains(context_.helpers, x))
            return true;
        std::vector<std::string> candidates = groups_;
        candidates.insert(candidates.end(), context_.helpers.begin(), context_.helpers.end());
        candidates.insert(candidates.end(), ApiFunctions().begin(), ApiFunctions().end());
        Add(n.indexLocation, 1, "There's no " + api + "." + x + "." + Suggest(api + ".", x, candidates));
        return true;
    }
    if (IsPlugin(e)) {
        if (!Contains(PluginMembers(), x))
            Add(n.indexLocation, 1, "There's no plugin." + x + "." + Suggest("plugin.", x, PluginMembers()));
        return true;
    }
    // In report.file.open the outer node has report.file as its owner. An unknown group isn't
    // reported here, since the visit to the inner node report.file does that; a second message
    // would repeat it.
    if (e->kind == NodeKind::ExprIndexName) {
        auto* inner = static_cast<const AstExprIndexName*>(e);
        if (IsApi(Unwrap(inner->expr)) && IsGroup(inner->index)) {
            if (!context_.registry)
                return true;
            const std::string& g = inner->index;
            if (FindCommand(g + "." + x))
                return true;
            std::vector<std::string> rest;
            // Comparing with the dot included keeps the group "view" from taking in the commands
            // of "viewer". The short names are collected because the message and the suggestion
            // add the prefix themselves.
            for (const CommandInfo& c : commands_)
                if (c.name.compare(0, g.size() + 1, g + ".") == 0)
                    rest.push_back(c.name.substr(g.size() + 1));
            Add(n.indexLocation, 1, "There's no command " + api + "." + g + "." + x + "." +
                                        Suggest(api + "." + g + ".", x, rest));
            return true;
        }
    }
    if (e->kind == NodeKind::ExprGlobal) {
        const std::string& l = static_cast<const AstExprGlobal*>(e)->name;
        auto it = context_.members.find(l);
        // A library is judged when the context lists its members and the script doesn't assign its
        // name; a reassigned one may hold anything.
        if (l != api && !assigned_.count(l) && it != context_.members.end() && !Contains(it->second, x))
            Add(n.indexLocation, 1, "There's no " + l + "." + x + "." + Suggest(l + ".", x, it->second));
    }
    return true;
}

// Each missing setting gets its own message, placed at the call because there is no item in the
// text to point to.
void Walker::Needs(const CommandInfo& command, const std::set<std::string>& given, Location call)
{
    for (const CommandParamInfo& p : command.params)
        if (p.required && !given.count(p.name))
            Add(call, 1, command.name + " needs \"" + p.name + "\": " + p.description);
}

// Checks names and literal values item by item, then asks Needs about what is missing. It reads
// context_.registry without a test, so callers must have ruled out null, as Visit(AstExprCall&)
// does.
void Walker::CheckSettings(const CommandInfo& command, const AstExprTable& table, Location call)
{
    std::set<std::string> given;
    bool open = false;
    for (const AstTableItem& item : table.items) {
        if (item.kind != AstTableItem::Record) {
            // Items that aren't in the name = value form may carry names that can't be read here,
            // so the table counts as open and missing settings aren't reported for it.
            open = true;
            continue;
        }
        const std::string& s = static_cast<const AstExprString*>(item.key)->value;
        // The name is noted even if it turns out to be unknown. Writing pth for a required path
        // therefore gives two messages: one for the unknown setting, one for the missing path.
        given.insert(s);
        const CommandParamInfo* param = nullptr;
        std::vector<std::string> names;
        for (const CommandParamInfo& p : command.params) {
            names.push_back(p.name);
            if (p.name == s)
                param = &p;
        }
        if (!param) {
            Add(item.key->location, 1, "There's no setting \"" + s + "\" for " + command.name + "." +
                                           Suggest("", s, names, "\""));
            continue;
        }
        // Literals are turned into the text that checkValue expects. A variable, a call or another
        // expression has no value until the script runs, so it goes unchecked.
        const AstExpr* v = Unwrap(item.value);
        std::string text;
        bool constant = true;
        switch (v->kind) {
        case NodeKind::ExprString: text = static_cast<const AstExprString*>(v)->value; break;
        case NodeKind::ExprNumber: {
            text = NumberText(static_cast<const AstExprNumber*>(v)->value);
            break;
        }
        case NodeKind::ExprBool: text = static_cast<const AstExprBool*>(v)->value ? "true" : "false"; break;
        case NodeKind::ExprTable: case NodeKind::ExprFunction:
            Add(item.value->location, 1, "The setting \"" + s + "\" must be a number, true/false or text.");
            // This continues the loop over the items, not just the switch, so the value check
            // below is skipped for this item alone.
            continue;
        default: constant = false; break;
        }
        std::string reason;
        // checkValue takes the text by non-const reference and may change it, which is why it gets
        // the local copy and not the string in the tree.
        if (constant && context_.registry->checkValue &&
            !context_.registry->checkValue(command.name, s, text, reason))
            Add(item.value->location, 1, reason);
    }
    if (!open)
        Needs(command, given, call);
}

bool Walker::Visit(AstExprCall& n)
{
    const AstExpr* f = Unwrap(n.func);
    if (f->kind != NodeKind::ExprIndexName || n.self)
        return true;
    auto* index = static_cast<const AstExprIndexName*>(f);
    const AstExpr* e = Unwrap(index->expr);
    const std::string& name = index->index;
    const AstExpr* first = n.args.empty() ? nullptr : n.args[0];
    // Events come before the registry test because their names are known without any commands.
    if ((IsApi(e) || IsPlugin(e)) && name == "on") {
        if (first && first->kind == NodeKind::ExprString) {
            const std::string& ev = static_cast<const AstExprString*>(first)->value;
            if (!Contains(EventNames(), ev))
                Add(first->location, 1, "There's no " + ev + " event." + Suggest("", ev, EventNames()));
        }
        return true;
    }
    if (!context_.registry)
        return true;
    if (e->kind == NodeKind::ExprIndexName) {
        auto* inner = static_cast<const AstExprIndexName*>(e);
        if (IsApi(Unwrap(inner->expr)) && IsGroup(inner->index)) {
            // An unknown command is skipped here, as the visit to the callee's index node reports
            // it. An argument that isn't a table literal can't be inspected, so just a call with
            // no argument at all is checked for missing settings.
            if (const CommandInfo* c = FindCommand(inner->index + "." + name)) {
                if (first && first->kind == NodeKind::ExprTable)
                    CheckSettings(*c, *static_cast<const AstExprTable*>(first), n.location);
                else if (!first)
                    Needs(*c, {}, n.location);
            }
            return true;
        }
    }
    // Here the command's name is a string, which no other visit looks at, so an unknown one has to
    // be reported in this branch. With one argument no settings are given, and required ones are
    // missing.
    if (IsApi(e) && (name == "run" || name == "try") && first && first->kind == NodeKind::ExprString) {
        const std::string& c = static_cast<const AstExprString*>(first)->value;
        if (const CommandInfo* command = FindCommand(c)) {
            if (n.args.size() >= 2 && n.args[1]->kind == NodeKind::ExprTable)
                CheckSettings(*command, *static_cast<const AstExprTable*>(n.args[1]), n.location);
            else if (n.args.size() == 1)
                Needs(*command, {}, n.location);
        } else {
            std::vector<std::string> names;
            for (const CommandInfo& ci : commands_)
                names.push_back(ci.name);
            Add(first->location, 1, "There's no command \"" + c + "\"." + Suggest("", c, names, "\""));
        }
    }
    return true;
}

// Call it after the walk has ended, or locals used further down would be reported. A leading
// underscore marks a local as unused on purpose.
void Walker::ReportUnused()
{
    for (const AstLocal* l : declaredOrder_)
        if (!l->name.empty() && l->name[0] != '_' && !used_.count(l))
            Add(l->location, 0, "\"" + l->name + "\" is never used.");
}

std::vector<Diagnostic> Check(const std::string& text, const CheckContext& context)
{
    std::vector<Diagnostic> out;
    // The arena holds the tree's nodes, and the walker keeps pointers to them, so it has to live
    // until ReportUnused is done.
    AstArena arena;
    ParseResult parsed = Parse(text, arena);
    for (const ParseError& e : parsed.errors)
        out.push_back(MakeDiagnostic(e.location, 1, e.message));
    // Parse errors don't end the check: if the parser still gives a root, that tree is walked as
    // well.
    if (parsed.root) {
        Assigned assigned;
        Walk(parsed.root, assigned);
        Walker walker(context, assigned.names, out);
        Walk(parsed.root, walker);
        walker.ReportUnused();
    }
    // The stable sort keeps the order of finding for equal positions, so a parse error stays ahead
    // of a walker message at the same place.
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return out;
}

} // namespace qv::script
