// Luau's string patterns (string.find, match, gmatch and gsub), matched by
// our own backtracking matcher. A pattern like ("a*"):rep(12) .. "b" can take
// longer than the universe on a long text, so the matcher counts its steps
// and asks, every few thousand, whether to give up; the engine answers from
// the running script's time limit and the stop key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv::script {

// A malformed pattern or capture, in Luau's words ("malformed pattern
// (missing ']')").
struct PatternError {
    std::string message;
};

// The step budget said to give up.
struct PatternStopped {};

class PatternMatcher {
public:
    static constexpr int kMostCaptures = 32;
    static constexpr ptrdiff_t kUnfinished = -1;
    static constexpr ptrdiff_t kPosition = -2;

    // 256 bits, one for each byte: the characters a set or a class matches.
    struct CharSet {
        uint64_t bits[4];
        bool Has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
        void Add(unsigned char c) { bits[c >> 6] |= uint64_t(1) << (c & 63); }
        void Add(const CharSet& other, bool complement)
        {
            for (int i = 0; i < 4; ++i)
                bits[i] |= complement ? ~other.bits[i] : other.bits[i];
        }
        void Invert()
        {
            for (uint64_t& b : bits)
                b = ~b;
        }
    };

    // Left unset: only capture[0 .. level) is ever read, and a matcher is
    // made for every match gmatch and gsub look for.
    struct Capture {
        const char* start;
        ptrdiff_t length; // or kUnfinished, kPosition
    };

    // shouldStop(context) is asked every few thousand steps; true ends the
    // match with PatternStopped.
    PatternMatcher(const char* text, size_t textLength, const char* pattern, size_t patternLength,
                   bool (*shouldStop)(void*), void* context);

    // Matches the pattern from `from` (its part after any '^', which the
    // caller takes off) at the text position s; the end of the match or
    // null. Captures are in capture[0 .. level).
    const char* Match(const char* s, const char* from);

    // The first place at or after s where the literal pattern occurs, or
    // null. Long searches count towards the budget too.
    const char* FindPlain(const char* s) ;

    // What shouldStop is asked with, from now on.
    void SetStopContext(void* context) { context_ = context; }

    // True when the pattern has none of the characters that make it more
    // than its own text.
    static bool IsPlain(const char* pattern, size_t length);

    const char* text;
    const char* textEnd;
    const char* pattern;
    const char* patternEnd;
    int level = 0;
    Capture capture[kMostCaptures];

private:
    void Step(size_t n = 1);
    const char* ClassEnd(const char* p) const;
    bool SingleMatch(const char* s, const char* p) const;
    // How many characters from s the single class at p matches in a row.
    size_t Run(const char* s, const char* p) const;
    const char* MaxExpand(const char* s, const char* p, const char* ep);
    const char* MinExpand(const char* s, const char* p, const char* ep);
    const char* StartCapture(const char* s, const char* p, ptrdiff_t what);
    const char* EndCapture(const char* s, const char* p);
    const char* MatchBalance(const char* s, const char* p);
    const char* MatchBackReference(const char* s, int digit);
    int CaptureToClose() const;

    // The sets met so far (from the '[' at `at` to just past its ']' at
    // `end`), each read once: a set is matched against every character of a
    // run, and at every place the pattern is tried.
    struct CachedSet {
        const char* at;
        const char* end;
        CharSet chars;
    };
    const CachedSet& SetAt(const char* p) const
    {
        return setCount_ > 0 && sets_[0].at == p ? sets_[0] : ReadSetAt(p);
    }
    const CachedSet& ReadSetAt(const char* p) const;
    static constexpr int kCachedSets = 4;
    mutable CachedSet sets_[kCachedSets];
    mutable int setCount_ = 0;
    mutable unsigned nextSlot_ = 0;

    bool (*shouldStop_)(void*);
    void* context_;
    size_t steps_ = 0;
    int depth_ = 0;
};

} // namespace qv::script
