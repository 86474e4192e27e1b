/*
 * Builds a syntax tree from the token stream by recursive descent, looking at the current token
 * and one ahead. The parse functions start with current_ on their construct's first token, or just
 * past its opening word, and leave it on the token after the construct. Names are bound to locals
 * during the parse, so the order of declaring a local, bringing it into scope and parsing what may
 * see it matters. Type annotations are checked for form and dropped. The first error, lexical or
 * syntactic, throws Stop, which Run() turns into the one reported error.
 */
#include "script/parser.h"
#include "script/lexer.h"
#include <set>
#include <string>
#include <unordered_map>

namespace qv::script {

namespace {

struct Stop {}; // thrown at the first error; the parse ends there

// A Parser serves one source: Run() is meant to be called once, since the lexer's position, the
// scopes and the counters aren't reset. The nodes come from the arena passed in and not from the
// Parser, which Parse() drops at once.
class Parser {
public:
    Parser(std::string_view source, AstArena& arena) : lexer_(source), arena_(arena) {}

    ParseResult Run()
    {
        ParseResult result;
        try {
            Fill(current_); // the first token may already be bad
            if (current_.kind != Token::Eof)
                Fill(ahead_);
            PushScope();
            AstStatBlock* block = ParseBlock();
            // ParseBlock() also stops at a stray "end", "else", "elseif" or "until"; this test is
            // what refuses one at the top level.
            if (current_.kind != Token::Eof)
                Fail(current_.location, "Expected <eof>, got " + Describe(current_));
            PopScope();
            // Set as the last step, so a failed parse hands out one error and no partly built
            // tree.
            result.root = block;
        } catch (const Stop&) {
            result.errors.push_back(error_);
        }
        return result;
    }

private:
    // ---- tokens
    void Fill(Token& t)
    {
        // A bad token fails as soon as it is read into the lookahead, one token before it would be
        // used. A malformed number right after a misplaced ')' is therefore reported instead of
        // the ')'.
        t = lexer_.Next();
        if (t.kind == Token::Error)
            Fail(t.location, t.text);
    }
    // At the end of the source current_ is copied into ahead_, so the lexer isn't asked for more.
    // A reference to current_.text held by a caller sees other text after this call.
    void Next()
    {
        previousEnd_ = current_.location.end;
        current_ = std::move(ahead_);
        if (current_.kind != Token::Eof)
            Fill(ahead_);
        else
            ahead_ = current_;
    }
    // The kind is tested too, because a string token whose contents are "(" has the same text as
    // the symbol.
    bool IsSymbol(const char* s) const { return current_.kind == Token::Symbol && current_.text == s; }
    bool IsKeyword(const char* s) const { return current_.kind == Token::Keyword && current_.text == s; }
    bool AheadIs(const char* s) const
    {
        return (ahead_.kind == Token::Symbol || ahead_.kind == Token::Keyword) && ahead_.text == s;
    }
    bool AcceptSymbol(const char* s)
    {
        if (!IsSymbol(s))
            return false;
        Next();
        return true;
    }
    static std::string Describe(const Token& t)
    {
        switch (t.kind) {
        case Token::Eof: return "<eof>";
        case Token::String: return "'\"" + t.text + "\"'";
        case Token::InterpSimple: case Token::InterpBegin: return "interpolated string";
        // The lexer's middle and end pieces start at the '}' that closed an expression, so that is
        // the character named.
        case Token::InterpMid: case Token::InterpEnd: return "'}'";
        default: return "'" + t.text + "'";
        }
    }
    // Doesn't return, so functions with a result may end in it. Counters and scopes aren't
    // restored on the way out, which is all right because the parse isn't resumed.
    [[noreturn]] void Fail(Location at, std::string message)
    {
        error_ = {at, std::move(message)};
        throw Stop{};
    }
    // Blocks and expressions share one depth, so that no text can nest
    // deep enough to exhaust the stack (LuaJIT's own limit is 200 too). The
    // loops that build chains (a + b + c, a.b.c, a::T::U) count each link as
    // well: they don't recurse here, but the tree they build is as deep, and
    // the checker and translator walk it recursively.
    void Deeper()
    {
        // Callers undo this with --depth_ or by putting back a saved depth_, which also takes off
        // the links counted in a loop.
        if (++depth_ > 200)
            Fail(current_.location, "Exceeded allowed recursion depth; simplify your code to make the code compile");
    }
    void ExpectSymbol(const char* s, const char* context)
    {
        if (!AcceptSymbol(s))
            Fail(current_.location, std::string("Expected '") + s + "' when parsing " + context + ", got " + Describe(current_));
    }
    void ExpectKeyword(const char* s, const char* context)
    {
        if (!IsKeyword(s))
            Fail(current_.location, std::string("Expected '") + s + "' when parsing " + context + ", got " + Describe(current_));
        Next();
    }
    // Expects the word that closes an opening word, naming where it opened.
    void ExpectMatch(const char* close, const char* open, Position openedAt)
    {
        if (!IsKeyword(close))
            ExpectMatchSymbol(close, open, openedAt);
        Next();
    }
    std::string ExpectName(const char* context)
    {
        if (current_.kind != Token::Name)
            Fail(current_.location, std::string("Expected identifier when parsing ") + context + ", got " + Describe(current_));
        std::string name = current_.text;
        Next();
        return name;
    }
    // Ends at the last consumed token and not at current_, so blanks and comments after the
    // construct stay out. It has to be called after the construct's last Next().
    Location From(Position begin) const { return {begin, previousEnd_}; }

    // ---- scopes
    void PushScope() { scopes_.push_back(scopeLocals_.size()); }
    // Undoes the scope's locals newest first, giving each name back to the local it shadowed. The
    // order matters for "local x = 1 local x = 2" in one scope: the second hands x back to the
    // first, and the first to whatever was outside.
    void PopScope()
    {
        size_t mark = scopes_.back();
        scopes_.pop_back();
        while (scopeLocals_.size() > mark) {
            AstLocal* l = scopeLocals_.back();
            scopeLocals_.pop_back();
            if (l->shadow)
                visible_[l->name] = l->shadow;
            else
                visible_.erase(l->name);
        }
    }
    // Makes the local without making it visible; Bring() does that later. The gap lets "local x =
    // x" read the outer x. The shadowed local and the function depth are taken at this moment, so
    // functionDepth_ has to be right already.
    AstLocal* Declare(const std::string& name, Location at)
    {
        auto it = visible_.find(name);
        AstLocal* shadow = it == visible_.end() ? nullptr : it->second;
        AstLocal* l = arena_.MakeLocal(name, at, shadow, functionDepth_);
        return l;
    }
    void Bring(AstLocal* l)
    {
        visible_[l->name] = l;
        scopeLocals_.push_back(l);
    }
    // A name with no visible local is taken as a global, without an error. A local declared at
    // another function depth is an upvalue: one from the main chunk (depth 0) used inside a
    // function (depth 1) is marked so.
    AstExpr* NameReference(const std::string& name, Location at)
    {
        auto it = visible_.find(name);
        if (it != visible_.end()) {
            auto* e = arena_.Make<AstExprLocal>(at);
            e->local = it->second;
            e->upvalue = it->second->functionDepth != functionDepth_;
            return e;
        }
        auto* g = arena_.Make<AstExprGlobal>(at);
        g->name = name;
        return g;
    }

    // ---- blocks and statements
    bool BlockEnds() const
    {
        // The closing word is left unread. The caller checks whether it is the one its construct
        // needs, so "while x do until" fails in ParseWhile().
        if (current_.kind == Token::Eof)
            return true;
        return current_.kind == Token::Keyword &&
               (current_.text == "end" || current_.text == "else" || current_.text == "elseif" || current_.text == "until");
    }

    // Opens no scope; the caller does. A repeat loop needs the body's locals to live on through
    // its condition, and a function puts its parameters into the same scope as its body.
    AstStatBlock* ParseBlock()
    {
        Deeper();
        Position begin = current_.location.begin;
        auto* block = arena_.Make<AstStatBlock>({begin, begin});
        while (!BlockEnds()) {
            // A return has to be the block's last statement: after it and an optional ';', a token
            // that doesn't end the block is an error.
            if (IsKeyword("return")) {
                block->body.push_back(ParseReturn());
                AcceptSymbol(";");
                if (!BlockEnds())
                    Fail(current_.location, "Expected <eof>, got " + Describe(current_));
                break;
            }
            block->body.push_back(ParseStatement());
            AcceptSymbol(";");
        }
        block->location = {begin, current_.location.begin};
        --depth_;
        return block;
    }

    AstStat* ParseReturn()
    {
        Position begin = current_.location.begin;
        Next();
        auto* s = arena_.Make<AstStatReturn>({begin, begin});
        if (!BlockEnds() && !IsSymbol(";"))
            s->list = ParseExprList();
        s->location = From(begin);
        return s;
    }

    AstStat* ParseStatement()
    {
        Position begin = current_.location.begin;
        if (current_.kind == Token::Keyword) {
            const std::string& k = current_.text;
            if (k == "if") return ParseIf();
            if (k == "while") return ParseWhile();
            if (k == "repeat") return ParseRepeat();
            if (k == "for") return ParseFor();
            if (k == "do") {
                Next();
                PushScope();
                AstStatBlock* body = ParseBlock();
                PopScope();
                ExpectMatch("end", "do", begin);
                body->location = From(begin);
                return body;
            }
            if (k == "function") return ParseFunctionStat({});
            if (k == "local") return ParseLocal({});
            if (k == "break") {
                Next();
                if (loopDepth_ == 0)
                    Fail(From(begin), "break statement must be inside a loop");
                return arena_.Make<AstStatBreak>(From(begin));
            }
        }
        if (IsSymbol("@"))
            return ParseAttributed();
        if (current_.kind == Token::Name) {
            const std::string& w = current_.text;
            // These words are plain names to the lexer, and the token ahead decides: "continue =
            // 1" and "type(x)" are ordinary statements on a variable, while "type T" starts an
            // alias.
            if (w == "continue" && !AheadStartsExpression()) {
                Next();
                if (loopDepth_ == 0)
                    Fail(From(begin), "continue statement must be inside a loop");
                return arena_.Make<AstStatContinue>(From(begin));
            }
            if (w == "type" && ahead_.kind == Token::Name)
                return ParseTypeAlias(begin, false);
            if (w == "export" && ahead_.kind == Token::Name && ahead_.text == "type") {
                Next();
                return ParseTypeAlias(begin, true);
            }
        }
        return ParseExprStatement();
    }

    bool AheadStartsExpression() const
    {
        // True if the token ahead carries on from a name, as a call, an index, an assignment or a
        // type assertion would; "continue" is then a variable.
        if (ahead_.kind == Token::String || ahead_.kind == Token::InterpBegin || ahead_.kind == Token::InterpSimple)
            return true;
        if (ahead_.kind != Token::Symbol)
            return false;
        const std::string& s = ahead_.text;
        return s == "(" || s == "." || s == "[" || s == ":" || s == "=" || s == "," || s == "{" || s == "+=" ||
               s == "-=" || s == "*=" || s == "/=" || s == "//=" || s == "%=" || s == "^=" || s == "..=" || s == "::";
    }

    std::vector<AstAttribute> ParseAttributes()
    {
        std::vector<AstAttribute> list;
        while (IsSymbol("@")) {
            Position begin = current_.location.begin;
            Next();
            std::string name = ExpectName("attribute");
            if (name != "native" && name != "checked" && name != "deprecated")
                Fail(From(begin), "Invalid attribute '@" + name + "'");
            list.push_back({name, From(begin)});
        }
        return list;
    }

    AstStat* ParseAttributed()
    {
        // The attributes are read before the function, so the statement's own range starts at
        // "function" or "local", and each attribute keeps a range of its own.
        std::vector<AstAttribute> attributes = ParseAttributes();
        if (IsKeyword("function"))
            return ParseFunctionStat(std::move(attributes));
        if (IsKeyword("local") && AheadIs("function"))
            return ParseLocal(std::move(attributes));
        Fail(current_.location, "Expected 'function' after attribute, got " + Describe(current_));
    }

    AstStat* ParseIf()
    {
        Position begin = current_.location.begin;
        Next(); // if or elseif
        auto* s = arena_.Make<AstStatIf>({begin, begin});
        s->condition = ParseExpr();
        ExpectKeyword("then", "if statement");
        PushScope();
        s->thenBody = ParseBlock();
        PopScope();
        if (IsKeyword("elseif")) {
            int outer = depth_;
            Deeper(); // each elseif nests one deeper in the tree
            // The nested ParseIf() reads "elseif" as its own first word, and the last one in the
            // chain takes the single "end". That is why "end" is expected only in the other
            // branch.
            s->elseBody = ParseIf();
            depth_ = outer;
        } else {
            if (IsKeyword("else")) {
                Position elseAt = current_.location.begin;
                Next();
                PushScope();
                s->elseBody = ParseBlock();
                PopScope();
                s->elseBody->location.begin = elseAt;
            }
            ExpectMatch("end", "if", begin);
        }
        s->location = From(begin);
        return s;
    }

    AstStatBlock* ParseLoopBody()
    {
        // Counts the open loops of the current function, which is how break and continue are
        // refused outside one.
        ++loopDepth_;
        AstStatBlock* body = ParseBlock();
        --loopDepth_;
        return body;
    }

    AstStat* ParseWhile()
    {
        Position begin = current_.location.begin;
        Next();
        auto* s = arena_.Make<AstStatWhile>({begin, begin});
        s->condition = ParseExpr();
        ExpectKeyword("do", "while loop");
        PushScope();
        s->body = ParseLoopBody();
        PopScope();
        ExpectMatch("end", "while", begin);
        s->location = From(begin);
        return s;
    }

    AstStat* ParseRepeat()
    {
        Position begin = current_.location.begin;
        Next();
        auto* s = arena_.Make<AstStatRepeat>({begin, begin});
        PushScope();
        s->body = ParseLoopBody();
        ExpectMatch("until", "repeat", begin);
        s->condition = ParseExpr(); // sees the body's locals
        PopScope();
        s->location = From(begin);
        CheckUntilAfterContinue(s);
        return s;
    }

    // A continue goes straight to the condition, so a local declared after
    // it may never have been set there: Luau refuses such a condition.
    void CheckUntilAfterContinue(AstStatRepeat* s)
    {
        // An index equal to the body's size means there is no continue and nothing to check. In
        // "repeat if a then continue end local x = f() until x" first is 0, x goes into later, and
        // its use in the condition is an error.
        size_t first = FirstStatementWithContinue(s->body);
        if (first == s->body->body.size())
            return;
        std::set<const AstLocal*> later;
        // Looking at the body's own statements is enough: locals of nested blocks have gone out of
        // scope before the condition. Locals declared before the continue are set by then and stay
        // allowed.
        for (size_t i = first + 1; i < s->body->body.size(); ++i) {
            AstStat* st = s->body->body[i];
            if (st->kind == NodeKind::StatLocal)
                for (AstLocal* l : static_cast<AstStatLocal*>(st)->vars)
                    later.insert(l);
            else if (st->kind == NodeKind::StatLocalFunction)
                later.insert(static_cast<AstStatLocalFunction*>(st)->name);
        }
        struct Finder : AstVisitor {
            const std::set<const AstLocal*>* later = nullptr;
            const AstLocal* found = nullptr;
            bool Visit(AstExprLocal& n) override
            {
                // Compares the bound local and not its name, so another variable with the same
                // name in the condition isn't mistaken for it.
                if (!found && later->count(n.local))
                    found = n.local;
                return true;
            }
        } finder;
        finder.later = &later;
        Walk(s->condition, finder);
        if (finder.found) {
            AstNode* cont = FirstContinue(s->body->body[first]);
            Fail(s->condition->location, "Local " + finder.found->name +
                                             " used in the repeat..until condition is undefined because continue "
                                             "statement on line " + std::to_string(cont->location.begin.line + 1) +
                                             " jumps over it");
        }
    }

    // Declares the name but leaves Bring() to the caller, after the expressions that mustn't see
    // it. The range is taken before a type annotation is skipped, so it covers the name alone.
    AstLocal* ParseBinding()
    {
        Position begin = current_.location.begin;
        std::string name = ExpectName("local name");
        Location at = From(begin);
        if (AcceptSymbol(":"))
            SkipType();
        return Declare(name, at);
    }

    AstStat* ParseFor()
    {
        Position begin = current_.location.begin;
        Next();
        AstLocal* first = ParseBinding();
        if (AcceptSymbol("=")) {
            auto* s = arena_.Make<AstStatFor>({begin, begin});
            s->var = first;
            s->from = ParseExpr();
            ExpectSymbol(",", "index range");
            s->to = ParseExpr();
            if (AcceptSymbol(","))
                s->step = ParseExpr();
            ExpectKeyword("do", "for loop");
            // The loop variable comes into scope after the range, so in "for i = i, 10" the start
            // value is the outer i. It shares the body's scope and ends with it.
            PushScope();
            Bring(first);
            s->body = ParseLoopBody();
            PopScope();
            ExpectMatch("end", "for", begin);
            s->location = From(begin);
            return s;
        }
        auto* s = arena_.Make<AstStatForIn>({begin, begin});
        s->vars.push_back(first);
        while (AcceptSymbol(","))
            s->vars.push_back(ParseBinding());
        ExpectKeyword("in", "for loop");
        s->values = ParseExprList();
        ExpectKeyword("do", "for loop");
        PushScope();
        for (AstLocal* l : s->vars)
            Bring(l);
        s->body = ParseLoopBody();
        PopScope();
        ExpectMatch("end", "for", begin);
        s->location = From(begin);
        return s;
    }

    AstStat* ParseFunctionStat(std::vector<AstAttribute> attributes)
    {
        Position begin = current_.location.begin;
        Next();
        Position nameBegin = current_.location.begin;
        std::string name = ExpectName("function name");
        std::string debugName = name;
        // The first name is looked up like a use of a variable, so "function f()" refers to a
        // visible local f if there is one and to a global otherwise.
        AstExpr* target = NameReference(name, From(nameBegin));
        bool method = false;
        while (IsSymbol(".") || IsSymbol(":")) {
            char op = current_.text[0];
            Next();
            Position at = current_.location.begin;
            std::string field = ExpectName("field name");
            auto* index = arena_.Make<AstExprIndexName>({nameBegin, previousEnd_});
            index->expr = target;
            index->index = field;
            index->indexLocation = From(at);
            index->op = op;
            target = index;
            debugName = field;
            // A ':' may come once and last: in "function a.b:c()" it ends the chain and gives the
            // function a self, and c becomes the debug name.
            if (op == ':') {
                method = true;
                break;
            }
        }
        auto* s = arena_.Make<AstStatFunction>({begin, begin});
        s->name = target;
        s->func = ParseFunctionBody(begin, method, debugName, std::move(attributes));
        s->location = From(begin);
        return s;
    }

    AstStat* ParseLocal(std::vector<AstAttribute> attributes)
    {
        Position begin = current_.location.begin;
        Next();
        if (IsKeyword("function")) {
            Next();
            Position nameBegin = current_.location.begin;
            std::string name = ExpectName("variable name");
            auto* s = arena_.Make<AstStatLocalFunction>({begin, begin});
            s->name = Declare(name, From(nameBegin));
            // In scope before the body, so that the function can call itself; the plain locals
            // below are brought in after their values.
            Bring(s->name);
            s->func = ParseFunctionBody(begin, false, name, std::move(attributes));
            s->location = From(begin);
            return s;
        }
        if (!attributes.empty())
            Fail(current_.location, "Expected 'function' after attribute, got " + Describe(current_));
        auto* s = arena_.Make<AstStatLocal>({begin, begin});
        do {
            s->vars.push_back(ParseBinding());
            if (IsSymbol("<")) { // Lua 5.4 attributes are not Luau
                Fail(current_.location, "Expected '=' when parsing local, got " + Describe(current_));
            }
        } while (AcceptSymbol(","));
        if (AcceptSymbol("="))
            s->values = ParseExprList();
        for (AstLocal* l : s->vars)
            Bring(l);
        s->location = From(begin);
        return s;
    }

    AstStat* ParseTypeAlias(Position begin, bool exported)
    {
        // current_ is at "type" here even for an exported alias; begin comes from the caller so
        // that the range can start at "export".
        Next(); // 'type'
        auto* s = arena_.Make<AstStatTypeAlias>({begin, begin});
        s->exported = exported;
        s->name = ExpectName("type name");
        if (IsSymbol("<"))
            SkipGenericList();
        ExpectSymbol("=", "type alias");
        SkipType();
        s->location = From(begin);
        return s;
    }

    static bool IsAssignable(const AstExpr* e)
    {
        // A call or a parenthesised expression can't be assigned to, so "f() = 1" and "(a) = 1"
        // are refused.
        return e->kind == NodeKind::ExprLocal || e->kind == NodeKind::ExprGlobal ||
               e->kind == NodeKind::ExprIndexName || e->kind == NodeKind::ExprIndexExpr;
    }

    AstStat* ParseExprStatement()
    {
        Position begin = current_.location.begin;
        AstExpr* e = ParsePrimaryExpr(true);
        // A call followed by '=' or ',' isn't a finished statement; it goes on to the assignment
        // branch, which refuses it as a target.
        if (e->kind == NodeKind::ExprCall && !IsSymbol("=") && !IsSymbol(",")) {
            auto* s = arena_.Make<AstStatExpr>(From(begin));
            s->expr = e;
            return s;
        }
        if (IsSymbol(",") || IsSymbol("=")) {
            auto* s = arena_.Make<AstStatAssign>({begin, begin});
            s->vars.push_back(e);
            while (AcceptSymbol(","))
                s->vars.push_back(ParsePrimaryExpr(true));
            for (AstExpr* v : s->vars)
                if (!IsAssignable(v))
                    Fail(v->location, "Assigned expression must be a variable or a field");
            ExpectSymbol("=", "assignment");
            s->values = ParseExprList();
            s->location = From(begin);
            return s;
        }
        static const std::pair<const char*, BinaryOp> compound[] = {{"+=", BinaryOp::Add}, {"-=", BinaryOp::Sub},
            {"*=", BinaryOp::Mul}, {"/=", BinaryOp::Div}, {"//=", BinaryOp::FloorDiv}, {"%=", BinaryOp::Mod},
            {"^=", BinaryOp::Pow}, {"..=", BinaryOp::Concat}};
        // A compound assignment takes one target: "a, b += 1" has gone into the branch above and
        // failed there for want of '='.
        for (const auto& [text, op] : compound) {
            if (IsSymbol(text)) {
                if (!IsAssignable(e))
                    Fail(e->location, "Assigned expression must be a variable or a field");
                Next();
                auto* s = arena_.Make<AstStatCompoundAssign>({begin, begin});
                s->op = op;
                s->var = e;
                s->value = ParseExpr();
                s->location = From(begin);
                return s;
            }
        }
        Fail(current_.location, "Incomplete statement: expected assignment or a function call");
    }

    // ---- functions
    AstExprFunction* ParseFunctionBody(Position begin, bool method, const std::string& debugName,
                                       std::vector<AstAttribute> attributes)
    {
        auto* f = arena_.Make<AstExprFunction>({begin, begin});
        f->attributes = std::move(attributes);
        f->debugName = debugName;
        if (IsSymbol("<"))
            SkipGenericList();
        ExpectSymbol("(", "function");
        // Raised before self and the parameters are declared, so that they belong to the new
        // function. Loops outside don't count inside it either, so a break in a function within a
        // loop is refused.
        ++functionDepth_;
        int savedLoops = loopDepth_;
        loopDepth_ = 0;
        PushScope();
        if (method) {
            // self isn't written in the source, so its range is empty. It is brought in first, and
            // an explicit parameter named self would hide it.
            f->self = Declare("self", {begin, begin});
            Bring(f->self);
        }
        if (!IsSymbol(")")) {
            do {
                if (IsSymbol("...")) {
                    Next();
                    f->vararg = true;
                    if (AcceptSymbol(":"))
                        SkipTypeOrPack();
                    break;
                }
                f->params.push_back(ParseBinding());
            } while (AcceptSymbol(","));
        }
        for (AstLocal* p : f->params)
            Bring(p);
        ExpectSymbol(")", "function");
        if (AcceptSymbol(":"))
            SkipReturnType();
        bool savedVararg = inVararg_;
        // Set for the body and put back after it: a nested function without "..." can't use the
        // one outside, and the outer function can again use its own afterwards.
        inVararg_ = f->vararg;
        f->body = ParseBlock();
        inVararg_ = savedVararg;
        PopScope();
        loopDepth_ = savedLoops;
        --functionDepth_;
        ExpectMatch("end", "function", begin);
        f->location = From(begin);
        return f;
    }

    // ---- expressions
    std::vector<AstExpr*> ParseExprList()
    {
        std::vector<AstExpr*> list{ParseExpr()};
        while (AcceptSymbol(","))
            list.push_back(ParseExpr());
        return list;
    }

    // left is compared with the limit set by the operator before, and right becomes the limit for
    // the operand after this one. Equal numbers group to the left, and a smaller right groups to
    // the right: in a .. b .. c the inner parse has limit 4, sees 5 and takes b .. c first.
    struct OpInfo {
        const char* text;
        BinaryOp op;
        int left, right;
    };
    // Looks without consuming. The result points into a static table, so it stays good after
    // Next().
    const OpInfo* BinaryOperator() const
    {
        static const OpInfo ops[] = {{"+", BinaryOp::Add, 6, 6}, {"-", BinaryOp::Sub, 6, 6},
            {"*", BinaryOp::Mul, 7, 7}, {"/", BinaryOp::Div, 7, 7}, {"//", BinaryOp::FloorDiv, 7, 7},
            {"%", BinaryOp::Mod, 7, 7}, {"^", BinaryOp::Pow, 10, 9}, {"..", BinaryOp::Concat, 5, 4},
            {"~=", BinaryOp::CompareNe, 3, 3}, {"==", BinaryOp::CompareEq, 3, 3},
            {"<", BinaryOp::CompareLt, 3, 3}, {"<=", BinaryOp::CompareLe, 3, 3},
            {">", BinaryOp::CompareGt, 3, 3}, {">=", BinaryOp::CompareGe, 3, 3},
            {"and", BinaryOp::And, 2, 2}, {"or", BinaryOp::Or, 1, 1}};
        if (current_.kind != Token::Symbol && current_.kind != Token::Keyword)
            return nullptr;
        for (const OpInfo& o : ops)
            if (current_.text == o.text)
                return &o;
        return nullptr;
    }

    // Reads an operand, then takes operators whose left power is above limit. In 1 + 2 * 3 the
    // operand after + is parsed with limit 6; * has 7, so 2 * 3 is grouped first. In 1 - 2 + 3 the
    // + has 6, which isn't above 6, so it is left to the outer loop, giving (1 - 2) + 3.
    AstExpr* ParseExpr(int limit = 0)
    {
        int outer = depth_;
        Deeper();
        Position begin = current_.location.begin;
        AstExpr* left;
        if (IsKeyword("not") || IsSymbol("-") || IsSymbol("#")) {
            UnaryOp op = IsKeyword("not") ? UnaryOp::Not : IsSymbol("-") ? UnaryOp::Minus : UnaryOp::Len;
            Next();
            auto* u = arena_.Make<AstExprUnary>({begin, begin});
            u->op = op;
            // Limit 8 lies between * (7) and ^ (10): -x^2 is -(x^2), while -a * b is (-a) * b.
            u->expr = ParseExpr(8);
            u->location = From(begin);
            left = u;
        } else {
            left = ParseAssertionExpr();
        }
        while (const OpInfo* o = BinaryOperator()) {
            if (o->left <= limit)
                break;
            Next();
            auto* b = arena_.Make<AstExprBinary>({begin, begin});
            b->op = o->op;
            b->left = left;
            b->right = ParseExpr(o->right);
            b->location = From(begin);
            left = b;
            Deeper();
        }
        depth_ = outer;
        return left;
    }

    AstExpr* ParseAssertionExpr()
    {
        Position begin = current_.location.begin;
        int outer = depth_;
        AstExpr* e = ParseSimpleExpr();
        // Assertions bind tighter than unary and binary operators: in a + b :: T the type applies
        // to b alone. The type is dropped, but a node for the assertion stays in the tree.
        while (IsSymbol("::")) {
            Next();
            SkipType();
            auto* a = arena_.Make<AstExprTypeAssertion>(From(begin));
            a->expr = e;
            e = a;
            Deeper();
        }
        depth_ = outer;
        return e;
    }

    // Literals, functions and tables return from here without the suffix loop of
    // ParsePrimaryExpr(), so a string has to be put in parentheses before it can be indexed or
    // called.
    AstExpr* ParseSimpleExpr()
    {
        Position begin = current_.location.begin;
        if (current_.kind == Token::Number) {
            auto* n = arena_.Make<AstExprNumber>(current_.location);
            n->value = current_.number;
            Next();
            return n;
        }
        if (current_.kind == Token::String) {
            auto* s = arena_.Make<AstExprString>(current_.location);
            s->value = current_.text;
            Next();
            return s;
        }
        if (current_.kind == Token::InterpSimple || current_.kind == Token::InterpBegin)
            return ParseInterpString();
        if (current_.kind == Token::Keyword) {
            const std::string& k = current_.text;
            if (k == "nil") {
                Next();
                return arena_.Make<AstExprNil>(From(begin));
            }
            if (k == "true" || k == "false") {
                auto* b = arena_.Make<AstExprBool>(current_.location);
                b->value = k == "true";
                Next();
                return b;
            }
            if (k == "function") {
                Next();
                return ParseFunctionBody(begin, false, "", {});
            }
            if (k == "if")
                return ParseIfElseExpr();
        }
        if (IsSymbol("@")) {
            std::vector<AstAttribute> attributes = ParseAttributes();
            if (!IsKeyword("function"))
                Fail(current_.location, "Expected 'function' after attribute, got " + Describe(current_));
            Next();
            return ParseFunctionBody(begin, false, "", std::move(attributes));
        }
        if (IsSymbol("...")) {
            if (!inVararg_ && functionDepth_ > 0)
                Fail(current_.location, "Cannot use '...' outside of a vararg function");
            Next();
            return arena_.Make<AstExprVarargs>(From(begin));
        }
        if (IsSymbol("{"))
            return ParseTable();
        return ParsePrimaryExpr(false);
    }

    AstExpr* ParseIfElseExpr()
    {
        Position begin = current_.location.begin;
        Next(); // if or elseif
        auto* e = arena_.Make<AstExprIfElse>({begin, begin});
        e->condition = ParseExpr();
        ExpectKeyword("then", "if then else expression");
        e->trueExpr = ParseExpr();
        // Unlike the statement, this form has no "end" and needs an "else": a chain of elseif
        // parts runs on until the last nested call reads it.
        if (IsKeyword("elseif")) {
            int outer = depth_;
            Deeper();
            e->falseExpr = ParseIfElseExpr();
            depth_ = outer;
        } else {
            ExpectKeyword("else", "if then else expression");
            e->falseExpr = ParseExpr();
        }
        e->location = From(begin);
        return e;
    }

    AstExpr* ParseInterpString()
    {
        Position begin = current_.location.begin;
        auto* e = arena_.Make<AstExprInterpString>({begin, begin});
        // strings ends up one longer than expressions: a{x}b{y}c gives "a", "b", "c" and x, y.
        // Empty pieces are kept too, so the two lists stay in step.
        e->strings.push_back(current_.text);
        if (current_.kind == Token::InterpSimple) {
            Next();
            e->location = From(begin);
            return e;
        }
        Next();
        for (;;) {
            // The lexer goes back to string text at '}', so "{}" shows up as a piece where an
            // expression should start.
            if (current_.kind == Token::InterpMid || current_.kind == Token::InterpEnd)
                Fail(current_.location, "Malformed interpolated string, expected expression inside '{}'");
            e->expressions.push_back(ParseExpr());
            if (current_.kind == Token::InterpMid) {
                e->strings.push_back(current_.text);
                Next();
                continue;
            }
            if (current_.kind == Token::InterpEnd) {
                e->strings.push_back(current_.text);
                Next();
                break;
            }
            Fail(current_.location, "Malformed interpolated string, did you forget to add a '}'?");
        }
        e->location = From(begin);
        return e;
    }

    AstExpr* ParseTable()
    {
        Position begin = current_.location.begin;
        Next();
        auto* t = arena_.Make<AstExprTable>({begin, begin});
        while (!IsSymbol("}")) {
            AstTableItem item;
            if (IsSymbol("[")) {
                Next();
                item.kind = AstTableItem::General;
                item.key = ParseExpr();
                ExpectSymbol("]", "table field");
                ExpectSymbol("=", "table field");
                item.value = ParseExpr();
            } else if (current_.kind == Token::Name && AheadIs("=")) {
                // The token ahead is needed to tell {x = 1} from {x}. The name becomes a string
                // node as key and isn't looked up as a variable.
                item.kind = AstTableItem::Record;
                auto* key = arena_.Make<AstExprString>(current_.location);
                key->value = current_.text;
                Next();
                Next(); // '='
                item.key = key;
                item.value = ParseExpr();
            } else {
                item.value = ParseExpr();
            }
            t->items.push_back(item);
            if (!AcceptSymbol(",") && !AcceptSymbol(";"))
                break;
        }
        if (!IsSymbol("}"))
            ExpectMatchSymbol("}", "{", begin);
        Next();
        t->location = From(begin);
        return t;
    }

    // Makes no test itself and fails at once; callers check for the closing token first. Positions
    // count from 0 and the message from 1, naming the opener's column if it is on the same line
    // and its line otherwise.
    [[noreturn]] void ExpectMatchSymbol(const char* close, const char* open, Position openedAt)
    {
        std::string where = openedAt.line == current_.location.begin.line
                                ? "column " + std::to_string(openedAt.column + 1)
                                : "line " + std::to_string(openedAt.line + 1);
        Fail(current_.location, std::string("Expected '") + close + "' (to close '" + open + "' at " + where +
                                    "), got " + Describe(current_));
    }

    AstExpr* ParsePrefixExpr()
    {
        Position begin = current_.location.begin;
        if (IsSymbol("(")) {
            Next();
            AstExpr* inner = ParseExpr();
            if (!IsSymbol(")"))
                ExpectMatchSymbol(")", "(", begin);
            Next();
            // The parentheses are kept as a node because they have a meaning: in Lua (f()) cuts
            // the results to one, and a group can't be assigned to.
            auto* g = arena_.Make<AstExprGroup>(From(begin));
            g->expr = inner;
            return g;
        }
        if (current_.kind == Token::Name) {
            std::string name = current_.text;
            Next();
            return NameReference(name, From(begin));
        }
        Fail(current_.location, "Expected identifier when parsing expression, got " + Describe(current_));
    }

    AstExpr* ParsePrimaryExpr(bool statement)
    {
        Position begin = current_.location.begin;
        if (statement && current_.kind != Token::Name && !IsSymbol("("))
            Fail(current_.location, "Expected identifier when parsing expression, got " + Describe(current_));
        AstExpr* e = ParsePrefixExpr();
        // Each turn of the loop wraps e in one more suffix, so a.b:c(1).d nests to the left with
        // .d outermost. The links counted on the way are taken off again at the end.
        int outer = depth_;
        for (;;) {
            if (IsSymbol(".")) {
                Next();
                Position at = current_.location.begin;
                std::string name = ExpectName("field name");
                auto* i = arena_.Make<AstExprIndexName>(From(begin));
                i->expr = e;
                i->index = name;
                i->indexLocation = From(at);
                e = i;
            } else if (IsSymbol("[")) {
                Next();
                auto* i = arena_.Make<AstExprIndexExpr>({begin, begin});
                i->expr = e;
                i->index = ParseExpr();
                ExpectSymbol("]", "index expression");
                i->location = From(begin);
                e = i;
            } else if (IsSymbol(":")) {
                Next();
                Position at = current_.location.begin;
                std::string name = ExpectName("method name");
                auto* i = arena_.Make<AstExprIndexName>(From(begin));
                i->expr = e;
                i->index = name;
                i->indexLocation = From(at);
                i->op = ':';
                // A method can't be named without calling it, so its arguments must follow at
                // once.
                if (!IsSymbol("(") && !IsSymbol("{") && current_.kind != Token::String)
                    Fail(current_.location, "Expected '(', '{' or <string> when parsing function call, got " + Describe(current_));
                e = ParseCall(begin, i, true);
            } else if (IsSymbol("(") || IsSymbol("{") || current_.kind == Token::String) {
                // Without this, "a = b" followed by a line starting with "(f or g)()" would be
                // read as the call b(f or g). An argument that is a string or a table may start on
                // a new line.
                if (IsSymbol("(") && current_.location.begin.line != previousEnd_.line)
                    Fail(current_.location, "Ambiguous syntax: this looks like an argument list for a function call, but could also be a start of new statement; use ';' to separate statements");
                e = ParseCall(begin, e, false);
            } else if (current_.kind == Token::InterpBegin || current_.kind == Token::InterpSimple) {
                Fail(current_.location, "Interpolated strings cannot be used alone to call a function. Wrap this in parentheses.");
            } else {
                depth_ = outer;
                return e;
            }
            Deeper();
        }
    }

    // current_ is at the '(', the string or the '{'. begin is where the whole chain starts, so the
    // call's range takes in the callee, while argLocation covers the arguments with their
    // parentheses.
    AstExpr* ParseCall(Position begin, AstExpr* func, bool self)
    {
        auto* c = arena_.Make<AstExprCall>({begin, begin});
        c->func = func;
        c->self = self;
        Position argBegin = current_.location.begin;
        if (current_.kind == Token::String) {
            auto* s = arena_.Make<AstExprString>(current_.location);
            s->value = current_.text;
            Next();
            c->args.push_back(s);
        } else if (IsSymbol("{")) {
            c->args.push_back(ParseTable());
        } else {
            Next(); // '('
            if (!IsSymbol(")"))
                c->args = ParseExprList();
            if (!IsSymbol(")"))
                ExpectMatchSymbol(")", "(", argBegin);
            Next();
        }
        c->argLocation = From(argBegin);
        c->location = From(begin);
        return c;
    }

    // ---- types: read and dropped
    void SkipGenericList()
    {
        // Reads lists such as <T, U..., V = number>. A comma right before '>' is accepted.
        Next(); // '<'
        while (!IsSymbol(">")) {
            ExpectName("generic type name");
            AcceptSymbol("...");
            if (AcceptSymbol("="))
                SkipTypeOrPack();
            if (!AcceptSymbol(","))
                break;
        }
        ExpectSymbol(">", "generic type list");
    }

    void SkipReturnType()
    {
        SkipTypeOrPack();
    }

    // A type, a variadic pack (...T) or a parenthesised list of types.
    void SkipTypeOrPack()
    {
        if (AcceptSymbol("...")) {
            SkipType();
            return;
        }
        // The token ahead is needed to tell a generic pack, T..., from the plain type T.
        if (current_.kind == Token::Name && AheadIs("...")) {
            Next();
            Next();
            return;
        }
        SkipType();
    }

    void SkipType()
    {
        // Shares depth_ with expressions, because typeof(...) leads from a type back into
        // ParseExpr().
        if (++depth_ > 200)
            Fail(current_.location, "Exceeded allowed type nesting depth");
        // One leading '|' or '&' is allowed, so a union can be written with a member on each line.
        AcceptSymbol("|") || AcceptSymbol("&");
        SkipSimpleType();
        while (IsSymbol("|") || IsSymbol("&") || IsSymbol("?")) {
            // A '?' belongs to the type before it and needs none after it, so both "T?" and "T? |
            // U" pass.
            if (AcceptSymbol("?"))
                continue;
            Next();
            SkipSimpleType();
        }
        --depth_;
    }

    void SkipTypeParams()
    {
        Next(); // '<'
        while (!IsSymbol(">")) {
            if (IsSymbol("(")) {
                SkipParenTypes(true);
            } else {
                SkipTypeOrPack();
            }
            if (!AcceptSymbol(","))
                break;
        }
        // The lexer has no ">>" symbol, so in A<B<T>> each list finds its own '>'.
        ExpectSymbol(">", "type parameters");
    }

    // '(' types ')' with an optional '-> return'; a pack when asPack.
    void SkipParenTypes(bool asPack)
    {
        Next(); // '('
        while (!IsSymbol(")")) {
            // A parameter name, as in (x: number) -> string, is skipped together with its colon.
            if (current_.kind == Token::Name && AheadIs(":")) {
                Next();
                Next();
            }
            SkipTypeOrPack();
            if (!AcceptSymbol(","))
                break;
        }
        ExpectSymbol(")", "type");
        if (AcceptSymbol("->"))
            SkipReturnType();
        (void)asPack;
    }

    void SkipSimpleType()
    {
        if (current_.kind == Token::String || IsKeyword("nil") || IsKeyword("true") || IsKeyword("false")) {
            Next();
            return;
        }
        if (current_.kind == Token::Name) {
            if (current_.text == "typeof" && AheadIs("(")) {
                Next();
                Next();
                // Parsed as a real expression, so a syntax error in it is reported; the nodes
                // aren't attached to the tree.
                ParseExpr();
                ExpectSymbol(")", "typeof type");
                return;
            }
            Next();
            if (AcceptSymbol("."))
                ExpectName("type name");
            if (IsSymbol("<"))
                SkipTypeParams();
            return;
        }
        if (IsSymbol("{")) {
            SkipTableType();
            return;
        }
        if (IsSymbol("<")) { // a generic function type
            SkipGenericList();
        }
        if (IsSymbol("(")) {
            SkipParenTypes(false);
            return;
        }
        if (IsSymbol("@")) { // attributes on function types
            ParseAttributes();
            SkipSimpleType();
            return;
        }
        Fail(current_.location, "Expected type, got " + Describe(current_));
    }

    void SkipTableType()
    {
        Position begin = current_.location.begin;
        Next(); // '{'
        // A type without a key may stand only in first place, so { T } passes and { T, U } is
        // refused.
        bool first = true;
        while (!IsSymbol("}")) {
            // read and write are modifiers only before another name; in { read: T } read is the
            // field's own name.
            if (current_.kind == Token::Name && (current_.text == "read" || current_.text == "write") &&
                ahead_.kind == Token::Name)
                Next();
            if (IsSymbol("[")) {
                Next();
                SkipType();
                ExpectSymbol("]", "table type");
                ExpectSymbol(":", "table field");
                SkipType();
            } else if (current_.kind == Token::Name && AheadIs(":")) {
                Next();
                Next();
                SkipType();
            } else if (first) {
                SkipType(); // an array type, { T }
            } else {
                Fail(current_.location, "Expected identifier when parsing table field, got " + Describe(current_));
            }
            first = false;
            if (!AcceptSymbol(",") && !AcceptSymbol(";"))
                break;
        }
        if (!IsSymbol("}"))
            ExpectMatchSymbol("}", "{", begin);
        Next();
    }

    Lexer lexer_;
    AstArena& arena_;
    // current_ is the token being looked at and ahead_ the one after it, already read; both are
    // Eof at the end.
    Token current_, ahead_;
    Position previousEnd_;
    ParseError error_;
    // The innermost visible local of each name. scopeLocals_ lists the locals brought in, oldest
    // first, and scopes_ holds its size at the start of each open scope, which is how far
    // PopScope() unwinds.
    std::unordered_map<std::string, AstLocal*> visible_;
    std::vector<AstLocal*> scopeLocals_;
    std::vector<size_t> scopes_;
    // Functions open around the current token, 0 in the main chunk. loopDepth_ counts loops inside
    // the innermost of them, and depth_ the nesting limited by Deeper() and SkipType().
    int functionDepth_ = 0;
    int loopDepth_ = 0;
    int depth_ = 0;
    bool inVararg_ = true; // the main chunk takes ...
};

} // namespace

ParseResult Parse(std::string_view source, AstArena& arena)
{
    return Parser(source, arena).Run();
}

} // namespace qv::script
