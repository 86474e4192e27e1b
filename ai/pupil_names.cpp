#include "ai/pupil_names.h"

#include <cerrno>
#include <cstdlib>

namespace qv::ai {

namespace {

// Any byte of a multi-byte character is part of a word: names in other
// scripts aren't cut in half.
bool IsBoundary(unsigned char c)
{
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return !alnum && c < 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Placeholder(size_t index) { return "Pupil " + std::to_string(index + 1); }

} // namespace

void ReplaceWholeWord(std::string& text, const std::string& word, const std::string& replacement)
{
    if (word.size() < 2)
        return;
    size_t pos = text.find(word);
    while (pos != std::string::npos) {
        const size_t end = pos + word.size();
        const bool before = pos == 0 || IsBoundary(static_cast<unsigned char>(text[pos - 1]));
        const bool after = end >= text.size() || IsBoundary(static_cast<unsigned char>(text[end]));
        if (before && after) {
            text.replace(pos, word.size(), replacement);
            pos = text.find(word, pos + replacement.size());
        } else {
            pos = text.find(word, end);
        }
    }
}

std::string HidePupilNames(const std::vector<ReportPupil>& pupils, const std::string& text)
{
    if (text.empty())
        return text;
    std::string out = text;
    for (size_t i = 0; i < pupils.size(); i++) {
        const ReportPupil& p = pupils[i];
        if (p.surname.empty())
            continue;
        const std::string r = Placeholder(i);
        ReplaceWholeWord(out, p.forename + " " + p.surname, r);
        if (!p.knownAs.empty())
            ReplaceWholeWord(out, p.knownAs + " " + p.surname, r);
        ReplaceWholeWord(out, p.surname + ", " + p.forename, r);
    }
    for (size_t i = 0; i < pupils.size(); i++) {
        const ReportPupil& p = pupils[i];
        const std::string r = Placeholder(i);
        ReplaceWholeWord(out, p.forename, r);
        if (!p.knownAs.empty())
            ReplaceWholeWord(out, p.knownAs, r);
        ReplaceWholeWord(out, p.surname, r);
    }
    return out;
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
        const bool bounded = (c == 0 || IsBoundary(static_cast<unsigned char>(out[c - 1])))
            && end > digits && (end >= out.size() || IsBoundary(static_cast<unsigned char>(out[end])));
        if (bounded) {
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
