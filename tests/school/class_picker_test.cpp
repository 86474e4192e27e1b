// What the report and class pickers offer.
#include <gtest/gtest.h>

#include "school/class_picker.h"
#include "tests/school/view_fixture.h"

using namespace qv;
using namespace qv::testing;

TEST(ClassPicker, NamesSortWithoutTheirCaseOrMark)
{
    legacy::Form beta = MakeForm(1, "beta", 0), alpha = MakeForm(2, "!Alpha", 0);
    EXPECT_EQ(ClassDisplayName(alpha), "Alpha");
    EXPECT_TRUE(ClassNameLess(alpha, beta));
    EXPECT_FALSE(ClassNameLess(beta, alpha));
}

TEST(ClassPicker, TheCurrentSetOffersShownClassesWithTheirPupils)
{
    SchoolData data = SmallSchool();
    data.forms = {MakeForm(1, "beta", 5), MakeForm(2, "Alpha", 5), MakeForm(3, "Gone", 5), MakeForm(4, "Barred", 5)};
    data.forms[2].hidden = true;
    data.students = {MakeStudent(10, 1, "A"), MakeStudent(11, 1, "B"), MakeStudent(12, 3, "C"), MakeStudent(13, 0, "D")};
    std::vector<OfferedClass> offered = OfferedClasses(data, 30, 1, [](int32_t f) { return f != 4; });
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].label, "Alpha  (0)");
    EXPECT_EQ(offered[1].label, "beta  (2)  - yours");
    EXPECT_EQ(PupilCounts(data, 30)[0], 1);
}

TEST(ClassPicker, APastSetOffersTheClassesOfItsDocumentsHiddenOnesToo)
{
    SchoolData data = SmallSchool();
    data.reports.push_back(MakeReport(20, "Last year"));
    data.forms = {MakeForm(1, "Owls", 5), MakeForm(2, "Robins", 5), MakeForm(3, "Old", 5)};
    data.forms[2].hidden = true;
    data.students = {MakeStudent(10, 2, "A"), MakeStudent(11, 1, "B")};
    // Pupil 10's document names class 3; pupil 11's none, so it counts for the pupil's class.
    data.documents = {MakeDocument(1, 10, 20, 3), MakeDocument(2, 11, 20, 0), MakeDocument(3, 10, 30, 2)};
    std::vector<OfferedClass> offered = OfferedClasses(data, 20, 0, [](int32_t) { return true; });
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].label, "Old  (1)  (deleted)");
    EXPECT_EQ(offered[1].label, "Owls  (1)");
    EXPECT_TRUE(OfferedClasses(data, 20, 0, [](int32_t) { return false; }).empty());
}

TEST(ClassPicker, TheReportSetsPlaceCountsOnlyShownSets)
{
    SchoolData data;
    data.reports = {MakeReport(1, "Old"), MakeReport(2, "Autumn"), MakeReport(3, "Summer")};
    data.reports[0].hidden = true;
    EXPECT_EQ(ReportSetIndex(data, 3), 1);
    EXPECT_EQ(ReportSetIndex(data, 2), 0);
    EXPECT_EQ(ReportSetIndex(data, 1), 0); // hidden
    EXPECT_EQ(ReportSetIndex(data, 9), 0);
}
