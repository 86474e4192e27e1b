/*
 * Matches patterns by backtracking: a loop in Match walks the pattern item by item and, through
 * the helpers, calls itself where a choice may have to be undone. A null result means no match
 * here and sends the caller to its next choice; a malformed pattern leaves by PatternError and a
 * spent budget by PatternStopped. The helpers share one stack of captures, so a helper that
 * changed it puts it back before returning null. Sets are parsed on first use and cached by their
 * address in the pattern. Literal text can go through IsPlain and FindPlain instead, which touch
 * no captures.
 */
#include "script/pattern.h"
#include <array>
#include <cstring>

namespace qv::script {

namespace {

constexpr int kDeepest = 200;             // Luau's limit on the matcher's recursion
constexpr size_t kStepsBetweenChecks = 16384; // about a tenth of a millisecond of matching

[[noreturn]] void Fail(std::string message) { throw PatternError{std::move(message)}; }

using CharSet = PatternMatcher::CharSet;

// The characters of a class letter (a, c, d, g, l, p, s, u, w, x, z) as the
// C locale has them, whatever locale the program runs in; null for others.
const CharSet* ClassOf(int letter)
{
    // Built once, on the first call, and indexed by letter - 'a'. Letters without a class keep an
    // empty set, so kLetters has to be checked before the table is used.
    static const auto classes = [] {
        std::array<CharSet, 26> sets{};
        for (int c = 0; c < 256; ++c) {
            bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
            bool graph = c > 32 && c < 127;
            auto put = [&](char letterOf, bool in) {
                if (in)
                    sets[size_t(letterOf - 'a')].Add(static_cast<unsigned char>(c));
            };
            put('a', upper || lower);
            put('c', c < 32 || c == 127);
            put('d', digit);
            put('g', graph);
            put('l', lower);
            put('p', graph && !upper && !lower && !digit);
            put('s', c == ' ' || (c >= '\t' && c <= '\r'));
            put('u', upper);
            put('w', upper || lower || digit);
            put('x', digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            put('z', c == 0);
        }
        return sets;
    }();
    static const char kLetters[] = "acdglpsuwxz";
    // The range test comes first because strchr also finds the terminating zero, so a letter of 0
    // would pass for a class.
    if (letter < 'a' || letter > 'z' || !std::strchr(kLetters, letter))
        return nullptr;
    return &classes[size_t(letter - 'a')];
}

int LowerLetter(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool MatchClass(int c, int cl)
{
    // %d and %D share one set: the letter is lowered to find it, and a capital turns the answer
    // round. So %D matches 'x' but not '7'.
    const CharSet* set = ClassOf(LowerLetter(cl));
    if (!set)
        return cl == c; // an escaped character stands for itself
    bool in = set->Has(static_cast<unsigned char>(c));
    return cl >= 'a' ? in : !in;
}

// The characters of the set from its '[' to its ']', read as the matcher
// reads them: classes, ranges a-z, single characters, '^' in front.
CharSet ReadSet(const char* p, const char* last)
{
    CharSet set{};
    bool negated = p[1] == '^';
    if (negated)
        p++;
    // p stands on the '[' or the '^' here, so stepping before the test lands on the first member;
    // the ']' at last is left out.
    while (++p < last) {
        if (*p == '%') {
            // ReadSetAt skips the character after a '%' when it looks for the ']', so this one
            // still lies before last.
            p++;
            int cl = static_cast<unsigned char>(*p);
            if (const CharSet* k = ClassOf(LowerLetter(cl)))
                set.Add(*k, cl < 'a');
            else
                set.Add(static_cast<unsigned char>(cl));
        } else if (p[1] == '-' && p + 2 < last) {
            // In [a-f] p is now on 'f' and p[-2] is 'a'; a backward range like [f-a] adds nothing.
            // A '-' right before the ']', as in [a-], doesn't get here and stands for itself. c is
            // an int so that a range up to 255 can end.
            p += 2;
            for (int c = static_cast<unsigned char>(p[-2]); c <= static_cast<unsigned char>(*p); ++c)
                set.Add(static_cast<unsigned char>(c));
        } else {
            set.Add(static_cast<unsigned char>(*p));
        }
    }
    if (negated)
        set.Invert();
    return set;
}

} // namespace

// Only the pointers are kept, so the text and the pattern must outlive the matcher.
PatternMatcher::PatternMatcher(const char* text_, size_t textLength, const char* pattern_, size_t patternLength,
                               bool (*shouldStop)(void*), void* context)
    : text(text_), textEnd(text_ + textLength), pattern(pattern_), patternEnd(pattern_ + patternLength),
      shouldStop_(shouldStop), context_(context)
{
}

const PatternMatcher::CachedSet& PatternMatcher::ReadSetAt(const char* p) const
{
    for (int i = 0; i < setCount_; ++i)
        if (sets_[i].at == p)
            return sets_[i];
    const char* q = p + 1;
    if (q < patternEnd && *q == '^')
        q++;
    // The first character is the set's own, even a ']'.
    do {
        // The body runs before the test for ']', so []] is a set holding ']', while [^] runs off
        // the end and fails.
        if (q >= patternEnd)
            Fail("malformed pattern (missing ']')");
        if (*q++ == '%' && q < patternEnd)
            q++;
    } while (q >= patternEnd || *q != ']');
    // A pattern has few sets: the oldest one read makes room.
    CachedSet& slot = sets_[setCount_ < kCachedSets ? setCount_++ : (nextSlot_++ % kCachedSets)];
    // A bad set has thrown by now, so slots hold complete sets only. With the slots full, a fifth
    // set overwrites slot 0 and a sixth slot 1: a reference from an earlier call may then show
    // another set.
    slot.at = p;
    slot.end = q + 1;
    slot.chars = ReadSet(p, q);
    return slot;
}

bool PatternMatcher::IsPlain(const char* p, size_t length)
{
    // strchr finds its own terminator for a zero byte, hence the second test: a zero byte is plain
    // text. So are ')' and ']' on their own.
    for (size_t i = 0; i < length; ++i)
        if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0')
            return false;
    return true;
}

void PatternMatcher::Step(size_t n)
{
    // Counts from any mix of calls add up until the threshold, then start again from zero. The
    // exception unwinds the whole recursion of Match at once.
    steps_ += n;
    if (steps_ < kStepsBetweenChecks)
        return;
    steps_ = 0;
    if (shouldStop_ && shouldStop_(context_))
        throw PatternStopped{};
}

const char* PatternMatcher::ClassEnd(const char* p) const
{
    // Steps over one item without its suffix: for "%a+" the result points at the '+'.
    switch (*p) {
    case '%':
        if (p + 1 >= patternEnd)
            Fail("malformed pattern (ends with '%')");
        return p + 2;
    case '[': return SetAt(p).end;
    default: return p + 1;
    }
}

bool PatternMatcher::SingleMatch(const char* s, const char* p) const
{
    // At the end of the text nothing matches, not even '.', and *s can't be read.
    if (s >= textEnd)
        return false;
    int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.': return true;
    case '%': return MatchClass(c, static_cast<unsigned char>(p[1]));
    case '[': return SetAt(p).chars.Has(static_cast<unsigned char>(c));
    default: return static_cast<unsigned char>(*p) == c;
    }
}

size_t PatternMatcher::Run(const char* s, const char* p) const
{
    // The class is looked at once, not at every character.
    const size_t most = size_t(textEnd - s);
    size_t n = 0;
    switch (*p) {
    case '.': return most;
    case '%': {
        int cl = static_cast<unsigned char>(p[1]);
        while (n < most && MatchClass(static_cast<unsigned char>(s[n]), cl))
            n++;
        return n;
    }
    case '[': {
        // The reference holds for the whole loop because no other set is looked up in it.
        const CharSet& set = SetAt(p).chars;
        while (n < most && set.Has(static_cast<unsigned char>(s[n])))
            n++;
        return n;
    }
    default:
        while (n < most && s[n] == *p)
            n++;
        return n;
    }
}

const char* PatternMatcher::MaxExpand(const char* s, const char* p, const char* ep)
{
    // n is signed so that the loop can step below zero after trying an empty run. For "a*ab" on
    // "aaab" the run is 3: the rest fails after three letters and matches after two.
    ptrdiff_t n = ptrdiff_t(Run(s, p));
    Step(size_t(n));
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
    // The rest of the pattern gets the first try, so the shortest run wins; one more character is
    // taken only when the rest fails.
    for (;;) {
        if (const char* end = Match(s, ep + 1))
            return end;
        if (!SingleMatch(s, p))
            return nullptr;
        s++;
        Step();
    }
}

const char* PatternMatcher::StartCapture(const char* s, const char* p, ptrdiff_t what)
{
    if (level >= kMostCaptures)
        Fail("too many captures");
    // Captures are numbered by their opening bracket. The rest of the pattern is matched inside
    // this call, so a failure comes back here and the slot is given up for the next attempt.
    capture[level] = {s, what};
    level++;
    const char* end = Match(s, p);
    if (!end)
        level--;
    return end;
}

int PatternMatcher::CaptureToClose() const
{
    // Searching from the top finds the innermost open capture: in "((a)b)" the first ')' closes
    // the second capture. Position captures hold another negative value and are passed over.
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
    // Opened again, so that an earlier choice can close it at another length.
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
        // The closing character is tested first, so with equal delimiters the next occurrence ends
        // the match. For "%b()" on "(a(b)c)" the depth goes 1, 2, 1, 0.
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
    // %1 is slot 0; %0 gives -1 and is refused, as is a capture that is still open.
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
    // Successes and mismatches leave through the single exit at the bottom, which takes this back;
    // a return added in the loop would leave the depth too high.
    depth_++;
    Step();
    for (;;) {
        if (p == patternEnd)
            break;
        // In the switch, continue means the item matched and the loop goes on, while break without
        // plainItem means s already holds the final answer.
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
            // '$' anchors only as the last character; elsewhere it is an ordinary one.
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
                // Both ends of the text count as a zero byte. "%f[%a]" matches in "12ab" before
                // the 'a', since '2' is outside the set and 'a' inside; it takes up no text.
                int before = s == text ? 0 : static_cast<unsigned char>(s[-1]);
                int here = s < textEnd ? static_cast<unsigned char>(*s) : 0;
                const CharSet& set = SetAt(p).chars;
                if (!set.Has(static_cast<unsigned char>(before)) && set.Has(static_cast<unsigned char>(here))) {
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
        if (!SingleMatch(s, p)) {
            if (suffix == '*' || suffix == '?' || suffix == '-') {
                p = ep + 1; // none of it is fine
                continue;
            }
            s = nullptr;
            break;
        }
        if (suffix == '?') {
            // Taking the character is tried first, in a deeper call; leaving it out carries on in
            // this loop.
            if (const char* end = Match(s + 1, ep + 1)) {
                s = end;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (suffix == '+') {
            // One character has matched already, so the run after it may be empty.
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
    // The last place where the pattern still fits: 3 characters in a text of 10 can start no later
    // than offset 7.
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
