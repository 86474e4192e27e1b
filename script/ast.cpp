/*
 * Gives operators their source text and walks the syntax tree for the visitors. Walk shows a node
 * to the visitor first and goes into its children only if the visitor agrees, calling itself for
 * each child. Node kinds, set by the constructors, decide every cast, so a node's kind and its
 * class must match. The two searches for continue are built on Walk with a visitor that stops at
 * nested loops and functions. Nothing here keeps state between calls or changes the tree itself.
 */
#include "script/ast.h"

namespace qv::script {

// There is no default case, so a compiler that warns about unhandled enum values points here when
// an operator is added. The "?" is reached only by a value outside the list.
const char* BinaryOpText(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Sub: return "-";
    case BinaryOp::Mul: return "*";
    case BinaryOp::Div: return "/";
    case BinaryOp::FloorDiv: return "//";
    case BinaryOp::Mod: return "%";
    case BinaryOp::Pow: return "^";
    case BinaryOp::Concat: return "..";
    case BinaryOp::CompareNe: return "~=";
    case BinaryOp::CompareEq: return "==";
    case BinaryOp::CompareLt: return "<";
    case BinaryOp::CompareLe: return "<=";
    case BinaryOp::CompareGt: return ">";
    case BinaryOp::CompareGe: return ">=";
    case BinaryOp::And: return "and";
    case BinaryOp::Or: return "or";
    }
    return "?";
}

namespace {

// Picks the Visit overload for the node's real class. Unless overridden, the typed overloads pass
// on to the general one, so a visitor may override just that. A new typed overload in AstVisitor
// needs a case here, or Walk never calls it.
bool Enter(AstNode* n, AstVisitor& v)
{
    switch (n->kind) {
    case NodeKind::ExprLocal: return v.Visit(*static_cast<AstExprLocal*>(n));
    case NodeKind::ExprGlobal: return v.Visit(*static_cast<AstExprGlobal*>(n));
    case NodeKind::ExprIndexName: return v.Visit(*static_cast<AstExprIndexName*>(n));
    case NodeKind::ExprCall: return v.Visit(*static_cast<AstExprCall*>(n));
    case NodeKind::StatLocal: return v.Visit(*static_cast<AstStatLocal*>(n));
    case NodeKind::StatLocalFunction: return v.Visit(*static_cast<AstStatLocalFunction*>(n));
    case NodeKind::StatAssign: return v.Visit(*static_cast<AstStatAssign*>(n));
    case NodeKind::StatCompoundAssign: return v.Visit(*static_cast<AstStatCompoundAssign*>(n));
    case NodeKind::StatFunction: return v.Visit(*static_cast<AstStatFunction*>(n));
    default: return v.Visit(*n);
    }
}

void WalkAll(const std::vector<AstExpr*>& list, AstVisitor& v)
{
    for (AstExpr* e : list)
        Walk(e, v);
}

} // namespace

// Null is accepted, so optional children such as a missing else or loop step need no test at the
// call. A new node kind with children needs a case here, or its subtree is silently skipped.
void Walk(AstNode* n, AstVisitor& v)
{
    if (!n || !Enter(n, v))
        return;
    switch (n->kind) {
    // Parameters and self are AstLocal records, not nodes. A visitor that needs them must read
    // them from the function node.
    case NodeKind::ExprFunction: Walk(static_cast<AstExprFunction*>(n)->body, v); break;
    case NodeKind::ExprTable:
        for (AstTableItem& item : static_cast<AstExprTable*>(n)->items) {
            // A Record key is only a name written as a string constant, so it isn't visited: {a =
            // 1, [b] = 2} visits 1, then b, then 2.
            if (item.kind == AstTableItem::General)
                Walk(item.key, v);
            Walk(item.value, v);
        }
        break;
    case NodeKind::ExprUnary: Walk(static_cast<AstExprUnary*>(n)->expr, v); break;
    case NodeKind::ExprBinary: {
        auto* b = static_cast<AstExprBinary*>(n);
        Walk(b->left, v);
        Walk(b->right, v);
        break;
    }
    case NodeKind::ExprGroup: Walk(static_cast<AstExprGroup*>(n)->expr, v); break;
    // Only the expression before the dot is a node; the name after it is a plain string in this
    // one.
    case NodeKind::ExprIndexName: Walk(static_cast<AstExprIndexName*>(n)->expr, v); break;
    case NodeKind::ExprIndexExpr: {
        auto* i = static_cast<AstExprIndexExpr*>(n);
        Walk(i->expr, v);
        Walk(i->index, v);
        break;
    }
    case NodeKind::ExprCall: {
        auto* c = static_cast<AstExprCall*>(n);
        Walk(c->func, v);
        WalkAll(c->args, v);
        break;
    }
    case NodeKind::ExprIfElse: {
        auto* e = static_cast<AstExprIfElse*>(n);
        Walk(e->condition, v);
        Walk(e->trueExpr, v);
        Walk(e->falseExpr, v);
        break;
    }
    case NodeKind::ExprInterpString: WalkAll(static_cast<AstExprInterpString*>(n)->expressions, v); break;
    case NodeKind::ExprTypeAssertion: Walk(static_cast<AstExprTypeAssertion*>(n)->expr, v); break;
    case NodeKind::StatBlock:
        for (AstStat* s : static_cast<AstStatBlock*>(n)->body)
            Walk(s, v);
        break;
    case NodeKind::StatIf: {
        auto* s = static_cast<AstStatIf*>(n);
        Walk(s->condition, v);
        Walk(s->thenBody, v);
        // For an elseif this is another StatIf, so a long chain is walked by recursion.
        Walk(s->elseBody, v);
        break;
    }
    case NodeKind::StatWhile: {
        auto* s = static_cast<AstStatWhile*>(n);
        Walk(s->condition, v);
        Walk(s->body, v);
        break;
    }
    case NodeKind::StatRepeat: {
        auto* s = static_cast<AstStatRepeat*>(n);
        // The body comes before the condition, as in the source. In Lua the condition can also see
        // the body's locals, so a visitor tracking declarations meets them first.
        Walk(s->body, v);
        Walk(s->condition, v);
        break;
    }
    case NodeKind::StatReturn: WalkAll(static_cast<AstStatReturn*>(n)->list, v); break;
    case NodeKind::StatExpr: Walk(static_cast<AstStatExpr*>(n)->expr, v); break;
    // The declared variables are not nodes; a visitor gets them from the StatLocal itself, before
    // the values are walked.
    case NodeKind::StatLocal: WalkAll(static_cast<AstStatLocal*>(n)->values, v); break;
    case NodeKind::StatFor: {
        auto* s = static_cast<AstStatFor*>(n);
        Walk(s->from, v);
        Walk(s->to, v);
        // Null when the loop gives no step, as in for i = 1, 3.
        Walk(s->step, v);
        Walk(s->body, v);
        break;
    }
    case NodeKind::StatForIn: {
        auto* s = static_cast<AstStatForIn*>(n);
        WalkAll(s->values, v);
        Walk(s->body, v);
        break;
    }
    case NodeKind::StatAssign: {
        auto* s = static_cast<AstStatAssign*>(n);
        // Targets come before values: a, b = b, a visits a, b, b, a.
        WalkAll(s->vars, v);
        WalkAll(s->values, v);
        break;
    }
    case NodeKind::StatCompoundAssign: {
        auto* s = static_cast<AstStatCompoundAssign*>(n);
        // The target is visited once, although x += 1 both reads and writes it.
        Walk(s->var, v);
        Walk(s->value, v);
        break;
    }
    case NodeKind::StatFunction: {
        auto* s = static_cast<AstStatFunction*>(n);
        // The name is an expression here, so function a.b() visits the index and then a. A local
        // function's name is an AstLocal and isn't walked.
        Walk(s->name, v);
        Walk(s->func, v);
        break;
    }
    case NodeKind::StatLocalFunction: Walk(static_cast<AstStatLocalFunction*>(n)->func, v); break;
    // Kinds without child nodes end up here, such as constants, break, continue and type aliases.
    default: break;
    }
}

// Pass a statement from the loop's body, not the loop: a loop given as the statement is itself
// refused, and the result is null.
AstNode* FirstContinue(AstStat* statement)
{
    struct Finder : AstVisitor {
        AstNode* found = nullptr;
        // Overriding the general Visit is enough, because the typed overloads forward to it.
        bool Visit(AstNode& node) override
        {
            // Walk can't be broken off, so once something is found every later node is refused,
            // which keeps the first match and skips the subtrees left.
            if (found)
                return false;
            if (node.kind == NodeKind::StatContinue)
                found = &node;
            // a nested loop or function has continues of its own
            return !(node.kind == NodeKind::ExprFunction || node.kind == NodeKind::StatWhile ||
                     node.kind == NodeKind::StatRepeat || node.kind == NodeKind::StatFor ||
                     node.kind == NodeKind::StatForIn);
        }
    } finder;
    Walk(statement, finder);
    return finder.found;
}

// For a body of local a, if x then continue end, local b the result is 1; without the continue it
// is 3, the size. The body must not be null.
size_t FirstStatementWithContinue(const AstStatBlock* body)
{
    for (size_t i = 0; i < body->body.size(); ++i)
        if (FirstContinue(body->body[i]))
            return i;
    return body->body.size();
}

} // namespace qv::script
