// Writing on the page as a teacher does: the demonstration class laid out by
// the page builder every frame, the section driven through the user
// interface's own input events (mouse, keys, typed characters) on the
// windowless host, and the typing run stored as undo steps.
#include <gtest/gtest.h>

#include "tests/editor/app/page_fixture.h"

namespace qv {
namespace {

using PageWriting = test::PageFixture;

TEST_F(PageWriting, TypingIntoAnEmptySectionIsOneTypingStep)
{
    ClickInSection();
    ASSERT_TRUE(app.pageEditor.writing);
    EXPECT_EQ(app.pageEditor.section, section);
    EXPECT_EQ(app.section, section);
    Type("Works hard ");
    Type("and well");
    EXPECT_EQ(Text(), "Works hard and well"); // on the page at once
    EXPECT_TRUE(app.typing.open);
    EXPECT_EQ(Steps(), 0u);                   // nothing recorded yet
    EXPECT_EQ(app.view.rows[0].sections[size_t(section)].state, SectionState::Empty);

    Idle();
    EXPECT_FALSE(app.typing.open);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(LastStep(), "Typing");
    EXPECT_EQ(app.view.rows[0].sections[size_t(section)].state, SectionState::Started);

    // Ctrl+Z while still writing there takes the run back in one step, and Redo brings it again.
    Type(" today");
    EXPECT_TRUE(app.RunCommand("edit.undo", {}).ok); // the open run is stored first, then undone
    EXPECT_EQ(Text(), "Works hard and well");
    EXPECT_TRUE(app.RunCommand("edit.undo", {}).ok);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(app.RunCommand("edit.redo", {}).ok);
    EXPECT_EQ(Text(), "Works hard and well");
    Frame();
    EXPECT_LE(Caret(), Text().size()); // the caret is kept inside the text
}

TEST_F(PageWriting, TypingAndPastingStopAtTheLongestASectionCanBe)
{
    // A clipboard of the test's own: on Windows the system's is shared with
    // the other test programs running beside this one.
    static std::string clipboard;
    ImGui::GetPlatformIO().Platform_GetClipboardTextFn = [](ImGuiContext*) { return clipboard.c_str(); };
    ImGui::GetPlatformIO().Platform_SetClipboardTextFn = [](ImGuiContext*, const char* text) { clipboard = text; };
    std::string words;
    while (words.size() < 65534)
        words += "word ";
    words.resize(65534);
    Text() = words;
    // Compared by length and end: a failure shouldn't print 64 KB.
    auto is = [&](const std::string& end) {
        return Text().size() == words.size() + end.size() && Text().compare(0, words.size(), words) == 0
            && Text().substr(words.size()) == end;
    };
    Frame();
    ClickInSection();
    Press(ImGuiMod_Ctrl | ImGuiKey_End);
    Type("abc");
    EXPECT_TRUE(is("ab")) << Text().size() << " ..." << Text().substr(words.size() - 4); // 65,536 bytes: the "c" is refused
    EXPECT_EQ(app.statusText, "That would make the section longer than a section can be (about 10,000 words), so it "
                              "wasn't changed.");
    // A paste that would pass the limit changes nothing, not even the selection it would replace.
    Press(ImGuiMod_Shift | ImGuiKey_LeftArrow);
    Press(ImGuiMod_Shift | ImGuiKey_LeftArrow);
    ImGui::SetClipboardText("12345");
    Press(ImGuiMod_Ctrl | ImGuiKey_V);
    EXPECT_TRUE(is("ab")) << Text().size() << " ..." << Text().substr(words.size() - 4);
    EXPECT_EQ(editor::SelectedText(app), "ab");
    ImGui::SetClipboardText("1");
    Press(ImGuiMod_Ctrl | ImGuiKey_V);
    EXPECT_TRUE(is("1")) << Text().size() << " ..." << Text().substr(words.size() - 4);
    Idle(); // what was typed and pasted is kept as one step
    EXPECT_EQ(LastStep(), "Typing");
    EXPECT_TRUE(is("1")) << Text().size() << " ..." << Text().substr(words.size() - 4);
}

TEST_F(PageWriting, ThePupilsNameTypedBecomesMarkup)
{
    ClickInSection();
    Type((Name() + ", a pleasure.").c_str());
    EXPECT_EQ(Text(), "[*He/She], a pleasure.");
    // A name in the middle of a sentence is not capitalised.
    Type((" Well done " + Name() + " ").c_str());
    EXPECT_EQ(Text(), "[*He/She], a pleasure. Well done [*he/she] ");
    Idle();
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PageWriting, KeysMoveOverCodesWholeAndDeleteThemWhole)
{
    Text() = "Hi [forename] ok";
    Frame();
    Click(PointOf(16));
    ASSERT_TRUE(app.pageEditor.writing);
    EXPECT_EQ(Caret(), 16u);
    Press(ImGuiKey_LeftArrow);
    Press(ImGuiKey_LeftArrow);
    Press(ImGuiKey_LeftArrow);
    EXPECT_EQ(Caret(), 13u);
    Press(ImGuiKey_LeftArrow); // over the whole field
    EXPECT_EQ(Caret(), 3u);
    Press(ImGuiKey_RightArrow);
    EXPECT_EQ(Caret(), 13u);
    Press(ImGuiKey_Backspace); // the field goes whole
    EXPECT_EQ(Text(), "Hi  ok");
    EXPECT_EQ(Caret(), 3u);
    Press(ImGuiMod_Ctrl | ImGuiKey_End);
    EXPECT_EQ(Caret(), Text().size());
    Press(ImGuiMod_Ctrl | ImGuiKey_Backspace);
    EXPECT_EQ(Text(), "Hi  ");
    Press(ImGuiKey_Home);
    EXPECT_EQ(Caret(), 0u);
    Press(ImGuiKey_UpArrow); // no line above: it stays
    EXPECT_EQ(Caret(), 0u);
    Press(ImGuiKey_Delete);
    EXPECT_EQ(Text(), "i  ");
    Press(ImGuiKey_Escape);
    EXPECT_FALSE(app.pageEditor.writing);
    EXPECT_FALSE(app.typing.open);
    EXPECT_EQ(LastStep(), "Typing");
}

TEST_F(PageWriting, SelectionClipboardAndStyleKeys)
{
    Text() = "[forename] works";
    Frame();
    ClickInSection();
    Press(ImGuiKey_B | ImGuiMod_Ctrl); // nothing selected: nothing changes
    EXPECT_EQ(Text(), "[forename] works");
    Press(ImGuiMod_Ctrl | ImGuiKey_A);
    EXPECT_EQ(app.typing.anchor, 0);
    EXPECT_EQ(Caret(), Text().size());
    Press(ImGuiMod_Ctrl | ImGuiKey_C);
    const std::string plain = Pupil().forename + " works";
    EXPECT_EQ(ImGui::GetClipboardText(), plain); // plain text for other programs
    EXPECT_EQ(app.pageEditor.copiedMarkup, "[forename] works");

    Press(ImGuiKey_End);
    Type(" ");
    Press(ImGuiMod_Ctrl | ImGuiKey_V); // the program's own copy comes back with its markup
    EXPECT_EQ(Text(), "[forename] works [forename] works");
    ImGui::SetClipboardText("from elsewhere\r\n"); // another program changed it
    Press(ImGuiMod_Ctrl | ImGuiKey_V);
    EXPECT_EQ(Text(), "[forename] works [forename] worksfrom elsewhere\n");

    // Shift+Left selects, Ctrl+B wraps and keeps the selection.
    Text() = "ab";
    app.typing.shown = Text();
    Press(ImGuiMod_Ctrl | ImGuiKey_End);
    Press(ImGuiMod_Shift | ImGuiKey_LeftArrow);
    EXPECT_EQ(editor::SelectedText(app), "b");
    Press(ImGuiMod_Ctrl | ImGuiKey_B);
    EXPECT_EQ(Text(), "a[b]b[/b]");
    EXPECT_EQ(editor::SelectedText(app), "[b]b[/b]");
    Press(ImGuiMod_Ctrl | ImGuiKey_X);
    EXPECT_EQ(Text(), "a");
    EXPECT_EQ(ImGui::GetClipboardText(), std::string("b"));
}

TEST_F(PageWriting, ShiftClickExtendsAndDoubleClickSelectsAWord)
{
    Text() = "Reads well daily";
    Frame();
    Click(PointOf(0));
    Click(PointOf(5), true);
    EXPECT_EQ(editor::SelectedText(app), "Reads");
    // A right click inside the selection keeps it for the edit menu.
    Click(PointOf(2), false, 1);
    EXPECT_EQ(editor::SelectedText(app), "Reads");
    EXPECT_TRUE(app.pageEditor.editMenuWanted);

    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 at = PointOf(8);
    io.AddMousePosEvent(at.x, at.y);
    Frame();
    for (int i = 0; i < 2; i++) {
        io.AddMouseButtonEvent(0, true);
        Frame();
        io.AddMouseButtonEvent(0, false);
        Frame();
    }
    EXPECT_EQ(editor::SelectedText(app), "well");
}

TEST_F(PageWriting, ALockedSectionIsNeverChanged)
{
    Text() = "Kept";
    app.view.past = true; // a past report set
    Frame();
    ClickInSection();
    EXPECT_FALSE(app.pageEditor.writing);
    EXPECT_EQ(app.statusText, "Past report sets are read-only.");
    Type("x");
    EXPECT_EQ(Text(), "Kept");

    // Locked while being written in: the typing stops, the text stays, the
    // run stores nothing, and the reason shows.
    app.view.past = false;
    Frames(30); // long enough that the next click isn't a double click
    ClickInSection();
    ASSERT_TRUE(app.pageEditor.writing);
    Type("A");
    EXPECT_EQ(Text(), "AKept");
    app.view.past = true;
    app.statusText.clear();
    Type("B");
    EXPECT_EQ(Text(), "Kept"); // the run's commit was refused: the text before it stays
    EXPECT_FALSE(app.pageEditor.writing);
    EXPECT_EQ(app.statusText, "Past report sets are read-only.");
    EXPECT_EQ(Steps(), 0u);
    // Menus and the toolbar's edits are refused as well.
    editor::InsertText(app, "C");
    EXPECT_EQ(Text(), "Kept");
}

TEST_F(PageWriting, ARunStaysWithThePupilItWasTypedFor)
{
    ClickInSection();
    Type("For the first pupil");
    // Another pupil chosen: the run is stored on the first pupil's section.
    app.SelectPupil(1);
    EXPECT_FALSE(app.pageEditor.writing);
    EXPECT_EQ(Text(0), "For the first pupil");
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(app.undo.undoGroups.back().keys, std::vector<std::string>{SectionUndoKey(0, section)});

    // A run left open while the rows move (the class built again in another
    // order) is stored on its own pupil's row, found by the student.
    app.SelectPupil(0);
    Frame();
    Click(PointOf(Text().size()));
    Type(" again");
    ReportSetView rebuilt = app.view;
    std::swap(rebuilt.pupils[0], rebuilt.pupils[1]);
    std::swap(rebuilt.rows[0], rebuilt.rows[1]);
    app.view = rebuilt;
    app.CommitTyping();
    EXPECT_EQ(Text(1), "For the first pupil again");
    EXPECT_EQ(app.undo.undoGroups.back().keys, std::vector<std::string>{SectionUndoKey(1, section)});

    // Text replaced under an open run (another teacher's version taken) is
    // not the run's: it is left as it is, with no typing step.
    app.view = MakeDemoReportSetView();
    app.pupil = 0;
    Text() = "";
    Frame();
    ClickInSection();
    const size_t steps = Steps();
    Type("mine");
    Text() = "theirs";
    app.CommitTyping();
    EXPECT_EQ(Text(), "theirs");
    EXPECT_EQ(Steps(), steps);
}

TEST_F(PageWriting, AnotherTeachersVersionTakenStoresTheRunFirst)
{
    ClickInSection();
    Type("mine");
    // The save's reply found another teacher's text; the teacher takes theirs.
    app.conflict = true;
    app.conflictStudent = app.view.pupils[0].student;
    app.conflictRow = 0;
    app.conflictColumn = section;
    app.theirText = "theirs";
    app.UseTheirVersion();
    EXPECT_EQ(Text(), "theirs");
    EXPECT_FALSE(app.typing.open);
    ASSERT_EQ(Steps(), 1u); // what was typed is its own step, on its own section
    EXPECT_EQ(LastStep(), "Typing");
    // Writing on goes on from their text, as a new run.
    Frame();
    Type("!");
    Idle();
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(Text(), "thei!rs"); // the caret stayed at its offset
}

TEST_F(PageWriting, AnyOtherChangeStoresTheRunFirstSoTheStepsKeepTheirOrder)
{
    // The Section pane's state buttons, the page's controls, commands and
    // the close request all change a section while a run may be open.
    const int other = section == 0 ? 1 : 0;
    const struct {
        const char* label;
        std::function<void()> change;
    } changes[] = {
        {"Mark finished", [&] { app.SetSectionState(0, section, SectionState::Finished); }},
        {"Assessment", [&] { app.SetAssessment(0, section, Assessment::Above); }},
        {"Text size", [&] { app.SetTextSize(0, section, 10); }},
        {"Grade", [&] { app.SetGrade(0, section, 0, "1"); }},
        {"Set text", [&] { app.SetSectionText(0, other, "Another section.", "Set text"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        app.undo.Clear();
        ClickInSection();
        Type("Reads well. ");
        ASSERT_TRUE(app.typing.open);
        c.change();
        EXPECT_FALSE(app.typing.open);
        ASSERT_EQ(Steps(), 2u);
        EXPECT_EQ(app.undo.undoGroups[0].label, "Typing");
        EXPECT_EQ(LastStep(), c.label);
        app.StopEditing();
        Text() = "";
        app.view.rows[0].sections[size_t(section)].state = SectionState::Empty;
        Frame();
    }
    // Undone in the opposite order: the state first, then the typing.
    app.undo.Clear();
    ClickInSection();
    Type("Reads well.");
    app.SetSectionState(0, section, SectionState::Finished);
    app.StopEditing();
    ASSERT_TRUE(app.RunCommand("edit.undo", {}).ok);
    EXPECT_EQ(app.view.rows[0].sections[size_t(section)].state, SectionState::Started);
    EXPECT_EQ(Text(), "Reads well.");
    ASSERT_TRUE(app.RunCommand("edit.undo", {}).ok);
    EXPECT_EQ(app.view.rows[0].sections[size_t(section)].state, SectionState::Empty);
    EXPECT_EQ(Text(), "");
    Frame();

    // Closing stores the run, so the kept undo steps hold it.
    app.undo.Clear();
    ClickInSection();
    Type("Last words.");
    ASSERT_TRUE(app.typing.open);
    app.RequestClose();
    EXPECT_FALSE(app.typing.open);
    EXPECT_EQ(LastStep(), "Typing");
}

TEST_F(PageWriting, TypedTextIsValidUtf8BeyondTheBasicPlane)
{
    ClickInSection();
    Type("Smiles \xF0\x9F\x98\x80");
    EXPECT_EQ(Text(), "Smiles \xF0\x9F\x98\x80");
    ImGui::GetIO().AddInputCharacterUTF16(0xD83D); // a pair cut in half
    ImGui::GetIO().AddInputCharacterUTF16('!');
    Frame();
    EXPECT_EQ(Text(), "Smiles \xF0\x9F\x98\x80\xEF\xBF\xBD!");
    editor::InsertText(app, "\xC3("); // a broken sequence from a menu or paste
    EXPECT_EQ(Text(), "Smiles \xF0\x9F\x98\x80\xEF\xBF\xBD!\xEF\xBF\xBD(");
}

} // namespace
} // namespace qv
