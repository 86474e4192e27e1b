#include "ai/pupil_names.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "ai/latin_letters.h"
#include "texteditor/chars.h"

namespace qv::ai {

namespace {

// One character of a text as names are compared: lower-cased, an apostrophe
// or hyphen of any form as the plain one, a Latin letter without its accents
// (so "Chloé", "Chloe\u0301" and "Chloe" compare alike); and where the bytes
// it came from are, with the accents and soft hyphens that follow it.
struct Char {
    char16_t folded;
    size_t at, bytes;
};

char16_t FoldPunctuation(char16_t c)
{
    switch (c) {
    case 0x2018: case 0x2019: case 0x201B: case 0x02BC: case 0x2032: case 0x0060: case 0x00B4: case 0xFF07:
        return u'\'';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2212: case 0xFE63: case 0xFF0D:
        return u'-';
    default:
        return c;
    }
}

// Letters whose mark is drawn through them rather than set on them, and the
// dotless i, as the plain letter ("Yılmaz" as "Yilmaz", "Søren" as "Soren").
char16_t FoldStroke(char16_t c)
{
    switch (c) {
    case 0x0131: return u'i';
    case 0x00D8: return u'O';
    case 0x00F8: return u'o';
    case 0x0110: return u'D';
    case 0x0111: return u'd';
    case 0x0126: return u'H';
    case 0x0127: return u'h';
    case 0x0141: return u'L';
    case 0x0142: return u'l';
    case 0x0166: return u'T';
    case 0x0167: return u't';
    default: return c;
    }
}

bool IsCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Read as part of the character before: a name keeps its letters with an
// accent typed apart or a soft hyphen (invisible unless a line breaks there).
bool IsIgnored(char32_t c) { return c == 0x00AD || IsCombiningMark(c); }

std::vector<Char> Chars(std::string_view text)
{
    std::vector<Char> out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const texteditor::Utf8Char c = texteditor::decodeUtf8(text, at);
        if (IsIgnored(c.codepoint)) {
            if (!out.empty())
                out.back().bytes += c.bytes;
        } else {
            // The first part of a Latin letter's decomposition is its base letter.
            char16_t parts[3];
            DecomposeLatin(FoldPunctuation(c.codepoint), parts);
            out.push_back({texteditor::toLowerChar(FoldStroke(parts[0])), at, c.bytes});
        }
        at += c.bytes;
    }
    return out;
}

// Letters, digits and the marks that sit on them belong to a word; anything
// else (spaces, punctuation, curly quotes, dashes, guillemets, "_") ends one.
bool IsWordChar(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return texteditor::isWordChar(c) || texteditor::isIdentifierChar(c);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the characters on either side of bytes [from, to) of text end a
// word there. A soft hyphen before the name joins it to the word before.
bool IsWholeWord(std::string_view text, size_t from, size_t to)
{
    for (size_t end = from; end > 0;) {
        size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4)
            start--;
        const char16_t before = texteditor::decodeUtf8(text, start).codepoint;
        if (before != 0x00AD) {
            if (IsWordChar(before))
                return false;
            break;
        }
        end = start;
    }
    return to >= text.size() || !IsWordChar(texteditor::decodeUtf8(text, to).codepoint);
}

std::string Placeholder(size_t index) { return "Pupil " + std::to_string(index + 1); }

// The text read as characters, and where each lower-cased character stands,
// so that looking for every name of the class reads it once until a name is
// replaced.
struct Folded {
    explicit Folded(std::string_view text) : chars(Chars(text))
    {
        for (size_t i = 0; i < chars.size(); i++)
            starts[chars[i].folded].push_back(i);
    }
    std::vector<Char> chars;
    std::unordered_map<char16_t, std::vector<size_t>> starts;
};

// Whether the name found at bytes [from, to) of text stands as a name:
// one of its words begins with a capital letter (as a name does anywhere,
// and every word of a text in capitals), or is no ordinary word. Without a
// word list every word counts as a name's.
bool StandsAsName(std::string_view text, size_t from, size_t to, const OrdinaryWord& ordinary)
{
    if (!ordinary)
        return true;
    for (size_t at = from; at < to;) {
        while (at < to && !IsWordChar(texteditor::decodeUtf8(text, at).codepoint))
            at += texteditor::decodeUtf8(text, at).bytes;
        if (at >= to)
            break;
        const char16_t initial = texteditor::decodeUtf8(text, at).codepoint;
        if (texteditor::toLowerChar(initial) != initial)
            return true;
        std::string lower;
        while (at < to) {
            const texteditor::Utf8Char c = texteditor::decodeUtf8(text, at);
            if (c.codepoint != 0x00AD) {
                if (!IsWordChar(c.codepoint))
                    break;
                texteditor::appendUtf8(lower, texteditor::toLowerChar(c.codepoint));
            }
            at += c.bytes;
        }
        if (!ordinary(lower))
            return true;
    }
    return false;
}

// ReplaceWholeWord on a text already read; false when nothing was replaced
// (folded then still reads text).
bool ReplaceIn(std::string& text, const Folded& folded, const std::string& word, const std::string& replacement,
    const OrdinaryWord& ordinary = {})
{
    const std::vector<Char> wanted = Chars(word);
    // A name of one character is never hidden, however many units it reads as.
    if (wanted.empty() || wanted.back().at == 0)
        return false;
    auto first = folded.starts.find(wanted[0].folded);
    if (first == folded.starts.end())
        return false;
    const std::vector<Char>& chars = folded.chars;
    std::string out;
    size_t copied = 0; // bytes of text already in out
    size_t next = 0;   // the first character a match may start at
    for (size_t i : first->second) {
        if (i < next || i + wanted.size() > chars.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < wanted.size() && same; k++) {
            const Char &a = chars[i + k], &b = wanted[k];
            // Characters past the tables' plane all read as U+FFFD: those compare as written.
            same = a.folded == b.folded
                && (a.folded != 0xFFFD || std::string_view(text).substr(a.at, a.bytes) == std::string_view(word).substr(b.at, b.bytes));
        }
        const Char& last = chars[i + wanted.size() - 1];
        if (!same || !IsWholeWord(text, chars[i].at, last.at + last.bytes)
            || !StandsAsName(text, chars[i].at, last.at + last.bytes, ordinary))
            continue;
        out.append(text, copied, chars[i].at - copied);
        out += replacement;
        copied = last.at + last.bytes;
        next = i + wanted.size();
    }
    if (copied == 0)
        return false;
    out.append(text, copied, std::string::npos);
    text = std::move(out);
    return true;
}

// Each name in turn, in the order given, reading the text again only after a change.
void ReplaceNames(std::string& text, const std::vector<std::pair<std::string, std::string>>& names,
    const OrdinaryWord& ordinary)
{
    Folded folded(text);
    for (const auto& [word, replacement] : names)
        if (ReplaceIn(text, folded, word, replacement, ordinary))
            folded = Folded(text);
}

} // namespace

void ReplaceWholeWord(std::string& text, const std::string& word, const std::string& replacement)
{
    ReplaceIn(text, Folded(text), word, replacement);
}

std::string HidePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text, const OrdinaryWord& ordinary)
{
    if (text.empty())
        return text;
    std::vector<std::pair<std::string, std::string>> names;
    for (size_t i = 0; i < pupils.size(); i++) {
        const ReportPupil& p = pupils[i];
        if (p.surname.empty())
            continue;
        const std::string r = Placeholder(i);
        names.emplace_back(p.forename + " " + p.surname, r);
        if (!p.knownAs.empty())
            names.emplace_back(p.knownAs + " " + p.surname, r);
        names.emplace_back(p.surname + ", " + p.forename, r);
    }
    for (size_t i = 0; i < pupils.size(); i++) {
        const ReportPupil& p = pupils[i];
        const std::string r = Placeholder(i);
        names.emplace_back(p.forename, r);
        if (!p.knownAs.empty())
            names.emplace_back(p.knownAs, r);
        names.emplace_back(p.surname, r);
    }
    std::string out = text;
    ReplaceNames(out, names, ordinary);
    return out;
}

int HiddenPupilNumber(const std::vector<ReportPupil>& pupils, std::string_view text)
{
    static const std::string_view kWord = "Pupil ";
    if (!text.starts_with(kWord) || text.size() == kWord.size() || text.size() > kWord.size() + 9)
        return 0;
    int n = 0;
    for (char c : text.substr(kWord.size())) {
        if (!IsDigit(c))
            return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && size_t(n) <= pupils.size() ? n : 0;
}

std::set<int> HiddenPupilNumbers(const std::vector<ReportPupil>& pupils, const std::string& text)
{
    std::set<int> numbers;
    RestorePupilNames(pupils, text, nullptr, &numbers);
    return numbers;
}

std::string RestorePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text, const std::set<int>* only,
    std::set<int>* found)
{
    static const std::string kWord = "Pupil ";
    std::string out = text;
    size_t c = out.size() < kWord.size() ? std::string::npos : out.find(kWord);
    while (c != std::string::npos) {
        const size_t digits = c + kWord.size();
        size_t end = digits;
        while (end < out.size() && IsDigit(out[end]))
            end++;
        if (end > digits && IsWholeWord(out, c, end)) {
            // Leading zeros are allowed; a run too long for a long is no pupil.
            errno = 0;
            const long n = std::strtol(out.substr(digits, end - digits).c_str(), nullptr, 10);
            if (errno == 0 && n >= 1 && static_cast<unsigned long>(n) <= pupils.size()
                && (!only || only->count(int(n)))) {
                if (found) {
                    found->insert(int(n));
                } else {
                    const ReportPupil& p = pupils[size_t(n - 1)];
                    out.replace(c, end - c, p.knownAs.empty() ? p.forename : p.knownAs);
                }
            }
        }
        if (c + 1 + kWord.size() > out.size())
            break;
        c = out.find(kWord, c + 1);
    }
    return out;
}

} // namespace qv::ai
