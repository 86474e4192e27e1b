/*
 * Checks how the pupil import judges a row, what it uploads for it and how it sums up the result.
 * LookOfRow gives the state, text and colour a row shows, and Sendable decides from the same facts
 * whether it goes, so the tests call both side by side to keep them in step. UploadRecord then
 * merges the row with the school's pupil, if there is one. The summaries are checked word for
 * word.
 */
#include <gtest/gtest.h>

#include "import/pupil_import.h"
#include "server/request.h"

namespace qv::imports {
namespace {

// The known-as name is set to the forename too; tests that need them to differ change it
// afterwards.
ImportedPupil Row(const char* upn, const char* forename, int classId, int gender)
{
    ImportedPupil p;
    p.upn = upn;
    p.forename = forename;
    p.knownAs = forename;
    p.classId = classId;
    p.gender = gender;
    return p;
}

TEST(PupilImportRows, StatesAndSending)
{
    ImportedPupil guessed = Row("", "Olivia", 3, 1);
    guessed.genderGuessed = true;
    guessed.classGuessed = true;
    ImportedPupil badDate = Row("X1", "Ann", 3, 1);
    badDate.dob = "03/04/2015";
    // Rows run from the strongest reason to the weakest: a row left out says so whatever else is
    // wrong, and a missing class or pronouns matters just for a new pupil.
    struct Case {
        ImportedPupil row;
        bool include;
        // How many school pupils have the row's UPN: 0 makes it new, 1 an update, and 2 leaves it
        // unclear whom to change.
        size_t matches;
        bool mayChange;
        const char* text;
        int colour;
        // The second answer is with new pupils lacking a UPN allowed through. It differs for the
        // guessed row alone, the one with an empty UPN.
        bool sent, sentWithoutUpn;
    } cases[] = {
        {Row("A", "Ann", 3, 1), false, 0, true, "Left out", 0, false, false},
        {Row("A", "", 3, 1), true, 0, true, "Needs a forename", 1, false, false},
        {badDate, true, 0, true, "Date of birth?", 1, true, true},
        {Row("A", "Ann", 0, -1), true, 2, true, "Two pupils have this UPN", 1, false, false},
        {Row("A", "Ann", 0, -1), true, 1, false, "You may not change pupils", 1, false, false},
        {Row("A", "Ann", 0, -1), true, 1, true, "Updates a pupil", 0, true, true},
        {Row("A", "Ann", 3, 0), true, 0, true, "New", 0, true, true},
        {guessed, true, 0, true, "New (class, pronouns guessed)", 0, false, true},
        {Row("A", "Ann", 3, -1), true, 0, true, "New: needs pronouns", 2, false, false},
        {Row("A", "Ann", 0, 1), true, 0, true, "New: needs a class", 2, false, false},
    };
    for (const Case& c : cases) {
        RowLook look = LookOfRow(c.row, c.include, c.matches, c.mayChange);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.colour, c.colour) << c.text;
        EXPECT_EQ(Sendable(c.row, c.include, c.matches, c.mayChange, false), c.sent) << c.text;
        EXPECT_EQ(Sendable(c.row, c.include, c.matches, c.mayChange, true), c.sentWithoutUpn) << c.text;
    }
}

// Two rows of one list with the same UPN would add two pupils sharing it:
// both are shown in red and neither is sent, whether new or an update.
TEST(PupilImportRows, RowsSharingAUpnAreNotSent)
{
    // UPNs are compared trimmed and without regard to case, so "A1" pairs with " a1 " and "b2"
    // with "B2". Blanks don't count as repeats of each other.
    EXPECT_EQ(RepeatedUpns({"A1", "b2", " a1 ", "", "", "C3", "B2"}),
              (std::vector<bool>{true, true, true, false, false, false, true}));
    EXPECT_EQ(RepeatedUpns({"A1", ""}), (std::vector<bool>{false, false})); // the other row is left out
    for (size_t matches : {size_t(0), size_t(1)}) {
        const RowLook look = LookOfRow(Row("A1", "Ann", 3, 1), true, matches, true, true);
        EXPECT_EQ(look.state, RowState::RepeatedUpn);
        EXPECT_EQ(look.text, "Another row has this UPN");
        EXPECT_EQ(look.colour, 1);
        EXPECT_FALSE(Sendable(Row("A1", "Ann", 3, 1), true, matches, true, true, true));
    }
    // Being left out wins over the repeated UPN, since such a row can't clash with anything sent.
    EXPECT_EQ(LookOfRow(Row("A1", "Ann", 3, 1), false, 0, true, true).text, "Left out");
}

TEST(PupilImportRows, UpnsMatchIgnoringCaseAndTwiceIsTwo)
{
    std::vector<legacy::Student> school(3);
    school[0].upn = "";
    school[1].upn = "ab1";
    school[2].upn = "AB1";
    // One pupil has a blank UPN, yet a blank search finds nobody; otherwise a row without a UPN
    // would look like an update of that pupil.
    EXPECT_TRUE(PupilsWithUpn(school, "").empty());
    EXPECT_EQ(PupilsWithUpn(school, "Ab1").size(), 2u);
    school[2].upn = "AB2";
    ASSERT_EQ(PupilsWithUpn(school, "AB1").size(), 1u);
    // The results point into the caller's vector, so it must outlive them and not be resized
    // meanwhile.
    EXPECT_EQ(PupilsWithUpn(school, "AB1")[0], &school[1]);
}

TEST(PupilImportRows, UploadRecords)
{
    legacy::Student old;
    old.id = 41;
    old.upn = "A1";
    old.forename = "Olivia";
    old.knownas = "Liv";
    old.surname = "Bell";
    old.dob = "2015-01-02";
    old.gender = 1;
    old.form_id = 5;
    old.profile_id = 9;
    old.year_id = 3;
    old.email = "old@example.org";

    // In an update a blank text, class 0 and gender -1 mean "not given", and the school's value
    // stays.
    ImportedPupil update = Row("A1", "", 0, -1);
    update.knownAs = "  Mary Ann ";
    update.surname = "Bell-Smith";
    update.dob = "31/12/2015"; // not in its normal form: not sent
    legacy::Student u = UploadRecord(update, &old);
    EXPECT_EQ(u.id, 41);
    EXPECT_EQ(u.forename, "Olivia");
    EXPECT_EQ(u.knownas, "Mary Ann");
    EXPECT_EQ(u.surname, "Bell-Smith");
    EXPECT_EQ(u.dob, "2015-01-02");
    EXPECT_EQ(u.gender, 1);
    EXPECT_EQ(u.form_id, 5);
    EXPECT_EQ(u.profile_id, 9); // the layout and year are kept
    EXPECT_EQ(u.year_id, 3);
    EXPECT_EQ(u.email, "old@example.org");

    // With no old pupil the unknown gender becomes 0. Sendable holds back a new row without
    // pronouns, so that 0 isn't reached by way of the list.
    ImportedPupil fresh = Row("x\",\"old\":\"123", " Harry ", 4, -1);
    fresh.knownAs = "";
    fresh.dob = "2016-02-29";
    legacy::Student n = UploadRecord(fresh, nullptr);
    EXPECT_EQ(n.id, 0);
    EXPECT_EQ(n.profile_id, 0);
    EXPECT_EQ(n.gender, 0);
    EXPECT_EQ(n.form_id, 4);
    EXPECT_EQ(n.knownas, "Harry");
    EXPECT_EQ(n.dob, "2016-02-29");
    // A UPN with quotes in it stays one value of the request.
    std::string body = legacy::Request().AddStudent(n).Body();
    // Had the quotes gone in unescaped, "old" would be a key of its own and the request would name
    // pupil 123 as the one to change.
    EXPECT_EQ(body.find("\"old\""), std::string::npos) << body;
    EXPECT_NE(body.find("x\\\",\\\"old\\\":\\\"123"), std::string::npos) << body;
}

// A count of zero drops its whole sentence, and one or many changes the wording.
TEST(PupilImportRows, Summaries)
{
    ImportedPupils r;
    r.pupils.resize(3);
    r.withoutUpn = 3;
    r.pronounsGuessed = 2;
    r.classesGuessed = 1;
    r.withoutClass = 1;
    EXPECT_EQ(ReadSummary(r, "pupils.csv"),
        "Read 3 pupils from pupils.csv. 3 without a UPN. 2 had no pronouns: guessed from the forename (check "
        "them). 1 class was guessed from the year group: check them. 1 without a class.");
    ImportedPupils one;
    one.pupils.resize(1);
    one.classesGuessed = 2;
    EXPECT_EQ(ReadSummary(one, "the clipboard"),
        "Read 1 pupil from the clipboard. 2 classes were guessed from the year group: check them.");

    // With nothing added or updated the counts give way to "Nothing was imported". A failure text
    // replaces the usual reason for the rows left.
    struct Case {
        int added, updated;
        size_t left;
        const char* failure;
        bool reloaded;
        const char* want;
    } cases[] = {
        {2, 0, 1, "No such class", true, "Imported 2 new pupils and updated 0. 1 left in the list: No such class."},
        {1, 1, 2, "", false,
            "Imported 1 new pupil and updated 1. 2 left in the list: they need a class and pronouns. The pupil list "
            "couldn't be loaded again."},
        {0, 3, 0, "", true, "Imported 0 new pupils and updated 3."},
        {0, 0, 4, "Refused", true, "Nothing was imported: Refused."},
        {0, 0, 4, "", true, "Nothing was imported: new pupils need a class and pronouns."},
    };
    for (const Case& c : cases) EXPECT_EQ(FinishSummary(c.added, c.updated, c.left, c.failure, c.reloaded), c.want);
}

} // namespace
} // namespace qv::imports
