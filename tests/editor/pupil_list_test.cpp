// The Pupils pane's rules: the order of every sort setting, the names of the
// orders, the name shown for a pupil and the mark of a report's state.
#include <gtest/gtest.h>

#include "core/text_search.h"
#include "editor/pupil_list.h"

using namespace qv;

namespace {

ReportPupil Pupil(const char* forename, const char* knownAs, const char* surname, int32_t form, int32_t place,
    int32_t year, std::array<std::string, 4> records)
{
    ReportPupil p;
    p.forename = forename;
    p.knownAs = knownAs;
    p.surname = surname;
    p.form = form;
    p.classOrder = place;
    p.year = year;
    p.app = std::move(records);
    return p;
}

// Classes 7 (place 2, year 5 in the table) and 8 (place 1, year 3); class 9
// isn't in the table, so its pupil's own year counts; Ben is in no class.
const std::vector<ReportPupil> kClass = {
    Pupil("Cara", "", "Smith", 7, 2, 4, {"b", "", "x", ""}),
    Pupil("Alan", "", "Smithson", 8, 1, 4, {"a", "z", "", ""}),
    Pupil("Benjamin", "Ben", "Jones", 0, 0, 0, {"", "y", "w", "m"}),
    Pupil("zoe", "", "abel", 7, 2, 4, {"B", "", "", "a"}),
    Pupil("Dan", "", "smith", 9, 3, 1, {"", "", "", ""}),
};

std::vector<legacy::Form> Forms()
{
    legacy::Form oak, ash;
    oak.id = 7;
    oak.year = 5;
    ash.id = 8;
    ash.year = 3;
    return {oak, ash};
}

} // namespace

TEST(PupilOrder, EverySortValueOnAFixtureClass)
{
    const std::vector<std::vector<int>> expected = {
        {1, 2, 0, 4, 3}, // 0 first name: Alan, Ben (known as), Cara, Dan, zoe
        {3, 2, 0, 4, 1}, // 1 surname: Smith before Smithson, case ignored
        {2, 4, 1, 0, 3}, // 2 Reading: empty first, then a, then b (B) by first name
        {2, 4, 1, 3, 0}, // 3 ... by surname
        {0, 4, 3, 2, 1}, // 4 Writing
        {3, 0, 4, 2, 1}, // 5
        {1, 4, 3, 2, 0}, // 6 Spelling
        {3, 4, 1, 2, 0}, // 7
        {1, 0, 4, 3, 2}, // 8 Mathematics
        {0, 4, 1, 3, 2}, // 9
        {1, 0, 3, 4, 2}, // 10 class place, no class last
        {1, 3, 0, 4, 2}, // 11
        {4, 1, 0, 3, 2}, // 12 the class's year from the table, else the pupil's
        {4, 1, 3, 0, 2}, // 13
    };
    for (int sort = 0; sort < 14; sort++)
        EXPECT_EQ(editor::SortPupils(kClass, Forms(), sort), expected[size_t(sort)]) << "sort " << sort;
    EXPECT_EQ(editor::SortPupils(kClass, Forms(), -3), expected[0]);
    EXPECT_EQ(editor::SortPupils(kClass, Forms(), 40), expected[13]);
    EXPECT_TRUE(editor::SortPupils({}, Forms(), 1).empty());
}

TEST(PupilOrder, SortNames)
{
    const char* names[] = {"Forename, Surname", "Surname, Forename", "Reading, then forename, surname",
        "Reading, then surname, forename", "Writing, then forename, surname", "Writing, then surname, forename",
        "Spelling, then forename, surname", "Spelling, then surname, forename", "Mathematics, then forename, surname",
        "Mathematics, then surname, forename", "Class, then forename, surname", "Class, then surname, forename",
        "Year, then forename, surname", "Year, then surname, forename"};
    for (int value = 0; value < 14; value++)
        EXPECT_EQ(PupilSortName(value), names[value]);
    EXPECT_EQ(PupilSortName(-1), names[0]);
    EXPECT_EQ(PupilSortName(99), names[13]);
}

TEST(PupilList, ShownNameUsesTheKnownAsNameAndTheNameOrder)
{
    const ReportPupil& ben = kClass[2];
    EXPECT_EQ(editor::ShownName(ben, true), "Jones, Ben");
    EXPECT_EQ(editor::ShownName(ben, false), "Ben Jones");
    // "Jones, B" finds him only while surnames come first.
    EXPECT_TRUE(ContainsNoCase(editor::ShownName(ben, true), "jones, b"));
    EXPECT_FALSE(ContainsNoCase(editor::ShownName(ben, false), "jones, b"));
}

TEST(PupilList, MarksAreGreenWhenAllIsFinishedOrangeWhenBegunElseRed)
{
    auto mark = [](std::vector<SectionState> states) {
        std::vector<Section> sections(states.size());
        for (size_t i = 0; i < states.size(); i++)
            sections[i].state = states[i];
        return editor::StateMarkColour(editor::CountSections(sections));
    };
    using S = SectionState;
    EXPECT_EQ(mark({}), 0x28AA5Au) << "no sections: nothing left to do";
    EXPECT_EQ(mark({S::Finished, S::Finished}), 0x28AA5Au);
    EXPECT_EQ(mark({S::Finished, S::Empty}), 0xF0AA28u);
    EXPECT_EQ(mark({S::Started, S::Empty}), 0xF0AA28u);
    EXPECT_EQ(mark({S::Empty, S::Empty}), 0xC83C3Cu);
    editor::SectionCounts counts = editor::CountSections(std::vector<Section>(3));
    EXPECT_EQ(counts.total, 3);
    EXPECT_EQ(counts.touched, 0);
}
