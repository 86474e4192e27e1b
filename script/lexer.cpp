/*
 * Produces tokens on demand: each Next() call skips blanks and comments, looks at the first
 * character and hands over to the reader for that kind of token. The readers share one cursor,
 * pos_, and Make() takes the cursor as the token's end, so a token is made right after its last
 * character. Advance() keeps the line count and is needed wherever a newline may be passed; a
 * plain ++pos_ serves where there can't be one. Interpolated strings come out in pieces, and a
 * stack of brace depths tells Next() which '}' resumes the string.
 */
#include "script/lexer.h"
#include <cstdlib>
#include <cstring>

namespace qv::script {

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Packs six bits into each continuation byte and the rest into the lead byte: 0xE9 gives 0xC0 | 3
// and 0x80 | 0x29, the bytes C3 A9. Four bytes are enough because ReadEscape() refuses values
// above 0x10FFFF.
void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

const char* const kKeywords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function",
    "if", "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};

// Longest first, so that "..." wins over ".." and "..=" over "..".
const char* const kSymbols[] = {"...", "..=", "//=", "==", "~=", "<=", ">=", "+=", "-=", "*=", "/=", "%=",
    "^=", "//", "..", "::", "->", "+", "-", "*", "/", "%", "^", "#", "<", ">", "=", "(", ")", "{", "}",
    "[", "]", ";", ":", ",", ".", "?", "|", "&", "@"};

} // namespace

// "continue", "type" and "export" aren't in the list, so they reach the parser as names, and it
// decides from the next token whether they act as keywords.
bool IsKeyword(std::string_view word)
{
    for (const char* k : kKeywords)
        if (word == k)
            return true;
    return false;
}

Lexer::Lexer(std::string_view source) : src_(source) {}

// Must run while pos_ is still on the newline, since lineStart_ becomes the index after it.
// Columns are counted in bytes from lineStart_, starting at 0.
void Lexer::Advance()
{
    if (pos_ < src_.size() && src_[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
    }
    ++pos_;
}

Token Lexer::Make(Token::Kind kind, std::string text, Position begin) const
{
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.location = {begin, Here()};
    return t;
}

// Looks ahead without moving pos_: "[[" gives 0, "[==[" gives 2, and "[x" or "[=x" gives -1, which
// leaves the '[' to be an ordinary symbol or part of a line comment.
int Lexer::LongBracketLevel()
{
    size_t p = pos_ + 1;
    int level = 0;
    while (p < src_.size() && src_[p] == '=') {
        ++level;
        ++p;
    }
    return p < src_.size() && src_[p] == '[' ? level : -1;
}

bool Lexer::SkipLongBracket(int level, std::string* out)
{
    // pos_ is at the first '['
    for (int i = 0; i < level + 2; ++i)
        Advance();
    if (Peek() == '\r')
        Advance();
    if (Peek() == '\n')
        Advance(); // a first newline is not part of the string
    while (pos_ < src_.size()) {
        if (Peek() == ']') {
            size_t p = pos_ + 1;
            int n = 0;
            while (p < src_.size() && src_[p] == '=') {
                ++n;
                ++p;
            }
            // The closer needs the same number of '=' as the opener. At level 1, "]]=]" fails at
            // its first ']' (n is 0), which is kept as text, and closes at the second.
            if (n == level && p < src_.size() && src_[p] == ']') {
                for (int i = 0; i < level + 2; ++i)
                    Advance();
                return true;
            }
        }
        if (out)
            *out += Peek();
        Advance();
    }
    return false;
}

// Reports an unfinished long comment by setting error to an Error token. Otherwise error is left
// as it came, so the caller must pass in a token of another kind.
void Lexer::SkipSpaceAndComments(Token& error)
{
    for (;;) {
        char c = Peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            Advance();
        } else if (c == '-' && Peek(1) == '-') {
            Position begin = Here();
            pos_ += 2;
            if (Peek() == '[') {
                int level = LongBracketLevel();
                if (level >= 0) {
                    if (!SkipLongBracket(level, nullptr)) {
                        error = Make(Token::Error, "Unfinished long comment", begin);
                        return;
                    }
                    continue;
                }
            }
            // Stops on the newline so that the next turn's Advance() counts the line.
            while (pos_ < src_.size() && Peek() != '\n')
                ++pos_;
        } else {
            return;
        }
    }
}

Token Lexer::Next()
{
    Token error;
    SkipSpaceAndComments(error);
    if (error.kind == Token::Error)
        return error;
    Position begin = Here();
    // The end is tested by position and not by Peek(), because '\0' may also be a real byte of the
    // source.
    if (pos_ >= src_.size())
        return Make(Token::Eof, "", begin);
    char c = Peek();
    if (IsNameStart(c)) {
        size_t start = pos_;
        while (IsNameChar(Peek()))
            ++pos_;
        std::string word(src_.substr(start, pos_ - start));
        Token::Kind kind = IsKeyword(word) ? Token::Keyword : Token::Name;
        return Make(kind, std::move(word), begin);
    }
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1))))
        return LexNumber();
    if (c == '"' || c == '\'')
        return LexQuoted(c);
    if (c == '`')
        return LexInterpPart(true);
    if (c == '[') {
        int level = LongBracketLevel();
        if (level >= 0)
            return LexLongString(level);
    }
    if (c == '{') {
        ++braceDepth_;
    } else if (c == '}') {
        // braceStack_.back() is the depth just inside the innermost open interpolation. In the
        // string a{ {1} }b the first '{' pushes 1 and the table raises the depth to 2. The table's
        // '}' finds 2 and just lowers it; the next '}' finds 1, pops, and goes on with the string.
        if (!braceStack_.empty() && braceStack_.back() == braceDepth_) {
            braceStack_.pop_back();
            --braceDepth_;
            return LexInterpPart(false);
        }
        --braceDepth_;
    }
    for (const char* s : kSymbols) {
        size_t n = std::strlen(s);
        if (src_.substr(pos_, n) == s) {
            pos_ += n;
            return Make(Token::Symbol, s, begin);
        }
    }
    ++pos_;
    return Make(Token::Error, std::string("Unexpected character '") + c + "'", begin);
}

// Takes the whole run first and judges it afterwards, so "1..2" is one malformed number and not
// several tokens. Underscores are left out of digits but kept in the token's text. A sign belongs
// to the number only after a decimal exponent's e: "1e+5" is one number, while "0xe+1" is 14, '+'
// and 1.
Token Lexer::LexNumber()
{
    Position begin = Here();
    size_t start = pos_;
    std::string digits;
    int base = 10;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X'))
        base = 16;
    else if (Peek() == '0' && (Peek(1) == 'b' || Peek(1) == 'B'))
        base = 2;
    if (base != 10)
        pos_ += 2;
    // Luau reads a number as every name character and dot that follows.
    while (IsNameChar(Peek()) || Peek() == '.' ||
           ((Peek() == '+' || Peek() == '-') && base == 10 && pos_ > start &&
            (src_[pos_ - 1] == 'e' || src_[pos_ - 1] == 'E'))) {
        if (Peek() != '_')
            digits += Peek();
        ++pos_;
    }
    Token t = Make(Token::Number, std::string(src_.substr(start, pos_ - start)), begin);
    bool ok = !digits.empty();
    double value = 0;
    if (ok && base == 2) {
        for (char d : digits) {
            if (d != '0' && d != '1') {
                ok = false;
                break;
            }
            // "0b101" goes 1, 2, 5. The sum is a double, so a literal longer than its 53 bits of
            // precision is rounded and doesn't wrap.
            value = value * 2 + (d - '0');
        }
    } else if (ok && base == 16) {
        for (char d : digits) {
            int h = HexValue(d);
            if (h < 0) {
                ok = false;
                break;
            }
            value = value * 16 + h;
        }
    } else if (ok) {
        char* end = nullptr;
        value = std::strtod(digits.c_str(), &end);
        ok = end && *end == '\0' && (IsDigit(digits[0]) || digits[0] == '.');
        for (char d : digits)
            if (d == 'x' || d == 'X' || d == 'p' || d == 'P' || d == 'n' || d == 'N' || d == 'i' || d == 'I')
                ok = false; // strtod's hex, inf and nan forms are not Luau numbers
    }
    if (!ok) {
        t.kind = Token::Error;
        t.text = "Malformed number";
        return t;
    }
    t.number = value;
    return t;
}

bool Lexer::ReadEscape(std::string& out, std::string& error)
{
    // pos_ is just after the backslash
    char c = Peek();
    switch (c) {
    case 'n': out += '\n'; Advance(); return true;
    case 't': out += '\t'; Advance(); return true;
    case 'r': out += '\r'; Advance(); return true;
    case 'a': out += '\a'; Advance(); return true;
    case 'b': out += '\b'; Advance(); return true;
    case 'f': out += '\f'; Advance(); return true;
    case 'v': out += '\v'; Advance(); return true;
    case '\\': case '"': case '\'': case '`': case '{': out += c; Advance(); return true;
    case '\n': out += '\n'; Advance(); return true;
    case '\r':
        out += '\n';
        Advance();
        if (Peek() == '\n')
            Advance();
        return true;
    case 'z':
        // Drops the blanks and line ends that follow and adds nothing to the string; Advance()
        // keeps the line count right across them.
        Advance();
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r' || Peek() == '\f' || Peek() == '\v')
            Advance();
        return true;
    case 'x': {
        int h1 = HexValue(Peek(1)), h2 = HexValue(Peek(2));
        if (h1 < 0 || h2 < 0) {
            error = "Invalid hexadecimal escape sequence";
            return false;
        }
        out += char(h1 * 16 + h2);
        pos_ += 3;
        return true;
    }
    case 'u': {
        if (Peek(1) != '{') {
            error = "Invalid unicode escape sequence";
            return false;
        }
        pos_ += 2;
        unsigned cp = 0;
        int n = 0;
        while (HexValue(Peek()) >= 0) {
            cp = cp * 16 + unsigned(HexValue(Peek()));
            ++pos_;
            // Testing after each digit keeps cp small enough that the next cp * 16 can't overflow;
            // the digit limit stops a long run of leading zeros.
            if (++n > 8 || cp > 0x10FFFF) {
                error = "Invalid unicode escape sequence";
                return false;
            }
        }
        if (n == 0 || Peek() != '}') {
            error = "Invalid unicode escape sequence";
            return false;
        }
        ++pos_;
        AppendUtf8(out, cp);
        return true;
    }
    default:
        if (IsDigit(c)) {
            int v = 0;
            // Takes three digits at most, so "\0651" is 'A' followed by '1', and "\256" is refused
            // by the range test below.
            for (int i = 0; i < 3 && IsDigit(Peek()); ++i) {
                v = v * 10 + (Peek() - '0');
                ++pos_;
            }
            if (v > 255) {
                error = "Invalid escape sequence";
                return false;
            }
            out += char(v);
            return true;
        }
        out += c; // Luau takes an unknown escape as the character itself
        Advance();
        return true;
    }
}

Token Lexer::LexQuoted(char quote)
{
    Position begin = Here();
    ++pos_;
    std::string value;
    for (;;) {
        char c = Peek();
        if (pos_ >= src_.size() || c == '\n' || c == '\r') {
            Token t = Make(Token::Error, "Malformed string; did you forget to finish it?", begin);
            return t;
        }
        if (c == quote) {
            ++pos_;
            break;
        }
        if (c == '\\') {
            ++pos_;
            std::string error;
            if (!ReadEscape(value, error)) {
                // skip to the end of the string so the parse can go on
                while (pos_ < src_.size() && Peek() != quote && Peek() != '\n')
                    ++pos_;
                if (Peek() == quote)
                    ++pos_;
                return Make(Token::Error, error, begin);
            }
            continue;
        }
        value += c;
        ++pos_;
    }
    return Make(Token::String, std::move(value), begin);
}

// level is what LongBracketLevel() gave at this same '['. Backslashes are kept as they are, since
// escapes aren't decoded here.
Token Lexer::LexLongString(int level)
{
    Position begin = Here();
    std::string value;
    if (!SkipLongBracket(level, &value))
        return Make(Token::Error, "Malformed string; did you forget to finish it?", begin);
    return Make(Token::String, std::move(value), begin);
}

// first tells a piece opened by a backtick from one resumed after '}'. How the piece ends decides
// the rest: a backtick gives InterpSimple or InterpEnd, a '{' gives InterpBegin or InterpMid. So
// a{x}b between backticks comes out as InterpBegin "a", the Name x and InterpEnd "b".
Token Lexer::LexInterpPart(bool first)
{
    // pos_ is at the opening '`' or the closing '}'
    Position begin = Here();
    ++pos_;
    std::string value;
    for (;;) {
        char c = Peek();
        if (pos_ >= src_.size() || c == '\n' || c == '\r')
            return Make(Token::Error, "Malformed interpolated string; did you forget to add a '`'?", begin);
        if (c == '`') {
            ++pos_;
            return Make(first ? Token::InterpSimple : Token::InterpEnd, std::move(value), begin);
        }
        if (c == '{') {
            ++pos_;
            if (Peek() == '{')
                return Make(Token::Error, "Double braces are not permitted within interpolated strings; did you mean '\\{'?", begin);
            // The depth goes up before the push, so that the stack holds the depth Next() will
            // find at the matching '}'.
            ++braceDepth_;
            braceStack_.push_back(braceDepth_);
            return Make(first ? Token::InterpBegin : Token::InterpMid, std::move(value), begin);
        }
        if (c == '\\') {
            ++pos_;
            std::string error;
            if (!ReadEscape(value, error))
                return Make(Token::Error, error, begin);
            continue;
        }
        value += c;
        ++pos_;
    }
}

} // namespace qv::script
