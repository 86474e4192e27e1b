// Luau's string patterns (string.find, match, gmatch and gsub), matched by
// our own backtracking matcher. A pattern like ("a*"):rep(12) .. "b" can take
// longer than the universe on a long text, so the matcher counts its steps
// and asks, every few thousand, whether to give up; the engine answers from
// the running script's time limit and the stop key.
#pragma once
#include <cstddef>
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

    struct Capture {
        const char* start = nullptr;
        ptrdiff_t length = 0; // or kUnfinished, kPosition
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
    bool SingleMatch(const char* s, const char* p, const char* ep) const;
    const char* MaxExpand(const char* s, const char* p, const char* ep);
    const char* MinExpand(const char* s, const char* p, const char* ep);
    const char* StartCapture(const char* s, const char* p, ptrdiff_t what);
    const char* EndCapture(const char* s, const char* p);
    const char* MatchBalance(const char* s, const char* p);
    const char* MatchBackReference(const char* s, int digit);
    int CaptureToClose() const;

    bool (*shouldStop_)(void*);
    void* context_;
    size_t steps_ = 0;
    int depth_ = 0;
};

} // namespace qv::script
