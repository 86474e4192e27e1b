/*
 * Pins down the plain records the rest of the program builds on: the values a new one starts with,
 * and when a section counts as having unsaved changes. A Section holds working fields beside saved
 * copies of them, and IsDirty compares the two, so a new section is clean only because both sides
 * start equal. A view starts with no pupils, rows or layouts, and AddPart fills only its main
 * layout. The tests share no state and can run in any order.
 */
#include "school/school_data.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv {
namespace {

TEST(SectionTest, NewSectionHasDefaultsAndIsClean)
{
    Section s;
    EXPECT_EQ(s.text, "");
    EXPECT_EQ(s.state, SectionState::Empty);
    EXPECT_EQ(s.assessment, Assessment::None);
    // None is -1 because 0 already means Below, so an assessment that was merely zeroed would read
    // as a real one.
    EXPECT_EQ(static_cast<int>(s.assessment), -1);
    EXPECT_EQ(s.paragraph, 0);
    // The scaler is a text and starts as "0", not as an empty text. Its saved copy must start the
    // same way, or every new section would be dirty.
    EXPECT_EQ(s.scaler, "0");
    EXPECT_EQ(s.savedScaler, "0");
    EXPECT_EQ(s.savedAssessment, Assessment::None);
    EXPECT_FALSE(s.unreadable);
    EXPECT_FALSE(s.IsDirty());
}

// These numbers must stay as they are, since other code counts from them: ServerState, for one,
// sends a state as its number plus one. Inserting a value in the middle would change what is sent
// and stored.
TEST(SectionTest, EnumerationsHaveTheirStoredValues)
{
    EXPECT_EQ(static_cast<int>(SectionState::Empty), 0);
    EXPECT_EQ(static_cast<int>(SectionState::Started), 1);
    EXPECT_EQ(static_cast<int>(SectionState::Finished), 2);
    EXPECT_EQ(static_cast<int>(Assessment::Below), 0);
    EXPECT_EQ(static_cast<int>(Assessment::At), 1);
    EXPECT_EQ(static_cast<int>(Assessment::Above), 2);
    static_assert(sizeof(SectionState) == 4 && sizeof(Assessment) == 4);
}

// The fields a teacher edits make a section dirty. The paragraph id, the checksum and the
// unreadable mark describe the stored copy, so changing them alone must not cause a save.
TEST(SectionTest, EachWorkingFieldCountsAsAnUnsavedChange)
{
    struct Case {
        const char* field;
        std::function<void(Section&)> change;
        bool dirty;
    };
    // A new working field needs a case here as well as a saved copy and a comparison in IsDirty;
    // without these a change to it alone would go unsaved.
    const Case cases[] = {
        {"text", [](Section& s) { s.text = "x"; }, true},
        {"state", [](Section& s) { s.state = SectionState::Started; }, true},
        {"assessment", [](Section& s) { s.assessment = Assessment::Below; }, true},
        {"scaler", [](Section& s) { s.scaler = "1"; }, true},
        {"result", [](Section& s) { s.result = "Secure"; }, true},
        // A grade alone must be sent too, so it is compared with its saved copy.
        {"grade", [](Section& s) { s.grade = "A"; }, true},
        {"paragraph", [](Section& s) { s.paragraph = 12; }, false},
        {"checksum", [](Section& s) { s.checksum = "abc"; }, false},
        {"unreadable", [](Section& s) { s.unreadable = true; }, false},
    };
    for (const Case& c : cases) {
        // A new section for each case, so that the field under test is the only one that differs.
        Section s;
        c.change(s);
        EXPECT_EQ(s.IsDirty(), c.dirty) << c.field;
    }
}

TEST(SectionTest, ChangingBackMakesItCleanAgain)
{
    // Being dirty is worked out from the fields and not remembered as a flag, so undoing an edit
    // is enough to make the section clean.
    Section s;
    s.scaler = "1";
    EXPECT_TRUE(s.IsDirty());
    s.scaler = "0";
    EXPECT_FALSE(s.IsDirty());

    s.grade = "B";
    s.savedGrade = "B";
    EXPECT_FALSE(s.IsDirty());
    // Clearing a grade is a change too: the server must be told that it is gone.
    s.grade = "";
    EXPECT_TRUE(s.IsDirty());
}

TEST(SectionTest, TextsAreComparedByteForByte)
{
    Section s;
    // The two spellings are 5 and 6 bytes long in UTF-8. No Unicode normalisation is done before
    // comparing, so they differ until one is copied over the other.
    s.text = "caf\xC3\xA9";       // precomposed e acute
    s.savedText = "cafe\xCC\x81"; // e and a combining accent: looks the same
    EXPECT_TRUE(s.IsDirty());
    s.savedText = s.text;
    EXPECT_FALSE(s.IsDirty());
    // Nor is white space trimmed: one space at the end counts as an unsaved change.
    s.text += ' ';
    EXPECT_TRUE(s.IsDirty());
}

TEST(ReportPupilTest, NewPupilIsTheyWithOneCopy)
{
    ReportPupil p;
    EXPECT_EQ(p.gender, 2);
    EXPECT_EQ(p.copies, 1);
    EXPECT_EQ(p.student, 0);
    EXPECT_EQ(p.form, 0);
    EXPECT_EQ(p.profile, 0);
    EXPECT_EQ(p.portrait, 0);
    EXPECT_EQ(p.classOrder, 0);
    EXPECT_FALSE(p.ownClass);
    EXPECT_TRUE(p.teachers.empty());
    EXPECT_TRUE(p.signatures.empty());
    for (const std::string& text : p.app)
        EXPECT_EQ(text, "");
}

TEST(ReportSetViewTest, NewViewIsEmptyWithTheDefaultPageStyle)
{
    ReportSetView v;
    EXPECT_TRUE(v.pupils.empty());
    EXPECT_TRUE(v.rows.empty());
    EXPECT_TRUE(v.layouts.empty());
    EXPECT_TRUE(v.layout.parts.empty());
    EXPECT_TRUE(v.layout.sections.empty());
    EXPECT_EQ(v.className, "");
    EXPECT_EQ(v.form, 0);
    EXPECT_EQ(v.report, 0);
    EXPECT_EQ(v.lockMode, 0);
    EXPECT_EQ(v.ownForm, 0);
    EXPECT_FALSE(v.past);
    EXPECT_TRUE(v.lockedSubjects.empty());
    EXPECT_TRUE(v.style == page::Style());
    EXPECT_EQ(v.pictures.logo, 0);
    EXPECT_EQ(v.pictures.headSignature, 0);
    EXPECT_EQ(v.pictures.deputySignature, 0);
    EXPECT_EQ(v.pictures.classPhoto, 0);
    EXPECT_TRUE(v.pictures.teacherSignatures.empty());
    EXPECT_TRUE(v.pictures.byName.empty());
    EXPECT_TRUE(v.pictures.pictures.empty());
}

TEST(ReportSetViewTest, AddPartAppendsAPlainPartToTheMainLayout)
{
    ReportSetView v;
    // Two parts are added so that the order shows: the second must come after the first and leave
    // it as it was.
    v.AddPart(page::kHeader, 0, "");
    v.AddPart(page::kTitle, 2, "English");
    // An ASSERT, because parts[1] is read next and must exist.
    ASSERT_EQ(v.layout.parts.size(), 2u);
    const page::Part& p = v.layout.parts[1];
    EXPECT_EQ(p.kind, page::kTitle);
    EXPECT_EQ(p.box, 2);
    EXPECT_EQ(p.text, "English");
    EXPECT_EQ(p.subject, 0);
    EXPECT_EQ(p.text2, "");
    EXPECT_EQ(p.minHeight, 0);
    EXPECT_EQ(p.maxHeight, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(p.minWords, 0);
    EXPECT_EQ(p.maxWords, 0);
    EXPECT_EQ(p.laidOut, 0);
    EXPECT_EQ(v.layout.parts[0].kind, page::kHeader);
    // The report sections are the caller's to add.
    EXPECT_TRUE(v.layout.sections.empty());
    EXPECT_TRUE(v.layouts.empty());
}

TEST(SchoolRecordsTest, NewSchoolInfoAndDataAreEmpty)
{
    SchoolInfo info;
    EXPECT_EQ(info.licence, "");
    EXPECT_EQ(info.schoolName, "");
    EXPECT_TRUE(info.teachers.empty());
    EXPECT_TRUE(info.reportSets.empty());
    EXPECT_FALSE(SchoolInfo::Teacher().schoolAccount);

    SchoolData data;
    EXPECT_EQ(data.loadedReport, 0);
    EXPECT_TRUE(data.users.empty());
    EXPECT_TRUE(data.forms.empty());
    EXPECT_TRUE(data.profiles.empty());
    EXPECT_TRUE(data.students.empty());
    EXPECT_TRUE(data.subjects.empty());
    EXPECT_TRUE(data.images.empty());
    EXPECT_TRUE(data.reports.empty());
    EXPECT_TRUE(data.documents.empty());
    EXPECT_TRUE(data.paragraphs.empty());
}

TEST(ReportRowTest, NewRowUsesTheMainLayoutWithNoDocument)
{
    ReportRow row;
    // The main layout is -1, not 0, so a row that was merely zeroed would not be the same as a new
    // one.
    EXPECT_EQ(row.layout, -1);
    EXPECT_EQ(row.document, 0);
    EXPECT_EQ(row.attended + row.late + row.unauthorised + row.total, 0);
    EXPECT_TRUE(row.sections.empty());
}

} // namespace
} // namespace qv
