// The Lua language definition.
#include <iterator>

#include "texteditor/chars.h"
#include "texteditor/language.h"

namespace qv::texteditor {

static const char* const luaKeywords[] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
    "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};

// Library tables and their members share one flat list: math and abs are both here, so an entry
// doesn't tell which table a name belongs to.
static const char* const luaKnownIdentifiers[] = {
    "_G", "_VERSION", "abs", "acos", "asin", "assert", "atan", "atan2", "byte", "ceil", "char", "clock", "close",
    "collectgarbage", "concat", "coroutine", "cos", "cosh", "cpath", "create", "date", "debug", "deg", "difftime",
    "dofile", "dump", "error", "execute", "exit", "exp", "find", "floor", "flush", "fmod", "format", "frexp",
    "getenv", "getfenv", "gethook", "getinfo", "getlocal", "getmetatable", "getregistry", "getupvalue", "gmatch",
    "gsub", "huge", "input", "insert", "io", "ipairs", "ldexp", "len", "lines", "load", "loaded", "loaders",
    "loadfile", "loadlib", "loadstring", "log", "log10", "lower", "match", "math", "max", "maxn", "min", "modf",
    "module", "next", "open", "os", "output", "package", "pairs", "path", "pcall", "pi", "popen", "pow", "preload",
    "print", "rad", "random", "randomseed", "rawequal", "rawget", "rawset", "read", "remove", "rename", "rep",
    "require", "resume", "reverse", "running", "seeall", "seek", "select", "setfenv", "sethook", "setlocal",
    "setlocale", "setmetatable", "setupvalue", "setvbuf", "sin", "sinh", "sort", "sqrt", "status", "stderr", "stdin",
    "stdout", "string", "sub", "table", "tan", "tanh", "time", "tmpfile", "tmpname", "tonumber", "tostring",
    "traceback", "type", "unpack", "upper", "wrap", "write", "xpcall", "yield",
};

// open, then a run of "=" (the level), then close; returns `at` when absent.
static Iterator longBracket(Iterator at, Iterator end, char16_t open, char16_t close, uint64_t& level)
{
    if (at == end || *at != open)
        return at;
    Iterator p = at + 1;
    uint64_t equals = 0;
    while (p < end && *p == u'=') {
        ++p;
        ++equals;
    }
    if (p == end || *p != close)
        return at;
    // The level is written on success alone, so a failed match leaves the caller's value as it
    // was. For "[==[" the loop counts two signs, the level becomes 2 and the result is at + 4;
    // "[=x" returns `at`.
    level = equals;
    return p + 1;
}

// longBracket reports failure by returning the position it was given, here at + 2, which has to be
// turned back into `at`; otherwise a plain "-- note" would look like a two-character match.
static Iterator longCommentOpen(Iterator at, Iterator end, uint64_t& level)
{
    if (end - at < 3 || at[0] != u'-' || at[1] != u'-')
        return at;
    Iterator p = longBracket(at + 2, end, u'[', u'[', level);
    return p == at + 2 ? at : p;
}

// Serves comments and strings alike. It reports the level it finds and doesn't compare it with the
// opener's: "]]" gives 0 and "]=]" gives 1, so matching the two is left to the caller.
static Iterator longBracketClose(Iterator at, Iterator end, uint64_t& level)
{
    return longBracket(at, end, u']', u']', level);
}

static Iterator longStringOpen(Iterator at, Iterator end, uint64_t& level)
{
    return longBracket(at, end, u'[', u'[', level);
}

static Iterator identifier(Iterator at, Iterator end)
{
    if (at == end || !isIdentifierStart(*at))
        return at;
    Iterator p = at + 1;
    while (p < end && isIdentifierChar(*p))
        ++p;
    return p;
}

static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
static bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

static Iterator skip(Iterator p, Iterator end, bool (*in)(char16_t))
{
    while (p < end && in(*p))
        ++p;
    return p;
}

// "e" or "E", a sign, and at least one digit; otherwise nothing.
static Iterator exponent(Iterator p, Iterator end)
{
    if (p == end || (*p != u'e' && *p != u'E'))
        return p;
    Iterator q = p + 1;
    if (q < end && (*q == u'+' || *q == u'-'))
        ++q;
    // Without a digit the letter isn't consumed either: for "1e+" the result is the position of
    // "e", so the number ends after "1".
    if (q == end || !isDigit(*q))
        return p;
    return skip(q, end, isDigit);
}

static Iterator number(Iterator at, Iterator end)
{
    // A hexadecimal digit must follow the prefix: "0xg" falls through to the decimal branch, which
    // matches just the "0". This test comes first because that branch would also stop after the
    // "0" of "0xFF".
    if (end - at >= 3 && at[0] == u'0' && (at[1] == u'x' || at[1] == u'X') && isHexDigit(at[2])) {
        Iterator p = skip(at + 2, end, isHexDigit);
        if (p < end && *p == u'.')
            p = skip(p + 1, end, isHexDigit);
        if (p < end && (*p == u'p' || *p == u'P')) {
            ++p;
            if (p < end && (*p == u'+' || *p == u'-'))
                ++p;
            p = skip(p, end, isHexDigit);
        }
        return p;
    }
    if (at < end && isDigit(*at)) {
        // Fraction digits and exponent are both optional, so "5." is a number. "3.14e-2" is taken
        // as "3", ".", "14" and then "e-2" by exponent(), seven characters in all.
        Iterator p = skip(at, end, isDigit);
        if (p < end && *p == u'.')
            p = skip(p + 1, end, isDigit);
        return exponent(p, end);
    }
    // A leading dot needs a digit after it, so "." and ".." aren't taken as numbers.
    if (end - at >= 2 && at[0] == u'.' && isDigit(at[1]))
        return exponent(skip(at + 1, end, isDigit), end);
    return at;
}

static bool isPunctuation(char16_t c)
{
    // The size less one keeps the array's terminating zero out of the search.
    static const char16_t marks[] = u"!#%&()*+,-./:;<=>?[]^{|}~";
    return c != 0 && std::char_traits<char16_t>::find(marks, std::size(marks) - 1, c) != nullptr;
}

static Language makeLua()
{
    Language lua;
    lua.name = "Lua";
    lua.lineComment = "--";
    lua.matchLongCommentOpen = longCommentOpen;
    lua.matchLongCommentClose = longBracketClose;
    lua.singleQuoteStrings = true;
    lua.doubleQuoteStrings = true;
    lua.escapeChar = u'\\';
    lua.matchLongStringOpen = longStringOpen;
    lua.matchLongStringClose = longBracketClose;
    lua.keywords.insert(std::begin(luaKeywords), std::end(luaKeywords));
    lua.knownIdentifiers.insert(std::begin(luaKnownIdentifiers), std::end(luaKnownIdentifiers));
    lua.isPunctuationChar = isPunctuation;
    lua.scanIdentifier = identifier;
    lua.scanNumber = number;
    return lua;
}

// Built on the first call; later calls return the same object. TextEditor stores the pointer it is
// given and compares pointers to notice a language change, so the address has to stay the same.
const Language& Language::Lua()
{
    static const Language lua = makeLua();
    return lua;
}

} // namespace qv::texteditor
