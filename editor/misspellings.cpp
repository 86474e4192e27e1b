/*
 * Walks a text once and reports the words that IsKnownWord refuses, as byte ranges in text order
 * with the end exclusive. Bracketed codes are jumped over, and each branch moves on by at least
 * one byte, so broken UTF-8 can't stall it. CharacterLength and WordCharacter give the step sizes.
 */
#include "editor/misspellings.h"

#include <algorithm>
#include <cstdint>

namespace qv::spelling {

size_t CharacterLength(std::string_view text, size_t at)
{
    const uint8_t c = uint8_t(text[at]);
    size_t n = 1;
    if ((c & 0xE0) == 0xC0)
        n = 2;
    else if ((c & 0xF0) == 0xE0)
        n = 3;
    else if ((c & 0xF8) == 0xF0)
        n = 4;
    // A character cut off at the end counts only the bytes left; a stray continuation byte counts
    // as 1.
    return std::min(n, text.size() - at);
}

std::vector<std::string> SplitCharacters(std::string_view text)
{
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size();) {
        const size_t n = CharacterLength(text, at);
        characters.emplace_back(text.substr(at, n));
        at += n;
    }
    return characters;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::vector<WordSpan> FindMisspellings(std::string_view text, const WordSet& dictionary, const WordSet* ownWords)
{
    std::vector<WordSpan> found;
    // With an empty dictionary nothing is marked, whatever ownWords holds.
    if (dictionary.words.empty())
        return found;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '[') {
            // As the markup reads it: a code closes on its own line, before
            // any other '['; a lone '[' is plain text and the words go on.
            const size_t close = text.find_first_of("[]\r\n", at + 1);
            at = close != std::string_view::npos && text[close] == ']' ? close + 1 : at + 1;
            continue;
        }
        if (c == '\'' || WordCharacter(text, at) == 0) {
            at += c == '\'' ? 1 : CharacterLength(text, at);
            continue;
        }
        const size_t s = at;
        size_t e = s;
        while (e < text.size())
            if (size_t n = WordCharacter(text, e))
                e += n;
            else
                break;
        size_t t = e;
        // Quotes and dashes read into the word's end come off, so the span of a quoted word ends
        // before its closing quote; a run of dashes alone leaves t == s and is no word.
        while (t > s && (text[t - 1] == '\'' || text[t - 1] == '-'))
            t--;
        const bool touchesDigit = (s > 0 && IsDigit(text[s - 1])) || (e < text.size() && IsDigit(text[e]));
        if (!touchesDigit && t > s && !IsKnownWord(text.substr(s, t - s), dictionary, ownWords))
            found.push_back({s, t});
        at = e;
    }
    return found;
}

} // namespace qv::spelling
