/*
 * Pairs the brackets of the coloured text with a stack, recolours them by depth or as mismatched,
 * and keeps the list of complete pairs. Only glyphs coloured as punctuation or as a bracket take
 * part, so colouring has to run first and brackets in comments and strings stay out. Languages
 * that fold by indentation add line ranges to the same list. The list stays sorted by open
 * position, which the search for the pair to select relies on.
 */
#include "texteditor/brackets.h"

#include <algorithm>

#include "texteditor/language.h"
#include "texteditor/text_editor.h"

namespace qv::texteditor {

static char16_t partnerOf(char16_t close)
{
    return close == u')' ? u'(' : close == u']' ? u'[' : close == u'}' ? u'{' : 0;
}

static uint8_t depthColour(uint64_t depth) { return uint8_t(palette::bracket + depth % 3); }

// Whether a code point is one of ( ) [ ] { }: a test most glyphs fail at once.
static bool isBracket(char16_t c)
{
    // Each mask holds 64 code points, one bit each: [ is 91, so bit 27 of high. The c < 128 test
    // is needed because c & 63 alone would take U+0128 (296) for ( (40).
    constexpr uint64_t low = 1ull << '(' | 1ull << ')', high = 1ull << ('[' - 64) | 1ull << (']' - 64)
        | 1ull << ('{' - 64) | 1ull << ('}' - 64);
    return c < 128 && ((c < 64 ? low : high) >> (c & 63) & 1);
}

// A glyph's new colour; the minimap's runs of its line go stale when it changes.
static void recolour(Line& line, Glyph& g, uint8_t colour)
{
    if (g.colour != colour) {
        g.colour = colour;
        line.rowRunsKnown = false;
    }
}

static bool takesPart(const Glyph& g)
{
    // Bracket colours count too, since an earlier pass has already replaced the punctuation
    // colour.
    return g.colour == palette::punctuation || (g.colour >= palette::bracket && g.colour <= palette::mismatchedBracket);
}

// Ranges of lines more indented than the line they follow.
static void addIndentationRanges(const Document& document, std::vector<BracketPair>& pairs)
{
    const std::vector<Line>& lines = document.lines;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].glyphs.empty())
            continue;
        size_t last = i;
        for (size_t j = i + 1; j < lines.size(); j++) {
            if (lines[j].glyphs.empty())
                continue;
            // Indents 0, 4, 8, 0 give the ranges 0 to 2 and 1 to 2. Empty lines neither end a
            // range nor extend it, so those after the block stay outside.
            if (lines[j].indent <= lines[i].indent)
                break;
            last = j;
        }
        if (last > i)
            pairs.push_back({0, {i, 0}, 0, document.lineEnd(last), 0, false});
    }
}

void Brackets::update(const TextEditor& editor, Document& document)
{
    if (editor.matchBrackets == matchingSeen && editor.getLanguage() == languageSeen &&
        !(editor.matchBrackets && document.changed))
        return;
    matchingSeen = editor.matchBrackets;
    languageSeen = editor.getLanguage();
    if (!editor.matchBrackets) {
        changed |= !pairs.empty();
        pairs.clear();
        for (Line& line : document.lines)
            for (Glyph& g : line.glyphs)
                if (g.colour >= palette::bracket && g.colour <= palette::mismatchedBracket)
                    recolour(line, g, palette::punctuation);
        return;
    }

    std::vector<BracketPair> before = std::move(pairs);
    pairs.clear();
    pairs.reserve(before.size() + 16);
    std::vector<bool> removed;
    std::vector<size_t> stack;
    // Marks instead of erasing: the stack holds indices into pairs, and an erase would shift them.
    auto drop = [&](size_t index) {
        const DocPos p = pairs[index].openPos;
        Line& line = document.lines[p.line];
        recolour(line, line.glyphs[p.column], palette::mismatchedBracket);
        removed[index] = true;
    };
    for (size_t l = 0; l < document.lines.size(); l++) {
        Line& line = document.lines[l];
        std::vector<Glyph>& glyphs = line.glyphs;
        // Each line's brackets are looked for once, then again only after
        // the line changes or is coloured again.
        if (!line.bracketsKnown) {
            // recolour() leaves these columns valid, as the colours update() gives still pass
            // takesPart().
            line.bracketColumns.clear();
            for (size_t c = 0; c < glyphs.size(); c++)
                if (isBracket(glyphs[c].codepoint) && takesPart(glyphs[c]))
                    line.bracketColumns.push_back(uint32_t(c));
            line.bracketsKnown = true;
        }
        for (uint32_t column : line.bracketColumns) {
            const size_t c = column;
            Glyph& g = glyphs[c];
            if (g.codepoint == u'(' || g.codepoint == u'[' || g.codepoint == u'{') {
                stack.push_back(pairs.size());
                pairs.push_back({g.codepoint, {l, c}, 0, {}, stack.size() - 1, true});
                removed.push_back(false);
                recolour(line, g, depthColour(stack.size() - 1));
            } else if (char16_t open = partnerOf(g.codepoint)) {
                if (stack.empty()) {
                    recolour(line, g, palette::mismatchedBracket);
                    continue;
                }
                size_t index = stack.back();
                // A wrong closer uses up the opener it meets. In {(]} the ] takes the (, both
                // become mismatched, and } still finds {.
                stack.pop_back();
                if (pairs[index].openChar == open) {
                    recolour(line, g, depthColour(stack.size()));
                    pairs[index].closeChar = g.codepoint;
                    pairs[index].closePos = {l, c};
                } else {
                    recolour(line, g, palette::mismatchedBracket);
                    drop(index);
                }
            }
        }
    }
    while (!stack.empty()) {
        drop(stack.back());
        stack.pop_back();
    }
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); i++)
        if (!removed[i])
            pairs[kept++] = pairs[i];
    pairs.resize(kept);

    const Language* language = editor.getLanguage();
    if (language && language->foldByIndentation) {
        addIndentationRanges(document, pairs);
        // Ranges were appended behind the brackets; at an equal position the stable sort leaves
        // the bracket first.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const BracketPair& a, const BracketPair& b) { return a.openPos < b.openPos; });
    }

    // Only positions count: turning () into [] on the same spot does not raise changed.
    auto same = [](const BracketPair& a, const BracketPair& b) { return a.openPos == b.openPos && a.closePos == b.closePos; };
    changed |= !std::equal(pairs.begin(), pairs.end(), before.begin(), before.end(), same);
}

std::optional<BracketPair> Brackets::pairToSelect(DocPos a, DocPos b) const
{
    std::optional<size_t> around;
    // Sorted by opening, the last pair that fits is the innermost.
    for (size_t i = 0; i < pairs.size() && pairs[i].openPos <= a; i++)
        if (pairs[i].openPos < a && pairs[i].closePos >= a && pairs[i].openPos < b && pairs[i].closePos >= b)
            around = i;
    if (!around)
        return std::nullopt;
    const uint64_t level = pairs[*around].level;
    // Pairs inside the surrounding one follow it with higher levels, so the first level that is no
    // higher ends the search. In {a(b)c} a selection from 1 to 6 yields the pair at 2 and 4.
    for (size_t i = *around + 1; i < pairs.size() && pairs[i].level > level; i++)
        if (pairs[i].level == level + 1 && pairs[i].openPos > a && pairs[i].closePos < b)
            return pairs[i];
    return std::nullopt;
}

} // namespace qv::texteditor
