/*
 * Turns a table or pasted text into pupils. MatchPupilColumns settles which column feeds each
 * field, first by heading and then by sampling cells, and BuildPupils reads every row through that
 * map. ReadNameList takes pasted text and lets the first line choose between that table route and
 * one name a line. A column feeds one field at most when matched here, so the order in which
 * fields are tried decides who gets a column that suits several. A refused paste comes back as a
 * message with no pupils.
 */
#include "import/pupil_columns.h"

#include <algorithm>

#include "core/out_of_memory.h"
#include "core/text.h"
#include "import/pupil_fields.h"

namespace qv::imports {

// Indexed by PupilField, so the rows must stay in the enum's order. A new field also needs another
// -1 in PupilColumns::column: an entry left out there would be 0, which means the first column
// rather than none.
const FieldInfo kFields[kFieldCount] = {
    {"UPN", "upn", "The unique pupil number: pupils already in the school are matched by it."},
    {"Forename", "forename", "The legal first name."},
    {"Known as", "knownas", "The name used in reports (the forename when there's none)."},
    {"Surname", "surname", "The family name."},
    {"Whole name", "name", "\"Surname, Forename\" or \"Forename Surname\" in one column, when there are no separate ones."},
    {"Pronouns or sex", "pronouns", "He/she/they, M/F, boy/girl... Guessed from the forename when there's none."},
    {"Date of birth", "dob", "Any usual date form."},
    {"Class", "class", "The class or registration group, matched to the school's classes (and their other names)."},
    {"Year group", "year", "Used to place a pupil when the class doesn't match."},
    {"E-mail", "email", "A contact address."},
};

// These lists are compared for equality with what NormaliseHeading returns, so an alias must be
// spelt in that form to match at all.
const char* const kUpnAliases = "ref|upn|upnnationaluniquepupilnumber|uniquepupilnumber|upnnumber|reference|pupilupn";
const char* const kEmailAliases = "email|parentemail|parentsemail|pupilemail|studentemail|emailcontact|"
                                  "contactprimaryemail|primaryemail|highestpriorityprimaryguardianemailaddress";
const char* const kLegalForenameAliases =
    "legalforename|propername|studentlegalfirstname|legalfirst|legalfirstname|christianname";
const char* const kKnownAsAliases =
    "knownas|alias|nickname|chosenname|nameknownname|preferredforename|preferredname|preferred|known";
const char* const kForenameAliases = "forename|firstname|forenames|forname|namefirstname|christianname|"
                                     "pupilforename|studentfirstname|given|givenname|givennames|first";
const char* const kSurnameAliases = "surname|lastname|legalsurname|namelegalsurname|legallastname|pupilsurname|"
                                    "studentlastname|namesurname|legallast|familyname|family|last";
const char* const kPronounAliases = "gender|sex|mf|fm|sexmmaleffemale|pronoun|pronouns";
const char* const kDobAliases = "dateofbirth|dob|studentdateofbirth|birthdate|born|birthday";
const char* const kClassAliases = "reg|class|form|reggroup|id|studenttutorgroup|registration|registrationform|"
                                  "registrationgroup|registrationformsthisterm|registrationformsthisacademicyear|"
                                  "registrationformstoday|tutorgroup";
const char* const kYearAliases = "year|yg|yeartaughtin|yeargroup|ncyear|pupilyeargroup|ncyeargroup|"
                                 "yeargroupsthisacademicyear|yeargroupstoday|ncyearactual";
const char* const kWholeNameAliases = "name|fullname|pupilname|studentname";

namespace {

// The first heading not yet taken that equals an alias, aliases in order.
int TakeByAlias(const std::vector<std::string>& headings, std::vector<bool>& taken, std::string_view aliases)
{
    // Aliases are the outer loop, so their order outranks the columns' order: in a table with
    // "reference" and then "upn", the UPN list takes "upn". Swapping the loops would favour the
    // leftmost column instead.
    for (std::string_view alias : SplitAt(aliases, '|')) {
        if (alias.empty()) continue;
        for (size_t i = 0; i < headings.size(); i++) {
            if (!taken[i] && headings[i] == alias) {
                taken[i] = true;
                return (int)i;
            }
        }
    }
    return -1;
}

// Accepts 13 characters: a letter, eleven digits, then a letter or digit, as in "a12345678901b".
// Case is ignored because BuildPupils upper-cases UPNs anyway. The length is tested first, which
// keeps the indexing within the string.
bool LooksLikeUpn(const std::string& cell)
{
    std::string s = cell;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (s.size() != 13 || s[0] < 'A' || s[0] > 'Z') return false;
    for (size_t i = 1; i < 12; i++)
        if (s[i] < '0' || s[i] > '9') return false;
    char last = s[12];
    return (last >= 'A' && last <= 'Z') || (last >= '0' && last <= '9');
}

// True for an empty string too; byContent skips empty cells before its tests run.
bool OnlyDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// An unmatched field (-1) and a row shorter than the headings both read as empty, so callers need
// no checks of their own.
std::string Cell(const Row& row, int column)
{
    return column >= 0 && (size_t)column < row.size() ? row[column] : std::string();
}

void AddNames(ImportedPupil& pupil, std::string_view line)
{
    // The comma is tried first, so spaces inside "Last, First Middle" don't split it; text after a
    // second comma is dropped. Without a comma the last space divides, giving "First Middle" and
    // "Last". The line must arrive trimmed, or a trailing space would be taken as the divider.
    size_t comma = line.find(',');
    if (comma != std::string_view::npos) {
        pupil.surname = Trim(line.substr(0, comma));
        std::string_view rest = line.substr(comma + 1);
        pupil.forename = Trim(rest.substr(0, rest.find(',')));
        return;
    }
    size_t space = line.rfind(' ');
    if (space != std::string_view::npos) {
        pupil.forename = Trim(line.substr(0, space));
        pupil.surname = Trim(line.substr(space + 1));
        return;
    }
    pupil.forename = std::string(line);
}

// A pasted first line is a table when one of its cells is a heading the
// import knows; "Dobson, Harry" holds "dob" but is a name.
bool NamesColumns(std::string_view firstLine)
{
    static const char* const kLists[] = {kUpnAliases, kEmailAliases, kLegalForenameAliases, kKnownAsAliases,
        kForenameAliases, kSurnameAliases, kPronounAliases, kDobAliases, kClassAliases, kYearAliases,
        kWholeNameAliases, "upn|forename|firstname|surname|lastname|legal|gender|pronoun|dob|dateofbirth"};
    std::vector<Row> rows = SplitCsv(firstLine);
    if (rows.empty()) return false;
    for (const std::string& cell : rows[0]) {
        std::string heading = NormaliseHeading(cell);
        if (heading.empty()) continue;
        for (const char* list : kLists)
            for (std::string_view alias : SplitAt(list, '|'))
                if (alias == heading) return true;
    }
    return false;
}

} // namespace

PupilColumns MatchPupilColumns(const Table& table, const std::vector<legacy::Form>& classes)
{
    PupilColumns c;
    std::vector<std::string> headings;
    for (const std::string& h : table.headings) headings.push_back(NormaliseHeading(h));
    // Shared by the heading matches and the content matches below, so a column claimed by either
    // is closed to later fields.
    std::vector<bool> taken(headings.size(), false);
    auto take = [&](std::string_view aliases) { return TakeByAlias(headings, taken, aliases); };

    c.column[kUpn] = take(kUpnAliases);
    c.column[kEmail] = take(kEmailAliases);
    int legal = take(kLegalForenameAliases);
    // With a legal forename column present, a plain "forename" column is read as the known-as
    // name, unless a known-as heading exists. So "legalforename" and "forename" fill kForename and
    // kKnownAs, while "forename" alone fills kForename.
    if (legal >= 0) {
        c.column[kForename] = legal;
        c.column[kKnownAs] = take(kKnownAsAliases);
        if (c.column[kKnownAs] < 0) c.column[kKnownAs] = take(kForenameAliases);
    } else {
        c.column[kForename] = take(kForenameAliases);
        c.column[kKnownAs] = take(kKnownAsAliases);
    }
    c.column[kSurname] = take(kSurnameAliases);
    c.column[kPronouns] = take(kPronounAliases);
    c.column[kDob] = take(kDobAliases);
    c.column[kClass] = take(kClassAliases);
    c.column[kYear] = take(kYearAliases);
    // Tried only when both separate names are missing, so a "name" column beside a surname stays
    // free for the content tests.
    if (c.column[kForename] < 0 && c.column[kSurname] < 0) c.column[kWholeName] = take(kWholeNameAliases);

    size_t sample = std::min<size_t>(table.rows.size(), 30);
    // Gives a field without a heading match the first free column whose sampled cells pass often
    // enough. Empty cells don't count: at 0.6, ten filled cells need six passes. A column with
    // none filled is never chosen, though 0 >= 0 would hold. Name fields aren't sought this way.
    auto byContent = [&](PupilField field, double threshold, auto passes) {
        if (c.column[field] >= 0) return;
        for (size_t col = 0; col < taken.size(); col++) {
            if (taken[col]) continue;
            int filled = 0, passed = 0;
            for (size_t r = 0; r < sample; r++) {
                std::string cell = Cell(table.rows[r], (int)col);
                if (cell.empty()) continue;
                filled++;
                passed += passes(cell);
            }
            if (filled > 0 && passed >= filled * threshold) {
                c.column[field] = (int)col;
                c.byContent[field] = true;
                taken[col] = true;
                return;
            }
        }
    };
    byContent(kUpn, 0.6, LooksLikeUpn);
    byContent(kEmail, 0.6, [](const std::string& s) {
        return s.find('@') != std::string::npos && s.find('.') != std::string::npos;
    });
    // Cells of digits alone, such as year group numbers, don't count as dates, whatever
    // NormaliseDate makes of them. This leaves such a column free for the year test, which comes
    // last.
    byContent(kDob, 0.6, [](const std::string& s) { return !NormaliseDate(s).empty() && !OnlyDigits(s); });
    byContent(kPronouns, 0.8, [](const std::string& s) { return IsGenderWord(s); });
    byContent(kClass, 0.6, [&](const std::string& s) { return MatchClass(s, "", classes) != 0; });
    byContent(kYear, 0.8, [](const std::string& s) { return s.size() <= 8 && YearNumber(s) != -99; });
    return c;
}

ImportedPupils BuildPupils(const Table& table, const PupilColumns& columns, const std::vector<legacy::Form>& classes)
{
    ImportedPupils result;
    for (const Row& row : table.rows) {
        auto cell = [&](PupilField f) { return Cell(row, columns.column[f]); };
        ImportedPupil p;
        p.upn = cell(kUpn);
        for (char& ch : p.upn)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        p.email = cell(kEmail);
        p.forename = TidyName(cell(kForename), true);
        p.knownAs = TidyName(cell(kKnownAs), true);
        p.surname = TidyName(cell(kSurname), true);
        std::string pronouns = cell(kPronouns);
        p.gender = pronouns.empty() ? -1 : ReadGender(pronouns);
        p.dob = NormaliseDate(cell(kDob));
        // Decided row by row, so a whole-name column fills only rows with neither name part. The
        // split here is at the first space, unlike AddNames: "First Middle Last" gives "First" and
        // "Middle Last".
        if (p.forename.empty() && p.surname.empty()) {
            std::string whole = cell(kWholeName);
            size_t comma = whole.find(',');
            size_t space = whole.find(' ');
            if (comma != std::string::npos) {
                p.surname = TidyName(std::string_view(whole).substr(0, comma), true);
                p.forename = TidyName(std::string_view(whole).substr(comma + 1), false);
            } else if (space != std::string::npos) {
                p.forename = TidyName(std::string_view(whole).substr(0, space), false);
                p.surname = TidyName(std::string_view(whole).substr(space + 1), true);
            }
        }
        // In this order either name alone fills both. A row that still has no forename is dropped
        // below, even if it has a surname.
        if (p.forename.empty()) p.forename = p.knownAs;
        if (p.knownAs.empty()) p.knownAs = p.forename;
        p.className = cell(kClass);
        p.yearGroup = cell(kYear);
        // With no class text the year group stands in as the class name, and yearGroup is left
        // empty. This has to precede PlaceInClass, which works from these texts.
        if (p.className.empty()) std::swap(p.className, p.yearGroup);
        if (p.forename.empty()) continue;
        p.PlaceInClass(classes);
        p.GuessGenderIfNone();
        result.pupils.push_back(std::move(p));
    }
    result.Count();
    return result;
}

static ImportedPupils ReadNames(std::string_view bytes, const std::vector<legacy::Form>& classes, int classId)
{
    // Checked before decoding, so an oversized paste is refused without being converted.
    if (bytes.size() > kMostImportBytes) {
        ImportedPupils none;
        none.message = kImportTooLarge;
        return none;
    }
    std::string text = DecodeText(bytes);
    std::string_view firstLine = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    // On this route classId isn't used: each pupil's class comes from the table's own columns.
    if (NamesColumns(firstLine)) {
        Table table = ReadTable(text, false);
        if (!table.message.empty()) {
            ImportedPupils none;
            none.message = table.message;
            return none;
        }
        if (!table.hasHeadings) {
            ImportedPupils none;
            none.message = "There's no header row naming the columns (UPN, Forename, Surname...).";
            return none;
        }
        return BuildPupils(table, MatchPupilColumns(table, classes), classes);
    }
    // UTF-8 non-breaking spaces (C2 A0) become plain ones, so that AddNames can split at them.
    // Each '\n' becomes '\r', so a "\r\n" ending yields an extra empty line, which the loop below
    // skips.
    std::string names;
    names.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if ((unsigned char)text[i] == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] == 0xA0) {
            names += ' ';
            i++;
        } else {
            names += text[i] == '\n' ? '\r' : text[i];
        }
    }
    ImportedPupils result;
    for (size_t at = 0; at < names.size();) {
        size_t end = std::min(names.find('\r', at), names.size());
        const std::string_view piece = std::string_view(names).substr(at, end - at);
        at = end + 1;
        // Measured in bytes and before trimming: 1000 pass, 1001 refuse. Returning a fresh result
        // discards the names already read.
        if (piece.size() > kLongestNameLine) {
            ImportedPupils none;
            none.message = "A line is longer than 1,000 characters, so this isn't a list of names (one name a line): "
                           "nothing was read.";
            return none;
        }
        std::string line = Trim(piece);
        if (line.empty()) continue;
        ImportedPupil p;
        AddNames(p, line);
        p.knownAs = p.forename;
        p.classId = classId;
        p.gender = GuessGender(p.forename);
        // Marked as guessed only when GuessGender found something, so -1 stays plainly "none".
        p.genderGuessed = p.gender != -1;
        result.pupils.push_back(std::move(p));
    }
    result.Count();
    return result;
}

ImportedPupils ReadNameList(std::string_view bytes, const std::vector<legacy::Form>& classes, int classId)
{
    ImportedPupils result;
    // When the read fails the pupils are cleared, so the caller gets the message without part of a
    // list.
    if (!ReadWithinMemory([&] { result = ReadNames(bytes, classes, classId); }, result.message))
        result.pupils.clear();
    return result;
}

} // namespace qv::imports
