// The All pupils window's rules: what the find text matches, the order, how
// the cells read, and finding a saved pupil again.
#include <gtest/gtest.h>

#include "admin/pupil_list.h"

using namespace qv;

namespace {

legacy::Student Pupil(int32_t id, const char* fore, const char* known, const char* sur, const char* upn, int32_t form)
{
    legacy::Student p;
    p.id = id;
    p.forename = fore;
    p.knownas = known;
    p.surname = sur;
    p.upn = upn;
    p.form_id = form;
    return p;
}

// Turns the listed pointers into ids, so that one comparison checks both which pupils are listed
// and their order.
std::vector<int32_t> Ids(const std::vector<const legacy::Student*>& listed)
{
    std::vector<int32_t> ids;
    for (const legacy::Student* p : listed)
        ids.push_back(p->id);
    return ids;
}

} // namespace

TEST(PupilList, FindTextHoldsTheKnownAsNameBetweenForenameAndSurname)
{
    const std::vector<legacy::Student> pupils = {Pupil(1, "Jo", "", "Smith", "123", 1),
        Pupil(2, "Alexander", "Alex", "Brown", "A99", 2), Pupil(3, "Zara", "", "Adams", "", 1)};
    // The known-as name keeps its place even when empty, which leaves two spaces between jo and
    // smith. That is why "jo smith" finds nobody below, while "jo " with its one space does.
    EXPECT_EQ(PupilFindText(pupils[0]), "jo  smith 123");
    // The braces make a list holding the id 1; round brackets would make a list of one zero.
    EXPECT_EQ(Ids(ListPupils(pupils, "SMITH", 0)), std::vector<int32_t>{1});
    EXPECT_TRUE(ListPupils(pupils, "jo smith", 0).empty());
    EXPECT_EQ(Ids(ListPupils(pupils, "jo ", 0)), std::vector<int32_t>{1});
    EXPECT_EQ(Ids(ListPupils(pupils, "alex", 0)), std::vector<int32_t>{2});
    EXPECT_EQ(Ids(ListPupils(pupils, "a99", 0)), std::vector<int32_t>{2});
    EXPECT_EQ(Ids(ListPupils(pupils, "", 1)), (std::vector<int32_t>{3, 1})); // by surname
    // Class 0 means all classes: Adams, Brown, Smith gives 3, 2, 1.
    EXPECT_EQ(Ids(ListPupils(pupils, "", 0)), (std::vector<int32_t>{3, 2, 1}));
}

TEST(PupilList, CellsRead)
{
    EXPECT_EQ(DobShown("2018-03-21"), "21/03/2018");
    // A time after the date is ignored when showing it, but IsIsoDate takes the bare date only.
    // Months and days need both digits.
    EXPECT_EQ(DobShown("2018-03-21 00:00:00"), "21/03/2018");
    EXPECT_EQ(DobShown("2018-3-1"), "");
    EXPECT_TRUE(IsIsoDate("2018-03-21"));
    EXPECT_FALSE(IsIsoDate("21/03/2018"));
    EXPECT_FALSE(IsIsoDate("2018-03-21 00:00"));
    EXPECT_STREQ(PronounsShown(0), "He");
    EXPECT_STREQ(PronounsShown(1), "She");
    EXPECT_STREQ(PronounsShown(7), "They");
    // Both a date of all zeros and a text too short to be a date give an empty cell, not a made-up
    // date.
    EXPECT_EQ(ChangedShown("0000-00-00 00:00:00", 0), "");
    EXPECT_EQ(ChangedShown("2024", 0), "");
    // Zero and below mean the pupil has no year of their own. From 4 on the school year is the
    // number less 3, so 4 is Year 1 and 17 is Year 14.
    EXPECT_EQ(PupilYearName(0), "Use the class's");
    EXPECT_EQ(PupilYearName(-4), "Use the class's");
    EXPECT_EQ(PupilYearName(1), "Nursery 1");
    EXPECT_EQ(PupilYearName(3), "Reception");
    EXPECT_EQ(PupilYearName(4), "Year 1");
    EXPECT_EQ(PupilYearName(17), "Year 14");
    // The known-as name replaces the forename where there is one; without it the forename is used,
    // as for Jo Smith.
    EXPECT_EQ(PupilRowLabel(Pupil(1, "Alexander", "Alex", "Brown", "", 0)), "Brown, Alex");
    EXPECT_EQ(PupilDisplayName(Pupil(1, "Jo", "", "Smith", "", 0)), "Jo Smith");
    std::string name = "smith";
    UpperFirst(name);
    EXPECT_EQ(name, "Smith");
}

// The first argument wins unless it is 0. The second is then used only if it is above 0, because
// the negative values are list entries and not classes, and must not end up in form_id.
TEST(PupilList, NewPupilsTakeTheListedClassElseTheEditorsRealOne)
{
    EXPECT_EQ(NewPupil(4, 2).form_id, 4);
    EXPECT_EQ(NewPupil(0, 2).form_id, 2);
    EXPECT_EQ(NewPupil(0, -1).form_id, 0); // "All classes"
    EXPECT_EQ(NewPupil(0, -2).form_id, 0); // "Not in a class"
    EXPECT_EQ(NewPupil(0, 0).gender, 1);
    EXPECT_EQ(NewPupil(0, 0).copies, 0);
}

TEST(PupilList, ASavedPupilIsFoundAgainSoTwinsNeverSwap)
{
    // Twins: the same names and class. The saved one is found by id; a new
    // one is the row the server just made, the highest id.
    std::vector<legacy::Student> pupils = {Pupil(7, "Sam", "", "Lee", "", 1), Pupil(9, "Sam", "", "Lee", "", 1),
        Pupil(8, "Sam", "", "Lee", "", 2)};
    EXPECT_EQ(FindSavedPupil(pupils, pupils[0]), 7);
    legacy::Student fresh = Pupil(0, "Sam", "", "Lee", "", 1);
    // Id 0 marks a pupil not saved before, so names and class decide. 7 and 9 both fit and 9 is
    // higher; 8 is in another class. 9 isn't last in the list, so position plays no part.
    EXPECT_EQ(FindSavedPupil(pupils, fresh), 9);
    fresh.form_id = 3;
    // 0 means not found, here because no Sam Lee is in class 3.
    EXPECT_EQ(FindSavedPupil(pupils, fresh), 0);
    EXPECT_EQ(FindSavedPupil(pupils, Pupil(5, "Gone", "", "Away", "", 1)), 0);
}
