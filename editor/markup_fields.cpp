/*
 * Turns a field code into the text it stands for, given a context. FieldText answers the plain
 * codes from the context's strings and hands the attendance ones, by name, to AttendanceField;
 * DateField reads date, dob and age through ParseDate. An unreadable date, unknown name or unknown
 * format gives empty text instead of an error, so a caller can't tell those from an empty value.
 * The functions keep no state beyond constant tables, but a date or age without a valid report
 * date depends on the day it is read.
 */
#include "editor/markup_fields.h"

#include <charconv>
#include <cstdint>

#include "core/today.h"
#include "editor/markup_text.h"
#include "school/school_data.h"

namespace qv::markup {

const std::vector<FieldName>& FieldNames()
{
    // Built on the first call and never changed after, so the pointers FindField gives out into it
    // stay valid. An entry's name views a literal, which lives as long as the program.
    static const std::vector<FieldName> names = {
        {"name", Field::Name}, {"forename", Field::Forename}, {"knownas", Field::KnownAs},
        {"surname", Field::Surname}, {"upn", Field::Upn}, {"subject", Field::Subject},
        {"language", Field::Language}, {"country", Field::Country}, {"form", Field::Form},
        {"class", Field::Class}, {"year", Field::Year}, {"report", Field::Report},
        {"school", Field::School}, {"sessions", Field::Sessions}, {"teachers", Field::Teachers},
        {"teacher", Field::Teacher}, {"classteacher", Field::ClassTeacher}, {"head", Field::Head},
        {"headteacher", Field::HeadTeacher}, {"deputy", Field::Deputy}, {"deputyhead", Field::DeputyHead},
        {"$", Field::Dollar}, {"attended", Field::Attended}, {"authorised", Field::Authorised},
        {"unauthorised", Field::Unauthorised}, {"late", Field::Late}, {"absences", Field::Absences},
        {"total", Field::Total}, {"attended%", Field::AttendedPercent},
        {"authorised%", Field::AuthorisedPercent}, {"unauthorised%", Field::UnauthorisedPercent},
        {"late%", Field::LatePercent}, {"absences%", Field::AbsencesPercent},
    };
    return names;
}

const Field* FindField(std::string_view lowerName)
{
    for (const FieldName& f : FieldNames())
        if (f.name == lowerName)
            return &f.field;
    return nullptr;
}

static std::string FullName(const ReportPupil& p, bool surnameFirst)
{
    if (p.surname.empty())
        return p.forename;
    if (p.forename.empty())
        return p.surname; // no dangling comma or space
    return surnameFirst ? p.surname + ", " + p.forename : p.forename + " " + p.surname;
}

// The way back from an attendance field to the name AttendanceField compares with. The two lists
// must match word for word: a name missing on either side gives empty text, with no error.
static const char* AttendanceName(Field field)
{
    switch (field) {
    case Field::Attended: return "attended";
    case Field::Authorised: return "authorised";
    case Field::Unauthorised: return "unauthorised";
    case Field::Late: return "late";
    case Field::Absences: return "absences";
    case Field::Total: return "total";
    case Field::AttendedPercent: return "attended%";
    case Field::AuthorisedPercent: return "authorised%";
    case Field::UnauthorisedPercent: return "unauthorised%";
    case Field::LatePercent: return "late%";
    case Field::AbsencesPercent: return "absences%";
    default: return "";
    }
}

std::string FieldText(Field field, std::string_view argument, const MarkupContext& c)
{
    const ReportPupil* p = c.pupil;
    switch (field) {
    case Field::Name: return p ? FullName(*p, c.surnameFirst) : std::string();
    case Field::Forename: return p ? p->forename : std::string();
    case Field::KnownAs: return p ? (p->knownAs.empty() ? p->forename : p->knownAs) : std::string();
    case Field::Surname: return p ? p->surname : std::string();
    case Field::Upn: return p ? p->upn : std::string();
    case Field::Subject: return c.subject;
    case Field::Language: return c.language;
    case Field::Country: return c.country;
    case Field::Form:
    case Field::Class: return c.className;
    case Field::Year: return c.year;
    case Field::Report: return c.reportName;
    case Field::School: return c.school;
    case Field::Sessions: return c.sessions ? "sessions" : "days";
    // Only the plural ending: "teacher[teachers]" reads "teacher" for one name and "teachers" for
    // two.
    case Field::Teachers: return c.teachers.size() >= 2 ? "s" : "";
    case Field::Teacher:
    case Field::ClassTeacher: return JoinList(c.teachers);
    case Field::Head:
    case Field::HeadTeacher: return c.head;
    case Field::Deputy:
    case Field::DeputyHead: return c.deputy;
    case Field::Dollar: return LowerCopy(argument);
    default: return AttendanceField(AttendanceName(field), c.attendance);
    }
}

// A C-style leading number: spaces, a sign, then digits.
static int LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i]))
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Reading stops at the first byte that isn't a digit and gives 0 when there is no digit, which
    // ParseDate refuses. Its callers pass at most four characters, so value can't overflow.
    int value = 0;
    while (i < text.size() && IsAsciiDigit(text[i]))
        value = value * 10 + (text[i++] - '0');
    return negative ? -value : value;
}

bool ParseDate(std::string_view text, int& year, int& month, int& day)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    int y = LeadingNumber(text.substr(0, 4));
    int m = LeadingNumber(text.substr(5, 2));
    int d = LeadingNumber(text.substr(8, 2));
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    // Written only once all three have passed, so a failed reading leaves the caller's values
    // alone and DateField can try a second text.
    year = y;
    month = m;
    day = d;
    return true;
}

static const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
    "Saturday"};
static const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December"};
static const char* const kAgeWords[] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven",
    "Eight", "Nine", "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
    "Eighteen", "Nineteen", "Twenty", "Twenty One"};

static int Weekday(int year, int month, int day)
{
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, so that a leap day comes last in
    // its year. For 29 February 2024, y is 2023 and the sum 2023 + 505 - 20 + 5 + 3 + 29 = 2545,
    // which leaves 4 after division by 7: Thursday in kWeekdays, where 0 is Sunday.
    int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
}

static std::string LastTwo(const std::string& text)
{
    return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

static std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

std::string DateField(std::string_view name, std::string_view format, const MarkupContext& c)
{
    int y = 0, m = 0, d = 0;
    if (name == "date") {
        if (!ParseDate(c.reportDate, y, m, d) && !ParseDate(Today(), y, m, d))
            return {};
    } else if (name == "dob" || name == "age") {
        if (!c.pupil || !ParseDate(c.pupil->dob, y, m, d))
            return {};
    } else {
        return {};
    }

    if (name == "age") {
        int ry = 0, rm = 0, rd = 0;
        if (!ParseDate(c.reportDate, ry, rm, rd) && !ParseDate(Today(), ry, rm, rd))
            return {};
        int age = ry - y;
        // The difference in years counts a birthday that may still be to come, and month * 100 +
        // day puts dates in calendar order. Born 2015-09-20 and read on 2024-07-10: 9 years, but
        // 710 < 920, so 8.
        if (rm * 100 + rd < m * 100 + d)
            age--;
        if (format.empty())
            return std::to_string(age);
        // A date of birth after the report date can give a negative age, which like one above 21
        // has no word and is written in figures.
        if (format == "text")
            return age >= 0 && age <= 21 ? kAgeWords[age] : std::to_string(age);
        return {};
    }

    // Without a format the date reads in full, as a letter is dated.
    if (format.empty())
        return std::to_string(d) + " " + kMonths[m - 1] + " " + std::to_string(y);
    if (format == "day")
        return kWeekdays[Weekday(y, m, d)];
    // The first three bytes make the short form, which works because every day and month name here
    // is plain ASCII and at least three letters long.
    if (format == "day3")
        return std::string(kWeekdays[Weekday(y, m, d)], 3);
    if (format == "month")
        return kMonths[m - 1];
    if (format == "month3")
        return std::string(kMonths[m - 1], 3);
    if (format == "d")
        return std::to_string(d);
    if (format == "dd")
        return TwoDigits(d);
    if (format == "m")
        return std::to_string(m);
    if (format == "mm")
        return TwoDigits(m);
    if (format == "yyyy")
        return std::to_string(y);
    if (format == "yy")
        return LastTwo(std::to_string(y));
    if (format == "yyyy-1")
        return std::to_string(y - 1);
    if (format == "yy-1")
        return LastTwo(std::to_string(y - 1));
    return {};
}

std::string FormatPercent(double value)
{
    char text[64];
    // to_chars ignores the locale, so the decimal mark is a point on every machine and ReadNumber
    // can read the text back. The text isn't null-terminated: result.ptr is its end.
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        return "0";
    std::string out(text, result.ptr);
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ".0") == 0)
        out.resize(out.size() - 2);
    // A tiny negative value such as -0.04 rounds to "-0.0", which the step above has cut to "-0".
    if (out == "-0")
        out = "0";
    return out;
}

static double ReadNumber(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string AttendanceField(std::string_view name, const Attendance& a)
{
    // Wide arithmetic: made-up or damaged totals must not overflow.
    const int64_t A = a.attended, L = a.late, U = a.unauthorised, T = a.total;
    // Percent per unit counted; a total of zero or less uses 100 so that nothing is divided by
    // zero. A record of all zeros thus reads 0 for each other percentage and 100 for attended%.
    const double F = T > 0 ? 100.0 / static_cast<double>(T) : 100.0;
    auto percent = [&](int64_t count) { return FormatPercent(static_cast<double>(count) * F); };

    if (name == "attended") return std::to_string(A);
    if (name == "authorised") return std::to_string(T - A - U);
    if (name == "unauthorised") return std::to_string(U);
    if (name == "late") return std::to_string(L);
    if (name == "absences") return std::to_string(T - A);
    if (name == "total") return std::to_string(T);
    if (name == "authorised%") return percent(T - A - U);
    if (name == "unauthorised%") return percent(U);
    if (name == "late%") return percent(L);
    if (name == "absences%") return percent(T - A);
    if (name == "attended%") {
        // From the shown figures, so that the three add up to 100.
        double authorised = ReadNumber(percent(T - A - U));
        // With 3 in total, 1 attended and 1 unauthorised, both absence figures show 33.3 and
        // attended% becomes 33.4, where its own share would show 33.3 and the sum 99.9.
        double unauthorised = ReadNumber(percent(U));
        return FormatPercent(100.0 - authorised - unauthorised);
    }
    return {};
}

std::string JoinList(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); i++) {
        if (i > 0)
            out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

std::string NeutralPronoun(std::string_view choice, int gender)
{
    if (gender != 2)
        return {};
    struct Form {
        std::string_view choice, they;
    };
    static constexpr Form exact[] = {{"He/She", "They"}, {"His/Her", "Their"}, {"His/Hers", "Theirs"},
        {"Him/Her", "Them"}, {"Himself/Herself", "Themself"}};
    static constexpr Form lower[] = {{"he/she", "they"}, {"his/her", "their"}, {"his/hers", "theirs"},
        {"him/her", "them"}, {"himself/herself", "themself"}, {"boy/girl", "boy"}};
    // The exact spellings go first to keep their capital. Any other casing is lowered, so
    // "HIS/HER" misses here and reads "their".
    for (const Form& f : exact)
        if (choice == f.choice)
            return std::string(f.they);
    std::string lowered = LowerCopy(choice);
    for (const Form& f : lower)
        if (lowered == f.choice)
            return std::string(f.they);
    // Shows in the text that the choice has no they-form. Since this isn't empty, an empty result
    // means only that the gender isn't 2.
    return "????????";
}

} // namespace qv::markup
