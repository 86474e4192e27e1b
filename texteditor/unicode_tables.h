// The character tables scripts/gen-unicode-tables writes from the Unicode
// Character Database at build time (Basic Multilingual Plane only).
#pragma once
#include <cstdint>
#include <span>

namespace qv::texteditor::tables {

// Every stride-th code point from first to last.
struct CharRange {
    char16_t first, last, stride;
};
struct WidthRange {
    char16_t first, last;
};
// Simple case mappings shared by a run of code points.
struct CaseRange {
    char16_t first, last;
    int32_t toUpper, toLower;
};
// The line-breaking class (texteditor::lineBreak) of a run of code points.
struct LineBreakRange {
    char16_t first, last;
    uint8_t lineBreakClass, padding;
};

extern const std::span<const CharRange> whiteSpace;      // White_Space
extern const std::span<const CharRange> wordChars;       // letters (L), decimal digits (Nd), CJK and Hangul blocks
extern const std::span<const CharRange> identifierStart; // XID_Start
extern const std::span<const CharRange> identifierChars; // XID_Continue
extern const std::span<const WidthRange> wide;           // East_Asian_Width W
extern const std::span<const CaseRange> caseMapping;     // Lu to Ll and Ll to Lu
extern const uint8_t lineBreakLatin1[256];               // Line_Break of U+0000 to U+00FF
extern const std::span<const LineBreakRange> lineBreakRanges; // Line_Break from U+0100 on, as listed
extern const std::span<const WidthRange> eastAsian;      // East_Asian_Width F, W or H from U+1100 on
extern const std::span<const char16_t> initialQuotes;    // General_Category Pi
extern const std::span<const char16_t> finalQuotes;      // General_Category Pf

} // namespace qv::texteditor::tables
