// Visual rows: every glyph measured in columns, lines cut into sections when
// word wrap is on, the rows of all lines that folding doesn't hide, and the
// mapping between document positions and rows. The minimap's per-row colour
// runs come from the rows too. All of it is derived in the editor's update.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "texteditor/document.h"
#include "texteditor/line_break.h"

namespace qv {
class TextEditor;
}

namespace qv::texteditor {

struct Folds;

struct Row {
    uint64_t line = 0;
    uint64_t section = 0; // 0 when the line isn't wrapped
    uint64_t width = 0;   // columns
};

// Where a line may be broken: by default after blanks and opening brackets,
// and before a full stop; in the Unicode mode by the Unicode Line Breaking
// Algorithm.
struct LineBreaker {
    bool unicode = false; // the Unicode line-breaking rules instead of the two lists
    std::string breakAfter = " \t{[(";
    std::string breakBefore = ".";
    bool rulesChanged = true; // set after editing the lists, to rebuild the sets
    std::array<bool, lineBreakRule::count> rules = filled(true); // the Unicode rules that apply, each on its own
    std::unordered_set<char16_t> breakAfterSet;
    std::unordered_set<char16_t> breakBeforeSet;

    // Sets the break action of every glyph of the line.
    void analyse(Line& line);
    // The Unicode mode's decision on the boundary before the current glyph.
    BreakDecision decide(BreakContext& context) const;

private:
    void analyseUnicode(Line& line) const;
    static std::array<bool, lineBreakRule::count> filled(bool on)
    {
        std::array<bool, lineBreakRule::count> a;
        a.fill(on);
        return a;
    }
};

struct RowLayout {
    std::vector<Row> rows;
    uint64_t tabSize = std::numeric_limits<uint64_t>::max(); // nothing measured yet
    bool wordWrap = false;
    uint64_t wrapWidth = 0;
    bool changed = false; // the rows were rebuilt this frame
    uint64_t rowCount = 0;
    uint64_t widestRow = 0;
    LineBreaker lineBreaker;

    // Brings widths, break actions, sections and rows up to date; true when
    // the rows were rebuilt.
    bool update(const TextEditor& editor, Document& document, const Folds& folds);
    void measureLine(Line& line);
    // Where a position is drawn: its row and the column within the row.
    std::pair<size_t, size_t> rowOf(const Document& document, DocPos at) const;
    // The glyph under a point and the nearest caret position; x in glyph
    // widths from the text's left edge, y in line heights from the first row.
    std::pair<DocPos, DocPos> hitTest(const Document& document, float x, float y) const;
    // The glyph boundary nearest to a column of a row.
    DocPos rowColumnToPos(const Document& document, size_t row, size_t column) const;
    // A row's glyph range and the column its first glyph starts at.
    struct Span {
        size_t line, start, end, firstColumn;
    };
    Span spanOf(const Document& document, const Row& row) const;

private:
    void cutIntoSections(Line& line);
};

// The minimap's colour runs, one entry per row.
struct RowRuns {
    struct Entry {
        std::vector<ColourRun> runs;
        uint32_t colour = 0; // set by the minimap drawing
    };
    std::vector<Entry> entries;
    bool miniMapSeen = false;

    // Each line's runs are made once (Line::rowRuns) and copied here, so a
    // keystroke remakes only the lines it changed.
    bool update(const TextEditor& editor, Document& document, const RowLayout& rows);
};

} // namespace qv::texteditor
