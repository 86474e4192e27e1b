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

extern const std::span<const CharRange> whiteSpace;      // White_Space
extern const std::span<const CharRange> wordChars;       // letters (L), decimal digits (Nd), CJK and Hangul blocks
extern const std::span<const CharRange> identifierStart; // XID_Start
extern const std::span<const CharRange> identifierChars; // XID_Continue
extern const std::span<const WidthRange> wide;           // East_Asian_Width W
extern const std::span<const CaseRange> caseMapping;     // Lu to Ll and Ll to Lu

} // namespace qv::texteditor::tables
