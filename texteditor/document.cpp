/*
 * Holds the text as lines of glyphs, with the line feeds between lines implied rather than stored.
 * Inserting, deleting and appending raise changed and edits; the first two also mark the lines
 * they touch for colouring and measuring. They check their positions first, so a bad one throws
 * before the text is altered. The movement, word and search functions only read the text.
 */
#include "texteditor/document.h"

#include <algorithm>
#include <stdexcept>

#include "texteditor/chars.h"

namespace qv::texteditor {

void Document::check(DocPos at) const
{
    if (!isValid(at))
        throw std::out_of_range("No such position in the editor's text.");
}

// Cuts the line at the position, adds the new glyphs to it or to fresh lines, then puts the
// cut-off tail behind them. Returns the position after the inserted text.
DocPos Document::insertText(DocPos at, std::string_view text, size_t tabSize, bool insertSpaces)
{
    check(at);
    std::vector<Glyph>& first = lines[at.line].glyphs;
    std::vector<Glyph> tail(first.begin() + ptrdiff_t(at.column), first.end());
    first.resize(at.column);

    std::vector<Line> added; // the lines that line feeds start, in order
    // Looked up anew each time, because growing added may move the lines it holds.
    auto target = [&]() -> std::vector<Glyph>& { return added.empty() ? lines[at.line].glyphs : added.back().glyphs; };
    size_t columns = 0; // column widths before the insertion point, for TAB stops
    for (const Glyph& g : first)
        columns += size_t(columnWidth(g.codepoint));
    for (size_t i = 0; i < text.size();) {
        Utf8Char u = decodeUtf8(text, i);
        i += u.bytes;
        // Carriage returns are dropped below, so a CR LF pair makes one line break.
        if (u.codepoint == u'\n') {
            added.emplace_back();
            columns = 0;
        } else if (u.codepoint == u'\r') {
        } else if (u.codepoint == u'\t' && insertSpaces) {
            size_t n = tabWidth(columns, tabSize);
            target().insert(target().end(), n, Glyph{u' '});
            columns += n;
        } else {
            target().push_back(Glyph{u.codepoint});
            columns += size_t(columnWidth(u.codepoint));
        }
    }
    DocPos after{at.line + added.size(), target().size()};
    target().insert(target().end(), tail.begin(), tail.end());
    // One insert for all new lines moves the lines below only once. It may also move the storage
    // of lines, so the reference first must not be used afterwards.
    lines.insert(lines.begin() + ptrdiff_t(at.line) + 1, std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));

    for (size_t l = at.line; l <= after.line; l++) {
        lines[l].needsColouring = true;
        lines[l].needsMeasuring = true;
        lines[l].coloursChanged();
    }
    updateIndent(tabSize, at.line, after.line);
    changed = true;
    edits++;
    return after;
}

// Joins the head of the first line to the rest of the last one and erases the lines between. An
// empty range still clears the marker and counts as an edit.
void Document::deleteText(DocPos start, DocPos end, size_t tabSize)
{
    check(start);
    check(end);
    if (end < start)
        throw std::out_of_range("The end of a deletion comes before its start.");
    Line& line = lines[start.line];
    if (start.line != end.line) {
        const std::vector<Glyph>& last = lines[end.line].glyphs;
        line.glyphs.resize(start.column);
        line.glyphs.insert(line.glyphs.end(), last.begin() + ptrdiff_t(end.column), last.end());
        for (size_t l = start.line + 1; l <= end.line; l++)
            dropIdentifiers(lines[l]);
        lines.erase(lines.begin() + ptrdiff_t(start.line) + 1, lines.begin() + ptrdiff_t(end.line) + 1);
    } else {
        line.glyphs.erase(line.glyphs.begin() + ptrdiff_t(start.column), line.glyphs.begin() + ptrdiff_t(end.column));
    }
    Line& kept = lines[start.line];
    kept.marker = 0;
    kept.needsColouring = true;
    kept.needsMeasuring = true;
    kept.coloursChanged();
    updateIndent(tabSize, start.line, start.line);
    changed = true;
    edits++;
}

std::string Document::getText(DocPos start, DocPos end) const
{
    check(start);
    check(end);
    std::string out;
    // A position at a line's end stands for the line feed, so it is written only when the range
    // goes on past it. A reversed range gives an empty string.
    for (DocPos p = start; p < end;) {
        const Line& line = lines[p.line];
        if (p.column >= line.size()) {
            out += '\n';
            p = {p.line + 1, 0};
        } else {
            appendUtf8(out, line.glyphs[p.column].codepoint);
            p.column++;
        }
    }
    return out;
}

bool Document::textIs(std::string_view text) const
{
    size_t i = 0;
    std::string bytes; // one character's, beyond ASCII
    for (size_t l = 0; l < lines.size(); l++) {
        if (l > 0) {
            if (i == text.size() || text[i] != '\n')
                return false;
            i++;
        }
        for (const Glyph& g : lines[l].glyphs) {
            if (g.codepoint < 0x80) {
                if (i == text.size() || text[i] != char(g.codepoint))
                    return false;
                i++;
                continue;
            }
            bytes.clear();
            appendUtf8(bytes, g.codepoint);
            // i never exceeds the size, so substr() can't throw; near the end it returns fewer
            // bytes, which then differ.
            if (text.substr(i, bytes.size()) != bytes)
                return false;
            i += bytes.size();
        }
    }
    return i == text.size();
}

// Line ends have no glyph and give no call. The lines are not marked here, whatever the callback
// changes.
void Document::forEachGlyph(DocPos start, DocPos end, const std::function<void(Glyph&)>& callback)
{
    check(start);
    check(end);
    for (DocPos p = start; p < end;) {
        Line& line = lines[p.line];
        if (p.column >= line.size()) {
            p = {p.line + 1, 0};
        } else {
            callback(line.glyphs[p.column]);
            p.column++;
        }
    }
}

void Document::appendLine()
{
    lines.emplace_back();
    changed = true;
    edits++;
}

void Document::updateIndent(size_t tabSize, size_t firstLine, size_t lastLine)
{
    for (size_t l = firstLine; l <= lastLine && l < lines.size(); l++) {
        size_t w = 0;
        for (const Glyph& g : lines[l].glyphs) {
            if (g.codepoint == u' ')
                w++;
            else if (g.codepoint == u'\t')
                w += tabWidth(w, tabSize);
            else
                break;
        }
        lines[l].indent = w;
    }
}

size_t Document::visibleLineAbove(size_t line) const
{
    for (size_t l = line; l-- > 0;)
        if (!lines[l].hidden())
            return l;
    return 0;
}

size_t Document::visibleLineBelow(size_t line) const
{
    for (size_t l = line + 1; l < lines.size(); l++)
        if (!lines[l].hidden())
            return l;
    // With nothing visible below, the last line is the answer, even a hidden one.
    return lines.size() - 1;
}

// The three kinds of run.
enum class Kind { word, blank, other };

static Kind kindOf(char16_t c)
{
    return isWordChar(c) ? Kind::word : isWhiteSpace(c) ? Kind::blank : Kind::other;
}

// By word, it takes one step first, then skips blanks, then goes to the start of the run. In "foo
// bar" (two spaces) from column 5 it passes 4 and 3 and stops at 0.
DocPos Document::left(DocPos at, bool byWord) const
{
    check(at);
    DocPos p = at;
    if (p.column > 0)
        p.column--;
    else if (p.line > 0)
        p = lineEnd(visibleLineAbove(p.line));
    if (!byWord)
        return p;
    const std::vector<Glyph>& glyphs = lines[p.line].glyphs;
    while (p.column > 0 && isWhiteSpace(glyphs[p.column - 1].codepoint))
        p.column--;
    return findWordStart(p, false);
}

DocPos Document::right(DocPos at, bool byWord) const
{
    check(at);
    DocPos p = at;
    if (p.column < lines[p.line].size())
        p.column++;
    else if (p.line + 1 < lines.size())
        p = {visibleLineBelow(p.line), 0};
    if (!byWord)
        return p;
    const std::vector<Glyph>& glyphs = lines[p.line].glyphs;
    while (p.column < glyphs.size() && isWhiteSpace(glyphs[p.column].codepoint))
        p.column++;
    return findWordEnd(p, false);
}

// Judges by the glyph before the position, findWordEnd() by the one after it. At column 3 of foo+
// the start is 0, while the end is 4, or 3 when only words count.
DocPos Document::findWordStart(DocPos at, bool wordCharsOnly) const
{
    check(at);
    const std::vector<Glyph>& glyphs = lines[at.line].glyphs;
    if (at.column == 0 || glyphs.empty())
        return at;
    Kind kind = kindOf(glyphs[at.column - 1].codepoint);
    if (wordCharsOnly && kind != Kind::word)
        return at;
    while (at.column > 0 && kindOf(glyphs[at.column - 1].codepoint) == kind)
        at.column--;
    return at;
}

DocPos Document::findWordEnd(DocPos at, bool wordCharsOnly) const
{
    check(at);
    const std::vector<Glyph>& glyphs = lines[at.line].glyphs;
    if (at.column >= glyphs.size())
        return at;
    Kind kind = kindOf(glyphs[at.column].codepoint);
    if (wordCharsOnly && kind != Kind::word)
        return at;
    while (at.column < glyphs.size() && kindOf(glyphs[at.column].codepoint) == kind)
        at.column++;
    return at;
}

// Without wordCharsOnly each change of kind is a border, so runs of blanks and of symbols start
// and end like words. The end of the line starts nothing.
bool Document::isWordStart(DocPos at, bool wordCharsOnly) const
{
    check(at);
    const std::vector<Glyph>& glyphs = lines[at.line].glyphs;
    if (at.column >= glyphs.size())
        return false;
    Kind here = kindOf(glyphs[at.column].codepoint);
    if (at.column == 0)
        return !wordCharsOnly || here == Kind::word;
    Kind before = kindOf(glyphs[at.column - 1].codepoint);
    if (wordCharsOnly)
        return before != Kind::word && here == Kind::word;
    return before != here;
}

bool Document::isWordEnd(DocPos at, bool wordCharsOnly) const
{
    check(at);
    const std::vector<Glyph>& glyphs = lines[at.line].glyphs;
    if (at.column == 0)
        return false;
    Kind before = kindOf(glyphs[at.column - 1].codepoint);
    if (at.column == glyphs.size())
        return !wordCharsOnly || before == Kind::word;
    Kind here = kindOf(glyphs[at.column].codepoint);
    if (wordCharsOnly)
        return before == Kind::word && here != Kind::word;
    return before != here;
}

// The start is tested before the end, so between two runs the right one wins: at column 3 of
// foo+bar this gives 3 to 4. With wordCharsOnly the + gives an empty range instead.
std::pair<DocPos, DocPos> Document::getWordAt(DocPos at, bool wordCharsOnly) const
{
    check(at);
    const std::vector<Glyph>& glyphs = lines[at.line].glyphs;
    if (wordCharsOnly && at.column > 0 && at.column < glyphs.size() && !isWordChar(glyphs[at.column].codepoint))
        return {at, at};
    if (isWordStart(at, wordCharsOnly))
        return {at, findWordEnd(at, wordCharsOnly)};
    if (isWordEnd(at, wordCharsOnly))
        return {findWordStart(at, wordCharsOnly), at};
    return {findWordStart(at, wordCharsOnly), findWordEnd(at, wordCharsOnly)};
}

DocPos Document::previousLineEnd(DocPos at) const
{
    check(at);
    return at.line == 0 ? at : lineEnd(visibleLineAbove(at.line));
}

static char16_t folded(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c | 0x20);
    return c > 0x7E ? toLowerChar(c) : c;
}

// Tries every position once, beginning at from and going on from the top after the last line. A
// match may span lines but doesn't run over the end of the text.
std::optional<std::pair<DocPos, DocPos>> Document::findText(DocPos from, std::string_view text, bool caseSensitive,
                                                            bool wholeWord) const
{
    check(from);
    std::u16string units = decodeUtf8(text);
    if (units.empty()) {
        if (wholeWord)
            return std::nullopt;
        return std::pair{from, from};
    }
    if (!caseSensitive)
        for (char16_t& u : units)
            u = folded(u);

    auto matchAt = [&](DocPos s) -> std::optional<DocPos> {
        DocPos q = s;
        for (char16_t u : units) {
            const std::vector<Glyph>& glyphs = lines[q.line].glyphs;
            if (u == u'\n') {
                if (q.column != glyphs.size() || q.line + 1 >= lines.size())
                    return std::nullopt;
                q = {q.line + 1, 0};
            } else {
                if (q.column >= glyphs.size())
                    return std::nullopt;
                char16_t g = glyphs[q.column].codepoint;
                if ((caseSensitive ? g : folded(g)) != u)
                    return std::nullopt;
                q.column++;
            }
        }
        return q;
    };

    DocPos s = from;
    do {
        if (std::optional<DocPos> q = matchAt(s)) {
            // A whole word lies on one line with a change of kind, or the line's edge, on both
            // sides: foo isn't found in foo_bar, where _ is a word character.
            if (!wholeWord || (q->line == s.line && q->column > s.column && isWordStart(s, false) && isWordEnd(*q, false)))
                return std::pair{s, *q};
        }
        // The position at the line's end is tried too, as a search text may begin with a line
        // feed. The loop ends since from is valid and so is met again.
        if (s.column < lines[s.line].size())
            s.column++;
        else if (s.line + 1 < lines.size())
            s = {s.line + 1, 0};
        else
            s = {0, 0};
    } while (s != from);
    return std::nullopt;
}

bool Document::startsWith(Iterator first, Iterator end, std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        Utf8Char u = decodeUtf8(text, i);
        i += u.bytes;
        // Text left over when the line runs out is no match; line glyphs left over don't matter.
        if (first == end || *first != u.codepoint)
            return false;
        ++first;
    }
    return true;
}

} // namespace qv::texteditor
