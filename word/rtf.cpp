/*
 * Turns pupils' report texts into RTF, either as a report built from the layout or by filling the
 * [placeholders] of a template. Both ways pass marked-up text through Runs and plain text through
 * Escape, so that braces and backslashes in a text can't break the RTF groups around it. Both walk
 * the layout parts with a section counter that picks the pupil's texts, and leave out the parts
 * HiddenParts flags. PupilReport gives only a fragment; Document puts the header, the font table
 * and the closing brace around such bodies.
 */
#include "word/rtf.h"

#include <algorithm>

#include "editor/markup_substitute.h"
#include "editor/styled_runs.h"
#include "layout/parts.h"
#include "school/school_data.h"

namespace qv::rtf {

void UnicodeEscape(std::string& out, unsigned unit)
{
    const int value = unit >= 0x8000 ? int(unit) - 65536 : int(unit);
    out += "\\u";
    out += std::to_string(value);
    out += '?';
}

namespace {

// The character at text[i] and its length; a byte that doesn't start a
// whole, well-formed sequence stands for itself.
unsigned Decode(std::string_view text, size_t i, size_t& length)
{
    const auto byte = [&](size_t k) { return unsigned(static_cast<unsigned char>(text[k])); };
    const unsigned lead = byte(i);
    // Length stays 1 on every early return, so the caller moves on by one byte and looks at the
    // next one afresh.
    length = 1;
    size_t more = 0;
    unsigned code = lead;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        code = lead & 0x07;
    } else {
        return lead;
    }
    // The last byte needed is at i + more, so a sequence cut off by the end of the text falls back
    // to its lead byte.
    if (i + more >= text.size())
        return lead;
    for (size_t k = 1; k <= more; k++) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return lead;
        // Each following byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, which is
        // "é".
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    length = more + 1;
    return code;
}

} // namespace

std::string Escape(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 16);
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        const unsigned c = Decode(utf8, i, length);
        i += length;
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\r' || c == '\n') {
            // A "\r\n" pair counts as one break; without the extra step it would give two \line
            // codes.
            if (c == '\r' && i < utf8.size() && utf8[i] == '\n')
                i++;
            out += "\\line\r\n";
        } else if (c == '\t') {
            // The space ends the control word. Without it, a tab before "le" would be read as the
            // unknown word "\table".
            out += "\\tab ";
        } else if (c >= 0x10000) {
            UnicodeEscape(out, ((c - 0x10000) >> 10) + 0xD800);
            UnicodeEscape(out, (c & 0x3FF) | 0xDC00);
        } else if (c >= 0x80) {
            UnicodeEscape(out, c);
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string Runs(std::string_view markup, const MarkupContext& context)
{
    std::string out;
    for (const markup::Run& run : markup::BuildRuns(markup, context)) {
        if (run.newline) {
            out += "\\line\r\n";
            continue;
        }
        // Only plain and raw runs carry text into the RTF; runs of other kinds and empty ones
        // leave no trace, not even an empty group.
        if ((run.kind != 0 && run.kind != markup::kRaw) || run.text.empty())
            continue;
        std::string codes;
        if (run.style & markup::kBold)
            codes += "\\b";
        if (run.style & markup::kItalic)
            codes += "\\i";
        if (run.style & markup::kUnderline)
            codes += "\\ul";
        if (run.style & markup::kStrike)
            codes += "\\strike";
        if (codes.empty()) {
            out += Escape(run.text);
        } else {
            // The braces end the styles with the run, so no code is needed to switch them off. The
            // space after the codes keeps the first letters of the text from joining the last
            // control word: bold "lue" would otherwise read as "\blue".
            out += '{';
            out += codes;
            out += ' ';
            out += Escape(run.text);
            out += '}';
        }
    }
    return out;
}

namespace {

// Parts of another teacher's subject that a hidden lock leaves out.
std::vector<bool> HiddenParts(const ReportSetView& view, int row, const std::vector<page::Part>& parts)
{
    // Without a hidden lock the answer is still one flag per part, all false, so callers can index
    // it by part number in either case.
    if (view.LockModeForRow(row) != kLockHidden)
        return std::vector<bool>(parts.size(), false);
    return layout::LockedParts(parts, view.lockedSubjects);
}

} // namespace

std::string PupilReport(const ReportSetView& view, const SchoolInfo& school, int row, bool surnameFirst)
{
    // Pupils and rows are two lists read with the same index, so the row must lie within both.
    if (row < 0 || size_t(row) >= view.pupils.size() || size_t(row) >= view.rows.size())
        return {};
    const ReportPupil& pupil = view.pupils[size_t(row)];
    const ReportRow& sections = view.rows[size_t(row)];
    const std::vector<page::Part>& parts = view.LayoutForRow(row).parts;
    // Section -1 is for texts that belong to no section of the pupil; each kind 6 part below
    // builds a context of its own with its section number.
    const MarkupContext context = markup::BuildContext(view, school, row, -1, surnameFirst);
    const std::vector<bool> hidden = HiddenParts(view, row, parts);

    // The known-as name replaces the forename only; the surname follows it in either case.
    std::string name = pupil.knownAs.empty() ? pupil.forename : pupil.knownAs;
    if (!pupil.surname.empty()) {
        name += ' ';
        name += pupil.surname;
    }
    std::string heading = name;
    heading += "'s ";
    heading += view.reportName;
    heading += " report.";
    std::string out = "{\\b ";
    out += Escape(heading);
    out += "\\par }\r\n";

    // Counts the parts of kinds 6 and 12 in layout order, which is how a pupil's sections are
    // numbered. With parts 6, 12, 6 the second report reads section 2, not 1.
    int section = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        const page::Part& part = parts[i];
        switch (part.kind) {
        case 0:
        case 5: {
            std::string_view text = part.text;
            // One leading "!" is a mark and not part of the title; a title of "!" alone writes
            // nothing.
            if (!text.empty() && text[0] == '!')
                text.remove_prefix(1);
            if (!text.empty()) {
                out += "{\\b ";
                out += Escape(text);
                out += "\\par }\r\n";
            }
            break;
        }
        case 6: {
            // Counted before the hidden test: a hidden part still uses up its number, or each
            // later report would show the text of the section before it.
            const int n = section++;
            if (hidden[i] || size_t(n) >= sections.sections.size())
                break;
            out += '{';
            out += Runs(sections.sections[size_t(n)].text, markup::BuildContext(view, school, row, n, surnameFirst));
            out += "\\par}\r\n";
            break;
        }
        case 9:
        case 10:
            if (!hidden[i]) {
                out += '{';
                out += Runs(part.text, context);
                out += "\\par}\r\n";
            }
            break;
        // Writes nothing, but its section has to be counted to keep the later ones in step.
        case 12: section++; break;
        default: break;
        }
    }
    return out;
}

std::string Document(std::string_view title, std::string_view subject, std::string_view company,
                     const std::vector<std::string>& bodies)
{
    // Opens the group that the last brace of the function closes. The three properties are escaped
    // here, while the bodies go in as they are and so must already be RTF.
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1 \r\n";
    out += "{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    out += "{\\info{\\title ";
    out += Escape(title);
    out += "}{\\subject ";
    out += Escape(subject);
    out += "}{\\company ";
    out += Escape(company);
    out += "}}\r\n";
    // \fs counts half points, so 22 is 11 pt.
    out += "\\f0\\fs22 ";
    for (size_t i = 0; i < bodies.size(); i++) {
        if (i > 0)
            out += "\\page\r\n";
        out += bodies[i];
    }
    out += "\\par }";
    return out;
}

std::string PlaceholderKey(std::string_view text)
{
    std::string key;
    for (char c : text) {
        if (c == ' ' || c == '>' || c == '_')
            continue;
        // Only A to Z are lowered; other bytes pass unchanged, so accented capitals stay distinct
        // from their small letters. "Art > Drawing" gives "artdrawing".
        key += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return key;
}

void SubjectText(const FillData& data, std::string& out, std::string_view letters, bool& found)
{
    // A subject matches when its own key is the placeholder's, or that key with "text" added:
    // [English] finds a subject named "English" and also one named "English text". The row isn't
    // checked here; FillTemplate does that before it calls.
    const std::string key = PlaceholderKey(letters);
    std::string keyText = key;
    keyText += "text";
    const std::vector<page::Part>& parts = data.view.LayoutForRow(data.row).parts;
    const std::vector<Section>& sections = data.view.rows[size_t(data.row)].sections;
    int section = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        const page::Part& part = parts[i];
        int n = -1;
        // The number is taken before any part is skipped, as in PupilReport, so that parts of
        // other subjects count too.
        if (part.kind == 6)
            n = section++;
        else if (part.kind == 12)
            section++;
        if (part.kind != 6 && part.kind != 9 && part.kind != 10)
            continue;
        const auto name = data.subjectNames.find(part.subject);
        if (name == data.subjectNames.end())
            continue;
        const std::string nameKey = PlaceholderKey(name->second);
        if (nameKey != key && nameKey != keyText)
            continue;
        // Set before the hidden test, so a placeholder for a hidden subject is replaced by nothing
        // instead of staying visible in the document.
        found = true;
        if (i < data.hidden.size() && data.hidden[i])
            continue;
        if (part.kind == 6) {
            // A layout can have more parts than the pupil has texts; the surplus ones add nothing.
            if (size_t(n) < sections.size())
                out += Runs(sections[size_t(n)].text,
                            markup::BuildContext(data.view, data.school, data.row, n, data.surnameFirst));
        } else {
            out += Runs(part.text, data.context);
        }
    }
}

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the control word or symbol at text[at] ("\\") ends: its letters,
// a number, and the one space that ends it; a control symbol is the
// backslash and one character ("\\'e9" and its two digits). A line break
// ends a control word too, as LibreOffice writes them.
size_t ControlEnd(std::string_view text, size_t at)
{
    size_t end = at + 1;
    if (end < text.size() && IsLetter(text[end])) {
        while (end < text.size() && IsLetter(text[end]))
            end++;
        if (end < text.size() && text[end] == '-')
            end++;
        while (end < text.size() && IsDigit(text[end]))
            end++;
        if (end < text.size() && text[end] == ' ')
            end++;
        return end;
    }
    // Backslash, apostrophe and two digits make four characters. The limit to the text's size
    // matters where the text stops in the middle of the code.
    if (end < text.size() && text[end] == '\'')
        return std::min(text.size(), end + 3);
    return std::min(text.size(), end + 1);
}

} // namespace

std::string FillTemplate(std::string_view templateRtf, const ReportSetView& view, const SchoolInfo& school, int row,
                         bool surnameFirst, const std::map<int, std::string>& subjectNames, std::string* error)
{
    if (row < 0 || size_t(row) >= view.pupils.size() || size_t(row) >= view.rows.size())
        return std::string(templateRtf);
    // Built once for the pupil and shared by all placeholders, after the row has been checked.
    FillData data{view, school, row, surnameFirst, subjectNames,
                  HiddenParts(view, row, view.LayoutForRow(row).parts),
                  markup::BuildContext(view, school, row, -1, surnameFirst)};

    std::string out;
    out.reserve(templateRtf.size() + 1024);
    size_t at = 0;
    while (at < templateRtf.size()) {
        size_t open = templateRtf.find('[', at);
        if (open == std::string_view::npos)
            break;
        out += templateRtf.substr(at, open - at);
        const size_t close = templateRtf.find(']', open + 1);
        // An opening bracket that is never closed is ordinary text: it and all after it are copied
        // by the last step of the function.
        if (close == std::string_view::npos) {
            at = open;
            break;
        }
        const size_t other = templateRtf.find('[', open + 1);
        // In "[see [forename]" the first bracket is plain text: "[see " is copied and the
        // placeholder starts at the second one. If there is no other bracket, npos is larger than
        // close and the test fails.
        if (other < close) {
            out += templateRtf.substr(open, other - open);
            open = other;
        }

        // Word scatters codes inside a placeholder: split them from its letters.
        std::string letters, codes;
        // "[fore}{\b name]" splits into the letters "forename" and the codes "}{\b ". Keeping the
        // codes matters because a lost brace would unbalance the groups of the whole document.
        const std::string_view inside = templateRtf.substr(open + 1, close - open - 1);
        for (size_t i = 0; i < inside.size(); i++) {
            const char c = inside[i];
            if (c == '\\') {
                const size_t end = ControlEnd(inside, i);
                codes += inside.substr(i, end - i);
                // One less than the end, because the loop's own step adds it back.
                i = end - 1;
            } else if (c == '{' || c == '}' || c == '\r' || c == '\n') {
                codes += c;
            } else {
                letters += c;
            }
        }

        std::string placeholder = "[";
        placeholder += letters;
        placeholder += ']';
        const std::string expanded = markup::SubstituteFields(placeholder, data.context, true);
        // An unchanged text means that no markup field has this name, so the subjects are tried
        // next. An expanded field is plain text and gets escaped; what SubjectText returns is RTF
        // already and mustn't be escaped again.
        if (expanded != placeholder) {
            out += Escape(expanded);
        } else {
            std::string subject;
            bool found = false;
            SubjectText(data, subject, letters, found);
            out += found ? subject : Escape(placeholder);
        }
        out += codes;
        at = close + 1;
        // Tested after each placeholder, so a template that repeats long texts stops soon after
        // the limit. The partial document is thrown away, and error may be null.
        if (out.size() > kMostFilledBytes) {
            if (error)
                *error = "A filled-in document would be larger than 64 MB (the template repeats the pupil's texts too "
                         "often), so none was made.";
            return {};
        }
    }
    // Copies what follows the last finished placeholder, or the whole template if it has none.
    if (at < templateRtf.size())
        out += templateRtf.substr(at);
    return out;
}

} // namespace qv::rtf
