#include "ai/pupil_names.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "texteditor/chars.h"

namespace qv::ai {

namespace {

// One character of a text: its code point, lower-cased, and where its bytes are.
struct Char {
    char16_t folded;
    size_t at, bytes;
};

std::vector<Char> Chars(std::string_view text)
{
    std::vector<Char> out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const texteditor::Utf8Char c = texteditor::decodeUtf8(text, at);
        out.push_back({texteditor::toLowerChar(c.codepoint), at, c.bytes});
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

// Whether the characters on either side of bytes [from, to) of text end a word there.
bool IsWholeWord(std::string_view text, size_t from, size_t to)
{
    if (from > 0) {
        size_t start = from - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && from - start < 4)
            start--;
        if (IsWordChar(texteditor::decodeUtf8(text, start).codepoint))
            return false;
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

// ReplaceWholeWord on a text already read; false when nothing was replaced
// (folded then still reads text).
bool ReplaceIn(std::string& text, const Folded& folded, const std::string& word, const std::string& replacement)
{
    const std::vector<Char> wanted = Chars(word);
    if (wanted.size() < 2)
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
        if (!same || !IsWholeWord(text, chars[i].at, last.at + last.bytes))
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
void ReplaceNames(std::string& text, const std::vector<std::pair<std::string, std::string>>& names)
{
    Folded folded(text);
    for (const auto& [word, replacement] : names)
        if (ReplaceIn(text, folded, word, replacement))
            folded = Folded(text);
}

} // namespace

void ReplaceWholeWord(std::string& text, const std::string& word, const std::string& replacement)
{
    ReplaceIn(text, Folded(text), word, replacement);
}

std::string HidePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text)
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
    ReplaceNames(out, names);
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

std::string RestorePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text)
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
            if (errno == 0 && n >= 1 && static_cast<unsigned long>(n) <= pupils.size()) {
                const ReportPupil& p = pupils[size_t(n - 1)];
                out.replace(c, end - c, p.knownAs.empty() ? p.forename : p.knownAs);
            }
        }
        if (c + 1 + kWord.size() > out.size())
            break;
        c = out.find(kWord, c + 1);
    }
    return out;
}

} // namespace qv::ai
