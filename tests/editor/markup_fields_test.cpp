/*
 * Checks how report markup codes turn into text, from building the context for a view's row and
 * column to the attendance, date, name and pronoun lookups and a few string helpers. Many of the
 * date and name tests take a context from test::ContextFor, change one field such as the report
 * date or the sessions flag, and read the code again. Its fixed report date keeps weekdays and
 * ages the same on whatever day the tests run. A code with nothing to say reads as an empty
 * string, so many cases expect "" rather than an error.
 */
#include <gtest/gtest.h>

#include "editor/markup_fields.h"
#include "editor/markup_text.h"
#include "markup_test_pupils.h"

using namespace qv;
using namespace qv::markup;

static ReportSection Titled(const char* title)
{
    ReportSection s;
    s.title = title;
    return s;
}

TEST(MarkupContext, BuildsFromTheViewRowAndColumn)
{
    ReportSetView view;
    view.className = "7A";
    view.yearName = "Year 7";
    view.reportName = "Summer";
    view.teachers = {"Ann Lee"};
    view.layout.sections = {Titled("English"), Titled("Maths")};
    view.pupils = {test::MakePupil("Tom", "Hill", 0)};
    ReportRow row;
    row.attended = 180;
    row.late = 4;
    row.unauthorised = 7;
    row.total = 200;
    view.rows = {row};
    SchoolInfo school;
    school.schoolName = "Hill School";
    school.headName = "Ms Head";
    school.deputyName = "Mr Deputy";

    // Row 0 picks the pupil and the attendance figures; column 1 picks the second section title as
    // the subject.
    MarkupContext c = BuildContext(view, school, 0, 1, false);
    // The address is compared, not the contents: the context points into view.pupils, so the view
    // has to outlive the context and its pupils must not be moved meanwhile.
    EXPECT_EQ(c.pupil, &view.pupils[0]);
    EXPECT_EQ(c.subject, "Maths");
    EXPECT_EQ(c.className, "7A");
    EXPECT_EQ(c.year, "Year 7");
    EXPECT_EQ(c.teachers, std::vector<std::string>{"Ann Lee"});
    EXPECT_EQ(c.reportName, "Summer");
    EXPECT_EQ(c.school, "Hill School");
    EXPECT_EQ(c.head, "Ms Head");
    EXPECT_EQ(c.deputy, "Mr Deputy");
    EXPECT_FALSE(c.surnameFirst);
    EXPECT_EQ(c.attendance.attended, 180);
    EXPECT_EQ(c.attendance.total, 200);
    // Nothing in the view or the school sets the report date or the sessions flag here, so both
    // stay empty and false.
    EXPECT_TRUE(c.reportDate.empty());
    EXPECT_FALSE(c.sessions);

    // Row -1 and column 5 are both out of range. What hangs on the row or column falls back to
    // null, "" or zero, while the class-wide values are still filled in.
    MarkupContext none = BuildContext(view, school, -1, 5, true);
    EXPECT_EQ(none.pupil, nullptr);
    EXPECT_EQ(none.subject, "");
    EXPECT_EQ(none.attendance.total, 0);
    EXPECT_EQ(none.className, "7A");
    EXPECT_EQ(BuildContext(view, school, -1, 0, true).subject, ""); // no row, no subject
    // Row 1 is one past the only pupil, so the upper bound is checked as well as the negative one.
    EXPECT_EQ(BuildContext(view, school, 1, 0, true).pupil, nullptr);
}

TEST(MarkupContext, PupilOfSeveralClassesCarriesItsOwnClass)
{
    ReportSetView view;
    view.className = "All classes";
    view.teachers = {"Nobody"};
    ReportPupil p = test::MakePupil("Jess", "Lane", 1);
    // With this flag set, the pupil's class, year and teachers win over the view's: 8B is read,
    // not "All classes", and two teachers, not the one "Nobody".
    p.ownClass = true;
    p.className = "8B";
    p.yearName = "Year 8";
    p.teachers = {"Raj Patel", "Sam Cole"};
    view.pupils = {p};
    MarkupContext c = BuildContext(view, SchoolInfo(), 0, -1, true);
    EXPECT_EQ(c.className, "8B");
    EXPECT_EQ(c.year, "Year 8");
    EXPECT_EQ(c.teachers.size(), 2u);
}

TEST(MarkupContext, ColumnReadsThePupilsOwnLayout)
{
    ReportSetView view;
    view.layout.sections = {Titled("English")};
    ReportLayout own;
    own.sections = {Titled("Art"), Titled("Music")};
    view.layouts = {own};
    view.pupils = {test::MakePupil("Tom", "Hill", 0)};
    view.rows.resize(1);
    // The row's layout is an index into view.layouts. Column 1 of that layout is "Music"; the
    // view's own layout has a single section and could give no title for column 1.
    view.rows[0].layout = 0;
    EXPECT_EQ(BuildContext(view, SchoolInfo(), 0, 1, true).subject, "Music");
}

TEST(JoinList, JoinsWithCommasAndAnd)
{
    EXPECT_EQ(JoinList({}), "");
    EXPECT_EQ(JoinList({"Ann Lee"}), "Ann Lee");
    EXPECT_EQ(JoinList({"Ann Lee", "Raj Patel"}), "Ann Lee and Raj Patel");
    // Only the last two names are joined by "and", with no comma before it.
    EXPECT_EQ(JoinList({"Ann Lee", "Raj Patel", "Sam Cole"}), "Ann Lee, Raj Patel and Sam Cole");
}

TEST(FormatPercent, OneDecimalWithoutPointZero)
{
    EXPECT_EQ(FormatPercent(50), "50");
    EXPECT_EQ(FormatPercent(33.333), "33.3");
    // Rounding -0.04 to one decimal gives minus zero, so the sign has to go along with the ".0".
    EXPECT_EQ(FormatPercent(-0.04), "0");
    EXPECT_EQ(FormatPercent(6.5), "6.5");
    EXPECT_EQ(FormatPercent(100), "100");
    // The rounding comes before the ".0" is dropped: 0.96 becomes 1.0 and then "1".
    EXPECT_EQ(FormatPercent(0.96), "1");
}

TEST(AttendanceField, EveryCodeForAFullYear)
{
    // The figures are attended, late, unauthorised and total. Absences are 200 - 180 = 20, of
    // which 7 are unauthorised, leaving 13 authorised, and 13 of 200 is 6.5%. Names without a
    // meaning, "total%" among them, read as "".
    Attendance a{180, 4, 7, 200};
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"attended", "180"}, {"authorised", "13"}, {"unauthorised", "7"}, {"late", "4"}, {"absences", "20"},
        {"total", "200"}, {"authorised%", "6.5"}, {"unauthorised%", "3.5"}, {"attended%", "90"},
        {"late%", "2"}, {"absences%", "10"}, {"total%", ""}, {"present", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttendanceField(c.name, a), c.text) << c.name;
}

TEST(AttendanceField, PercentagesAddUpToAHundred)
{
    // One attended, one unauthorised and one authorised out of three. Each share is 33.333, and
    // rounding all of them alike would add up to 99.9, so the attended share takes what the two
    // rounded absence shares leave: 100 - 33.3 - 33.3 = 33.4.
    Attendance thirds{1, 0, 1, 3};
    EXPECT_EQ(AttendanceField("authorised%", thirds), "33.3");
    EXPECT_EQ(AttendanceField("unauthorised%", thirds), "33.3");
    EXPECT_EQ(AttendanceField("attended%", thirds), "33.4");

    // A total of zero must not be divided by. The absence shares read 0, and attended, as the
    // remainder, reads 100.
    Attendance zero;
    EXPECT_EQ(AttendanceField("attended%", zero), "100");
    for (const char* name : {"authorised%", "unauthorised%", "late%", "absences%"})
        EXPECT_EQ(AttendanceField(name, zero), "0") << name;
}

TEST(AttendanceField, HugeFiguresDoNotOverflow)
{
    // The lowest int is written as a subtraction because 2147483648 does not fit an int as a
    // literal. Absences are 2147483647 + 2147483648 = 4294967295, and taking off the unauthorised
    // 2147483647 leaves 2147483648. Both are beyond a 32-bit int, so the sums need a wider type.
    Attendance a{-2147483647 - 1, 0, 2147483647, 2147483647};
    EXPECT_EQ(AttendanceField("authorised", a), "2147483648");
    EXPECT_EQ(AttendanceField("absences", a), "4294967295");
}

TEST(ParseDate, TenCharacterFormOnly)
{
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(ParseDate("2026-03-07", y, m, d));
    EXPECT_EQ(y, 2026);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 7);
    EXPECT_TRUE(ParseDate("2026-02-31T10:00", y, m, d)); // no month-length check, the rest ignored
    EXPECT_EQ(d, 31);
    // Short fields, a wrong separator, year zero, a month or day outside 1 to 12 or 1 to 31, and
    // letters are each refused.
    for (const char* bad : {"", "2015-9-1", "2015-09-1", "2015/09/01", "0000-01-01", "2015-13-01", "2015-00-10",
             "2015-01-32", "2015-01-00", "abcd-ef-gh"})
        EXPECT_FALSE(ParseDate(bad, y, m, d)) << bad;
}

TEST(DateField, EveryFormatOfTheReportDate)
{
    MarkupContext c = test::ContextFor(nullptr);
    // An empty format gives the long date, "yyyy-1" and "yy-1" give the year before, and an
    // unknown format reads as "". "text" belongs to ages, so for a date it is unknown too.
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"day", "Saturday"}, {"day3", "Sat"}, {"month", "March"}, {"month3", "Mar"}, {"d", "7"}, {"dd", "07"},
        {"m", "3"}, {"mm", "03"}, {"yyyy", "2026"}, {"yy", "26"}, {"yyyy-1", "2025"}, {"yy-1", "25"},
        {"", "7 March 2026"}, {"dddd", ""}, {"text", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(DateField("date", k.format, c), k.text) << k.format;
}

TEST(DateField, WeekdaysAcrossMonthsAndLeapYears)
{
    // The dates cover a leap day, a century year that is a leap year, and both sides of a year's
    // end, where weekday sums tend to slip by one.
    MarkupContext c = test::ContextFor(nullptr);
    struct Case {
        const char* date;
        const char* day;
    } cases[] = {{"2024-02-29", "Thursday"}, {"2000-01-01", "Saturday"}, {"2026-12-25", "Friday"},
        {"1999-12-31", "Friday"}, {"2026-01-01", "Thursday"}};
    for (const Case& k : cases) {
        c.reportDate = k.date;
        EXPECT_EQ(DateField("date", "day", c), k.day) << k.date;
    }
}

TEST(DateField, ShortYearsKeepTheirWholeText)
{
    MarkupContext c = test::ContextFor(nullptr);
    // The year 7 has a single digit, so "yy" cannot simply cut off the last two of four
    // characters, and neither form pads with zeros.
    c.reportDate = "0007-05-05";
    EXPECT_EQ(DateField("date", "yy", c), "7");
    EXPECT_EQ(DateField("date", "yyyy", c), "7");
    // Year 1 less one is 0, which prints as "0" and not as nothing.
    c.reportDate = "0001-05-05";
    EXPECT_EQ(DateField("date", "yy-1", c), "0");
}

TEST(DateField, UnreadableReportDateFallsBackToToday)
{
    MarkupContext c = test::ContextFor(nullptr);
    c.reportDate = "soon";
    std::string year = DateField("date", "yyyy", c);
    // The result depends on today's date, so only its length and a lower bound can be checked. The
    // assertion also stops the test before std::stoi, which throws on text without a number.
    ASSERT_EQ(year.size(), 4u);
    EXPECT_GE(std::stoi(year), 2024);
}

TEST(DateField, AgeAndBirthDate)
{
    ReportPupil p = test::MakePupil("Tom", "Hill", 0);
    p.dob = "2015-09-01";
    MarkupContext c = test::ContextFor(&p);
    // The day before the birthday: 2026 - 2015 = 11, less one because the birthday has not come
    // round yet. On 1 September itself the age is already 11.
    c.reportDate = "2026-08-31";
    EXPECT_EQ(DateField("age", "", c), "10");
    EXPECT_EQ(DateField("age", "text", c), "Ten");
    EXPECT_EQ(DateField("age", "years", c), "");
    c.reportDate = "2026-09-01";
    EXPECT_EQ(DateField("age", "", c), "11");
    EXPECT_EQ(DateField("age", "text", c), "Eleven");
    EXPECT_EQ(DateField("dob", "month", c), "September");
    EXPECT_EQ(DateField("dob", "dd", c), "01");
    EXPECT_EQ(DateField("dob", "day", c), "Tuesday");

    // Ages in words go up to Twenty One; from 22 on, "text" gives digits.
    c.reportDate = "2037-08-31";
    EXPECT_EQ(DateField("age", "text", c), "Twenty One");
    c.reportDate = "2037-09-01";
    EXPECT_EQ(DateField("age", "text", c), "22");
    // A report date before the birth gives a negative age: 2014 - 2015 = -1, less one more since
    // January comes before September.
    c.reportDate = "2014-01-01";
    EXPECT_EQ(DateField("age", "text", c), "-2");
}

TEST(DateField, NoPupilOrBadBirthDateReadsNothing)
{
    MarkupContext none = test::ContextFor(nullptr);
    EXPECT_EQ(DateField("dob", "d", none), "");
    EXPECT_EQ(DateField("age", "", none), "");
    ReportPupil p = test::MakePupil("Tom", "Hill", 0);
    // Not the ten-character form, so it cannot be parsed. Unlike a bad report date, a bad birth
    // date does not fall back to today; both dob and age read as "".
    p.dob = "2015-9-1";
    MarkupContext c = test::ContextFor(&p);
    for (const char* format : {"", "text", "d", "yyyy", "month"}) {
        EXPECT_EQ(DateField("dob", format, c), "") << format;
        EXPECT_EQ(DateField("age", format, c), "") << format;
    }
    EXPECT_EQ(DateField("birthday", "d", c), "");
}

TEST(NeutralPronoun, TheyFormsByTable)
{
    // A spelling missing from the table is looked up in small letters, so "HE/SHE" gives "they". A
    // pair still not found gives the row of question marks. Both spellings of boy/girl give a
    // small "boy".
    struct Case {
        const char* choice;
        const char* they;
    } cases[] = {
        {"He/She", "They"}, {"His/Her", "Their"}, {"His/Hers", "Theirs"}, {"Him/Her", "Them"},
        {"Himself/Herself", "Themself"}, {"he/she", "they"}, {"his/her", "their"}, {"his/hers", "theirs"},
        {"him/her", "them"}, {"himself/herself", "themself"}, {"boy/girl", "boy"}, {"Boy/Girl", "boy"},
        {"HE/SHE", "they"}, {"HIS/HER", "their"}, {"Mr/Mrs", "????????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeutralPronoun(c.choice, 2), c.they) << c.choice;
    // Only 2 asks for the they-forms; other numbers get an empty string, even for a pair in the
    // table.
    EXPECT_EQ(NeutralPronoun("He/She", 0), "");
    EXPECT_EQ(NeutralPronoun("He/She", 1), "");
    EXPECT_EQ(NeutralPronoun("He/She", 3), "");
}

TEST(FieldText, PupilCodes)
{
    ReportPupil tom = test::MakePupil("Thomas", "Hill", 0, "Tom");
    tom.upn = "A123";
    MarkupContext c = test::ContextFor(&tom);
    // The full name uses the forename, not the known-as name, and a context from ContextFor puts
    // the surname first.
    EXPECT_EQ(FieldText(Field::Name, "", c), "Hill, Thomas");
    c.surnameFirst = false;
    EXPECT_EQ(FieldText(Field::Name, "", c), "Thomas Hill");
    EXPECT_EQ(FieldText(Field::KnownAs, "", c), "Tom");
    EXPECT_EQ(FieldText(Field::Forename, "", c), "Thomas");
    EXPECT_EQ(FieldText(Field::Upn, "", c), "A123");
    EXPECT_EQ(FieldText(Field::Dollar, "Student", c), "student");

    // Without a surname, neither order may leave a stray comma or space, and without a known-as
    // name the forename stands in.
    ReportPupil jess = test::MakePupil("Jess", "", 1);
    MarkupContext j = test::ContextFor(&jess);
    EXPECT_EQ(FieldText(Field::Name, "", j), "Jess");
    EXPECT_EQ(FieldText(Field::KnownAs, "", j), "Jess");
    j.surnameFirst = false;
    EXPECT_EQ(FieldText(Field::Name, "", j), "Jess");

    MarkupContext none = test::ContextFor(nullptr);
    for (Field f : {Field::Name, Field::Forename, Field::KnownAs, Field::Surname, Field::Upn})
        EXPECT_EQ(FieldText(f, "", none), "");
}

TEST(FieldText, StaffAndClassCodes)
{
    MarkupContext c = test::ContextFor(nullptr);
    c.teachers = {"Ann Lee", "Raj Patel"};
    EXPECT_EQ(FieldText(Field::Teacher, "", c), "Ann Lee and Raj Patel");
    EXPECT_EQ(FieldText(Field::ClassTeacher, "", c), "Ann Lee and Raj Patel");
    // This is only the plural ending: "s" for two teachers and nothing for one, to be set behind a
    // word.
    EXPECT_EQ(FieldText(Field::Teachers, "", c), "s");
    c.teachers = {"Ann Lee"};
    EXPECT_EQ(FieldText(Field::Teachers, "", c), "");
    EXPECT_EQ(FieldText(Field::Sessions, "", c), "days");
    c.sessions = true;
    EXPECT_EQ(FieldText(Field::Sessions, "", c), "sessions");
}

TEST(ReplaceAllNoCase, ReplacesEveryOccurrenceNeverItsOwnValue)
{
    // The new value contains the code being replaced. The search has to go on behind each inserted
    // value, or it would find its own output again and never end.
    std::string text = "[Name] and [NAME] and [name]";
    ReplaceAllNoCase(text, "[name]", "[name][name]");
    EXPECT_EQ(text, "[name][name] and [name][name] and [name][name]");
    std::string plain = "nothing here";
    ReplaceAllNoCase(plain, "[x]", "y");
    EXPECT_EQ(plain, "nothing here");
    // The text ends in the middle of a possible match, so the comparison must not run past its
    // end.
    std::string tail = "a[X";
    ReplaceAllNoCase(tail, "[x]", "y");
    EXPECT_EQ(tail, "a[X");
}

TEST(EqualsNoCase, FoldsAsciiOnly)
{
    EXPECT_TRUE(EqualsNoCase("Tom", "tOM"));
    EXPECT_FALSE(EqualsNoCase("Tom", "Toms"));
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_FALSE(EqualsNoCase("\xC3\x89", "\xC3\xA9")); // É and é differ
}

TEST(StraightApostrophes, CurlyQuotesOnlyWhenWhole)
{
    // The literals are split because a \x escape takes in every hex digit after it: the "b" of
    // "book" would otherwise become part of \x98.
    EXPECT_EQ(StraightApostrophes("Tom\xE2\x80\x99" "s \xE2\x80\x98" "book\xE2\x80\x99"), "Tom's 'book'");
    // Only two of the three bytes of a curly quote are there, so they are left as they are.
    EXPECT_EQ(StraightApostrophes("end\xE2\x80"), "end\xE2\x80");
    EXPECT_EQ(StraightApostrophes("\xE2\x80\x9C"), "\xE2\x80\x9C"); // a double quote stays
}
