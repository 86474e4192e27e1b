#include "editor/favourites.h"

#include "core/text.h"
#include "editor/banks.h"
#include "editor/markup_text.h"

namespace qv::favourites {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A favourite is one line of the text, so its own line breaks are kept as
// the Unicode line separator, which the bank reader leaves inside the line.
constexpr std::string_view kKeptBreak = "\xE2\x80\xA8";

std::string KeptStatement(std::string_view statement)
{
    std::string out;
    out.reserve(statement.size());
    for (size_t i = 0; i < statement.size(); i++) {
        if (statement[i] == '\r' && i + 1 < statement.size() && statement[i + 1] == '\n')
            continue; // CR LF is one break
        if (IsLineEnd(statement[i]))
            out += kKeptBreak;
        else
            out += statement[i];
    }
    return out;
}

// Every occurrence of piece (ASCII case ignored) removed, again and again
// until none is left.
void RemoveAllNoCase(std::string& text, std::string_view piece)
{
    for (size_t at; (at = markup::FindNoCase(text, piece)) != std::string::npos;)
        text.erase(at, piece.size());
}

std::string Trimmed(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') b++;
    while (e > b && text[e - 1] == ' ') e--;
    return std::string(text.substr(b, e - b));
}

// Where the subject whose "T" line starts at tab ends: the start of the next
// line that opens a tab, or the end of the text.
size_t PartEnd(const std::string& text, size_t tab, size_t tabLineLength)
{
    size_t next = text.find("\rT\t", tab + tabLineLength - 1);
    return next == std::string::npos ? text.size() : next + 1;
}

// Where the level whose "L" line starts at level ends: the next line that
// opens a level, or the end of the subject's part.
size_t LevelEnd(const std::string& text, size_t level, size_t levelLineLength, size_t partEnd)
{
    size_t next = text.find("\rL\t", level + levelLineLength - 1);
    return next == std::string::npos || next >= partEnd ? partEnd : next + 1;
}

struct Lines {
    std::string tab, level, statement;
};

Lines MakeLines(std::string_view subject, std::string_view level, std::string_view statement)
{
    return {"T\t" + SubjectName(subject) + "\r", "L\t" + std::string(level) + "\r",
        "S\t" + KeptStatement(statement) + "\r"};
}

} // namespace

const std::vector<std::string>& Levels()
{
    static const std::vector<std::string> levels = {"General", "Excellent", "Good", "Satisfactory", "Paragraphs",
        "Targets"};
    return levels;
}

std::string SubjectName(std::string_view subject)
{
    std::string s(subject);
    RemoveAllNoCase(s, " (fp)");
    if (ToLower(s) == "welsh - language development")
        s = "Welsh";
    for (const char* piece : {"welsh - ", "hebrew - ", "foundation - ", "npc ", "modern foreign ", "expressive ",
             "characteristics of ", "knowledge and ", " (qv)", " development", " comments", " education",
             " for next year"})
        RemoveAllNoCase(s, piece);
    s = Trimmed(s);

    static const char* const names[][2] = {
        {"mathematical", "Mathmatics"},
        {"design technology", "DT"},
        {"information and communication technology", "Computing"},
        {"personal, social and emotional", "Personal and Social"},
        {"pshe and citizenship", "Personal and Social"},
        {"arts and design", "Art and Design"},
        {"understanding of the world", "Understanding the World"},
        {"communication and language", "Communication"},
        {"language literacy and communication skills", "Communication"},
        {"english as an additional language", "English"},
    };
    std::string lower = ToLower(s);
    for (const auto& [from, to] : names)
        if (lower == from)
            return to;
    return s;
}

void Read(std::string_view text, banks::Bank& out)
{
    banks::ParseBank(text, out);
    for (banks::Tab& tab : out.tabs)
        for (banks::Group& group : tab.groups)
            for (banks::Item& item : group.items)
                for (size_t at; (at = item.text.find(kKeptBreak)) != std::string::npos;)
                    item.text.replace(at, kKeptBreak.size(), 1, '\n'); // a char: a literal gives GCC 12 a false -Wrestrict
}

void EndLinesWithCr(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // the CR of CR LF: the LF below stands for it
        out += text[i] == '\n' ? '\r' : text[i];
    }
    text.swap(out);
}

void Add(std::string& text, std::string_view subject, std::string_view level, std::string_view statement)
{
    // Edits look for CR-ended lines: a text that came with CR LF or LF ends
    // would otherwise run one subject on to the end.
    EndLinesWithCr(text);
    Lines lines = MakeLines(subject, level, statement);
    size_t tab = markup::FindNoCase(text, lines.tab);
    if (tab != std::string::npos && (tab == 0 || IsLineEnd(text[tab - 1]))) {
        size_t partStart = tab + lines.tab.size();
        size_t partEnd = PartEnd(text, tab, lines.tab.size());
        size_t at = markup::FindNoCase(text, lines.level, partStart);
        if (at != std::string::npos && at < partEnd && IsLineEnd(text[at - 1]))
            text.insert(at + lines.level.size(), lines.statement);
        else
            text.insert(partStart, lines.level + lines.statement);
        return;
    }
    // A text that doesn't end its last line would join the new subject to it.
    if (!text.empty() && !IsLineEnd(text.back()))
        text += '\r';
    text += lines.tab + lines.level + lines.statement;
}

bool Remove(std::string& kept, std::string_view subject, std::string_view level, std::string_view statement)
{
    std::string text = kept;
    EndLinesWithCr(text);
    Lines lines = MakeLines(subject, level, statement);
    size_t tab = markup::FindNoCase(text, lines.tab);
    if (tab == std::string::npos)
        return false;
    size_t partStart = tab + lines.tab.size();
    size_t partEnd = PartEnd(text, tab, lines.tab.size());
    size_t at = markup::FindNoCase(text, lines.level, partStart);
    if (at == std::string::npos || at >= partEnd)
        return false;
    // Only a whole statement line under the named level: the same letters
    // inside another line, or a copy under a later level, stay.
    const size_t levelEnd = LevelEnd(text, at, lines.level.size(), partEnd);
    for (size_t found = text.find(lines.statement, at); found != std::string::npos && found < levelEnd;
         found = text.find(lines.statement, found + 1))
        if (found + lines.statement.size() <= levelEnd && IsLineEnd(text[found - 1])) {
            text.erase(found, lines.statement.size());
            kept.swap(text);
            return true;
        }
    return false;
}

} // namespace qv::favourites
