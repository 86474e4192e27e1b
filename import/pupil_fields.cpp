/*
 * Reads the loose texts of an imported pupil list and answers one it can't read with a marker
 * value instead of an error: an empty date, gender -1, year -99 or class 0. NameKey ties the
 * gender functions together, because LearnGenders stores, and GuessGender and ApplyLearnedGenders
 * look up, by the same shortened forename. PlaceInClass and GuessGenderIfNone fill the gaps of one
 * pupil. ApplyLearnedGenders belongs after the guesses, since it replaces or withdraws them by
 * what the school's own pupils show.
 */
#include "import/pupil_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "import/first_names.h"

namespace qv::imports {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// The decimal number at the start of the text; 0 when it starts otherwise.
int LeadingNumber(std::string_view s)
{
    int n = 0;
    for (char c : s) {
        // Stopping once n passes 100000 keeps it within an int however long the digits run: the
        // largest result is 100000 * 10 + 9.
        if (!IsDigit(c) || n > 100000) break;
        n = n * 10 + (c - '0');
    }
    return n;
}

int DaysIn(int month, int year)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string DateText(int year, int month, int day)
{
    // The month is tested before DaysIn is called, because DaysIn indexes its table with month - 1
    // and relies on 1 to 12. 29 February passes for 2004 and 2000 but not for 1900.
    if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return {};
    char out[48];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// whole == head + tail, without making the joined text.
bool IsJoined(std::string_view whole, std::string_view head, std::string_view tail)
{
    return whole.size() == head.size() + tail.size() && whole.starts_with(head) && whole.ends_with(tail);
}

} // namespace

std::string NormaliseDate(std::string_view text)
{
    if (text.empty()) return {};
    // Only the first ten characters are read, so a time after the date is ignored: 2005-03-04
    // 09:30 gives 2005-03-04.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-')
        return DateText(LeadingNumber(text.substr(0, 4)), LeadingNumber(text.substr(5, 2)),
            LeadingNumber(text.substr(8, 2)));

    char separator = ' ';
    for (char c : {'-', '/', '.'})
        if (text.find(c) != std::string_view::npos) separator = c;
    std::vector<std::string_view> pieces;
    for (std::string_view piece : SplitAt(text, separator))
        if (!piece.empty()) pieces.push_back(piece);
    if (pieces.size() < 3) return {};

    int month = LeadingNumber(pieces[1]);
    static const char* const kMonths[12] = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string abbreviation = ToLower(std::string(pieces[1].substr(0, 3)));
    // A month name replaces the number read above; March, MAR and mar all give 3. A word that is
    // no month leaves 0, which DateText refuses.
    for (int m = 0; m < 12; m++)
        if (abbreviation == kMonths[m]) month = m + 1;

    // Four digits first are a year written first, as 2005/03/04.
    if (pieces[0].size() == 4 && AllDigits(pieces[0]))
        return DateText(LeadingNumber(pieces[0]), month, LeadingNumber(pieces[2]));

    int day = LeadingNumber(pieces[0]);
    int year = LeadingNumber(pieces[2].substr(0, 4));
    // A two-digit year up to 60 falls in the 2000s and a later one in the 1900s: 05 gives 2005, 60
    // gives 2060 and 61 gives 1961.
    if (pieces[2].size() <= 2 && AllDigits(pieces[2])) year += year <= 60 ? 2000 : 1900;
    return DateText(year, month, day);
}

std::string TidyName(std::string_view name, bool mc)
{
    bool hadMc = false;
    // The prefix comes off so that the loop sees the next letter as the first and capitalises it;
    // Mc goes back on at the end.
    if (mc && name.size() >= 3 && Lower(name[0]) == 'm' && Lower(name[1]) == 'c') {
        name.remove_prefix(2);
        hadMc = true;
    }
    // The separators' bytes at the start of text: a space, an apostrophe or a
    // hyphen, the typographic ones too (a word processor's O’Neill, or
    // Smith‐Jones); 0 for anything else.
    auto separatorAt = [](std::string_view text) -> size_t {
        if (text.empty()) return 0;
        if (text[0] == ' ' || text[0] == '\'' || text[0] == '-') return 1;
        static constexpr std::string_view kTypographic[] = {
            "\u2019", "\u2018", "\u2010", "\u2011", "\u2013"};
        for (std::string_view t : kTypographic)
            if (text.starts_with(t)) return t.size();
        return 0;
    };
    std::string out;
    out.reserve(name.size());
    std::string_view previous; // the separator just before, if any
    for (size_t i = 0; i < name.size();) {
        const size_t length = separatorAt(name.substr(i));
        if (length == 0) {
            const char c = name[i];
            // Upper and Lower change ASCII letters only, so the bytes of an accented UTF-8 letter
            // pass through unchanged.
            out += i == 0 || !previous.empty() ? Upper(c) : Lower(c);
            previous = {};
            i++;
            continue;
        }
        const std::string_view separator = name.substr(i, length);
        // A repeat of the separator just before is dropped, and so is a space after any separator:
        // smith- jones gives Smith-Jones.
        if (previous.empty() || (separator != previous && separator != " ")) out += separator;
        previous = separator;
        i += length;
    }
    out = Trim(out);
    if (hadMc) out.insert(0, "Mc");
    return out;
}

int ReadGender(std::string_view text)
{
    if (text.empty()) return -1;
    switch (Lower(text[0])) {
    case 'b': case 'h': case 'm': return 0;
    case 'f': case 'g': case 's': return 1;
    case 't': return 2;
    default: return -1;
    }
}

bool IsGenderWord(std::string_view text)
{
    // The whole text has to match, unlike in ReadGender, which would take the name Mia for 0 by
    // its first letter.
    static const char* const kWords[] = {"m", "f", "male", "female", "boy", "girl", "b", "g", "he", "she", "they",
        "he/him", "she/her", "they/them"};
    std::string lower = ToLower(std::string(text));
    for (const char* word : kWords)
        if (lower == word) return true;
    return false;
}

std::string NameKey(std::string_view name)
{
    // Without a space or hyphen find_first_of gives npos, and substr takes the whole name.
    // Anne-Marie and Anne Louise share the key anne.
    std::string key = ToLower(std::string(name.substr(0, name.find_first_of(" -"))));
    return key;
}

int GuessGender(std::string_view forename)
{
    std::string key = NameKey(forename);
    if (key.empty()) return -1;
    const char* const* end = kFirstNames + kFirstNameCount;
    // Each entry is a marker character followed by the name. The binary search needs the table
    // sorted by the name alone in strcmp order, with the names in lower case like the key.
    const char* const* at = std::lower_bound(kFirstNames, end, key,
        [](const char* entry, const std::string& k) { return std::strcmp(entry + 1, k.c_str()) < 0; });
    if (at == end || key != (*at + 1)) return -1;
    return **at == '1' ? 0 : 1;
}

LearnedGenders LearnGenders(const std::vector<legacy::Student>& pupils)
{
    LearnedGenders learned;
    for (const legacy::Student& pupil : pupils) {
        std::string key = NameKey(pupil.forename.empty() ? pupil.knownas : pupil.forename);
        if (key.empty()) continue;
        // -2 marks a name that decides nothing. One pupil whose gender is neither 0 nor 1, or two
        // pupils who differ, is enough, and no later pupil can turn it back.
        int value = pupil.gender == 0 || pupil.gender == 1 ? pupil.gender : -2;
        auto [at, added] = learned.emplace(key, value);
        if (!added && at->second != value) at->second = -2;
    }
    return learned;
}

std::string RemoveSpaces(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

int YearNumber(std::string_view text)
{
    std::string s = ToLower(RemoveSpaces(text));
    std::string_view v = s;
    if (StartsWith(v, "year")) {
        v.remove_prefix(4);
    } else if (StartsWith(v, "yr")) {
        v.remove_prefix(2);
    } else {
        if (v.empty()) return -99;
        if (v[0] == 'y') v.remove_prefix(1);
    }
    if (v.empty()) return -99;
    if (v == "n1") return -2;
    if (v == "n" || v == "n2" || v == "nursery") return -1;
    if (v[0] == 'r' || v[0] == 'f') return 0;
    // Digits alone count here: Year 5 is cut to 5 and gives 5, while 5a falls through to -99.
    if (AllDigits(v)) return LeadingNumber(v.substr(0, 6));
    return -99;
}

int MatchClass(std::string_view className, std::string_view yearText, const std::vector<legacy::Form>& classes)
{
    std::string k = ToLower(RemoveSpaces(className));
    if (k.empty()) return 0;
    std::string year(yearText);
    if (StartsWith(ToLower(year), "year")) year.erase(0, 4);
    if (!year.empty() && (year[0] == 'y' || year[0] == 'Y')) year.erase(0, 1);
    if (!year.empty()) {
        char first = Lower(year[0]);
        if (first == 'n') year = "N";
        else if (first == 'f' || first == 'r') year = "R";
    }
    std::string y = ToLower(year);

    // Both sides are compared lower-cased and without spaces. With k as oak and y as 3, these
    // candidates match: Oak, Class Oak, Oak Class and Oak (3).
    auto matches = [&](std::string_view candidate) {
        std::string s = ToLower(RemoveSpaces(candidate));
        if (s.empty()) return false;
        if (s == k) return true;
        for (const char* word : {"year", "class", "form"})
            if (IsJoined(k, word, s) || IsJoined(s, word, k)) return true;
        if (IsJoined(s, k, "class") || IsJoined(s, k, "form")) return true;
        // k + "(" + y + ")"
        return !y.empty() && s.size() == k.size() + y.size() + 2 && s.starts_with(k) && s[k.size()] == '('
            && s.compare(k.size() + 1, y.size(), y) == 0 && s.back() == ')';
    };
    for (const legacy::Form& form : classes) {
        if (form.hidden) continue;
        // A class's name and its other names are tried before the next class, so an earlier
        // class's other name wins over a later class's own name.
        if (matches(form.name)) return form.id;
        for (std::string_view other : SplitAt(form.matched, ','))
            if (matches(other)) return form.id;
    }
    return 0;
}

void ImportedPupil::PlaceInClass(const std::vector<legacy::Form>& classes)
{
    classId = MatchClass(className, yearGroup, classes);
    if (classId != 0) return;
    int n = YearNumber(yearGroup.empty() ? className : yearGroup);
    if (n == -99) return;
    int found = 0, count = 0;
    for (const legacy::Form& form : classes) {
        if (form.hidden || form.year != n) continue;
        found = form.id;
        count++;
    }
    // Only a year with a single visible class is conclusive; with two the pupil stays unplaced
    // rather than landing in an arbitrary one.
    if (count == 1) {
        classId = found;
        classGuessed = true;
    }
}

void ImportedPupil::GuessGenderIfNone()
{
    if (gender >= 0) return;
    gender = GuessGender(forename);
    genderGuessed = gender != -1;
}

void ImportedPupils::ApplyLearnedGenders(const LearnedGenders& learned)
{
    for (ImportedPupil& pupil : pupils) {
        // A gender that isn't marked as guessed stays. A missing or guessed one gives way to the
        // school's pupils, and -2 there withdraws even a guess from the built-in names.
        if (pupil.gender >= 0 && !pupil.genderGuessed) continue;
        auto at = learned.find(NameKey(pupil.forename));
        if (at == learned.end()) continue;
        pupil.gender = at->second == -2 ? -1 : at->second;
        pupil.genderGuessed = at->second == 0 || at->second == 1;
    }
    pronounsGuessed = 0;
    for (const ImportedPupil& pupil : pupils) pronounsGuessed += pupil.genderGuessed;
}

void ImportedPupils::Count()
{
    // Starting from zero lets the totals be taken again after the pupils change.
    withoutUpn = classesGuessed = withoutClass = pronounsGuessed = 0;
    for (const ImportedPupil& p : pupils) {
        withoutUpn += p.upn.empty();
        classesGuessed += p.classGuessed;
        withoutClass += p.classId == 0 && !p.classGuessed;
        pronounsGuessed += p.genderGuessed;
    }
}

} // namespace qv::imports
