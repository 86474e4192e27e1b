/*
 * Turns the bytes of a bank file into tabs, groups and items, its file name into a display name
 * and kind, and a stored statement into text ready for the page. ParseBank first has DecodeText
 * make valid UTF-8 of the bytes, then builds the tree line by line, each line joining the last tab
 * or group begun. NameFromFile sets only the name and kind and ParseBank only the tabs, so a bank
 * needs both, in either order.
 */
#include "editor/banks.h"

#include <cstdint>

#include "core/text.h"
#include "editor/markup_text.h"

namespace qv::banks {

namespace {

// Structure only: lead bytes and their continuations, nothing cut off at
// the end. Overlong forms and encoded surrogates pass.
bool IsWellFormedUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = (unsigned char)bytes[i];
        // The lead byte tells the length; 0 marks a byte that can't begin a character, a
        // continuation byte or one from 0xF8 up.
        size_t length = c < 0x80 ? 1 : c >= 0xC0 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF7 ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; k++)
            if (((unsigned char)bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string FromUtf16Le(std::string_view bytes)
{
    std::string out;
    // An odd byte at the end is dropped.
    size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) { return (uint32_t)(unsigned char)bytes[2 * i] | (uint32_t)(unsigned char)bytes[2 * i + 1] << 8; };
    for (size_t i = 0; i < units; i++) {
        uint32_t u = unit(i);
        bool high = u >= 0xD800 && u <= 0xDBFF;
        // The two halves carry ten bits each: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which
        // is U+1F600. The ++i takes the second half out of the loop.
        if (high && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            uint32_t low = unit(++i);
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else {
            // A surrogate without its partner has no character: the next
            // unit is read on its own.
            AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
        }
    }
    return out;
}

std::string FromWindows1252(std::string_view bytes)
{
    // 0x80 to 0x9F; 0 for the five the code page leaves undefined.
    static const uint16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
        0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    std::string out;
    for (char ch : bytes) {
        unsigned char c = (unsigned char)ch;
        if (c >= 0x80 && c <= 0x9F) {
            uint16_t code = high[c - 0x80];
            if (code == 0)
                out += '?';
            else
                AppendUtf8(out, code);
        } else {
            // Outside 0x80 to 0x9F the byte is the character's number itself: 0xE9 is U+00E9.
            AppendUtf8(out, c);
        }
    }
    return out;
}

Tab& LastTab(Bank& bank)
{
    // A file may start with a level or a statement; a nameless tab is then made to hold it, and
    // LastGroup does the same for groups.
    if (bank.tabs.empty())
        bank.tabs.emplace_back();
    return bank.tabs.back();
}

Group& LastGroup(Bank& bank)
{
    Tab& tab = LastTab(bank);
    if (tab.groups.empty())
        tab.groups.emplace_back();
    return tab.groups.back();
}

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

} // namespace

bool DecodeText(std::string_view bytes, std::string& text)
{
    text.clear();
    // Whatever the file holds, the text that comes out is valid UTF-8, so
    // no later reader (the page, the markup, a JSON writer) meets bad bytes.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = ValidUtf8(bytes.substr(3));
        return true;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        if (bytes.size() >= 4)
            text = FromUtf16Le(bytes.substr(2));
        return true;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return false;
    // UTF-8 is tried first because accented Windows-1252 text seldom has its structure: "café"
    // ending in a lone 0xE9 announces three bytes, runs past the end and is read as Windows-1252.
    if (IsWellFormedUtf8(bytes))
        text = ValidUtf8(bytes); // overlong forms and surrogates become U+FFFD
    else
        text = FromWindows1252(bytes);
    return true;
}

bool ParseBank(std::string_view bytes, Bank& bank)
{
    std::string text;
    if (!DecodeText(bytes, text))
        return false;
    // Built apart and moved over at the end, so bytes that can't be decoded leave the bank's old
    // tabs in place.
    Bank parsed;
    for (std::string_view line : SplitLines(text)) {
        // A line is a key, a tab character and the entry; lines without a key or tab are passed
        // over. Only the key's first letter counts, and its case matters: "T" begins a curriculum
        // tab, "t" a general one.
        size_t tab = line.find('\t');
        if (line.empty() || tab == std::string_view::npos || tab == 0)
            continue;
        std::string entry(line.substr(tab + 1));
        switch (line[0]) {
        case 'T':
        case 't':
            parsed.tabs.push_back({std::move(entry), line[0] == 't', {}});
            break;
        case 'L': {
            // Without a bar find gives npos, and substr then takes the whole entry as the name.
            size_t bar = entry.find('|');
            Group group;
            group.name = entry.substr(0, bar);
            if (bar != std::string::npos)
                group.description = entry.substr(bar + 1);
            LastTab(parsed).groups.push_back(std::move(group));
            break;
        }
        case 'H':
        case 'S':
            LastGroup(parsed).items.push_back({line[0] == 'H', std::move(entry)});
            break;
        default:
            break;
        }
    }
    bank.tabs = std::move(parsed.tabs);
    return true;
}

void NameFromFile(std::string_view fileName, Bank& bank)
{
    std::string name(fileName);
    bank.kind = 0;
    auto endsWith = [&](std::string_view ending) {
        return name.size() >= ending.size() && std::string_view(name).substr(name.size() - ending.size()) == ending;
    };
    // The endings are looked for before "_" and "-" become brackets, which would hide them. "Maths
    // _Key Stage 1- _Full-" loses 7 characters and becomes "Maths (Key Stage 1)" of kind 2.
    if (endsWith(" _Full-")) {
        bank.kind = 2;
        name.resize(name.size() - 7);
    } else if (endsWith(" _Levels-")) {
        bank.kind = 1;
        name.resize(name.size() - 9);
    }
    for (char& c : name) {
        if (c == '_') c = '(';
        else if (c == '-') c = ')';
    }
    // Goes before the prefixes are compared, so "W FP Maths" becomes "FP Maths" and then
    // "Foundation - Maths".
    if (StartsWithNoCase(name, "W ") || StartsWithNoCase(name, "Z "))
        name.erase(0, 2);
    static const char* const prefixes[][2] = {
        {"Welsh ", "Welsh - "}, {"Hebrew ", "Hebrew - "}, {"FP ", "Foundation - "}, {"DM ", "Development Matters - "}};
    for (const auto& [from, to] : prefixes)
        if (StartsWithNoCase(name, from)) {
            name = to + name.substr(std::string_view(from).size());
            break;
        }
    size_t b = name.find_first_not_of(' ');
    size_t e = name.find_last_not_of(' ');
    bank.name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
}

std::string PrepareStatement(std::string_view statement, std::string_view subjectTitle, bool twoSpaces)
{
    std::string text(statement);
    // A leading M, L or E with a digit is a code and goes, up to the first space: "M3 Reads well."
    // becomes "Reads well. ", with the space added below. A code with no space after it leaves
    // nothing.
    if (text.size() >= 2 && (text[0] == 'M' || text[0] == 'L' || text[0] == 'E') && text[1] >= '0' && text[1] <= '9') {
        size_t space = text.find(' ');
        text = space == std::string::npos ? "" : text.substr(space + 1);
    }
    markup::ReplaceAllNoCase(text, "[subject]", subjectTitle);
    if (text.empty())
        return text;
    // A bullet starts its own line and returns here, without the space added after a full stop.
    if (text[0] == '*')
        return "\n[bullet]" + text.substr(1);
    char last = text.back();
    if (last == '.' || last == '!' || last == '?')
        text += twoSpaces ? "  " : " ";
    return text;
}

} // namespace qv::banks
