/*
 * Turns Luau source into Lua text that LuaJIT can compile. Translate parses the source, then an
 * Emitter walks the tree and appends to one string. Statements and expressions first pad that
 * string with newlines up to their own source line, so a line number in the translated text is
 * also the script's. What Lua's syntax lacks is either rewritten in place (continue, compound
 * assignment, if expressions) or handed to runtime functions, which the chunk receives as a table.
 * Counters added to loops and functions call the runtime's check at intervals. The inserted code
 * holds no newline, so it can't shift the lines.
 */
#include "script/translator.h"
#include "script/number_text.h"
#include "script/parser.h"
#include <cmath>
#include <cstdio>
#include <vector>

namespace qv::script {

namespace {

// The runtime's functions, as locals of the outer chunk; every translated
// function reaches them as upvalues (see runtime.cpp for what each does).
constexpr const char* kPrologue =
    "local __qvR = ...; local __qvC, __qvI, __qvT, __qvL, __qvLen, __qvD = __qvR.check, __qvR.iter, "
    "__qvR.tostring, __qvR.line, __qvR.len, __qvR.idiv; local __qvN = 0; return function(...) ";
// Loops count in a local of their function, which the compiler keeps in a
// register; calls count in the chunk's shared counter, which also catches
// recursion. A function that calls nothing needs no count of its own: it
// can only loop, and its loops count.
constexpr const char* kLoopCheck = " __qvn = __qvn + 1; if __qvn > 1023 then __qvn = __qvC() end ";
// Counting from zero, the 1024th count makes the call: 1023 + 1 = 1024 is above 1023. What __qvC
// returns becomes the new count.
constexpr const char* kCallCheck = " __qvN = __qvN + 1; if __qvN > 1023 then __qvN = __qvC() end ";
// Must come before any loop of the function, since kLoopCheck adds to this local by name.
constexpr const char* kLoopCounter = " local __qvn = 0 ";

// An ordinary name in Luau, but the jump statement in LuaJIT: as a variable it is renamed, as a
// key it is written as a quoted string.
bool IsLuaOnlyKeyword(const std::string& name) { return name == "goto"; }

// Serves one translation: Chunk fills out_, then Take moves the text out and leaves the emitter
// spent. Code lines go straight into the Translation it was given, which must outlive it.
class Emitter {
public:
    explicit Emitter(TranslateOptions options, Translation& t) : options_(options), t_(t) {}

    void Chunk(AstStatBlock* root)
    {
        // The prologue leaves "return function(...)" open, and the " end" below closes it. Running
        // the loaded text with the runtime table therefore gives back the script's main function,
        // whose "..." is the script's own and not the runtime table.
        out_ = kPrologue;
        Put(kLoopCounter);
        Block(root);
        Pad(root->location.end.line);
        out_ += " end";
    }
    std::string Take() { return std::move(out_); }

private:
    // ---- output
    void Pad(int line)
    {
        while (line_ < line) {
            out_ += '\n';
            ++line_;
        }
    }
    void At(const AstNode* n) { Pad(n->location.begin.line); }
    void Put(const char* s) { out_ += s; }
    void Put(const std::string& s) { out_ += s; }
    void Word(const char* s)
    {
        // Keeps keywords apart from what precedes them without doubling spaces; the space after
        // the word is always written.
        if (!out_.empty() && out_.back() != ' ' && out_.back() != '\n' && out_.back() != '(')
            out_ += ' ';
        out_ += s;
        out_ += ' ';
    }

    static std::string Name(const std::string& name)
    {
        // A script's variable that begins with the hidden prefix could otherwise capture or
        // overwrite one of the emitter's own locals. Only variable names come through here. Field
        // names keep their text, because other code may look them up by that key.
        if (IsLuaOnlyKeyword(name) || name.compare(0, kHiddenPrefix.size(), kHiddenPrefix) == 0)
            return "__qvu_" + name;
        return name;
    }

    // Writes a Lua string literal. Control bytes always take three digits, so that a digit after
    // them isn't read as part of the escape: byte 10 followed by "1" gives \0101, while \101 would
    // be the letter e. Escaping newlines also keeps the literal on one line, which line_ relies
    // on. Bytes from 128 up pass unchanged.
    static void Quote(std::string& out, const std::string& s)
    {
        out += '"';
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 32 || c == 127) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03u", unsigned(c));
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += '"';
    }

    static std::string NumberLiteral(double v)
    {
        // A literal too large for a double, such as 1e999, is infinity, which has no numeral in
        // Lua. The brackets keep the division together next to a stronger operator: 2 ^ (1/0).
        if (std::isinf(v))
            return v > 0 ? "(1/0)" : "(-1/0)";
        return NumberText(v); // 17 digits read back exactly
    }

    // ---- statements
    void Block(AstStatBlock* block)
    {
        for (AstStat* s : block->body)
            Statement(s);
    }

    // Records the statement's one-based line in both modes, but writes the call to __qvL only for
    // debugging. The condition of an elseif doesn't pass through Statement, so it gets neither.
    void LineHook(AstStat* s)
    {
        int line = s->location.begin.line + 1;
        t_.codeLines.insert(line);
        if (options_.debug)
            Put(" __qvL(" + std::to_string(line) + ") ");
    }

    // One open loop of the function being written; the innermost is last in loops_. A continue
    // sets usesContinue, and LoopBody reads it after the body, so a label is written only where a
    // goto needs it.
    struct Loop {
        int label = 0;
        bool usesContinue = false;
    };

    // A continue jumps to a label at the end of the body, which mustn't lie
    // in the scope of a local declared after the continue: the statements
    // after the first that holds one get a block of their own. Those before
    // it stay in the loop's own scope, where a repeat's condition sees them.
    void LoopBody(AstStatBlock* body)
    {
        // labels_ is never reset, not even for a nested function, so no two loops of a chunk share
        // a label name.
        loops_.push_back({++labels_, false});
        // With four statements and the first continue inside the second (index 1), wrapFrom is 2:
        // the third and fourth go between "do" and "end". If the continue is in the last one,
        // wrapFrom is 4, the size of the body, and neither word is written.
        size_t wrapFrom = FirstStatementWithContinue(body) + 1;
        for (size_t i = 0; i < body->body.size(); ++i) {
            if (i == wrapFrom)
                Put(" do ");
            Statement(body->body[i]);
        }
        if (wrapFrom < body->body.size())
            Put(" end ");
        // Copied only now, since the statements above may have set the flag through loops_.back().
        Loop loop = loops_.back();
        loops_.pop_back();
        if (loop.usesContinue)
            Put(" ::__qvc" + std::to_string(loop.label) + ":: ");
        // At the end of the body, after continue's label: placed first, the
        // count slows LuaJIT's compiled loops several times over.
        Put(kLoopCheck);
    }

    // Decides which counters FunctionBody writes. Only calls in the script's own tree count: those
    // the emitter adds, such as __qvLen, don't set the flag.
    struct Contents {
        bool calls = false, loops = false;
    };
    // What a function's own body holds, nested functions left out.
    static Contents Look(AstStatBlock* body)
    {
        struct Finder : AstVisitor {
            Contents found;
            bool Visit(AstNode& node) override
            {
                switch (node.kind) {
                case NodeKind::ExprCall: found.calls = true; break;
                case NodeKind::StatWhile: case NodeKind::StatRepeat: case NodeKind::StatFor:
                case NodeKind::StatForIn: found.loops = true; break;
                default: break;
                }
                // A nested function gets counters of its own when FunctionBody writes it, so its
                // calls and loops mustn't be credited to the outer one.
                return node.kind != NodeKind::ExprFunction;
            }
        } finder;
        for (AstStat* s : body->body)
            Walk(s, finder);
        return finder.found;
    }

    // Picks the loops that Lua's own for can run as they stand: "in pairs(t)", "in ipairs(t)" and
    // "in next, t". The rest go through __qvI, among them "in t", a lone "in next", and a call of
    // a local that happens to be named pairs, because only global names are compared.
    static bool IsClassicIterator(const std::vector<AstExpr*>& values)
    {
        if (values.size() == 1 && values[0]->kind == NodeKind::ExprCall) {
            auto* c = static_cast<AstExprCall*>(values[0]);
            if (c->func->kind == NodeKind::ExprGlobal) {
                const std::string& n = static_cast<AstExprGlobal*>(c->func)->name;
                return n == "pairs" || n == "ipairs";
            }
        }
        return values.size() >= 2 && values[0]->kind == NodeKind::ExprGlobal &&
               static_cast<AstExprGlobal*>(values[0])->name == "next";
    }

    void Statement(AstStat* s)
    {
        At(s);
        // A type alias leaves no code behind, so its line mustn't be listed as one where code
        // runs.
        if (s->kind != NodeKind::StatTypeAlias)
            LineHook(s);
        switch (s->kind) {
        case NodeKind::StatBlock:
            Word("do");
            Block(static_cast<AstStatBlock*>(s));
            Pad(s->location.end.line);
            Word("end");
            break;
        case NodeKind::StatIf: If(static_cast<AstStatIf*>(s)); break;
        case NodeKind::StatWhile: {
            auto* w = static_cast<AstStatWhile*>(s);
            Word("while");
            Expr(w->condition);
            Word("do");
            LoopBody(w->body);
            Pad(s->location.end.line);
            Word("end");
            break;
        }
        case NodeKind::StatRepeat: {
            auto* r = static_cast<AstStatRepeat*>(s);
            Word("repeat");
            LoopBody(r->body);
            At(r->condition);
            Word("until");
            Expr(r->condition);
            break;
        }
        // In a block of its own for the same reason as return below: the loop's count may follow
        // it.
        case NodeKind::StatBreak: Word("do break end"); break;
        case NodeKind::StatContinue:
            // Needs an open loop in this same function: with loops_ empty, back() would have
            // nothing to refer to.
            loops_.back().usesContinue = true;
            Put(" do goto __qvc" + std::to_string(loops_.back().label) + " end ");
            break;
        case NodeKind::StatReturn: {
            // In a block of its own, so that a loop's count may follow it.
            auto* r = static_cast<AstStatReturn*>(s);
            Word("do return");
            List(r->list);
            Word("end");
            break;
        }
        case NodeKind::StatExpr: Expr(static_cast<AstStatExpr*>(s)->expr); Put(" "); break;
        case NodeKind::StatLocal: {
            auto* l = static_cast<AstStatLocal*>(s);
            Word("local");
            for (size_t i = 0; i < l->vars.size(); ++i) {
                if (i)
                    Put(", ");
                Put(Name(l->vars[i]->name));
            }
            if (!l->values.empty()) {
                Put(" = ");
                List(l->values);
            }
            Put(" ");
            break;
        }
        case NodeKind::StatFor: {
            auto* f = static_cast<AstStatFor*>(s);
            Word("for");
            Put(Name(f->var->name) + " = ");
            Expr(f->from);
            Put(", ");
            Expr(f->to);
            if (f->step) {
                Put(", ");
                Expr(f->step);
            }
            Word("do");
            LoopBody(f->body);
            Pad(s->location.end.line);
            Word("end");
            break;
        }
        case NodeKind::StatForIn: {
            auto* f = static_cast<AstStatForIn*>(s);
            Word("for");
            for (size_t i = 0; i < f->vars.size(); ++i) {
                if (i)
                    Put(", ");
                Put(Name(f->vars[i]->name));
            }
            Word("in");
            if (IsClassicIterator(f->values)) {
                List(f->values);
            } else {
                Put("__qvI(");
                List(f->values);
                Put(")");
            }
            Word("do");
            LoopBody(f->body);
            Pad(s->location.end.line);
            Word("end");
            break;
        }
        case NodeKind::StatAssign: {
            auto* a = static_cast<AstStatAssign*>(s);
            List(a->vars);
            Put(" = ");
            List(a->values);
            Put(" ");
            break;
        }
        case NodeKind::StatCompoundAssign: Compound(static_cast<AstStatCompoundAssign*>(s)); break;
        case NodeKind::StatFunction: {
            auto* f = static_cast<AstStatFunction*>(s);
            Word("function");
            FunctionName(f->name);
            FunctionBody(f->func);
            break;
        }
        case NodeKind::StatLocalFunction: {
            auto* f = static_cast<AstStatLocalFunction*>(s);
            Word("local function");
            Put(Name(f->name->name));
            FunctionBody(f->func);
            break;
        }
        default: break; // type aliases leave nothing
        }
    }

    // Writes the name recursively from the left: for "function a.b:c()" it puts a, then .b, then
    // :c. Expr can't do this for the whole name, because it writes a dot for each index, and with
    // the colon gone the body would have no self.
    void FunctionName(AstExpr* e)
    {
        if (e->kind == NodeKind::ExprIndexName) {
            auto* i = static_cast<AstExprIndexName*>(e);
            FunctionName(i->expr);
            Put(std::string(1, i->op) + i->index);
            return;
        }
        Expr(e);
    }

    void If(AstStatIf* s)
    {
        Word("if");
        Expr(s->condition);
        Word("then");
        Block(s->thenBody);
        AstStat* e = s->elseBody;
        // An elseif is stored as an if statement in the else branch. Writing the chain flat lets a
        // single "end" close it and keeps the nesting from growing with the number of branches.
        while (e && e->kind == NodeKind::StatIf) {
            auto* elif = static_cast<AstStatIf*>(e);
            At(elif);
            Word("elseif");
            Expr(elif->condition);
            Word("then");
            Block(elif->thenBody);
            e = elif->elseBody;
        }
        if (e) {
            At(e);
            Word("else");
            Block(static_cast<AstStatBlock*>(e));
        }
        Pad(s->location.end.line);
        Word("end");
    }

    // a op= b. As Luau compiles it: an indexed target's table and key are
    // worked out first (a local of this function is used as it stands, so
    // the store sees what the right side did to it), its value is read, then
    // the right side runs and the result is stored.
    void Compound(AstStatCompoundAssign* s)
    {
        AstExpr* v = s->var;
        // The block ends the temporaries' scope with the statement, so many such assignments in a
        // function don't add up towards Lua's limit of 200 locals. For example f().x += 1 becomes:
        // do local __qvt = f(); local __qvo = __qvt.x; __qvt.x = (__qvo + (1)) end, which calls f
        // once.
        Word("do");
        std::string target;
        if (v->kind == NodeKind::ExprIndexName) {
            auto* i = static_cast<AstExprIndexName*>(v);
            std::string table = Operand(i->expr, "__qvt");
            target = IsLuaOnlyKeyword(i->index) ? table + "[\"" + i->index + "\"]" : table + "." + i->index;
        } else if (v->kind == NodeKind::ExprIndexExpr) {
            auto* i = static_cast<AstExprIndexExpr*>(v);
            std::string table = Operand(i->expr, "__qvt");
            target = table + "[" + Operand(i->index, "__qvk") + "]";
        }
        std::string old = target;
        // No target yet means a plain name, which needs no temporaries: x += 2 becomes x = (x +
        // (2)).
        if (target.empty()) {
            target = old = Capture(v);
        } else {
            Put(" local __qvo = " + target + "; ");
            old = "__qvo";
        }
        Put(target + " = ");
        // Both forms open two brackets, which the shared "))" closes. The inner pair keeps the
        // right side whole: x *= a + b must become x * (a + b), not x * a + b.
        if (s->op == BinaryOp::FloorDiv)
            Put("__qvD(" + old + ", (");
        else
            Put("(" + old + " " + BinaryOpText(s->op) + " (");
        Expr(s->value);
        Put("))");
        Word("end");
    }

    // What a compound assignment's target refers to its table or key by: a
    // local of this function itself, else a new local holding the value.
    std::string Operand(AstExpr* e, const char* temporary)
    {
        if (e->kind == NodeKind::ExprLocal && !static_cast<AstExprLocal*>(e)->upvalue)
            return Name(static_cast<AstExprLocal*>(e)->local->name);
        // The declaration goes to the output at once, while the name is only returned. The caller
        // must therefore ask for the table before the key, and for both before it writes the line
        // that reads the old value.
        Put(std::string(" local ") + temporary + " = ");
        Expr(e);
        Put("; ");
        return temporary;
    }

    // The text of a simple expression (a local or global name).
    std::string Capture(AstExpr* e)
    {
        // Expr can only append to out_, so the real output is set aside and put back. line_ is
        // restored with it, since the text taken here isn't part of the output yet; Compound
        // places it twice.
        std::string saved = std::move(out_);
        out_.clear();
        int savedLine = line_;
        Expr(e);
        std::string text = std::move(out_);
        out_ = std::move(saved);
        line_ = savedLine;
        return text;
    }

    void FunctionBody(AstExprFunction* f)
    {
        Put("(");
        bool first = true;
        for (AstLocal* p : f->params) {
            if (!first)
                Put(", ");
            Put(Name(p->name));
            first = false;
        }
        if (f->vararg)
            Put(first ? "..." : ", ...");
        Put(")");
        std::vector<Loop> savedLoops;
        // A goto can't leave a function, so a continue in this body must find only loops of this
        // body. The enclosing function's open loops are put back once the body is written.
        savedLoops.swap(loops_);
        Contents contents = Look(f->body);
        // Placed before the first statement, so that each entry is counted, even when the body
        // returns early or calls itself.
        if (contents.calls)
            Put(kCallCheck);
        if (contents.loops)
            Put(kLoopCounter);
        Block(f->body);
        loops_.swap(savedLoops);
        // Puts the closing "end" on the script's own line, so that the last line Lua's debug data
        // gives for the function is right too.
        Pad(f->location.end.line);
        Word("end");
    }

    // ---- expressions
    void List(const std::vector<AstExpr*>& list)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                Put(", ");
            // No brackets are added around an item: a call or "..." at the end of the list still
            // gives all its values.
            Expr(list[i]);
        }
    }

    // Judges by the form of the expression alone. Numbers and strings qualify whatever their
    // value, since 0 and "" are true in Lua. False means only that it can't be told, as for a
    // variable or a call, and makes IfElse take the slower form.
    static bool AlwaysTruthy(const AstExpr* e)
    {
        switch (e->kind) {
        case NodeKind::ExprNumber: case NodeKind::ExprString: case NodeKind::ExprTable:
        case NodeKind::ExprFunction: case NodeKind::ExprInterpString:
            return true;
        case NodeKind::ExprBool: return static_cast<const AstExprBool*>(e)->value;
        case NodeKind::ExprGroup: return AlwaysTruthy(static_cast<const AstExprGroup*>(e)->expr);
        case NodeKind::ExprTypeAssertion: return AlwaysTruthy(static_cast<const AstExprTypeAssertion*>(e)->expr);
        default: return false;
        }
    }

    static bool UsesVarargs(AstExpr* e)
    {
        struct Finder : AstVisitor {
            bool found = false;
            bool Visit(AstNode& n) override
            {
                if (n.kind == NodeKind::ExprVarargs)
                    found = true;
                // A nested function's "..." is its own and says nothing about the enclosing one.
                return n.kind != NodeKind::ExprFunction;
            }
        } finder;
        Walk(e, finder);
        return finder.found;
    }

    void IfElse(AstExprIfElse* e)
    {
        // "if c then 0 else 1" becomes ((c) and (0) or (1)). This holds only while the middle
        // value is truthy: with nil there, a true c would fall through to the 1.
        if (AlwaysTruthy(e->trueExpr)) {
            Put("((");
            Expr(e->condition);
            Put(") and (");
            Expr(e->trueExpr);
            Put(") or (");
            Expr(e->falseExpr);
            Put("))");
            return;
        }
        // The general case needs real branches: a call of a small function.
        bool varargs = UsesVarargs(e);
        // Lua functions can't reach the "..." of the function around them, so the wrapper takes it
        // as its own arguments and the call at the end passes it on.
        Put(varargs ? "(function(...) " : "(function() ");
        AstExpr* cur = e;
        bool first = true;
        while (cur->kind == NodeKind::ExprIfElse) {
            auto* branch = static_cast<AstExprIfElse*>(cur);
            Put(first ? "if " : " elseif ");
            Expr(branch->condition);
            // The brackets cut a call with several results down to one value, and keep it from
            // becoming a tail call.
            Put(" then return (");
            Expr(branch->trueExpr);
            Put(")");
            cur = branch->falseExpr;
            first = false;
        }
        Put(" else return (");
        Expr(cur);
        // The first "end" closes the if, the second the function, which is then called on the
        // spot.
        Put(") end end)(");
        Put(varargs ? "...)" : ")");
    }

    void Expr(AstExpr* e)
    {
        At(e);
        switch (e->kind) {
        case NodeKind::ExprNil: Put("nil"); break;
        case NodeKind::ExprBool: Put(static_cast<AstExprBool*>(e)->value ? "true" : "false"); break;
        case NodeKind::ExprNumber: Put(NumberLiteral(static_cast<AstExprNumber*>(e)->value)); break;
        case NodeKind::ExprString: Quote(out_, static_cast<AstExprString*>(e)->value); break;
        case NodeKind::ExprVarargs: Put("..."); break;
        case NodeKind::ExprFunction: Put("function"); FunctionBody(static_cast<AstExprFunction*>(e)); break;
        case NodeKind::ExprTable: {
            auto* t = static_cast<AstExprTable*>(e);
            Put("{");
            for (size_t i = 0; i < t->items.size(); ++i) {
                const AstTableItem& item = t->items[i];
                if (i)
                    Put(", ");
                if (item.kind == AstTableItem::Record) {
                    const std::string& key = static_cast<AstExprString*>(item.key)->value;
                    if (IsLuaOnlyKeyword(key)) {
                        Put("[");
                        Quote(out_, key);
                        Put("] = ");
                    } else {
                        Put(key + " = ");
                    }
                } else if (item.kind == AstTableItem::General) {
                    Put("[");
                    Expr(item.key);
                    Put("] = ");
                }
                Expr(item.value);
            }
            Put("}");
            break;
        }
        case NodeKind::ExprUnary: {
            auto* u = static_cast<AstExprUnary*>(e);
            // # keeps a table's __len and a frozen table's contents.
            // In brackets: never a tail call, which would lose the line of
            // an error.
            Put(u->op == UnaryOp::Not ? "(not " : u->op == UnaryOp::Minus ? "(- " : "(__qvLen(");
            // Each unary has its own brackets, so two minus signs never meet: - -x comes out as (-
            // (- x)), whereas "--" would start a comment.
            Expr(u->expr);
            Put(u->op == UnaryOp::Len ? "))" : ")");
            break;
        }
        case NodeKind::ExprBinary: {
            auto* b = static_cast<AstExprBinary*>(e);
            // LuaJIT has no such operator, so it becomes a runtime call. The outer brackets serve
            // as they do for __qvLen: "return a // b" isn't turned into a tail call.
            if (b->op == BinaryOp::FloorDiv) {
                Put("(__qvD(");
                Expr(b->left);
                Put(", ");
                Expr(b->right);
                Put("))");
                break;
            }
            // Lua's precedence and associativity are Luau's, and the tree keeps
            // the script's own parentheses, so none are added (long chains
            // would otherwise nest past LuaJIT's limit).
            Expr(b->left);
            Put(std::string(" ") + BinaryOpText(b->op) + " ");
            Expr(b->right);
            break;
        }
        case NodeKind::ExprGroup:
            Put("(");
            Expr(static_cast<AstExprGroup*>(e)->expr);
            Put(")");
            break;
        case NodeKind::ExprLocal: Put(Name(static_cast<AstExprLocal*>(e)->local->name)); break;
        case NodeKind::ExprGlobal: Put(Name(static_cast<AstExprGlobal*>(e)->name)); break;
        case NodeKind::ExprIndexName: {
            auto* i = static_cast<AstExprIndexName*>(e);
            Expr(i->expr);
            if (IsLuaOnlyKeyword(i->index)) {
                Put("[\"" + i->index + "\"]");
            } else {
                Put(".");
                Put(i->index);
            }
            break;
        }
        case NodeKind::ExprIndexExpr: {
            auto* i = static_cast<AstExprIndexExpr*>(e);
            Expr(i->expr);
            Put("[");
            Expr(i->index);
            Put("]");
            break;
        }
        case NodeKind::ExprCall: {
            auto* c = static_cast<AstExprCall*>(e);
            // The colon form is kept because it works out the object once; written as o.m(o), an
            // object that is itself a call would run twice.
            if (c->self) {
                auto* i = static_cast<AstExprIndexName*>(c->func);
                Expr(i->expr);
                Put(":" + i->index);
            } else {
                Expr(c->func);
            }
            // Follows the callee with no padding between: Lua 5.1's grammar refuses a call whose
            // bracket opens on a new line as ambiguous.
            Put("(");
            List(c->args);
            Put(")");
            break;
        }
        case NodeKind::ExprIfElse: IfElse(static_cast<AstExprIfElse*>(e)); break;
        case NodeKind::ExprInterpString: {
            auto* s = static_cast<AstExprInterpString*>(e);
            Put("(");
            // strings holds one entry more than expressions, the texts around them. The first is
            // written even when empty, so that each ".." has a left side; later empty ones are
            // skipped. `a{x}b` becomes ("a" .. __qvT(x) .. "b").
            Quote(out_, s->strings[0]);
            for (size_t i = 0; i < s->expressions.size(); ++i) {
                Put(" .. __qvT(");
                Expr(s->expressions[i]);
                Put(")");
                if (!s->strings[i + 1].empty()) {
                    Put(" .. ");
                    Quote(out_, s->strings[i + 1]);
                }
            }
            Put(")");
            break;
        }
        // The type is dropped, but the brackets have an effect: a call inside them gives one value
        // only.
        case NodeKind::ExprTypeAssertion:
            Put("(");
            Expr(static_cast<AstExprTypeAssertion*>(e)->expr);
            Put(")");
            break;
        // Something must stand here, or the text around it wouldn't parse.
        default: Put("nil"); break;
        }
    }

    TranslateOptions options_;
    Translation& t_;
    std::string out_;
    // The newlines in out_ so far, which is also the zero-based line the text has reached. Only
    // Pad may write a newline, or the two would drift apart.
    int line_ = 0;
    std::vector<Loop> loops_;
    int labels_ = 0;
};

} // namespace

Translation Translate(std::string_view source, TranslateOptions options)
{
    Translation t;
    // Owns the nodes of the tree, so it has to last until the emitter has finished walking them.
    AstArena arena;
    ParseResult parsed = Parse(source, arena);
    if (!parsed.root) {
        const ParseError& e = parsed.errors.front();
        t.errorLine = e.location.begin.line + 1;
        t.error = std::to_string(t.errorLine) + ": " + e.message;
        return t;
    }
    Emitter emitter(options, t);
    emitter.Chunk(parsed.root);
    t.lua = emitter.Take();
    t.ok = true;
    return t;
}

} // namespace qv::script
