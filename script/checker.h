// The script checker: reads a script without running it and lists its
// problems, each with a position, a kind and a message in the program's own
// words: parse errors, unknown members of the report table, commands,
// settings, setting values and events, unknown library members, globals that
// are never set and locals that are never used. A pure function of the text
// and what the program offers (CheckContext); it keeps nothing between calls.
#pragma once
#include "script/ast.h"
#include "script/command_link.h"
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv::script {

struct Diagnostic {
    int32_t line = 0;      // from 1
    int32_t column = 0;    // first byte, from 0
    int32_t endColumn = 0; // one past the last byte on that line
    uint8_t kind = 0;      // 1 error, 0 warning
    std::string message;
};

struct CheckContext {
    std::string api = "report";
    const CommandLink* registry = nullptr; // without it no command is checked
    std::vector<std::string> helpers;
    std::vector<std::string> globals; // sorted
    std::map<std::string, std::vector<std::string>> members;
    bool asPlugin = false; // the text is a plugin's main.luau: "plugin" is known
};

// The members of a plugin's `plugin` table, in order.
const std::vector<std::string>& PluginMembers();

Diagnostic MakeDiagnostic(Location range, uint8_t kind, std::string message);

// Every problem of the text, sorted by line and then column.
std::vector<Diagnostic> Check(const std::string& text, const CheckContext& context);

// Collects the globals the script assigns anywhere.
class Assigned : public AstVisitor {
public:
    std::set<std::string> names;
    bool Visit(AstStatAssign& n) override;
    bool Visit(AstStatCompoundAssign& n) override;
    bool Visit(AstStatFunction& n) override;
    ~Assigned() override = default;
};

// Every other check.
class Walker : public AstVisitor {
public:
    Walker(const CheckContext& context, const std::set<std::string>& assigned, std::vector<Diagnostic>& out);
    ~Walker() override = default;

    bool Visit(AstStatLocalFunction& n) override;
    bool Visit(AstStatLocal& n) override;
    bool Visit(AstExprLocal& n) override;
    bool Visit(AstExprGlobal& n) override;
    bool Visit(AstExprIndexName& n) override;
    bool Visit(AstExprCall& n) override;

    // Locals declared and never referred to, as warnings.
    void ReportUnused();

private:
    bool IsApi(const AstExpr* e) const;
    bool IsPlugin(const AstExpr* e) const;
    bool IsGroup(const std::string& name) const;
    const CommandInfo* FindCommand(const std::string& name) const;
    void CheckSettings(const CommandInfo& command, const AstExprTable& table, Location call);
    void Needs(const CommandInfo& command, const std::set<std::string>& given, Location call);
    void Add(Location at, uint8_t kind, std::string message);

    const CheckContext& context_;
    const std::set<std::string>& assigned_;
    std::vector<Diagnostic>& out_;
    std::set<const AstLocal*> declared_, used_;
    std::vector<const AstLocal*> declaredOrder_;
    std::vector<std::string> groups_;
    std::vector<CommandInfo> commands_;
};

} // namespace qv::script
