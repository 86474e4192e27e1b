/*
 * Checks how a school's tables become a ReportSetView: which pupils are listed, which class facts
 * and layout each gets, and which stored text fills each section. Later tests put questions to a
 * built view, such as a row's layout or the picture behind a key, and carry unsaved sections into
 * a rebuilt one. Tests that need a whole school start from SmallSchool and replace the tables they
 * care about; set 30 is the current one there and set 20 a past one. Pupils and rows run side by
 * side, so one index means the same pupil in both. Which of several records with one id counts
 * varies by table, and the tests fix each choice.
 */
#include "school/report_set_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view_fixture.h"

namespace qv {
namespace {

using namespace qv::testing;

TEST(YearNameTest, NurseryAndReceptionHaveWordsOthersTheirNumber)
{
    struct Case {
        int32_t year;
        const char* name;
    };
    // Only -2, -1 and 0 have words. Anything else, -3 included, is shown as its number and not
    // forced into range.
    const Case cases[] = {{-3, "-3"}, {-2, "Nursery 1"}, {-1, "Nursery 2"}, {0, "Reception"}, {3, "3"}, {11, "11"}};
    for (const Case& c : cases)
        EXPECT_EQ(YearName(c.year), c.name) << c.year;
}

TEST(SchoolInfoTest, NamesHeadAndDeputyAndMarksTheSchoolAccount)
{
    SchoolData data;
    data.details.name = "Hill School";
    // Reading as a number accepts the leading space and the trailing letter. IsHeadOrAdministrator
    // compares the exact text, so this head would be named without having the head's rights.
    data.details.headteacher = " 12x"; // read as a number: 12
    data.details.deputyhead = "0";
    // A teacher with id 0 is present on purpose: a deputy of "0" would find that record if zero
    // weren't treated as nobody. The second teacher 12 shows that the first one gives the head's
    // name.
    data.users = {MakeUser(0, "nobody", "Id Zero"), MakeUser(12, "head", "Ann Head"),
                  MakeUser(12, "again", "Second Twelve"), MakeUser(13, "HILL01", "The School")};
    data.reports = {MakeReport(1, "Autumn"), MakeReport(2, "Secret"), MakeReport(3, "Summer")};
    // Hidden sets are left out of the list of names.
    data.reports[1].hidden = true;

    SchoolInfo info = MakeSchoolInfo(data, "hill01");
    EXPECT_EQ(info.licence, "hill01");
    EXPECT_EQ(info.schoolName, "Hill School");
    EXPECT_EQ(info.headName, "Ann Head"); // the first teacher with the id
    EXPECT_EQ(info.deputyName, "");       // id 0 names nobody
    ASSERT_EQ(info.teachers.size(), 4u);
    EXPECT_EQ(info.teachers[1].login, "head");
    EXPECT_EQ(info.teachers[1].fullName, "Ann Head");
    EXPECT_FALSE(info.teachers[1].schoolAccount);
    // The login "HILL01" matches the code "hill01", so case is ignored.
    EXPECT_TRUE(info.teachers[3].schoolAccount);
    EXPECT_EQ(info.reportSets, (std::vector<std::string>{"Autumn", "Summer"}));
}

TEST(SchoolInfoTest, AnEmptyLoginMatchesAnEmptySchoolCode)
{
    SchoolData data;
    // The account test is a plain comparison with no exception for empty values, so a blank login
    // is the school account when the code is blank too.
    data.users = {MakeUser(1, "", "No Login")};
    EXPECT_TRUE(MakeSchoolInfo(data, "").teachers[0].schoolAccount);
    EXPECT_FALSE(MakeSchoolInfo(data, "x").teachers[0].schoolAccount);
}

TEST(ClassInfoTest, TakesTheClassFactsAndItsTeachers)
{
    SchoolData data;
    // Class 3 has two records and the first one gives the name, year and photo. Its leading "!" is
    // removed from the name.
    data.forms = {MakeForm(3, "!Year 4 Oak", 5, -2), MakeForm(3, "Duplicate", 5)};
    data.forms[0].image_id = 77;
    // Access names are compared without spaces and in lower case, so "*YEAR4OAK" and " * year 4
    // oak " both mean "Year 4 Oak". The star is what makes a teacher count as one of the class's
    // teachers; being able to open the class is not enough.
    data.users = {
        MakeUser(1, "a", "Own Class", 3),                          // by class id
        MakeUser(2, "b", "Star Access", 0, "*Maple, *YEAR4OAK"),   // by key, other case, no spaces
        MakeUser(3, "c", "No Star", 0, "Year 4 Oak"),              // no "*": only its own class
        MakeUser(4, "d", "After Bar", 0, "*Maple|*Year 4 Oak"),    // past sets' part doesn't count
        MakeUser(5, "e", "Spaced", 0, " * year 4  oak ,x"),        // spaces removed before comparing
    };
    // Only two of the three matching teachers have a picture, so signatures is shorter than
    // teachers and the same index need not mean the same person.
    data.users[0].image_id = 41;
    data.users[4].image_id = 45;

    // The map keeps finished records, so it must not be used again after the school data changes.
    ClassInfoMap map;
    const ClassInfo& info = MakeClassInfo(map, data, 3);
    EXPECT_EQ(info.name, "Year 4 Oak");
    EXPECT_EQ(info.yearName, "Nursery 1");
    EXPECT_EQ(info.photo, 77);
    EXPECT_EQ(info.teachers, (std::vector<std::string>{"Own Class", "Star Access", "Spaced"}));
    EXPECT_EQ(info.signatures, (std::vector<int32_t>{41, 45}));
    EXPECT_EQ(&MakeClassInfo(map, data, 3), &info); // worked out once per build
}

TEST(ClassInfoTest, OrderIsThePlaceAmongSortedLowerCaseNames)
{
    SchoolData data;
    // In lower case the sorted names are ash, ash, birch, cedar. Both "ash" classes get place 1,
    // Birch gets 3 and Cedar 4: a repeated name leaves a gap after it.
    data.forms = {MakeForm(1, "Cedar", 0), MakeForm(2, "ash", 0), MakeForm(3, "Birch", 0), MakeForm(4, "Ash", 0)};
    ClassInfoMap map;
    EXPECT_EQ(MakeClassInfo(map, data, 1).order, 4);
    EXPECT_EQ(MakeClassInfo(map, data, 2).order, 1);
    EXPECT_EQ(MakeClassInfo(map, data, 4).order, 1); // repeated names share the first place
    EXPECT_EQ(MakeClassInfo(map, data, 3).order, 3);

    // Hidden classes sort with their "!", as the names are stored.
    data.forms.push_back(MakeForm(5, "Aaron", 0));
    data.forms.back().hidden = true;
    // A new map is needed because the first one still holds the places worked out before Aaron was
    // added.
    ClassInfoMap withHidden;
    EXPECT_EQ(MakeClassInfo(withHidden, data, 2).order, 2);
    // The order is now !aaron, ash, ash, birch, cedar, which moves Cedar from 4 to 5.
    EXPECT_EQ(MakeClassInfo(withHidden, data, 1).order, 5);
    EXPECT_EQ(MakeClassInfo(withHidden, data, 5).order, 2); // "aaron" comes after "!aaron"
}

TEST(ClassInfoTest, AnUnknownClassGivesAnEmptyRecord)
{
    SchoolData data;
    data.forms = {MakeForm(1, "Oak", 0)};
    // The teacher's own class is 9 and the access text is a star, yet the record stays without
    // teachers because class 9 doesn't exist.
    data.users = {MakeUser(1, "t", "Teacher", 9, "*")};
    ClassInfoMap map;
    const ClassInfo& info = MakeClassInfo(map, data, 9);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.yearName, "");
    EXPECT_TRUE(info.teachers.empty());
    EXPECT_EQ(info.order, 0);
    // The empty record is stored as well, so asking about an unknown class again finds it in the
    // map.
    EXPECT_EQ(map.classes.count(9), 1u);
}

TEST(FindClassTest, GivesTheFirstRecordWithTheId)
{
    // Classes take the first record with an id, unlike layouts and subjects in LoadReportLayout,
    // which take the last.
    SchoolData data;
    data.forms = {MakeForm(1, "First", 0), MakeForm(1, "Second", 0)};
    ASSERT_NE(FindClass(data, 1), nullptr);
    EXPECT_EQ(FindClass(data, 1)->name, "First");
    EXPECT_EQ(FindClass(data, 2), nullptr);
}

TEST(LoadReportLayoutTest, MakesOneSectionPerReportOrGridPart)
{
    SchoolData data;
    // The title is what follows ">" in the subject's name, so "Core>English" gives "English". A
    // name starting with ";" gives an empty title, and an id with no subject, as 999 below, gives
    // "- - -".
    data.subjects = {MakeSubject(101, "Core>English", "old bank"), MakeSubject(101, "Core>English", "English bank"),
                     MakeSubject(102, ";hidden title")};
    // The first record with id 5 has no parts, so choosing it by mistake would leave no sections
    // at all.
    data.profiles = {AdvancedLayout(5, "Old", {}),
                     AdvancedLayout(5, "!KS2",
                                    {TitleEntry(101), ReportEntry(101, "Start here", 20, 80), PreTextEntry(101),
                                     GridEntry(102, "a|b"), ReportEntry(999)})};
    ReportLayout layout;
    std::vector<std::string> texts;
    ASSERT_TRUE(LoadReportLayout(data, 5, layout, texts));
    EXPECT_EQ(layout.name, "KS2"); // the last record with the id, "!" removed
    EXPECT_TRUE(layout.advanced);
    // All five parts are kept, but titles and pre-texts make no section, so part numbers and
    // section numbers differ.
    EXPECT_EQ(layout.parts.size(), 5u);
    // There is one text per section, in the same order. A part without starting text still adds an
    // empty one, which keeps the indexes in step.
    EXPECT_EQ(texts, (std::vector<std::string>{"Start here", "a|b", ""}));
    ASSERT_EQ(layout.sections.size(), 3u);
    EXPECT_EQ(layout.sections[0].title, "English");
    EXPECT_EQ(layout.sections[0].bank, "English bank"); // the last subject with the id
    EXPECT_EQ(layout.sections[0].subject, 101);
    EXPECT_EQ(layout.sections[0].minWords, 20);
    EXPECT_EQ(layout.sections[0].maxWords, 80);
    EXPECT_FALSE(layout.sections[0].grid);
    EXPECT_EQ(layout.sections[1].title, "");
    EXPECT_TRUE(layout.sections[1].grid);
    EXPECT_EQ(layout.sections[2].title, "- - -");
    EXPECT_EQ(layout.sections[2].bank, "");
}

TEST(LoadReportLayoutTest, AMissingLayoutLeavesTheOutputsAlone)
{
    // SmallSchool has no layout 6. The function fails before writing anything, so a caller may
    // pass in values it wants to keep.
    SchoolData data = SmallSchool();
    ReportLayout layout;
    layout.name = "kept";
    std::vector<std::string> texts = {"kept"};
    EXPECT_FALSE(LoadReportLayout(data, 6, layout, texts));
    EXPECT_EQ(layout.name, "kept");
    EXPECT_EQ(texts.size(), 1u);
}

TEST(ReportSetViewTest, AClassThatDoesNotExistGivesAViewWithoutPupils)
{
    SchoolData data = SmallSchool();
    data.details.image = 9;
    data.details.grades = "1Effort=A,B,C";
    data.details.variables["top"] = "300";
    data.students = {MakeStudent(1, 1, "Amy")};
    // Class 12 doesn't exist. The set's name and the school's style are still filled in, but not
    // the pictures: the logo stays 0 although the school's image is 9.
    ReportSetView view = MakeReportSetView(data, 12, 30);
    EXPECT_EQ(view.form, 12);
    EXPECT_EQ(view.report, 30);
    EXPECT_EQ(view.className, "");
    EXPECT_EQ(view.reportName, "Summer");
    EXPECT_EQ(view.style.top, 300);
    ASSERT_EQ(view.style.grades.size(), 1u);
    EXPECT_EQ(view.style.grades[0].name, "Effort");
    EXPECT_TRUE(view.pupils.empty());
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.pictures.logo, 0);
    EXPECT_TRUE(view.layout.sections.empty());
}

TEST(ReportSetViewTest, AClassViewCarriesTheClassFacts)
{
    SchoolData data = SmallSchool();
    data.forms[0].year = 4;
    data.forms[0].image_id = 50;
    data.users = {MakeUser(7, "t", "Mrs Teacher", 1)};
    data.users[0].image_id = 70;
    data.students = {MakeStudent(1, 1, "Amy")};
    // With a single class the class facts are stored once, on the view. Each pupil repeats only
    // the class name and order, and ownClass stays false to send readers to the view for the rest.
    ReportSetView view = MakeReportSetView(data, 1, 30);
    EXPECT_EQ(view.className, "Year 4 Oak");
    EXPECT_EQ(view.yearName, "4");
    EXPECT_EQ(view.teachers, (std::vector<std::string>{"Mrs Teacher"}));
    EXPECT_EQ(view.pictures.classPhoto, 50);
    EXPECT_EQ(view.pictures.teacherSignatures, (std::vector<int32_t>{70}));
    EXPECT_FALSE(view.past);
    EXPECT_EQ(view.layout.name, "KS2");
    ASSERT_EQ(view.pupils.size(), 1u);
    EXPECT_EQ(view.pupils[0].className, "Year 4 Oak");
    EXPECT_EQ(view.pupils[0].classOrder, 1);
    EXPECT_FALSE(view.pupils[0].ownClass); // one class: the facts are the view's
    EXPECT_TRUE(view.pupils[0].teachers.empty());
    EXPECT_EQ(view.pupils[0].layoutName, "KS2");
    // -1 stands for the view's main layout; numbers from 0 up index view.layouts.
    EXPECT_EQ(view.rows[0].layout, -1);
    EXPECT_EQ(view.rows[0].sections.size(), 4u);
}

TEST(ReportSetViewTest, ChoosesPupilsByClassId)
{
    SchoolData data = SmallSchool();
    data.forms.push_back(MakeForm(2, "Year 5 Ash", 5));
    // The classes cover a known one, none (0), another known one, one without a record (9) and a
    // negative one (-4).
    data.students = {MakeStudent(1, 1, "InOne"), MakeStudent(2, 0, "NoClass"), MakeStudent(3, 2, "InTwo"),
                     MakeStudent(4, 9, "UnknownClass"), MakeStudent(5, -4, "Odd")};
    struct Case {
        int32_t form;
        bool restrict;
        std::vector<std::string> names;
        const char* className;
    };
    // A pointer to this list narrows a view to those classes; null means no narrowing.
    const std::vector<int32_t> onlyTwo = {2};
    // The view of all classes takes pupils whose class id is above zero, including class 9, which
    // has no record. Form 0 takes everyone, even those in no class and the pupil in class -4,
    // though its heading is also "All classes".
    const Case cases[] = {
        {kNotInAClass, false, {"NoClass"}, "Not in a class"},
        {kAllClasses, false, {"InOne", "InTwo", "UnknownClass"}, "All classes"},
        {kAllClasses, true, {"InTwo"}, "All classes"},
        {1, false, {"InOne"}, "Year 4 Oak"},
        {0, false, {"InOne", "NoClass", "InTwo", "UnknownClass", "Odd"}, "All classes"},
    };
    for (const Case& c : cases) {
        ReportSetView view = MakeReportSetView(data, c.form, 30, c.restrict ? &onlyTwo : nullptr);
        std::vector<std::string> names;
        for (const ReportPupil& p : view.pupils)
            names.push_back(p.forename);
        EXPECT_EQ(names, c.names) << c.form;
        EXPECT_EQ(view.className, c.className) << c.form;
        EXPECT_EQ(view.rows.size(), view.pupils.size());
    }
}

TEST(ReportSetViewTest, APastSetListsOnlyPupilsWithADocumentUnderItsClass)
{
    SchoolData data = SmallSchool();
    data.reports.push_back(MakeReport(20, "Last year"));
    data.forms = {MakeForm(7, "Year 3", 5), MakeForm(8, "Year 4", 5)};
    data.students = {MakeStudent(1, 8, "Moved"), MakeStudent(2, 8, "NoDocument"), MakeStudent(3, 8, "Unfixed"),
                     MakeStudent(4, 8, "OtherSet")};
    // A past set goes by the class in the document, not by today's class. Moved is in class 8 now,
    // but the last document for set 20 says 7, so this pupil appears under 7 only. NoDocument has
    // none, and OtherSet's belongs to set 30, so neither is listed.
    data.documents = {MakeDocument(100, 1, 20, 8), MakeDocument(101, 1, 20, 7), // the last one counts
                      MakeDocument(102, 3, 20, 0), MakeDocument(103, 4, 30, 7)};

    ReportSetView seven = MakeReportSetView(data, 7, 20);
    EXPECT_TRUE(seven.past);
    EXPECT_EQ(seven.reportName, "Last year");
    ASSERT_EQ(seven.pupils.size(), 1u);
    EXPECT_EQ(seven.pupils[0].forename, "Moved");
    // The pupil's class in the view is the document's, 7, not the 8 in the students table.
    EXPECT_EQ(seven.pupils[0].form, 7);
    EXPECT_EQ(seven.rows[0].document, 101);

    ReportSetView eight = MakeReportSetView(data, 8, 20);
    ASSERT_EQ(eight.pupils.size(), 1u);
    EXPECT_EQ(eight.pupils[0].forename, "Unfixed"); // document class 0: the pupil's own
}

TEST(ReportSetViewTest, ACurrentSetListsPupilsWithoutDocuments)
{
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy")};
    // Had this document counted, Amy would have been placed in class 7 and given document 5.
    data.documents = {MakeDocument(5, 1, 20, 7)}; // another set's document is ignored
    ReportSetView view = MakeReportSetView(data, 1, 30);
    ASSERT_EQ(view.pupils.size(), 1u);
    EXPECT_EQ(view.pupils[0].form, 1);
    EXPECT_EQ(view.rows[0].document, 0);
}

TEST(ReportSetViewTest, TheReportSetsSlotPicksTheClassLayout)
{
    SchoolData data = SmallSchool();
    data.profiles.push_back(AdvancedLayout(6, "Second", {ReportEntry(101)}));
    data.profiles.push_back(AdvancedLayout(7, "Third", {ReportEntry(101)}));
    // The slots are three fields of the class: profile_id for slot 0, profile1_id for 1 and
    // profile2_id for 2.
    data.forms[0].profile1_id = 6;
    data.forms[0].profile2_id = 7;
    data.forms.push_back(MakeForm(2, "No third", 5));
    data.forms[1].profile1_id = 6;
    struct Case {
        int32_t form;
        int32_t slot;
        bool setExists;
        const char* layout;
    };
    // A slot beyond these, such as 5, falls back to the first layout. So does an empty slot: class
    // 2 asked for slot 2 gets "KS2", not the "Second" in its slot 1.
    const Case cases[] = {
        {1, 0, true, "KS2"}, {1, 1, true, "Second"}, {1, 2, true, "Third"}, {1, 5, true, "KS2"},
        {2, 2, true, "KS2"}, // slot's layout not set: the first
        {1, 2, false, "KS2"}, // no report set record: the first
    };
    for (const Case& c : cases) {
        // Without the set, the only record has id 31 while the view asks for 30, so the slot isn't
        // known even though the record carries one.
        data.reports = {MakeReport(c.setExists ? 30 : 31, "Summer", c.slot)};
        ReportSetView view = MakeReportSetView(data, c.form, 30);
        EXPECT_EQ(view.layout.name, c.layout) << c.form << " slot " << c.slot;
    }
}

TEST(ReportSetViewTest, AllClassesUseTheLayoutMostPupilsHave)
{
    SchoolData data = SmallSchool();
    data.profiles = {AdvancedLayout(5, "Five", {TitleEntry(101), ReportEntry(101), TitleEntry(102), ReportEntry(102)}),
                     AdvancedLayout(9, "Nine", {TitleEntry(102), ReportEntry(102)})};
    data.forms = {MakeForm(1, "A", 5), MakeForm(2, "B", 9)};
    // Layout 9 has three pupils and layout 5 has two, so "Nine" becomes the main layout although
    // "Five" comes first in both tables.
    data.students = {MakeStudent(1, 1, "a1"), MakeStudent(2, 2, "b1"), MakeStudent(3, 2, "b2"),
                     MakeStudent(4, 1, "a2"), MakeStudent(5, 2, "b3")};
    ReportSetView view = MakeReportSetView(data, kAllClasses, 30);
    EXPECT_EQ(view.layout.name, "Nine");
    ASSERT_EQ(view.layouts.size(), 1u);
    EXPECT_EQ(view.layouts[0].name, "Five");
    std::vector<int32_t> rows;
    std::vector<std::string> names;
    for (size_t i = 0; i < view.rows.size(); i++) {
        rows.push_back(view.rows[i].layout);
        names.push_back(view.pupils[i].layoutName);
        // A row's sections follow its own layout: two for "Five" and one for "Nine". Using the
        // main layout's count for every row would run past the shorter ones.
        EXPECT_EQ(view.rows[i].sections.size(), view.LayoutForRow(int(i)).sections.size());
    }
    // Pupils a1 and a2 point to layouts[0]; the rest use the main layout.
    EXPECT_EQ(rows, (std::vector<int32_t>{0, -1, -1, 0, -1}));
    EXPECT_EQ(names, (std::vector<std::string>{"Five", "Nine", "Nine", "Five", "Nine"}));
    EXPECT_TRUE(view.pupils[0].ownClass);
}

TEST(ReportSetViewTest, ATieOfLayoutsTakesTheSmallestIdAndZeroNeverCounts)
{
    SchoolData data = SmallSchool();
    // The larger id is listed first, so a tie settled by table order would give "Nine".
    data.profiles = {AdvancedLayout(9, "Nine", {}), AdvancedLayout(5, "Five", {})};
    // Two pupils have layout 0, one has 9 and one has 5. Zero would win the count, but is passed
    // over, and the tie between 9 and 5 goes to 5.
    data.forms = {MakeForm(1, "A", 9), MakeForm(2, "B", 0), MakeForm(3, "C", 5)};
    data.students = {MakeStudent(1, 1, "a"), MakeStudent(2, 2, "b"), MakeStudent(3, 2, "c"),
                     MakeStudent(4, 3, "d")};
    EXPECT_EQ(MakeReportSetView(data, kAllClasses, 30).layout.name, "Five");

    // Now no pupil has a layout: class 1 has 0 and classes 2 and 3 are gone. The four pupils keep
    // their rows, with no sections in them.
    data.forms = {MakeForm(1, "A", 0)};
    ReportSetView none = MakeReportSetView(data, kAllClasses, 30);
    EXPECT_EQ(none.layout.name, "");
    EXPECT_TRUE(none.layout.sections.empty());
    ASSERT_EQ(none.rows.size(), 4u);
    EXPECT_TRUE(none.rows[0].sections.empty());
}

TEST(ReportSetViewTest, APupilsOwnLayoutWinsAndAMissingOneFallsBackToTheMain)
{
    SchoolData data = SmallSchool();
    data.profiles.push_back(AdvancedLayout(6, "Own", {ReportEntry(103)}));
    // The last argument is the pupil's own layout. Layout 44 has no record.
    data.students = {MakeStudent(1, 1, "Own", 6), MakeStudent(2, 1, "Missing", 44), MakeStudent(3, 1, "Own2", 6),
                     MakeStudent(4, 1, "Missing2", 44)};
    ReportSetView view = MakeReportSetView(data, 1, 30);
    // Two pupils share layout 6 and two ask for the missing 44, yet only one entry is added. A
    // layout that can't be loaded must not leave an empty entry behind.
    ASSERT_EQ(view.layouts.size(), 1u); // each layout loaded once
    EXPECT_EQ(view.rows[0].layout, 0);
    EXPECT_EQ(view.rows[2].layout, 0);
    EXPECT_EQ(view.pupils[0].layoutName, "Own");
    EXPECT_EQ(view.rows[1].layout, -1);
    EXPECT_EQ(view.rows[3].layout, -1);
    EXPECT_EQ(view.pupils[1].layoutName, "KS2");
    EXPECT_EQ(view.rows[1].sections.size(), 4u);
    // The stored id stays 44 even though the main layout is used, so the view still shows what the
    // pupil's record says.
    EXPECT_EQ(view.pupils[1].profile, 44);
}

TEST(ReportSetViewTest, APastSetTakesTheLayoutFromTheDocument)
{
    SchoolData data = SmallSchool();
    data.reports.push_back(MakeReport(20, "Old"));
    data.profiles.push_back(AdvancedLayout(6, "Then", {ReportEntry(101)}));
    // The pupils' present layouts are set against their documents': Amy has 5 now but had 6 then,
    // and Ben has 6 now with none recorded.
    data.students = {MakeStudent(1, 1, "Amy", 5), MakeStudent(2, 1, "Ben", 6)};
    data.documents = {MakeDocument(1, 1, 20, 1, 6), MakeDocument(2, 2, 20, 1, 0)};
    ReportSetView view = MakeReportSetView(data, 1, 20);
    ASSERT_EQ(view.pupils.size(), 2u);
    EXPECT_EQ(view.pupils[0].layoutName, "Then");
    // A document without a layout falls back to the class's, not to the pupil's present layout 6.
    EXPECT_EQ(view.pupils[1].layoutName, "KS2"); // no layout in the document: the class's
}

TEST(ReportSetViewTest, AnUnknownClassGivesNoLayoutUnlessThePupilHasOne)
{
    SchoolData data = SmallSchool();
    data.profiles.push_back(AdvancedLayout(6, "Own", {ReportEntry(101)}));
    // Class 9 has no record, so the first two pupils have layout 0. They outnumber the third, but
    // zero isn't counted, and the third pupil's layout 6 becomes the main one.
    data.students = {MakeStudent(1, 9, "Lost"), MakeStudent(2, 9, "Lost2"), MakeStudent(3, 9, "Owned", 6)};
    ReportSetView view = MakeReportSetView(data, 0, 30);
    EXPECT_EQ(view.layout.name, "Own"); // 0 doesn't count
    EXPECT_EQ(view.pupils[0].className, "");
    EXPECT_EQ(view.pupils[0].classOrder, 0);
    EXPECT_TRUE(view.pupils[0].ownClass);
}

TEST(ReportSetViewTest, PupilFieldsComeFromTheStudentsTable)
{
    SchoolData data = SmallSchool();
    struct Case {
        const char* forename;
        const char* knownas;
        const char* wantForename;
        const char* wantKnownAs;
    };
    // The everyday name stands in for an empty forename and is then blank. It is also blank when
    // it only repeats the forename, so that the two fields don't hold the same name twice.
    const Case names[] = {
        {"Benjamin", "Ben", "Benjamin", "Ben"},
        {"Ben", "Ben", "Ben", ""},
        {"", "Ben", "Ben", ""},
        {"Amy", "", "Amy", ""},
    };
    for (const Case& c : names) {
        legacy::Student s = MakeStudent(1, 1, c.forename);
        s.knownas = c.knownas;
        data.students = {s};
        ReportSetView view = MakeReportSetView(data, 1, 30);
        EXPECT_EQ(view.pupils[0].forename, c.wantForename);
        EXPECT_EQ(view.pupils[0].knownAs, c.wantKnownAs);
    }

    legacy::Student s = MakeStudent(4, 1, "Amy", 5);
    s.surname = "Ash";
    s.gender = 0;
    s.upn = "A123";
    s.image_id = 61;
    s.year_id = 3;
    // The date of birth is the first ten characters, dropping the time.
    s.dob = "2016-05-04 00:00:00";
    s.copies = 3;
    legacy::Student shortDate = MakeStudent(5, 1, "Ben");
    // This date has only nine characters, one too few, so the result is empty and not a partial
    // date.
    shortDate.dob = "2016-05-4";
    // Zero copies is raised to 1.
    shortDate.copies = 0;
    data.students = {s, shortDate};
    data.documents = {MakeDocument(90, 4, 30)};
    data.documents[0].attended = 180;
    data.documents[0].late = 2;
    data.documents[0].unauthorised = 1;
    data.documents[0].total = 190;
    data.documents[0].app = {"one", "two", "three", "four"};

    ReportSetView view = MakeReportSetView(data, 1, 30);
    const ReportPupil& p = view.pupils[0];
    EXPECT_EQ(p.surname, "Ash");
    EXPECT_EQ(p.gender, 0);
    EXPECT_EQ(p.upn, "A123");
    EXPECT_EQ(p.portrait, 61);
    EXPECT_EQ(p.student, 4);
    EXPECT_EQ(p.profile, 5);
    EXPECT_EQ(p.year, 3);
    EXPECT_EQ(p.dob, "2016-05-04");
    EXPECT_EQ(p.copies, 3);
    EXPECT_EQ(p.app[3], "four");
    EXPECT_EQ(view.rows[0].document, 90);
    EXPECT_EQ(view.rows[0].attended, 180);
    EXPECT_EQ(view.rows[0].late, 2);
    EXPECT_EQ(view.rows[0].unauthorised, 1);
    EXPECT_EQ(view.rows[0].total, 190);
    EXPECT_EQ(view.pupils[1].dob, "");
    EXPECT_EQ(view.pupils[1].copies, 1);
}

TEST(ReportSetViewTest, PupilsOfAViewOfSeveralClassesCarryTheirClassFacts)
{
    SchoolData data = SmallSchool();
    // The classes are listed out of alphabetical order, and the hidden one would sort first by its
    // stored name.
    data.forms = {MakeForm(2, "Birch", 5, 0), MakeForm(1, "!Ash", 5, 5)};
    data.forms[1].image_id = 33;
    data.users = {MakeUser(8, "t", "Mr Ash", 1)};
    data.users[0].image_id = 88;
    // Ben is in no class. The view for form 0 still lists him.
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 0, "Ben")};
    ReportSetView view = MakeReportSetView(data, 0, 30);
    ASSERT_EQ(view.pupils.size(), 2u);
    const ReportPupil& amy = view.pupils[0];
    EXPECT_TRUE(amy.ownClass);
    EXPECT_EQ(amy.className, "Ash");
    EXPECT_EQ(amy.classOrder, 2); // "!ash" sorts first, and "ash" goes after it
    EXPECT_EQ(amy.yearName, "5");
    EXPECT_EQ(amy.teachers, (std::vector<std::string>{"Mr Ash"}));
    EXPECT_EQ(amy.signatures, (std::vector<int32_t>{88}));
    EXPECT_EQ(amy.classPhoto, 33);
    const ReportPupil& ben = view.pupils[1];
    // ownClass is true even without a class. His blank facts then stand as they are and are not
    // replaced by the view's.
    EXPECT_TRUE(ben.ownClass);
    EXPECT_EQ(ben.className, "");
    EXPECT_EQ(ben.yearName, "");
    EXPECT_EQ(view.yearName, "");
}

TEST(ReportSetViewTest, TheLastStoredTextOfTheSetWins)
{
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 1, "Ben")};
    // Both texts belong to pupil 1, subject 102 and set 30. The later place in the table decides,
    // not the text or its state.
    legacy::Paragraph first = MakeParagraph(10, 1, 102, 30, "first");
    legacy::Paragraph last = MakeParagraph(11, 1, 102, 30, "last");
    last.state_id = 2;
    last.assessment_id = 3;
    last.checksum = "123";
    last.grade = "B";
    last.assesstext = "Secure";
    last.scaler = "-2";
    last.document_id = 77;
    // Between the two lies a text for set 29, which must not get in. The text for subject 999 has
    // no section in the layout and is dropped.
    data.paragraphs = {first, MakeParagraph(12, 1, 102, 29, "other set"), last,
                       MakeParagraph(13, 2, 102, 30, "Ben's"), MakeParagraph(14, 1, 999, 30, "no section")};
    ReportSetView view = MakeReportSetView(data, 1, 30);
    const Section& s = view.rows[0].sections[1];
    EXPECT_EQ(s.text, "last");
    EXPECT_EQ(s.paragraph, 11);
    EXPECT_EQ(s.state, SectionState::Started);
    EXPECT_EQ(s.assessment, Assessment::Above);
    EXPECT_EQ(s.checksum, "123");
    EXPECT_EQ(s.grade, "B");
    EXPECT_EQ(s.result, "Secure");
    EXPECT_EQ(s.scaler, "-2");
    // No document record exists for Amy, so the row borrows the id 77 from the stored text.
    EXPECT_EQ(view.rows[0].document, 77); // no document yet: the text's
    EXPECT_EQ(view.rows[1].sections[1].text, "Ben's");
    // Freshly built: nothing unsaved, the grade included.
    for (const ReportRow& row : view.rows)
        for (const Section& section : row.sections)
            EXPECT_FALSE(section.IsDirty());
    EXPECT_EQ(s.savedText, "last");
    EXPECT_EQ(s.savedScaler, "-2");
}

TEST(ReportSetViewTest, ADocumentKeepsItsIdOverTheTextsDocument)
{
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy")};
    data.documents = {MakeDocument(5, 1, 30)};
    legacy::Paragraph p = MakeParagraph(10, 1, 101, 30, "x");
    // A document record exists, so the 77 carried by the text must not replace its id 5.
    p.document_id = 77;
    data.paragraphs = {p};
    EXPECT_EQ(MakeReportSetView(data, 1, 30).rows[0].document, 5);
}

TEST(ReportSetViewTest, StoredStatesAndAssessmentsAreMappedIntoRange)
{
    struct Case {
        int32_t stored;
        SectionState state;
        Assessment assessment;
    };
    // The two fields treat odd values differently. States are brought to the nearest end: -1 and 1
    // give Empty, 4 and 7 give Finished. Assessments of 1 to 3 mean Below, At and Above, and
    // anything else becomes None.
    const Case cases[] = {
        {0, SectionState::Empty, Assessment::None},    {1, SectionState::Empty, Assessment::Below},
        {2, SectionState::Started, Assessment::At},    {3, SectionState::Finished, Assessment::Above},
        {4, SectionState::Finished, Assessment::None}, {7, SectionState::Finished, Assessment::None},
        {-1, SectionState::Empty, Assessment::None},
    };
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy")};
    for (const Case& c : cases) {
        legacy::Paragraph p = MakeParagraph(10, 1, 101, 30, "text");
        p.state_id = c.stored;
        p.assessment_id = c.stored;
        data.paragraphs = {p};
        ReportSetView view = MakeReportSetView(data, 1, 30); // kept: the section lives in it
        const Section& s = view.rows[0].sections[0];
        EXPECT_EQ(s.state, c.state) << c.stored;
        EXPECT_EQ(s.assessment, c.assessment) << c.stored;
    }
}

TEST(ReportSetViewTest, BlankSectionsGetTheStartingTextUnlessUnreadable)
{
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 1, "Ben"), MakeStudent(3, 1, "Cat")};
    // The flag has to outweigh the empty text: a starting text here would look like the pupil's
    // own and hide that something unreadable is stored.
    legacy::Paragraph unreadable = MakeParagraph(12, 3, 101, 30, "");
    unreadable.unreadable = true;
    // Spaces, tabs and line ends alone count as blank. The starting text replaces them, but the
    // section keeps paragraph 10.
    data.paragraphs = {MakeParagraph(10, 1, 101, 30, "  \r\n\t "), unreadable};
    ReportSetView view = MakeReportSetView(data, 1, 30);

    const Section& blank = view.rows[0].sections[0];
    EXPECT_EQ(blank.text, "English start");
    EXPECT_EQ(blank.paragraph, 10);
    // The starting text also becomes the saved text, so filling it in is not a change by the
    // teacher.
    EXPECT_FALSE(blank.IsDirty());
    EXPECT_EQ(view.rows[1].sections[0].text, "English start"); // nothing stored
    EXPECT_EQ(view.rows[1].sections[0].paragraph, 0);
    EXPECT_EQ(view.rows[1].sections[3].text, "cells");         // a grid's cells
    const Section& locked = view.rows[2].sections[0];
    EXPECT_TRUE(locked.unreadable);
    EXPECT_EQ(locked.text, "");
    EXPECT_EQ(locked.paragraph, 12);
}

TEST(ReportSetViewTest, APictureTableFillsIdsAndLowerCaseNames)
{
    SchoolData data = SmallSchool();
    data.details.image = 3;
    // Two teachers have id 12. The head's signature comes from the last of them, while
    // MakeSchoolInfo takes the head's name from the first.
    data.details.headteacher = "12";
    data.details.deputyhead = "14";
    data.users = {MakeUser(12, "h", "Head"), MakeUser(12, "h2", "Head again"), MakeUser(14, "d", "Deputy"),
                  MakeUser(0, "z", "Zero")};
    data.users[0].image_id = 120;
    data.users[1].image_id = 121;
    data.users[2].image_id = 140;
    data.users[3].image_id = 999;
    legacy::Image a;
    a.id = 1;
    // Names are kept trimmed and in lower case, so this clashes with the next image's "logo". The
    // first holder keeps the name, which therefore leads to picture 1.
    a.name = "Logo ";
    a.crc = "old";
    legacy::Image b;
    b.id = 2;
    b.name = "logo";
    legacy::Image c;
    // The third record repeats id 1. In the table by id the later record wins, so the crc is
    // "new"; its empty name adds nothing to the names.
    c.id = 1;
    c.name = "";
    c.crc = "new";
    c.offsetx = 4;
    c.resizey = 7;
    c.imagetype_id = 2;
    data.images = {a, b, c};
    ReportSetView view = MakeReportSetView(data, 1, 30);
    EXPECT_EQ(view.pictures.logo, 3);
    EXPECT_EQ(view.pictures.headSignature, 121); // the last such teacher
    EXPECT_EQ(view.pictures.deputySignature, 140);
    ASSERT_EQ(view.pictures.byName.size(), 1u);
    EXPECT_EQ(view.pictures.byName.at("logo"), 1);
    ASSERT_EQ(view.pictures.pictures.size(), 2u);
    EXPECT_EQ(view.pictures.pictures.at(1).crc, "new");
    EXPECT_EQ(view.pictures.pictures.at(1).offsetX, 4);
    EXPECT_EQ(view.pictures.pictures.at(1).resizeY, 7);
    EXPECT_EQ(view.pictures.pictures.at(1).type, 2);
}

// A view with a second layout whose sections are in another order.
ReportSetView TwoLayoutView()
{
    // Pupil 1 takes the class's layout and pupil 2 has layout 6, giving row 0 the main layout and
    // row 1 layouts[0]. Layout 6 holds subject 104 twice, once as text and once as a grid, and
    // ends with a report for subject 0. The second stored text is blank, so row 1 opens with
    // "Maths start".
    SchoolData data = SmallSchool();
    data.profiles.push_back(AdvancedLayout(
        6, "Other", {TitleEntry(102), ReportEntry(102, "Maths start"), TitleEntry(104), ReportEntry(104),
                     GridEntry(104, "grid cells"), ReportEntry(0)}));
    data.students = {MakeStudent(1, 1, "Main"), MakeStudent(2, 1, "Other", 6)};
    data.paragraphs = {MakeParagraph(1, 1, 101, 30, "Amy's English"), MakeParagraph(2, 2, 102, 30, " \n")};
    return MakeReportSetView(data, 1, 30);
}

TEST(ReportSetViewTest, LayoutForRowFallsBackToTheMainLayout)
{
    ReportSetView view = TwoLayoutView();
    // Addresses are compared, as the result has to be the view's own layout and not an equal copy.
    EXPECT_EQ(&view.LayoutForRow(0), &view.layout);
    EXPECT_EQ(&view.LayoutForRow(1), &view.layouts[0]);
    EXPECT_EQ(&view.LayoutForRow(-1), &view.layout);
    EXPECT_EQ(&view.LayoutForRow(2), &view.layout);
    // An index past the end of view.layouts is treated like -1 and must not be read.
    view.rows[1].layout = 5;
    EXPECT_EQ(&view.LayoutForRow(1), &view.layout);
}

TEST(ReportSetViewTest, LayoutBoxForMatchesSubjectAndGridFlag)
{
    ReportSetView view = TwoLayoutView();
    // Main: 0 English, 1 Maths, 2 Science, 3 Behaviour grid.
    // Other: 0 Maths, 1 Behaviour text, 2 Behaviour grid, 3 no subject.
    struct Case {
        int row, column, box;
    };
    // The column counts the main layout's sections and the answer is the position in the row's
    // own. Maths, main 1, is box 0 in the other layout. The Behaviour grid, main 3, is box 2 and
    // not the text section of the same subject at 1. English and Science don't occur there, so
    // they give -1.
    const Case cases[] = {
        {0, 0, 0}, {0, 3, 3}, {0, 4, -1}, {0, -1, -1}, {1, 0, -1}, {1, 1, 0},
        {1, 2, -1}, {1, 3, 2}, {5, 2, 2}, // out of range: the main layout's own
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.LayoutBoxFor(c.row, c.column), c.box) << c.row << "," << c.column;
}

TEST(ReportSetViewTest, IsGridSectionReadsTheRowsLayout)
{
    ReportSetView view = TwoLayoutView();
    struct Case {
        int row, section;
        bool grid;
    };
    // The section number counts in the row's own layout, so 2 is a grid in row 1 but not in row 0.
    // Row -3 doesn't exist and reads the main layout, whose section 3 is a grid.
    const Case cases[] = {{0, 3, true}, {0, 2, false}, {1, 2, true}, {1, 3, false},
                          {1, 4, false}, {1, -1, false}, {-3, 3, true}};
    for (const Case& c : cases)
        EXPECT_EQ(view.IsGridSection(c.row, c.section), c.grid) << c.row << "," << c.section;
}

TEST(ReportSetViewTest, SectionTextOrDefaultGivesTheStartingTextForBlankText)
{
    ReportSetView view = TwoLayoutView();
    // Building already filled this section in, so blanking it afterwards shows that the starting
    // text is also supplied at reading.
    view.rows[1].sections[0].text = " \t\r\n"; // blanked after the build
    struct Case {
        int row, section;
        const char* text;
    };
    // Rows that don't exist give an empty text, although LayoutForRow would answer them with the
    // main layout and its starting texts.
    const Case cases[] = {
        {0, 0, "Amy's English"}, {0, 3, "cells"}, {1, 0, "Maths start"}, {1, 2, "grid cells"},
        {1, 9, ""}, {1, -1, ""}, {2, 0, ""}, {-1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.SectionTextOrDefault(c.row, c.section), c.text) << c.row << "," << c.section;
}

TEST(ReportPicturesTest, IdForKeyNamesEachPicture)
{
    ReportPictures pictures;
    pictures.logo = 1;
    pictures.headSignature = 2;
    pictures.deputySignature = 3;
    pictures.classPhoto = 4;
    pictures.teacherSignatures = {51};
    pictures.byName = {{"crest", 6}};
    // The class photo and signatures are filled in although ownClass is false, so the cases can
    // show that they are ignored.
    ReportPupil inClass; // a pupil of a one-class view
    inClass.portrait = 7;
    inClass.classPhoto = 40;
    inClass.signatures = {81, 82};
    ReportPupil own = inClass; // a pupil of a view of several classes
    own.ownClass = true;

    struct Case {
        const char* key;
        const ReportPupil* pupil;
        int32_t id;
    };
    // With ownClass set, the teacher signatures and class photo come from the pupil; otherwise, or
    // without a pupil, they come from the view. The number after "signature:teacher:" counts from
    // 0 and is read from its leading digits: "1x" is 1, "x" is 0. A number beyond the list, below
    // zero or too large gives id 0, meaning no picture. Keys are matched in their exact case.
    const Case cases[] = {
        {"logo", nullptr, 1},
        {"portrait", &inClass, 7},
        {"portrait", nullptr, 0},
        {"signature:head", nullptr, 2},
        {"signature:deputy", nullptr, 3},
        {"signature:teacher", nullptr, 51},
        {"signature:teacher", &own, 81},
        {"signature:teacher:0", &inClass, 51},
        {"signature:teacher:1", &inClass, 0}, // one teacher signature
        {"signature:teacher:-1", nullptr, 0},
        {"signature:teacher:1", &own, 82},
        {"signature:teacher:1x", &own, 82},
        {"signature:teacher:x", &own, 81},    // no digits: 0
        {"signature:teacher:99999999999", &own, 0},
        {"classphoto", &inClass, 4},
        {"classphoto", &own, 40},
        {"classphoto", nullptr, 4},
        {"image:crest", nullptr, 6},
        {"image:Crest", nullptr, 0}, // only lower-case names are found
        {"image:", nullptr, 0},
        {"Logo", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictures.IdForKey(c.key, c.pupil), c.id) << c.key;

    // With no signatures at all, the default first one must give 0 and not read from an empty
    // list.
    ReportPictures none;
    EXPECT_EQ(none.IdForKey("signature:teacher", nullptr), 0);
}

TEST(KeepUnsavedSectionsTest, CarriesChangesOverToTheSamePupilAndSubject)
{
    // Both views are built from the same data, so only the edits made here tell them apart.
    ReportSetView before = TwoLayoutView();
    before.rows[0].sections[2].text = "new science";
    before.rows[0].sections[2].grade = "A";
    before.rows[0].sections[2].checksum = "111";
    // A change of state alone, with the text untouched, is enough for a section to be carried
    // over.
    before.rows[1].sections[0].state = SectionState::Finished;

    // The rebuilt class lists the pupils the other way round.
    ReportSetView after = TwoLayoutView();
    // Pupils and rows are swapped together, because a row belongs to the pupil at the same index.
    std::swap(after.pupils[0], after.pupils[1]);
    std::swap(after.rows[0], after.rows[1]);
    after.rows[1].sections[2].checksum = "222"; // someone else saved meanwhile

    // The result counts changes that found no place, so 0 means both were carried over.
    EXPECT_EQ(KeepUnsavedSections(before, after), 0);
    const Section& science = after.rows[1].sections[2];
    EXPECT_EQ(science.text, "new science");
    EXPECT_EQ(science.grade, "A");
    // The older checksum is kept on purpose: taking 222 would make the teacher's text look as if
    // it were based on the other person's save.
    EXPECT_EQ(science.checksum, "111"); // still the version the teacher started from
    EXPECT_TRUE(science.IsDirty());
    EXPECT_EQ(after.rows[0].sections[0].state, SectionState::Finished);
    EXPECT_FALSE(after.rows[1].sections[0].IsDirty());
    EXPECT_EQ(FindPupilRow(after, 1), 1);
    EXPECT_EQ(FindPupilRow(after, 3), -1);
}

TEST(KeepUnsavedSectionsTest, CountsChangesWithNowhereToGo)
{
    ReportSetView before = TwoLayoutView();
    before.rows[0].sections[0].text = "changed";
    before.rows[1].sections[0].text = "changed too";
    ReportSetView after = TwoLayoutView();
    // Pupil and row are removed together to keep the two lists in step. The second change loses
    // its pupil this way.
    after.pupils.pop_back();
    after.rows.pop_back();
    // The first change still finds its pupil and subject, but the section can't be read now. It is
    // counted as lost and the stored text is left in place.
    after.rows[0].sections[0].unreadable = true;
    EXPECT_EQ(KeepUnsavedSections(before, after), 2);
    EXPECT_EQ(after.rows[0].sections[0].text, "Amy's English");
}

} // namespace
} // namespace qv
