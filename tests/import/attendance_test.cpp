// The attendance window's rules: changed pupils, the list's order and names,
// a CSV's rows matched by UPN, and the texts the window shows.
#include <gtest/gtest.h>

#include "import/attendance.h"

namespace qv::attendance {
namespace {

legacy::Student Pupil(int32_t id, const char* forename, const char* knownas, const char* surname, const char* upn,
    int32_t form)
{
    legacy::Student s;
    s.id = id;
    s.forename = forename;
    s.knownas = knownas;
    s.surname = surname;
    s.upn = upn;
    s.form_id = form;
    return s;
}

// Each pupil is here for a rule: Zoe has a lower-case surname and UPN, Ann is in no class (0), Bea
// and Cal have UPNs that differ only in case, and Dee is in class 3, which the CSV test keeps
// shut.
const std::vector<legacy::Student> kSchool = {Pupil(100, "Thomas", "Tom", "Brown", "A100", 1),
    Pupil(101, "Zoe", "", "ng", "a101", 1), Pupil(102, "Sam", "", "Okafor", "A102", 2),
    Pupil(103, "Ann", "", "Left", "A103", 0), Pupil(104, "Bea", "", "Twin", "T1", 1),
    Pupil(105, "Cal", "", "Twin", "t1", 2), Pupil(106, "Dee", "", "Other", "B200", 3)};

TEST(AttendanceRules, ChangedPupils)
{
    AttendanceWindow w;
    // The figures stand in the order attended, late, unauthorised, total.
    w.saved[100] = {170, 2, 1, 180};
    w.edited = w.saved;
    w.edited[101] = {}; // drawn, all zeros, no document: not changed
    w.edited[102] = {0, 0, 0, 5};
    // Pupil 100 is the same as saved and 101 is all zeros with nothing saved, so only 102 counts,
    // for its total of 5.
    EXPECT_TRUE(ChangedPupils(w).size() == 1u && ChangedPupils(w)[0] == 102);
    w.edited[100].late = 3;
    EXPECT_EQ(ChangedPupils(w), (std::vector<int32_t>{100, 102}));
    w.edited[102] = {};
    w.saved[102] = {0, 0, 0, 5}; // saved before: back to zeros is a change
    EXPECT_EQ(ChangedPupils(w), (std::vector<int32_t>{100, 102}));
}

TEST(AttendanceRules, AuthorisedAndPercent)
{
    // Total less attended less unauthorised: 180 - 170 - 4 = 6. The next case gives 180 - 180 - 5
    // = -5, which is not raised to zero.
    EXPECT_EQ(Authorised({170, 9, 4, 180}), 6); // late isn't taken off
    EXPECT_EQ(Authorised({180, 0, 5, 180}), -5);
    // 0 - 2147483647 - 2147483647 doesn't fit in 32 bits, so the sum has to be done in a wider
    // type.
    EXPECT_EQ(Authorised({2147483647, 0, 2147483647, 0}), -4294967294LL);
    // A total of zero or less has no percentage; the dash also keeps the division from meeting a
    // zero.
    EXPECT_EQ(AttendedPercent({0, 0, 0, 0}), "-");
    EXPECT_EQ(AttendedPercent({5, 0, 0, -3}), "-");
    EXPECT_EQ(AttendedPercent({180, 0, 10, 200}), "90%");
    EXPECT_EQ(AttendedPercent({1, 0, 0, 3}), "33.3%"); // as the reports print "[attended%]"
}

TEST(AttendanceRules, ListedPupilsAndTheirOrder)
{
    auto ids = [](bool surnameFirst, auto keep) {
        std::vector<int32_t> out;
        for (const legacy::Student* s : ListPupils(kSchool, surnameFirst, keep)) out.push_back(s->id);
        return out;
    };
    auto all = [](const legacy::Student&) { return true; };
    // By the name shown (the forename without a known-as name), lower-cased;
    // never the pupil without a class.
    EXPECT_EQ(ids(false, all), (std::vector<int32_t>{104, 105, 106, 102, 100, 101}));
    // Lower-cased, ng falls between brown and okafor; compared by its bytes it would come after
    // all the capitals. The two Twins are parted by their first names, Bea before Cal.
    EXPECT_EQ(ids(true, all), (std::vector<int32_t>{100, 101, 102, 106, 104, 105}));
    EXPECT_EQ(ids(true, [](const legacy::Student& s) { return s.form_id == 2; }), (std::vector<int32_t>{102, 105}));
    EXPECT_EQ(ListName(kSchool[0], false), "Tom Brown");
    EXPECT_EQ(ListName(kSchool[0], true), "Brown, Tom");
    EXPECT_EQ(ListName(kSchool[1], true), "ng, Zoe");
}

TEST(AttendanceRules, CsvRowsByUpn)
{
    auto row = [](const char* upn, int attended, int total) {
        imports::AttendanceRow r;
        r.upn = upn;
        r.attended = {attended, true};
        r.total = {total, true};
        return r;
    };
    std::vector<imports::AttendanceRow> rows = {row("A100", 170, 180), row("A101", 150, 160), row("A102", 9, 10),
        row("A103", 1, 1), row("ZZZ", 1, 1), row("B200", 1, 1), row("T1", 5, 5)};
    rows.back().late = {2, true};
    std::map<int32_t, Attendance> edited;
    edited[101] = {1, 4, 3, 2};
    auto mayOpen = [](int32_t form) { return form != 3; };
    // The seven rows fall into four groups: 3 read, 2 not found, 1 left out, 1 shared. The count
    // of elsewhere is part of read, not a fifth group: Sam's figures are taken though class 1 is
    // the one asked for.
    CsvCounts c = ApplyCsvRows(rows, kSchool, 1, mayOpen, edited);
    EXPECT_EQ(c.read, 3);
    EXPECT_EQ(c.elsewhere, 1);  // Sam, in class 2
    EXPECT_EQ(c.notFound, 2);   // no such UPN, and the pupil without a class
    EXPECT_EQ(c.leftOut, 1);    // class 3
    EXPECT_EQ(c.shared, 1);     // T1 is Bea's and Cal's
    // Pupils 100, 101 and 102. The shared, shut and unknown rows add no entry.
    EXPECT_EQ(edited.size(), 3u);
    EXPECT_TRUE(SameFigures(edited[100], {170, 0, 0, 180}));
    EXPECT_TRUE(SameFigures(edited[101], {150, 4, 3, 160})); // late and unauthorised as they were
    EXPECT_EQ(CsvMessage(c), "Read 3 pupils (1 in other classes). Check them, then Save. 2 UPNs weren't found. 1 in "
                             "classes you can't open were left out. 1 row was left out: its UPN belongs to more than "
                             "one pupil.");
    // Counts of zero leave their sentences out, and each sentence picks its own singular or
    // plural.
    CsvCounts one;
    one.read = 1;
    one.notFound = 1;
    EXPECT_EQ(CsvMessage(one), "Read 1 pupil. Check them, then Save. 1 UPN wasn't found.");
    one.shared = 2;
    one.notFound = 0;
    EXPECT_EQ(CsvMessage(one),
        "Read 1 pupil. Check them, then Save. 2 rows were left out: their UPNs belong to more than one pupil.");
}

TEST(AttendanceRules, Texts)
{
    EXPECT_EQ(SavedMessage("", 1), "Saved attendance for 1 pupil.");
    EXPECT_EQ(SavedMessage("", 3), "Saved attendance for 3 pupils.");
    // An error text takes the place of the count, so the 2 doesn't show.
    EXPECT_EQ(SavedMessage("You can't open that pupil's class.", 2),
        "Not everything was saved (You can't open that pupil's class.). Save again to retry.");
    EXPECT_EQ(CloseQuestion(1), "1 pupil's attendance changed. Close without saving?");
    EXPECT_EQ(CloseQuestion(3), "3 pupils' attendance changed. Close without saving?");
    // Once a pupil has changed, the line counts the changed ones; otherwise it counts all those
    // listed.
    EXPECT_EQ(CountLine(1, 9), "1 pupil changed (*).");
    EXPECT_EQ(CountLine(0, 9), "9 pupils.");
    EXPECT_EQ(CountLine(0, 1), "1 pupil.");
    EXPECT_EQ(OverTotalLine(0), "");
    EXPECT_EQ(OverTotalLine(1), "1 pupil's attended and unauthorised add up to more than the total.");
    EXPECT_EQ(OverTotalLine(2), "2 pupils' attended and unauthorised add up to more than their totals.");
}

} // namespace
} // namespace qv::attendance
