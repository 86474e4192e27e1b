// Colouring one line: a state machine carried from line to line, so that a
// comment or string left open colours the lines after it. States: 0 normal
// text; 1 to 8 block and long comments (long level k in state k + 1, levels 7
// and above sharing 8); 9 and 10 single- and double-quoted strings; 11 and 12
// the two further string forms; 13 to 20 long strings of level 0 to 7 and up.
#include <algorithm>

#include "texteditor/chars.h"
#include "texteditor/language.h"

namespace qv::texteditor {

// Glyphs a delimiter covers at the position, or 0 when it isn't there.
static size_t delimiterAt(Iterator at, Iterator end, const std::string& delimiter)
{
    // startsWith() finds an empty text everywhere, so a delimiter the language leaves unset has to
    // be ruled out first.
    if (delimiter.empty() || !Document::startsWith(at, end, delimiter))
        return 0;
    // Counted in characters, not bytes, because the caller moves over glyphs.
    return decodeUtf8(delimiter).size();
}

// Glyphs a scanner recognised (0 for none), held inside the line.
static size_t scanned(Iterator at, Iterator end, Iterator result)
{
    // A scanner that returns its start, or anything before it, found nothing; a result past the
    // line is cut to its end.
    return result > at ? size_t(std::min(result, end) - at) : 0;
}

// Starts in line.colourState and returns the state the following line has to start in. Each turn
// of the loop recognises one token at i, paints it and moves on by its length.
uint8_t colourLine(Line& line, const Language& language)
{
    line.coloursChanged(); // which brackets take part follows the colours
    std::vector<Glyph>& glyphs = line.glyphs;
    const size_t n = glyphs.size();
    const Iterator first = begin(line), last = end(line);
    auto paint = [&](size_t from, size_t to, uint8_t colour) {
        for (size_t k = from; k < to && k < n; k++)
            glyphs[k].colour = colour;
    };
    auto level = [](uint64_t l) { return uint8_t(std::min<uint64_t>(l, 7)); };

    uint8_t state = line.colourState;
    bool nonBlank = false;
    size_t i = 0;
    while (i < n) {
        const Iterator at = first + ptrdiff_t(i);
        const char16_t c = glyphs[i].codepoint;
        uint64_t number = 0;
        // Glyphs consumed in this turn. Every branch that stays in the loop leaves it at 1 or
        // more; a 0 would never advance i.
        size_t k = 0;

        if (state == 0) {
            // Once other text has been seen, a directive character no longer starts a directive.
            if (language.directiveChar && !isWhiteSpace(c) && c != language.directiveChar)
                nonBlank = true;
            // The order of these tests matters. Long comments come before line comments because an
            // opener may begin with the line mark, as Lua's --[[ does, and would otherwise run
            // only to the line's end.
            if (language.matchLongCommentOpen && (k = scanned(at, last, language.matchLongCommentOpen(at, last, number)))) {
                paint(i, i + k, palette::comment);
                // Level 2 gives state 3, and level 9 is held at 7 and gives state 8.
                state = 1 + level(number);
            } else if (language.matchLongStringOpen && (k = scanned(at, last, language.matchLongStringOpen(at, last, number)))) {
                paint(i, i + k, palette::string);
                state = 13 + level(number);
            } else if (isWhiteSpace(c)) {
                paint(i, i + 1, palette::whiteSpace);
                k = 1;
            } else if ((k = delimiterAt(at, last, language.blockCommentOpen))) {
                paint(i, i + k, palette::comment);
                state = 1;
            } else if (delimiterAt(at, last, language.lineComment) || delimiterAt(at, last, language.lineCommentAlt)) {
                paint(i, n, palette::comment);
                return 0;
            } else if ((k = delimiterAt(at, last, language.stringOpen))) {
                // These openers are tested ahead of the plain quotes, since one made of three
                // quotes would otherwise be read as an empty string and the start of another.
                paint(i, i + k, palette::string);
                state = 11;
            } else if ((k = delimiterAt(at, last, language.stringOpenAlt))) {
                paint(i, i + k, palette::string);
                state = 12;
            } else if (c == u'\'' && language.singleQuoteStrings) {
                paint(i, i + 1, palette::string);
                state = 9;
                k = 1;
            } else if (c == u'"' && language.doubleQuoteStrings) {
                paint(i, i + 1, palette::string);
                state = 10;
                k = 1;
            } else if (language.directiveChar && c == language.directiveChar && !nonBlank) {
                paint(0, n, palette::preprocessor);
                return 0;
            } else if (language.scanCustom && (k = scanned(at, last, language.scanCustom(at, last, number)))) {
                // Here number carries the palette colour the scanner chose, not a level.
                paint(i, i + k, uint8_t(number));
            } else if (language.scanIdentifier && (k = scanned(at, last, language.scanIdentifier(at, last)))) {
                std::string word;
                // Without case sensitivity the word is lowered before the lookup, so the
                // language's word lists have to be in lower case.
                for (size_t j = i; j < i + k; j++)
                    appendUtf8(word, language.caseSensitive ? glyphs[j].codepoint : toLowerChar(glyphs[j].codepoint));
                // A word in several lists takes the first colour in this order.
                uint8_t colour = language.keywords.count(word)           ? palette::keyword
                                 : language.declarations.count(word)     ? palette::declaration
                                 : language.knownIdentifiers.count(word) ? palette::knownIdentifier
                                                                         : palette::identifier;
                paint(i, i + k, colour);
            } else if (language.scanNumber && (k = scanned(at, last, language.scanNumber(at, last)))) {
                paint(i, i + k, palette::number);
            } else {
                bool punctuation = language.isPunctuationChar && language.isPunctuationChar(c);
                paint(i, i + 1, punctuation ? palette::punctuation : palette::text);
                k = 1;
            }
        } else if (state <= 8) {
            if ((k = delimiterAt(at, last, language.blockCommentClose))) {
                state = 0;
            } else if (language.matchLongCommentClose &&
                       (k = scanned(at, last, language.matchLongCommentClose(at, last, number))) &&
                       level(number) + 1 == state) {
                state = 0;
            } else {
                k = 1;
            }
            paint(i, i + k, palette::comment);
        } else if (state <= 10) {
            paint(i, i + 1, palette::string);
            k = 1;
            // The escaped glyph is consumed together with its escape, so an escaped quote doesn't
            // close the string. Without a closing quote the state carries over to the next line.
            if (language.escapeChar && c == language.escapeChar && i + 1 < n) {
                paint(i + 1, i + 2, palette::string);
                k = 2;
            } else if (c == (state == 9 ? u'\'' : u'"')) {
                state = 0;
            }
        } else if (state <= 12) {
            if (language.escapeChar && c == language.escapeChar) {
                k = i + 1 < n ? 2 : 1;
            } else if ((k = delimiterAt(at, last, state == 11 ? language.stringClose : language.stringCloseAlt))) {
                state = 0;
            } else {
                k = 1;
            }
            paint(i, i + k, palette::string);
        } else {
            if (language.matchLongStringClose &&
                (k = scanned(at, last, language.matchLongStringClose(at, last, number))) && level(number) + 13 == state) {
                state = 0;
            } else {
                // A closer of another level may have set k, so it is reset. In a Lua string of
                // level 2, ]=]==] first shows a level 1 closer; stepping over all three glyphs
                // would miss the ] that starts the real one.
                k = 1;
            }
            paint(i, i + k, palette::string);
        }
        i += k;
    }
    return state;
}

} // namespace qv::texteditor
