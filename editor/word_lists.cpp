/*
 * Fills word sets from plain and packed lists, tests words against them, writes a set back as text
 * and cuts words out of running text. Both loaders add to the set they are given, so several lists
 * can go into one. Stored words keep their capitals and IsKnownWord lowers just the word asked
 * about, so "paris" isn't found through a stored "Paris". LeadingWord moves through the text by
 * the byte counts that WordCharacter returns.
 */
#include "editor/word_lists.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/text.h"

namespace qv::spelling {

void LoadWordList(WordSet& set, std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    for (std::string_view line : SplitLines(text)) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        // Tested after the trimming, so an indented "#" line is a comment too.
        if (!line.empty() && line[0] != '#')
            set.words.emplace(line);
    }
}

namespace {

void AppendLatin1(std::string& out, std::string_view text)
{
    for (char ch : text) {
        const uint8_t c = uint8_t(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // A Latin-1 byte is its own code point and needs two UTF-8 bytes: 0xE9 becomes 0xC3
            // 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

bool LoadPackedList(WordSet& dictionary, std::string_view bytes)
{
    bool added = false;
    std::string stem;
    size_t at = 0;
    // Every entry is a control byte and the text up to the next byte below
    // 0x20; the first control byte may be anything but 0.
    while (at < bytes.size() && bytes[at] != 0) {
        // Bit 0x10 marks a suffix of the latest stem. The stem "walk" with the suffixes "s" and
        // "ing" adds walk, walks and walking; an empty suffix stands for "'s".
        const bool suffix = (uint8_t(bytes[at]) & 0x10) != 0;
        const size_t start = ++at;
        while (at < bytes.size() && uint8_t(bytes[at]) >= 0x20)
            at++;
        const std::string_view text = bytes.substr(start, at - start);
        std::string word;
        if (suffix) {
            word = stem;
            if (text.empty())
                word += "'s";
            else
                AppendLatin1(word, text);
        } else {
            stem.clear();
            AppendLatin1(stem, text);
            word = stem;
        }
        if (!word.empty()) {
            dictionary.words.insert(std::move(word));
            added = true;
        }
    }
    return added;
}

std::string JoinWords(const WordSet& set)
{
    // The views point into the set's own strings, so the set must stay unchanged until the text is
    // built.
    std::vector<std::string_view> sorted(set.words.begin(), set.words.end());
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (size_t i = 0; i < sorted.size(); i++) {
        if (i > 0)
            text += '\r';
        text += sorted[i];
    }
    return text;
}

bool IsKnownWord(std::string_view word, const WordSet& dictionary, const WordSet* ownWords)
{
    // The page tests every word it lays out: a word without capitals is its
    // own lower-cased copy, and a short one is lowered on the stack.
    const bool capitals = std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    char buffer[64];
    // Owns the lowered copy of a word over 64 bytes. It is declared out here because lower points
    // into it until the lookups are done.
    std::string longer;
    std::string_view lower;
    if (capitals && word.size() <= sizeof buffer) {
        for (size_t i = 0; i < word.size(); i++)
            buffer[i] = word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] - 'A' + 'a') : word[i];
        lower = std::string_view(buffer, word.size());
    } else if (capitals) {
        longer = ToLower(std::string(word));
        lower = longer;
    }
    auto holds = [&](const WordSet& set) {
        return set.words.find(word) != set.words.end() || (capitals && set.words.find(lower) != set.words.end());
    };
    return holds(dictionary) || (ownWords && holds(*ownWords));
}

size_t WordCharacter(std::string_view text, size_t at)
{
    const uint8_t c = uint8_t(text[at]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '-' || c == '_' || c == '`')
        return 1;
    // Lead bytes 0xC3 to 0xC5 cover U+00C0 to U+017F. One that ends the text has no second byte to
    // read and counts as no word character.
    if (c < 0xC3 || c > 0xC5 || at + 1 >= text.size())
        return 0;
    const uint8_t next = uint8_t(text[at + 1]);
    if (next < 0x80 || next > 0xBF || (c == 0xC3 && (next == 0x97 || next == 0xB7)))
        return 0;
    return 2;
}

std::string LeadingWord(std::string_view text)
{
    size_t end = 0;
    while (end < text.size())
        if (size_t n = WordCharacter(text, end))
            end += n;
        else
            break;
    if (end > 0 && text[end - 1] == '\'')
        end--;
    return std::string(text.substr(0, end));
}

} // namespace qv::spelling
