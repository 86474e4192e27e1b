/*
 * Fills the bracketed codes of a report template with one pupil's details and checks the text that
 * comes back. The fixture holds a pupil and a context pointing at that pupil; tests change either
 * one, then call Sub, which hands the current context to SubstituteFields. Two kinds of code are
 * covered: named fields such as [upn], and slash choices such as [he/she], which are resolved when
 * the last argument is true. Brackets that are neither must come out as they went in.
 */
#include <gtest/gtest.h>

#include "editor/markup_substitute.h"
#include "markup_test_pupils.h"

using namespace qv;
using namespace qv::markup;

namespace {

struct Substitution : ::testing::Test {
    ReportPupil tom = test::MakePupil("Thomas", "Hill", 0, "Tom");
    // The context refers to tom rather than copying him, so fields set in SetUp, or a surname
    // cleared by a test, show in the next call. Members are built in declaration order, so tom has
    // to come first.
    MarkupContext context = test::ContextFor(&tom);
    void SetUp() override
    {
        tom.upn = "A123";
        tom.dob = "2015-09-01";
        context.reportName = "Summer 2026";
        context.school = "Hill School";
        context.head = "Ms Head";
        context.deputy = "Mr Deputy";
        context.className = "7A";
        context.year = "Year 7";
        context.teachers = {"Ann Lee", "Raj Patel"};
        // Attended, late, unauthorised and total. The rest is derived: absences are 200 - 180 =
        // 20, and authorised absences 20 - 7 = 13, or 6.5% of 200.
        context.attendance = {180, 4, 7, 200};
        context.subject = "Art";
    }
    std::string Sub(std::string_view text, bool pronouns = true) { return SubstituteFields(text, context, pronouns); }
};

} // namespace

TEST_F(Substitution, TheDefaultFileNamePattern)
{
    EXPECT_EQ(Sub("[upn] - [name] - [report]"), "A123 - Hill, Thomas - Summer 2026");
    context.surnameFirst = false;
    EXPECT_EQ(Sub("[UPN] - [Name] - [REPORT]"), "A123 - Thomas Hill - Summer 2026");
}

// The age is 10 although 2026 - 2015 is 11, because on 7 March the September birthday is still to
// come. Percentages come without a sign, so the template adds its own after [attended%].
TEST_F(Substitution, EveryCodeItReads)
{
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"[forename]", "Thomas"}, {"[knownas]", "Tom"}, {"[alias]", "Tom"}, {"[surname]", "Hill"},
        {"[form]", "7A"}, {"[class]", "7A"}, {"[year]", "Year 7"}, {"[school]", "Hill School"},
        {"[head]", "Ms Head"}, {"[headteacher]", "Ms Head"}, {"[deputy]", "Mr Deputy"},
        {"[deputyhead]", "Mr Deputy"}, {"Teacher[teachers]: [teacher]", "Teachers: Ann Lee and Raj Patel"},
        {"[classteacher]", "Ann Lee and Raj Patel"}, {"[sessions]", "days"}, {"[attended]", "180"},
        {"[authorised]", "13"}, {"[unauthorised]", "7"}, {"[late]", "4"}, {"[absences]", "20"},
        {"[total]", "200"}, {"[attended%]%", "90%"}, {"[authorised%]", "6.5"}, {"[unauthorised%]", "3.5"},
        {"[late%]", "2"}, {"[absences%]", "10"}, {"[$,Student]", "Student"}, {"[$,student]", "student"},
        {"[$,Form]", "Form"}, {"[$,form]", "form"}, {"[age]", "10"}, {"[age,text]", "Ten"},
        {"[dob,day]", "Tuesday"}, {"[dob,month]", "September"}, {"[dob,day3]", "Tue"}, {"[dob,month3]", "Sep"},
        {"[dob,d]", "1"}, {"[dob,m]", "9"}, {"[dob,dd]", "01"}, {"[dob,mm]", "09"}, {"[dob,yyyy]", "2015"},
        {"[dob,yy]", "15"}, {"[date,day]", "Saturday"}, {"[date,month]", "March"}, {"[Date,Month]", "March"},
        {"[date,day3]", "Sat"}, {"[date,month3]", "Mar"}, {"[date,d]", "7"}, {"[date,m]", "3"},
        {"[date,dd]", "07"}, {"[date,mm]", "03"}, {"[date,yyyy]", "2026"}, {"[date,yy]", "26"},
        {"[date,yyyy-1]", "2025"}, {"[date,yy-1]", "25"}, {"[date]", "7 March 2026"},
        {"[dob]", "1 September 2015"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sub(c.code), c.text) << c.code;
}

// A space inside the brackets or one argument too many leaves a code as text. [subject] stays even
// though the context has a subject.
TEST_F(Substitution, OtherBracketsPassThrough)
{
    for (const char* kept : {"[b]", "[pageno]", "[subject]", "[language]", "[country]", "[$,STUDENT]", "[$,Pupil]",
             "[date,dd,x]", "[logo]", "[r]", "[zzz]", "[date, dd]", "[ forename ]"})
        EXPECT_EQ(Sub(kept), kept) << kept;
}

TEST_F(Substitution, WithoutAPupil)
{
    MarkupContext none = test::ContextFor(nullptr);
    // Six codes turn into empty text, leaving the five bars between them.
    EXPECT_EQ(SubstituteFields("[name]|[forename]|[upn]|[dob,d]|[age]|[surname]", none, true), "|||||");
    EXPECT_EQ(SubstituteFields("[He/She]", none, true), "They");
}

TEST_F(Substitution, SurnameMissingLeavesForenameAlone)
{
    tom.surname = "";
    EXPECT_EQ(Sub("[name]"), "Thomas");
    context.surnameFirst = false;
    EXPECT_EQ(Sub("[name]"), "Thomas");
}

TEST_F(Substitution, OneTeacherHasNoPlural)
{
    context.teachers = {"Ann Lee"};
    EXPECT_EQ(Sub("Teacher[teachers]: [teacher]"), "Teacher: Ann Lee");
}

// The third value given to MakePupil picks the word by position: 0 the first, 1 the second, while
// 2 gives the matching form of "they" even where the code does not list it.
TEST_F(Substitution, ChoicePassGivesThePronounNeverTheName)
{
    ReportPupil jess = test::MakePupil("Jess", "Lane", 1);
    ReportPupil sam = test::MakePupil("Sam", "Cole", 2);
    MarkupContext j = test::ContextFor(&jess);
    MarkupContext s = test::ContextFor(&sam);
    EXPECT_EQ(Sub("[He/She] and [his/her]"), "He and his");
    EXPECT_EQ(SubstituteFields("[He/She] and [his/her]", j, true), "She and her");
    EXPECT_EQ(SubstituteFields("[He/She] and [his/her]", s, true), "They and their");
    EXPECT_EQ(Sub("[he/she/they]"), "he");
    EXPECT_EQ(SubstituteFields("[he/she/they]", s, true), "they");
    EXPECT_EQ(Sub("[He/She]", false), "[He/She]");
    // The unclosed outer bracket stays as text, and the inner code is still resolved.
    EXPECT_EQ(Sub("[a [he/she]"), "[a he");
    // Tom gets "She" because the position in the pair decides, not the meaning of the word.
    EXPECT_EQ(Sub("[=She/He]"), "She");
    // A star asks for the name instead, here the known-as one, and a possessive pair adds 's to
    // it.
    EXPECT_EQ(Sub("[*his/her] report"), "Tom's report");
    EXPECT_EQ(Sub("[*He/She]"), "Tom");
}

// A slash alone does not make a choice: [/b] and [a/] have an empty side, and [1/2] has numbers
// for words.
TEST_F(Substitution, ChoicePassLeavesCodesThatAreNoChoice)
{
    for (const char* kept : {"[/b]", "[1/2]", "[/raw]", "[/font]", "[b]x[/b]", "[red]x[/red]", "[a/]", "[2026/27]"})
        EXPECT_EQ(Sub(kept), kept) << kept;
    EXPECT_EQ(Sub("[b][he/she][/b]"), "[b]he[/b]");
}

TEST_F(Substitution, TextWithoutCodesIsUnchanged)
{
    EXPECT_EQ(Sub("Plain words."), "Plain words.");
    EXPECT_EQ(Sub(""), "");
    EXPECT_EQ(Sub("]["), "][");
}
