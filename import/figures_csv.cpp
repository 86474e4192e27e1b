/*
 * Reads attendance and assessment tables into one record per row with a UPN, and turns subject
 * names into codes. Both readers go through ReadByUpn, which finds the heading row, takes the UPN
 * and leaves the other columns to a callback. Cells are looked up by lists of heading aliases, and
 * a blank cell is kept apart from a zero. The codes in kAssessmentCodes build the assessment
 * headings and key the results, and SubjectCode answers with the same codes, so the two lists must
 * agree.
 */
#include "import/figures_csv.h"

#include <climits>
#include <cstdint>

#include "core/text.h"
#include "import/text_table.h"

namespace qv::imports {

const char* const kAssessmentCodes[18] = {"english", "reading", "writing", "sl", "maths", "science", "ict", "spag",
    "re", "ad", "cit", "dt", "geog", "hist", "mfl", "mus", "pe", "pshe"};

namespace {

// The null at the end marks where the list stops, as no length is passed with it.
const char* const kUpnKeywords[] = {"upn", "ref", "reference", nullptr};
constexpr std::string_view kUpnAliases =
    "ref|upn|upnnationaluniquepupilnumber|uniquepupilnumber|upnnumber|reference|pupilupn";

std::string Upper(std::string text)
{
    // Changes ASCII letters only, so the same UPN typed in either case gives the same key whatever
    // the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

Figure ReadFigure(const KeyedTable& table, const Row& row, std::string_view aliases)
{
    Figure f;
    // A column that exists but holds nothing in this row gives nothing.
    std::string cell = CellByAliases(table, row, aliases);
    // A cell of "0" is given with value 0, and so is "n/a", which has no digits; a blank cell
    // stays not given.
    if (cell.empty()) return f;
    f.given = true;
    f.value = LeadingNumber(cell);
    return f;
}

// Both files: the heading row found by its UPN keyword, then a row read by
// fill for each data row with a UPN, in file order.
template <class Out, class Fill>
std::vector<Out> ReadByUpn(std::string_view bytes, std::string* error, const Fill& fill)
{
    std::vector<Out> out;
    KeyedTable table = ReadKeyedTable(bytes, kUpnKeywords);
    // The table reader's own message goes first, so that a file it couldn't read isn't reported as
    // one without a UPN column. On success error is left untouched, so the caller should judge by
    // the returned rows.
    if (!table.message.empty()) {
        if (error) *error = table.message;
        return out;
    }
    if (table.headings.empty()) {
        if (error) *error = "There's no header row with a UPN column.";
        return out;
    }
    for (const Row& row : table.rows) {
        Out r;
        r.upn = Upper(CellByAliases(table, row, kUpnAliases));
        // Skips lines such as a totals row before fill does any work. A UPN that comes twice gives
        // two entries, as nothing is merged here.
        if (r.upn.empty()) continue;
        fill(table, row, r);
        out.push_back(std::move(r));
    }
    if (out.empty() && error) *error = "No rows with a UPN were found.";
    return out;
}

bool HasHeading(const KeyedTable& table, std::string_view heading)
{
    // Compares exactly, so the heading asked for must be spelt as the table holds it.
    for (const std::string& h : table.headings)
        if (h == heading) return true;
    return false;
}

} // namespace

int LeadingNumber(std::string_view cell)
{
    // For "-12.5" the sign is taken, the digits give 12, the point stops the loop and the result
    // is -12.
    size_t i = 0;
    while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t' || cell[i] == '\r' || cell[i] == '\n'
               || cell[i] == '\v' || cell[i] == '\f'))
        i++;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    int64_t value = 0;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; i++) {
        value = value * 10 + (cell[i] - '0');
        // The cap is 2147483648, one above INT_MAX, because its negative is exactly INT_MIN. Thus
        // "99999999999" ends as INT_MAX and "-99999999999" as INT_MIN, and the next multiplication
        // by 10 can't overflow 64 bits.
        if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1; // stays wide enough to clamp
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

std::vector<AttendanceRow> ReadAttendanceCsv(std::string_view bytes, std::string* error)
{
    return ReadByUpn<AttendanceRow>(bytes, error, [](const KeyedTable& table, const Row& row, AttendanceRow& r) {
        // A figure whose columns are all missing just stays not given; the row is kept regardless.
        r.attended = ReadFigure(table, row,
            "presentaea|attended|present|currentattendancedetailssessionsattended|sessionsattendedtodate|"
            "sessionspresent|presentrcmarks|presentaeaorattended|presentsessions");
        r.late = ReadFigure(table, row, "late|lates|lateboth|lateafterreg|latesessionstodate|latebeforereg|latesbeforereg");
        r.unauthorised = ReadFigure(table, row,
            "unauthorised|unauthorisedabsences|unauthorisedabsence|unauthorisedabsencestodate|ua|"
            "unauthabsentrcstudents|unauthorisedabsencescount|absentsessions");
        r.total = ReadFigure(table, row,
            "total|all|sessions|totalsessions|sessionsavailable|currentattendancedetailspossiblesessions|possible|"
            "possiblesessionstodate|possiblesessions|totalpossiblesessions");
    });
}

std::vector<AssessmentRow> ReadAssessmentsCsv(std::string_view bytes, std::string* error)
{
    // Every row with a UPN is kept, even one that gives no subject.
    return ReadByUpn<AssessmentRow>(bytes, error, [](const KeyedTable& table, const Row& row, AssessmentRow& r) {
        // For the code "maths" the two headings looked for are "resultmaths" and
        // "maths_judgement"; either one is enough.
        for (const char* code : kAssessmentCodes) {
            std::string resultHeading = "result";
            resultHeading += code;
            std::string judgementHeading = code;
            judgementHeading += "_judgement";
            if (!HasHeading(table, resultHeading) && !HasHeading(table, judgementHeading)) continue;
            AssessmentResult a;
            std::string result = CellByAliases(table, row, resultHeading);
            if (!result.empty()) {
                a.hasResult = true;
                // The word "null" is a result that was given but is empty, which differs from a
                // blank cell, where hasResult stays false.
                a.result = ToLower(result) == "null" ? std::string() : result;
            }
            std::string judgement = ToLower(CellByAliases(table, row, judgementHeading));
            static const char* const kJudgements[] = {"null", "below", "at", "above"};
            // The index is the stored judgement, so the order of kJudgements matters: "At" is
            // lower-cased, matches the third word and gives 2. An unknown word leaves hasJudgement
            // false.
            for (int j = 0; j < 4; j++)
                if (judgement == kJudgements[j]) {
                    a.hasJudgement = true;
                    a.judgement = j;
                }
            if (a.hasResult || a.hasJudgement) r.results[code] = std::move(a);
        }
    });
}

std::string SubjectCode(std::string_view name)
{
    struct Pair {
        std::string_view name, code;
    };
    static constexpr Pair kNames[] = {{"literacy", "english"}, {"english", "english"},
        {"literacy>reading", "reading"}, {"english>reading", "reading"}, {"literacy>writing", "writing"},
        {"english>writing", "writing"}, {"literacy>speakingandlistening", "sl"}, {"literacy>speaking&listening", "sl"},
        {"english>speakingandlistening", "sl"}, {"english>speaking&listening", "sl"}, {"math", "maths"},
        {"maths", "maths"}, {"mathematics", "maths"}, {"science", "science"}, {"ict", "ict"}, {"computing", "ict"},
        {"spag", "spag"}, {"re", "re"}, {"religiouseducation", "re"}, {"art", "ad"}, {"artanddesign", "ad"},
        {"art&design", "ad"}, {"citizenship", "cit"}, {"dt", "dt"}, {"designtechnology", "dt"},
        {"designandtechnology", "dt"}, {"design&technology", "dt"}, {"geography", "geog"}, {"history", "hist"},
        {"mfl", "mfl"}, {"modernforeignlanguages", "mfl"}, {"french", "mfl"}, {"german", "mfl"}, {"spanish", "mfl"},
        {"music", "mus"}, {"pe", "pe"}, {"physicaleducation", "pe"}, {"pshe", "pshe"}, {"phse", "pshe"}};
    // Adding or removing a spelling means changing this count too, which catches a row lost by
    // accident.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == 39);

    // The name is reduced step by step to the table's spelling: "English > Reading (Year 6)"
    // becomes "english>reading(year6)", loses everything from the bracket on, and matches
    // "english>reading", which gives "reading".
    std::string text;
    for (char c : ToLower(std::string(name)))
        if (c != ' ') text += c;
    if (size_t cut = text.find('['); cut != std::string::npos) text.resize(cut);
    if (size_t cut = text.find('('); cut != std::string::npos) text.resize(cut);
    // This comes before the '>' is trimmed because it can uncover one: "English > Level" goes to
    // "english>" and then to "english". The length test keeps a name that is only "level" from
    // becoming empty.
    if (text.size() > 5 && text.compare(text.size() - 5, 5, "level") == 0) text.resize(text.size() - 5);
    if (!text.empty() && text.back() == '>') text.pop_back();
    if (!text.empty() && text.front() == '!') text.erase(0, 1);
    // The whole remaining text must match, so an unlisted subject gives an empty code rather than
    // a near one.
    for (const Pair& p : kNames)
        if (p.name == text) return std::string(p.code);
    return {};
}

} // namespace qv::imports
