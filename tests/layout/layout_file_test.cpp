// Layout files, the subject ids inside section lists, front pages, and the
// designer's rules.
#include <gtest/gtest.h>

#include "layout/layout_editor.h"
#include "layout/layout_file.h"
#include "layout/layout_library.h"
#include "layout/section_list.h"
#include "server/records.h"
#include "server/subjects.h"

using namespace qv::layout;
using qv::legacy::RemapLayoutSubjects;
using qv::legacy::Subject;
using qv::LayoutEditorState;

TEST(RemapLayoutSubjects, RenumbersOnlyTheSubjectFields)
{
    const std::map<int32_t, int32_t> ids = {{12, 40}, {13, 41}, {7, 0}};
    struct Case {
        const char* list;
        bool advanced;
        const char* want;
    } cases[] = {
        // Normal: field 1 of S, <, > and G, in any case; the box digit set aside.
        {"1F,1:S,12,4:s,13:G,13,2:<,12,aGk:B", false, "1F,1:S,40,4:s,41:G,41,2:<,40,aGk:B"},
        {"2 S, 12 ,x : *S,13", false, "2S,40,x:*S,41"},
        // An id the map lacks becomes 0; the built-in areas' negative ids stay.
        {"0S,99:S,-5", false, "0S,0:S,-5"},
        // Advanced: field 2 of 0, 5, 6 and 12; field 3 of 9 and 10.
        {"1,aGk:0,0,12:6,1,13,-3,0,,0,0:9,0,dGV4dA,12,0,0:12,0,13,0,,:11,0,2500,eA",
         true, "1,aGk:0,0,40:6,1,41,-3,0,,0,0:9,0,dGV4dA,40,0,0:12,0,41,0,,:11,0,2500,eA"},
        // A subject's start, end and grades name it at field 2 too.
        {"3,0,12:0,0,12:17,0,12,,0:7,0,13", true, "3,0,40:0,0,40:17,0,40,,0:7,0,41"},
        // Too short to hold the field, or not digits: left exactly as it was.
        {"0,1: X,2,12 :*6,0,12", true, "0,1: X,2,12 :*6,0,40"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemapLayoutSubjects(c.list, c.advanced, ids), c.want) << c.list;
}

TEST(LayoutFile, WritesTheSubjectsItsListUsesAndReadsThemBack)
{
    const std::vector<Subject> school = {{12, "English", "English bank"}, {13, "Art", ""}, {14, "Science", ""}};
    qv::legacy::Profile profile;
    profile.id = 3;
    profile.name = "Summer";
    profile.sections = "1S,14,4:S,12";
    profile.orientation = 1;
    const LayoutFile file = LayoutFileFor(profile, school);
    ASSERT_EQ(file.subjects.size(), 2u);
    EXPECT_EQ(file.subjects[0].name, "Science");
    EXPECT_EQ(file.subjects[1].bank, "English bank");

    LayoutFile back;
    std::string error;
    ASSERT_TRUE(ReadLayoutFile(WriteLayoutFile(file), back, error)) << error;
    EXPECT_EQ(back.name, "Summer");
    EXPECT_TRUE(back.landscape);
    EXPECT_FALSE(back.advanced);
    EXPECT_EQ(back.sectionList, profile.sections);
    EXPECT_EQ(back.subjects, file.subjects);

    EXPECT_FALSE(ReadLayoutFile("hello\r\n", back, error));
    EXPECT_EQ(error, "That isn't a layout file.");
    EXPECT_FALSE(ReadLayoutFile("format=2\n", back, error));
    EXPECT_EQ(error, "That layout file was made by a newer version of the program.");
}

TEST(LayoutFile, SubjectsAreMatchedByNameAndTheMissingAddedOnce)
{
    LayoutFile file;
    file.sectionList = "1S,1:S,2:G,3:S,4:S,-5:S,9";
    file.subjects = {{1, " english ", ""}, {2, "Art", ""}, {3, "Music", "Music bank"}, {4, "music", ""},
                     {8, "Unused", ""}};
    const std::vector<Subject> school = {{20, "!Art", ""}, {21, "English", ""}, {22, "Art", ""}};
    const SubjectMatch match = MatchLayoutSubjects(file, school);
    EXPECT_EQ(match.ids.at(1), 21);
    EXPECT_EQ(match.ids.at(2), 22); // the visible one before the hidden
    EXPECT_EQ(match.ids.at(-5), -5);
    EXPECT_FALSE(match.ids.contains(9)); // named nowhere in the file
    ASSERT_EQ(match.missing.size(), 1u); // Music once, and nothing unused
    EXPECT_EQ(match.missing[0].name, "Music");
    EXPECT_EQ(match.missing[0].bank, "Music bank");
}

// A file whose Grades part is its only use of a subject still brings the
// subject along and lands on the school's number for it.
TEST(LayoutFile, GradesPartsNameTheirSubject)
{
    LayoutFile file;
    std::string error;
    ASSERT_TRUE(ReadLayoutFile("format=1\r\nname=G\r\nadvanced=1\r\nsubject=555|English\r\nsectionlist=17,0,555,,0\r\n",
                               file, error));
    EXPECT_EQ(LayoutSubjects(file.sectionList, true), std::vector<int32_t>{555});
    const SubjectMatch match = MatchLayoutSubjects(file, {{21, "English", ""}});
    EXPECT_EQ(RemapLayoutSubjects(file.sectionList, true, match.ids), "17,0,21,,0");
}

// The school's own subject of a name wins over the built-in area of that
// name, which still serves where the school has none of its own.
TEST(LayoutFile, SchoolsOwnSubjectsBeforeTheBuiltInOnes)
{
    const std::vector<Subject> school =
        qv::legacy::BuildSubjectList("", {{20, "Mathematics", "Mathematics", ""}, {17, "English", "English", ""}});
    LayoutFile file;
    file.sectionList = "1S,1:S,2:S,3";
    file.subjects = {{1, "Mathematics", ""}, {2, "english", ""}, {3, "Science", ""}};
    const SubjectMatch match = MatchLayoutSubjects(file, school);
    EXPECT_EQ(match.ids.at(1), 20);
    EXPECT_EQ(match.ids.at(2), 17);
    EXPECT_LT(match.ids.at(3), 0);
    EXPECT_TRUE(match.missing.empty());
}

// Layout files are written with CR LF line ends; reading takes either.
TEST(LayoutFile, WrittenWithCrLf)
{
    LayoutFile file;
    file.name = "Lines";
    file.sectionList = "1S,1";
    file.subjects = {{1, "Art", ""}};
    const std::string text = WriteLayoutFile(file);
    size_t lf = 0;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') {
            lf++;
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at " << i;
        }
    EXPECT_GE(lf, 5u);
    std::string lfOnly;
    for (char c : text)
        if (c != '\r')
            lfOnly += c;
    LayoutFile a, b;
    std::string error;
    ASSERT_TRUE(ReadLayoutFile(text, a, error));
    ASSERT_TRUE(ReadLayoutFile(lfOnly, b, error));
    EXPECT_EQ(a.name, "Lines");
    EXPECT_EQ(a.sectionList, b.sectionList);
    EXPECT_EQ(a.subjects, b.subjects);
}

TEST(LayoutFile, FrontPagesDropped)
{
    struct Case {
        const char* list;
        bool advanced;
        const char* want;
    } cases[] = {
        {"1F,1:B:S,12,3:B:S,13", false, "1S,12,3:B:S,13"},
        {"1P,dG9wPTEw:F,2:B:S,12", false, "1P,dG9wPTEw:S,12"},
        {"1S,12:B:F,1", false, "1S,12:B:F,1"}, // the first subject starts the first page
        {"1,dG9wPTEw:11,0,2500,eA:2:8:1:0,0,12:6,0,12,-3,0,,0,0:2", true, "1,dG9wPTEw:0,0,12:6,0,12,-3,0,,0,0:2"},
        {"1:0,0,12:2", true, "1:0,0,12:2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropFrontPage(c.list, c.advanced), c.want) << c.list;
}

TEST(LayoutLibrary, ItemsTellTheirSubjectsAndSections)
{
    LayoutFile file;
    file.name = "Two";
    file.sectionList = "1S,1:G,2,1";
    file.subjects = {{1, "English", ""}, {2, "Behaviour for learning", ""}, {3, "Unused", ""}};
    LibraryItem item;
    ASSERT_TRUE(MakeLibraryItem("two", WriteLayoutFile(file), true, item));
    EXPECT_EQ(item.subjects, "English, Behaviour for learning");
    EXPECT_EQ(item.sections, 2);
    EXPECT_TRUE(item.own);
    EXPECT_FALSE(MakeLibraryItem("junk", "not=a layout\n", false, item));
}

TEST(LayoutEditor, UnsavedOnlyAfterARealChange)
{
    qv::legacy::Profile profile;
    profile.id = 4;
    profile.name = "Plain";
    profile.sections = "1 S,12 : B"; // not as the designer writes it
    LayoutEditorState editor = OpenLayoutEditor(&profile, false);
    EXPECT_FALSE(EditorUnsaved(editor));
    EXPECT_EQ(editor.number, 4);
    EXPECT_TRUE(MoveEntry(editor.normal.entries, 1, 0));
    EXPECT_TRUE(EditorUnsaved(editor));
    EXPECT_FALSE(MoveEntry(editor.normal.entries, 0, 2));

    // Everything Save sends counts: the name, hidden and the orientation too.
    struct Change {
        const char* what;
        void (*make)(LayoutEditorState&);
    } changes[] = {
        {"name", [](LayoutEditorState& e) { e.name = "Plainer"; }},
        {"landscape", [](LayoutEditorState& e) { e.landscape = true; }},
        {"hidden", [](LayoutEditorState& e) { e.hidden = true; }},
    };
    for (const Change& c : changes) {
        LayoutEditorState changed = OpenLayoutEditor(&profile, false);
        c.make(changed);
        EXPECT_TRUE(EditorUnsaved(changed)) << c.what;
    }
    LayoutEditorState spaced = OpenLayoutEditor(&profile, false);
    spaced.name = "Plain "; // saved as the same name
    EXPECT_FALSE(EditorUnsaved(spaced));

    LayoutEditorState fresh = OpenLayoutEditor(nullptr, false);
    EXPECT_EQ(EditorSectionList(fresh), "1F,1:B");
    MakeAdvanced(fresh, {});
    EXPECT_TRUE(fresh.advanced);
    EXPECT_TRUE(EditorUnsaved(fresh));
}

TEST(LayoutEditor, GridSettingsReadBackWithTheStyleKeptInRange)
{
    GridSettings s;
    s.style = 4;
    s.columns = 5;
    s.rows = 3;
    s.lineColour = 0x112233;
    s.fitPictures = true;
    const GridSettings back = ParseGridSettings(FormatGridSettings(s));
    EXPECT_EQ(back.style, 4);
    EXPECT_EQ(back.columns, 5);
    EXPECT_EQ(back.lineColour, 0x112233u);
    EXPECT_TRUE(back.fitPictures);
    EXPECT_EQ(ParseGridSettings("9,2,2").style, 4);
    EXPECT_EQ(ParseGridSettings("-1").style, 0);
    EXPECT_EQ(GridStyleNames().back(), "No lines");
}

TEST(LayoutEditor, DraggingRewritesOnlyThatCommandsPosition)
{
    const std::string commands = "text c,300,c:[school]\r\n; a comment\r\n\r\nlogo 1050,900,,900\r\nframe";
    int32_t x = 0, y = 0;
    EXPECT_FALSE(SurfaceCommandXY(commands, 0, x, y)); // "c" is no number
    ASSERT_TRUE(SurfaceCommandXY(commands, 3, x, y));
    EXPECT_EQ(x, 1050);
    EXPECT_EQ(y, 900);
    EXPECT_EQ(MoveSurfaceCommand(commands, 3, 1000, 950),
              "text c,300,c:[school]\r\n; a comment\r\n\r\nlogo 1000,950,,900\r\nframe");
    EXPECT_EQ(MoveSurfaceCommand(commands, 0, 10, 20),
              "text 10,20,c:[school]\r\n; a comment\r\n\r\nlogo 1050,900,,900\r\nframe");
    EXPECT_EQ(MoveSurfaceCommand(commands, 1, 10, 20), commands); // a comment
    EXPECT_EQ(MoveSurfaceCommand(commands, 4, 10, 20),
              "text c,300,c:[school]\r\n; a comment\r\n\r\nlogo 1050,900,,900\r\nframe 10,20");
    EXPECT_EQ(SurfaceHelpLines().front(), "One command per line, drawn from the last line up:");
}

TEST(LayoutEditor, MessageLineColour)
{
    EXPECT_TRUE(IsGoodLayoutMessage("Imported Summer."));
    EXPECT_TRUE(IsGoodLayoutMessage("Replaced Summer."));
    EXPECT_TRUE(IsGoodLayoutMessage("Exported Summer to /tmp/a.pfl."));
    EXPECT_FALSE(IsGoodLayoutMessage("Problem importing layout. That isn't a layout file."));
    // Hiding, showing and adding under way aren't failures either.
    for (const char* plain : {"Hid Summer.", "Showed Summer.", "Adding the layout...", "Adding Two subjects..."})
        EXPECT_TRUE(IsGoodLayoutMessage(plain)) << plain;
    EXPECT_FALSE(IsGoodLayoutMessage("It wasn't changed: The school server refused the request."));
    EXPECT_FALSE(IsGoodLayoutMessage("Another layout is being added: wait for it to finish."));
}
