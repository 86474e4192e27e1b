// Bracket pairs (coloured by depth, or as mismatched) and the fold ranges
// that multi-line pairs make. Both are derived from the coloured text in the
// editor's update, brackets first.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "texteditor/document.h"

namespace qv {
class TextEditor;
}

namespace qv::texteditor {

struct Language;

struct BracketPair {
    char16_t openChar = 0; // "(", "[" or "{"; 0 for an indentation range
    DocPos openPos;        // (first line, 0) for an indentation range
    char16_t closeChar = 0;
    DocPos closePos; // (last line, its glyph count) for an indentation range
    uint64_t level = 0; // nesting depth, 0 outermost
    bool isBracket = true;
};

struct Brackets {
    std::vector<BracketPair> pairs; // sorted by open position
    bool matchingSeen = true;
    const Language* languageSeen = nullptr;
    bool changed = false; // the list differs from the last frame's

    void update(const TextEditor& editor, Document& document);
    // The pair that growing the bracket selection picks next for a selection
    // from a to b: the first pair one level inside the innermost pair around
    // the range that lies wholly inside the range.
    std::optional<BracketPair> pairToSelect(DocPos a, DocPos b) const;
};

struct Folds {
    std::vector<std::pair<size_t, size_t>> ranges; // first and last line
    bool foldingSeen = false;
    bool changed = false;
    bool needsUpdate = true; // set by whoever changes fold states directly

    // Recomputes every line's fold state; true when it did.
    bool update(const TextEditor& editor, Document& document, const Brackets& brackets);
};

} // namespace qv::texteditor
