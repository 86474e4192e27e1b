// The editor widget's text: lines of 16-bit glyphs with their colour, layout
// and squiggle data, positions in it, and the primitives that edit, read,
// step through and search it. The primitives record nothing; the undoable
// edits of the editor call them.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::texteditor {

struct DocPos {
    size_t line = 0;
    size_t column = 0; // glyph index; the line's glyph count at its end
    auto operator<=>(const DocPos&) const = default;
};

struct Glyph {
    char16_t codepoint = 0;
    uint8_t colour = 0;      // palette index
    uint8_t breakAction = 3; // after this glyph: 0 must break, 1 may, 2 no, 3 not yet computed
    uint8_t width = 1;       // columns
    uint32_t squiggle = 0;   // n is the editor's n-th squiggle; 0 for none
};

// One visual row of a wrapped line.
struct LineSection {
    uint64_t start = 0;  // first glyph
    uint64_t end = 0;    // one past the last glyph
    uint64_t width = 0;  // columns from the text's left edge to the row's end, indent included
    uint64_t indent = 0; // blank columns before the first glyph
};

namespace fold {
enum : uint8_t { open = 0, folded = 1, none = 2, hidden = 3 };
}

// A stretch of one colour on a row, for the minimap.
struct ColourRun {
    uint64_t first = 0; // column
    uint64_t end = 0;   // column, exclusive
    uint8_t colour = 0; // palette index
};

struct Line {
    std::vector<Glyph> glyphs; // never a line feed or carriage return
    size_t indent = 0;         // columns of leading blanks
    bool needsColouring = true;
    uint8_t colourState = 0; // colouriser state at the line's start
    uint8_t foldState = fold::none;
    bool needsMeasuring = true;
    size_t firstRow = 0;
    size_t rowCount = 0;
    size_t width = 0;
    std::shared_ptr<const std::vector<LineSection>> sections; // null while the line is one row
    size_t marker = 0;        // n is the editor's n-th marker; 0 for none
    void* userData = nullptr; // the owner's; never followed
    // The columns of the glyphs that take part in bracket matching, kept by
    // the bracket matcher until the line is edited or coloured again.
    std::vector<uint32_t> bracketColumns;
    bool bracketsKnown = false;
    // The minimap's colour runs of each of the line's rows, kept until the
    // line is edited, measured or any of its glyphs coloured again.
    std::vector<std::vector<ColourRun>> rowRuns;
    bool rowRunsKnown = false;
    // The identifiers the colouring marked on the line, in order, as the
    // document's index has counted them; read again once the line is edited
    // or coloured again.
    std::vector<std::string> identifiers;
    bool identifiersKnown = false; // they match the glyphs
    uint64_t identifiersStamp = 0; // given when they were counted; 0 while they aren't

    size_t size() const { return glyphs.size(); }
    bool hidden() const { return foldState == fold::hidden; }
    // The glyphs or their colours changed: what is read from them (the
    // brackets, the minimap's runs, the identifiers) is read again.
    void coloursChanged() { bracketsKnown = rowRunsKnown = identifiersKnown = false; }
};

// A random-access position over the glyphs of one line that reads as code
// points (the language scanners and delimiter tests take these).
class Iterator {
public:
    Iterator() = default;
    explicit Iterator(const Glyph* glyph) : glyph_(glyph) {}
    char16_t operator*() const { return glyph_->codepoint; }
    char16_t operator[](ptrdiff_t i) const { return glyph_[i].codepoint; }
    Iterator& operator++() { ++glyph_; return *this; }
    Iterator operator++(int) { Iterator was = *this; ++glyph_; return was; }
    Iterator& operator+=(ptrdiff_t n) { glyph_ += n; return *this; }
    Iterator operator+(ptrdiff_t n) const { return Iterator(glyph_ + n); }
    ptrdiff_t operator-(Iterator other) const { return glyph_ - other.glyph_; }
    auto operator<=>(const Iterator&) const = default;
    const Glyph* glyph() const { return glyph_; }

private:
    const Glyph* glyph_ = nullptr;
};

inline Iterator begin(const Line& line) { return Iterator(line.glyphs.data()); }
inline Iterator end(const Line& line) { return Iterator(line.glyphs.data() + line.glyphs.size()); }

// Every distinct identifier of a text with how often it occurs, in byte
// order, kept line by line (the Document keeps it).
struct IdentifierIndex {
    struct Entry {
        std::string word;
        size_t count = 0;
    };
    std::vector<Entry> entries;
    // The stamps of the lines counted, summed: lines that went or came back
    // without the index hearing of it show as a different sum.
    uint64_t stamps = 0;
    uint64_t lastStamp = 0;
    std::vector<std::string> dropped; // identifiers of lines removed, still in entries

    // Adds or takes off (a negative count) each word's occurrences.
    void apply(std::vector<std::pair<std::string, long>> changes);
};

// Columns a TAB at this column spans (a tab size of 0 counts as 1).
inline size_t tabWidth(size_t column, size_t tabSize) { return tabSize == 0 ? 1 : tabSize - column % tabSize; }

struct Document {
    std::vector<Line> lines = std::vector<Line>(1); // never empty
    bool changed = false; // some primitive altered the text since the editor's last update
    uint64_t edits = 0;   // the primitives' changes so far, never reset

    // The primitives take valid positions only; any other stops with
    // std::out_of_range.
    DocPos insertText(DocPos at, std::string_view text, size_t tabSize, bool insertSpaces);
    void deleteText(DocPos start, DocPos end, size_t tabSize); // tabSize for the indent
    std::string getText(DocPos start, DocPos end) const;
    // Whether the whole text, lines joined by '\n', is text; nothing is built.
    bool textIs(std::string_view text) const;
    void forEachGlyph(DocPos start, DocPos end, const std::function<void(Glyph&)>& callback);
    void appendLine();
    void updateIndent(size_t tabSize, size_t firstLine, size_t lastLine);

    DocPos left(DocPos at, bool byWord) const;
    DocPos right(DocPos at, bool byWord) const;
    // Runs are stretches of word characters, blanks or other glyphs; with
    // wordCharsOnly only runs of word characters count.
    DocPos findWordStart(DocPos at, bool wordCharsOnly) const;
    DocPos findWordEnd(DocPos at, bool wordCharsOnly) const;
    bool isWordStart(DocPos at, bool wordCharsOnly) const;
    bool isWordEnd(DocPos at, bool wordCharsOnly) const;
    std::pair<DocPos, DocPos> getWordAt(DocPos at, bool wordCharsOnly) const;
    DocPos previousLineEnd(DocPos at) const;
    // The first match from `from` on, wrapping to the start of the text.
    std::optional<std::pair<DocPos, DocPos>> findText(DocPos from, std::string_view text, bool caseSensitive,
                                                      bool wholeWord) const;
    // Each identifier the colouring marked; with a prefix, only those that
    // start with it (ASCII letters case-blind), and no word is built for the rest.
    void forEachIdentifier(const std::function<void(const std::string&)>& callback) const;
    void forEachIdentifier(std::string_view prefix, const std::function<void(const std::string&)>& callback) const;
    // The same identifiers, each once and in byte order, from an index kept
    // between calls: only the lines edited or coloured since are read again.
    void forEachDistinctIdentifier(std::string_view prefix, const std::function<void(const std::string&)>& callback);
    static bool startsWith(Iterator first, Iterator end, std::string_view text);

    DocPos lineEnd(size_t line) const { return {line, lines[line].size()}; }
    DocPos endPos() const { return lineEnd(lines.size() - 1); }
    bool isValid(DocPos at) const { return at.line < lines.size() && at.column <= lines[at.line].size(); }

private:
    IdentifierIndex identifierIndex_;

    void check(DocPos at) const;
    void indexIdentifiers();
    void dropIdentifiers(Line& line); // before the line is removed
    size_t visibleLineAbove(size_t line) const;
    size_t visibleLineBelow(size_t line) const;
};

} // namespace qv::texteditor
