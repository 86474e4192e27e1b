#include "script/pattern.h"
#include <cctype>
#include <cstring>

namespace qv::script {

namespace {

constexpr int kDeepest = 200;             // Luau's limit on the matcher's recursion
constexpr size_t kStepsBetweenChecks = 16384; // about a tenth of a millisecond of matching

[[noreturn]] void Fail(std::string message) { throw PatternError{std::move(message)}; }

bool MatchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c; // an escaped character stands for itself
    }
    return std::islower(cl) ? res : !res;
}

// p is the set's '[', last its ']'.
bool MatchSet(int c, const char* p, const char* last)
{
    bool in = true;
    if (p[1] == '^') {
        in = false;
        p++;
    }
    while (++p < last) {
        if (*p == '%') {
            p++;
            if (MatchClass(c, static_cast<unsigned char>(*p)))
                return in;
        } else if (p[1] == '-' && p + 2 < last) {
            p += 2;
            if (static_cast<unsigned char>(p[-2]) <= c && c <= static_cast<unsigned char>(*p))
                return in;
        } else if (static_cast<unsigned char>(*p) == c) {
            return in;
        }
    }
    return !in;
}

} // namespace

PatternMatcher::PatternMatcher(const char* text_, size_t textLength, const char* pattern_, size_t patternLength,
                               bool (*shouldStop)(void*), void* context)
    : text(text_), textEnd(text_ + textLength), pattern(pattern_), patternEnd(pattern_ + patternLength),
      shouldStop_(shouldStop), context_(context)
{
}

bool PatternMatcher::IsPlain(const char* p, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0')
            return false;
    return true;
}

void PatternMatcher::Step(size_t n)
{
    steps_ += n;
    if (steps_ < kStepsBetweenChecks)
        return;
    steps_ = 0;
    if (shouldStop_ && shouldStop_(context_))
        throw PatternStopped{};
}

const char* PatternMatcher::ClassEnd(const char* p) const
{
    switch (*p++) {
    case '%':
        if (p >= patternEnd)
            Fail("malformed pattern (ends with '%')");
        return p + 1;
    case '[':
        if (p < patternEnd && *p == '^')
            p++;
        // The first character is the set's own, even a ']'.
        do {
            if (p >= patternEnd)
                Fail("malformed pattern (missing ']')");
            if (*p++ == '%' && p < patternEnd)
                p++;
        } while (p >= patternEnd || *p != ']');
        return p + 1;
    default: return p;
    }
}

bool PatternMatcher::SingleMatch(const char* s, const char* p, const char* ep) const
{
    if (s >= textEnd)
        return false;
    int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.': return true;
    case '%': return MatchClass(c, static_cast<unsigned char>(p[1]));
    case '[': return MatchSet(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* PatternMatcher::MaxExpand(const char* s, const char* p, const char* ep)
{
    ptrdiff_t n = 0;
    while (SingleMatch(s + n, p, ep)) {
        n++;
        Step();
    }
    // The longest run first, then one shorter at a time.
    for (; n >= 0; --n) {
        if (const char* end = Match(s + n, ep + 1))
            return end;
        Step();
    }
    return nullptr;
}

const char* PatternMatcher::MinExpand(const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* end = Match(s, ep + 1))
            return end;
        if (!SingleMatch(s, p, ep))
            return nullptr;
        s++;
        Step();
    }
}

const char* PatternMatcher::StartCapture(const char* s, const char* p, ptrdiff_t what)
{
    if (level >= kMostCaptures)
        Fail("too many captures");
    capture[level] = {s, what};
    level++;
    const char* end = Match(s, p);
    if (!end)
        level--;
    return end;
}

int PatternMatcher::CaptureToClose() const
{
    for (int l = level - 1; l >= 0; --l)
        if (capture[l].length == kUnfinished)
            return l;
    Fail("invalid pattern capture");
}

const char* PatternMatcher::EndCapture(const char* s, const char* p)
{
    int l = CaptureToClose();
    capture[l].length = s - capture[l].start;
    const char* end = Match(s, p);
    if (!end)
        capture[l].length = kUnfinished;
    return end;
}

const char* PatternMatcher::MatchBalance(const char* s, const char* p)
{
    if (p + 1 >= patternEnd)
        Fail("malformed pattern (missing arguments to '%b')");
    if (s >= textEnd || *s != *p)
        return nullptr;
    char open = p[0], close = p[1];
    int depth = 1;
    while (++s < textEnd) {
        Step();
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            depth++;
        }
    }
    return nullptr; // the text ends before the balance
}

const char* PatternMatcher::MatchBackReference(const char* s, int digit)
{
    int l = digit - '1';
    if (l < 0 || l >= level || capture[l].length == kUnfinished)
        Fail("invalid capture index %" + std::to_string(l + 1));
    // A position capture's length is negative: as a size it never fits.
    size_t length = static_cast<size_t>(capture[l].length);
    if (static_cast<size_t>(textEnd - s) >= length && std::memcmp(capture[l].start, s, length) == 0)
        return s + length;
    return nullptr;
}

const char* PatternMatcher::Match(const char* s, const char* p)
{
    if (depth_ >= kDeepest)
        Fail("pattern too complex");
    depth_++;
    Step();
    for (;;) {
        if (p == patternEnd)
            break;
        bool plainItem = false;
        switch (*p) {
        case '(':
            if (p + 1 < patternEnd && p[1] == ')')
                s = StartCapture(s, p + 2, kPosition);
            else
                s = StartCapture(s, p + 1, kUnfinished);
            break;
        case ')': s = EndCapture(s, p + 1); break;
        case '$':
            if (p + 1 != patternEnd) {
                plainItem = true;
                break;
            }
            s = s == textEnd ? s : nullptr;
            break;
        case '%':
            if (p + 1 >= patternEnd) {
                plainItem = true; // ClassEnd reports it
                break;
            }
            switch (p[1]) {
            case 'b':
                s = MatchBalance(s, p + 2);
                if (s) {
                    p += 4;
                    continue;
                }
                break;
            case 'f': {
                p += 2;
                if (p >= patternEnd || *p != '[')
                    Fail("missing '[' after '%f' in pattern");
                const char* ep = ClassEnd(p);
                int before = s == text ? 0 : static_cast<unsigned char>(s[-1]);
                int here = s < textEnd ? static_cast<unsigned char>(*s) : 0;
                if (!MatchSet(before, p, ep - 1) && MatchSet(here, p, ep - 1)) {
                    p = ep;
                    continue;
                }
                s = nullptr;
                break;
            }
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                s = MatchBackReference(s, static_cast<unsigned char>(p[1]));
                if (s) {
                    p += 2;
                    continue;
                }
                break;
            default: plainItem = true; break;
            }
            break;
        default: plainItem = true; break;
        }
        if (!plainItem)
            break;
        // A single character class with an optional repetition after it.
        const char* ep = ClassEnd(p);
        char suffix = ep < patternEnd ? *ep : '\0';
        if (!SingleMatch(s, p, ep)) {
            if (suffix == '*' || suffix == '?' || suffix == '-') {
                p = ep + 1; // none of it is fine
                continue;
            }
            s = nullptr;
            break;
        }
        if (suffix == '?') {
            if (const char* end = Match(s + 1, ep + 1)) {
                s = end;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (suffix == '+') {
            s = MaxExpand(s + 1, p, ep);
            break;
        }
        if (suffix == '*') {
            s = MaxExpand(s, p, ep);
            break;
        }
        if (suffix == '-') {
            s = MinExpand(s, p, ep);
            break;
        }
        s++;
        p = ep;
    }
    depth_--;
    return s;
}

const char* PatternMatcher::FindPlain(const char* s)
{
    size_t m = static_cast<size_t>(patternEnd - pattern);
    if (m == 0)
        return s;
    if (m > static_cast<size_t>(textEnd - s))
        return nullptr;
    const char* last = textEnd - m;
    while (s <= last) {
        s = static_cast<const char*>(std::memchr(s, pattern[0], static_cast<size_t>(last - s) + 1));
        if (!s)
            return nullptr;
        if (std::memcmp(s + 1, pattern + 1, m - 1) == 0)
            return s;
        Step(m); // a text and a pattern of one repeated letter make this quadratic
        s++;
    }
    return nullptr;
}

} // namespace qv::script
