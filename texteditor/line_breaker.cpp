/*
 * Sets the break action of each glyph on a line, by the Unicode rules or from two character sets
 * that are decoded again only after rulesChanged is set.
 */
#include "texteditor/chars.h"
#include "texteditor/row_layout.h"

namespace qv::texteditor {

static std::unordered_set<char16_t> charSet(const std::string& utf8)
{
    std::unordered_set<char16_t> set;
    for (char16_t c : decodeUtf8(utf8))
        if (c != u'\uFEFF')
            set.insert(c);
    return set;
}

void LineBreaker::analyse(Line& line)
{
    std::vector<Glyph>& glyphs = line.glyphs;
    if (glyphs.empty())
        return;
    if (glyphs.size() == 1) {
        glyphs[0].breakAction = 2;
        return;
    }
    if (unicode) {
        analyseUnicode(line);
        return;
    }
    if (rulesChanged) {
        breakAfterSet = charSet(breakAfter);
        breakBeforeSet = charSet(breakBefore);
        rulesChanged = false;
    }
    for (size_t i = 0; i < glyphs.size(); i++) {
        char16_t c = glyphs[i].codepoint;
        if (breakAfterSet.count(c)) {
            glyphs[i].breakAction = 1;
        } else if (i == 0) {
            glyphs[i].breakAction = 2;
        } else if (breakBeforeSet.count(c)) {
            glyphs[i].breakAction = 2;
            // A break before this glyph is stored on the one before, replacing its 2: with '(' in
            // breakBeforeSet only, "a(b" gives 1, 2, 2.
            glyphs[i - 1].breakAction = 1;
        } else {
            glyphs[i].breakAction = 2;
        }
    }
    // No break is offered at the line's end, even after a glyph in breakAfterSet.
    glyphs.back().breakAction = 2;
}

} // namespace qv::texteditor
