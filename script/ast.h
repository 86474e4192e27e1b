// The syntax tree of our Luau dialect: what the parser makes, the translator
// turns into LuaJIT source and the checker walks. Nodes live in one arena per
// parse and point at each other with plain pointers. Positions are a line and
// a byte column, both counted from 0, as the checker's diagnostics expect.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qv::script {

struct Position {
    int line = 0;
    int column = 0;
};

struct Location {
    Position begin, end;
};

// One local variable as declared; every reference to it points here, so two
// locals of one name in different scopes are different records.
struct AstLocal {
    std::string name;
    Location location;
    AstLocal* shadow = nullptr; // the local of the same name it hides
    int functionDepth = 0;
};

enum class NodeKind {
    // expressions
    ExprNil, ExprBool, ExprNumber, ExprString, ExprVarargs, ExprFunction, ExprTable,
    ExprUnary, ExprBinary, ExprGroup, ExprLocal, ExprGlobal, ExprIndexName, ExprIndexExpr,
    ExprCall, ExprIfElse, ExprInterpString, ExprTypeAssertion, ExprError,
    // statements
    StatBlock, StatIf, StatWhile, StatRepeat, StatBreak, StatContinue, StatReturn, StatExpr,
    StatLocal, StatFor, StatForIn, StatAssign, StatCompoundAssign, StatFunction,
    StatLocalFunction, StatTypeAlias, StatError,
};

struct AstNode {
    NodeKind kind;
    Location location;
    explicit AstNode(NodeKind k) : kind(k) {}
    virtual ~AstNode() = default;
    bool IsExpr() const { return kind < NodeKind::StatBlock; }
};

struct AstExpr : AstNode { using AstNode::AstNode; };
struct AstStat : AstNode { using AstNode::AstNode; };
struct AstStatBlock;

enum class UnaryOp { Not, Minus, Len };
enum class BinaryOp { Add, Sub, Mul, Div, FloorDiv, Mod, Pow, Concat, CompareNe, CompareEq,
    CompareLt, CompareLe, CompareGt, CompareGe, And, Or };
const char* BinaryOpText(BinaryOp op); // as Lua writes it; "//" for floor division

struct AstExprNil : AstExpr { AstExprNil() : AstExpr(NodeKind::ExprNil) {} };
struct AstExprBool : AstExpr { bool value = false; AstExprBool() : AstExpr(NodeKind::ExprBool) {} };
struct AstExprNumber : AstExpr { double value = 0; AstExprNumber() : AstExpr(NodeKind::ExprNumber) {} };
struct AstExprString : AstExpr { std::string value; AstExprString() : AstExpr(NodeKind::ExprString) {} };
struct AstExprVarargs : AstExpr { AstExprVarargs() : AstExpr(NodeKind::ExprVarargs) {} };

struct AstAttribute {
    std::string name; // "native", "checked", "deprecated" ...
    Location location;
};

struct AstExprFunction : AstExpr {
    std::vector<AstAttribute> attributes;
    AstLocal* self = nullptr; // the implicit parameter of a method
    std::vector<AstLocal*> params;
    bool vararg = false;
    AstStatBlock* body = nullptr;
    std::string debugName; // the name it was declared with, for stack traces
    AstExprFunction() : AstExpr(NodeKind::ExprFunction) {}
};

struct AstTableItem {
    enum Kind { List, Record, General } kind = List; // v, name = v, [k] = v
    AstExpr* key = nullptr; // a string constant for Record
    AstExpr* value = nullptr;
};

struct AstExprTable : AstExpr {
    std::vector<AstTableItem> items;
    AstExprTable() : AstExpr(NodeKind::ExprTable) {}
};

struct AstExprUnary : AstExpr {
    UnaryOp op = UnaryOp::Not;
    AstExpr* expr = nullptr;
    AstExprUnary() : AstExpr(NodeKind::ExprUnary) {}
};

struct AstExprBinary : AstExpr {
    BinaryOp op = BinaryOp::Add;
    AstExpr* left = nullptr;
    AstExpr* right = nullptr;
    AstExprBinary() : AstExpr(NodeKind::ExprBinary) {}
};

struct AstExprGroup : AstExpr { AstExpr* expr = nullptr; AstExprGroup() : AstExpr(NodeKind::ExprGroup) {} };

struct AstExprLocal : AstExpr {
    AstLocal* local = nullptr;
    bool upvalue = false;
    AstExprLocal() : AstExpr(NodeKind::ExprLocal) {}
};

struct AstExprGlobal : AstExpr { std::string name; AstExprGlobal() : AstExpr(NodeKind::ExprGlobal) {} };

struct AstExprIndexName : AstExpr {
    AstExpr* expr = nullptr;
    std::string index;
    Location indexLocation;
    char op = '.'; // '.' or ':' (the latter only as a call's function)
    AstExprIndexName() : AstExpr(NodeKind::ExprIndexName) {}
};

struct AstExprIndexExpr : AstExpr {
    AstExpr* expr = nullptr;
    AstExpr* index = nullptr;
    AstExprIndexExpr() : AstExpr(NodeKind::ExprIndexExpr) {}
};

struct AstExprCall : AstExpr {
    AstExpr* func = nullptr;
    std::vector<AstExpr*> args;
    bool self = false; // a method call, a:b(...)
    Location argLocation;
    AstExprCall() : AstExpr(NodeKind::ExprCall) {}
};

struct AstExprIfElse : AstExpr {
    AstExpr* condition = nullptr;
    AstExpr* trueExpr = nullptr;
    AstExpr* falseExpr = nullptr; // another AstExprIfElse for elseif
    AstExprIfElse() : AstExpr(NodeKind::ExprIfElse) {}
};

struct AstExprInterpString : AstExpr {
    std::vector<std::string> strings; // one more than expressions
    std::vector<AstExpr*> expressions;
    AstExprInterpString() : AstExpr(NodeKind::ExprInterpString) {}
};

struct AstExprTypeAssertion : AstExpr {
    AstExpr* expr = nullptr; // the type itself is not kept
    AstExprTypeAssertion() : AstExpr(NodeKind::ExprTypeAssertion) {}
};

struct AstExprError : AstExpr { AstExprError() : AstExpr(NodeKind::ExprError) {} };

struct AstStatBlock : AstStat {
    std::vector<AstStat*> body;
    AstStatBlock() : AstStat(NodeKind::StatBlock) {}
};

struct AstStatIf : AstStat {
    AstExpr* condition = nullptr;
    AstStatBlock* thenBody = nullptr;
    AstStat* elseBody = nullptr; // a block, another AstStatIf for elseif, or null
    AstStatIf() : AstStat(NodeKind::StatIf) {}
};

struct AstStatWhile : AstStat {
    AstExpr* condition = nullptr;
    AstStatBlock* body = nullptr;
    AstStatWhile() : AstStat(NodeKind::StatWhile) {}
};

struct AstStatRepeat : AstStat {
    AstExpr* condition = nullptr;
    AstStatBlock* body = nullptr;
    AstStatRepeat() : AstStat(NodeKind::StatRepeat) {}
};

struct AstStatBreak : AstStat { AstStatBreak() : AstStat(NodeKind::StatBreak) {} };
struct AstStatContinue : AstStat { AstStatContinue() : AstStat(NodeKind::StatContinue) {} };

struct AstStatReturn : AstStat {
    std::vector<AstExpr*> list;
    AstStatReturn() : AstStat(NodeKind::StatReturn) {}
};

struct AstStatExpr : AstStat { AstExpr* expr = nullptr; AstStatExpr() : AstStat(NodeKind::StatExpr) {} };

struct AstStatLocal : AstStat {
    std::vector<AstLocal*> vars;
    std::vector<AstExpr*> values;
    AstStatLocal() : AstStat(NodeKind::StatLocal) {}
};

struct AstStatFor : AstStat {
    AstLocal* var = nullptr;
    AstExpr* from = nullptr;
    AstExpr* to = nullptr;
    AstExpr* step = nullptr;
    AstStatBlock* body = nullptr;
    AstStatFor() : AstStat(NodeKind::StatFor) {}
};

struct AstStatForIn : AstStat {
    std::vector<AstLocal*> vars;
    std::vector<AstExpr*> values;
    AstStatBlock* body = nullptr;
    AstStatForIn() : AstStat(NodeKind::StatForIn) {}
};

struct AstStatAssign : AstStat {
    std::vector<AstExpr*> vars;
    std::vector<AstExpr*> values;
    AstStatAssign() : AstStat(NodeKind::StatAssign) {}
};

struct AstStatCompoundAssign : AstStat {
    BinaryOp op = BinaryOp::Add;
    AstExpr* var = nullptr;
    AstExpr* value = nullptr;
    AstStatCompoundAssign() : AstStat(NodeKind::StatCompoundAssign) {}
};

struct AstStatFunction : AstStat {
    AstExpr* name = nullptr; // a global, a local, or an index chain
    AstExprFunction* func = nullptr;
    AstStatFunction() : AstStat(NodeKind::StatFunction) {}
};

struct AstStatLocalFunction : AstStat {
    AstLocal* name = nullptr;
    AstExprFunction* func = nullptr;
    AstStatLocalFunction() : AstStat(NodeKind::StatLocalFunction) {}
};

struct AstStatTypeAlias : AstStat {
    std::string name;
    bool exported = false;
    AstStatTypeAlias() : AstStat(NodeKind::StatTypeAlias) {}
};

struct AstStatError : AstStat { AstStatError() : AstStat(NodeKind::StatError) {} };

// Visits every node in source order. Each Visit returns whether to go on into
// the node's children; the default goes on.
class AstVisitor {
public:
    virtual ~AstVisitor() = default;
    virtual bool Visit(AstNode&) { return true; }
    virtual bool Visit(AstExprLocal& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstExprGlobal& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstExprIndexName& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstExprCall& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstStatLocal& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstStatLocalFunction& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstStatAssign& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstStatCompoundAssign& n) { return Visit(static_cast<AstNode&>(n)); }
    virtual bool Visit(AstStatFunction& n) { return Visit(static_cast<AstNode&>(n)); }
};

// Walks a node and everything under it with the visitor.
void Walk(AstNode* node, AstVisitor& visitor);

// The first continue in a statement of a loop's body that goes on with that
// loop (not with a loop or function nested in it); null when none does.
AstNode* FirstContinue(AstStat* statement);

// The index of the first statement of a loop's body that holds a continue
// of the loop, or the body's size when none does. Locals declared after it
// are jumped over by that continue.
size_t FirstStatementWithContinue(const AstStatBlock* body);

// Owns every node and local of one parse.
class AstArena {
public:
    template <class T> T* Make(Location location)
    {
        auto node = std::make_unique<T>();
        node->location = location;
        T* raw = node.get();
        nodes_.push_back(std::move(node));
        return raw;
    }
    AstLocal* MakeLocal(std::string name, Location location, AstLocal* shadow, int functionDepth)
    {
        locals_.push_back(std::make_unique<AstLocal>(AstLocal{std::move(name), location, shadow, functionDepth}));
        return locals_.back().get();
    }

private:
    std::vector<std::unique_ptr<AstNode>> nodes_;
    std::vector<std::unique_ptr<AstLocal>> locals_;
};

} // namespace qv::script
