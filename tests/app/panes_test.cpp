// The report editor's panes in the whole program on the host with no window,
// on the demonstration school: the Section pane's box storing what is typed
// as one undo step on its own section, and never in a locked one; the
// Statement banks pane's search; the Pupils pane's filter.
#include <gtest/gtest.h>

#include "core/dock.h"
#include "editor/pane_names.h"
#include "tests/app/app_driver.h"
#include "texteditor/text_editor.h"

namespace {

using qv::SectionState;

class Panes : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
        app.pupil = 0;
        app.section = 3; // Religious Education: empty for the first pupil
        ShowTab(qv::kSectionPane);
    }
    void ShowTab(const char* pane)
    {
        qv::dock::SelectTab(qv::dock::WindowId(pane));
        Frames(3);
    }
    qv::Section& At(int row, int column) { return app.view.rows[size_t(row)].sections[size_t(column)]; }
    // The Section pane's text box: the window of its own inside the pane.
    ImGuiWindow* Box() const
    {
        const std::string name = std::string(qv::kSectionPane) + "/##luau";
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->Active && std::string_view(w->Name).starts_with(name))
                return w;
        return nullptr;
    }
    // A click into the box, as the teacher clicks before typing.
    void ClickBox()
    {
        ImGuiWindow* box = Box();
        if (!box)
            return;
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(box->Pos.x + box->Size.x / 2, box->Pos.y + box->Size.y / 2);
        Frames(1);
        io.AddMouseButtonEvent(0, true);
        Frames(1);
        io.AddMouseButtonEvent(0, false);
        Frames(2);
    }
    void TypeInBox(const char* text)
    {
        ClickBox();
        Keys(ImGuiMod_Ctrl | ImGuiKey_End); // the click put the caret where it fell
        Type(text);
    }
    // Another item takes the keyboard, as a click elsewhere does.
    void LeaveBox() { Press(qv::kPupilsPane, {"##filter"}); }
    std::string NewestUndo() const { return app.undo.undoGroups.empty() ? "" : app.undo.undoGroups.back().label; }
};

TEST_F(Panes, TypingInTheSectionPaneShowsAtOnceAndIsOneUndoStepWhenLeft)
{
    ASSERT_EQ(At(0, 3).text, "");
    ASSERT_EQ(At(0, 3).state, SectionState::Empty);
    TypeInBox("Kind to all.");
    Type(" Helps.");
    EXPECT_EQ(At(0, 3).text, "Kind to all. Helps.") << "the page shows what is typed";
    EXPECT_TRUE(app.undo.undoGroups.empty()) << "no step while typing";

    LeaveBox();
    EXPECT_EQ(At(0, 3).text, "Kind to all. Helps.");
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(NewestUndo(), "Edit text");

    ASSERT_TRUE(app.undo.Undo());
    Frames(2);
    EXPECT_EQ(At(0, 3).text, "");
    EXPECT_EQ(At(0, 3).state, SectionState::Empty);
    EXPECT_EQ(app.sectionPane.buffer, "") << "the box follows the undo";
}

// A paragraph wider than the pane goes on to the next line, never off the
// right edge.
TEST_F(Panes, TheSectionBoxWrapsItsWords)
{
    std::string paragraph;
    for (int i = 0; i < 40; i++)
        paragraph += "[Forename] reads widely and talks about books with real enthusiasm. ";
    At(0, 3).text = paragraph;
    Frames(3);
    ImGuiWindow* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(app.sectionBox);
    EXPECT_EQ(app.sectionBox->document.lines.size(), 1u);
    EXPECT_GT(app.sectionBox->rows.rows.size(), 5u) << "one line, shown on many rows";
    EXPECT_LE(box->ContentSize.x, box->InnerRect.GetWidth()) << "nothing runs off the right edge";
    EXPECT_FALSE(box->ScrollbarX);

    // What is typed at the end of it still becomes one step when the box is left.
    TypeInBox(" Helps.");
    EXPECT_EQ(At(0, 3).text, paragraph + " Helps.");
    LeaveBox();
    EXPECT_EQ(NewestUndo(), "Edit text");
    ASSERT_TRUE(app.undo.Undo());
    Frames(2);
    EXPECT_EQ(At(0, 3).text, paragraph);
}

// The state buttons go through the registry, so a macro records every one of
// them and gives the same states again when played; a locked section refuses
// them with the reason.
TEST_F(Panes, TheSectionPanesStateButtonsAreRecordedInAMacro)
{
    At(0, 3).text = "Kind to all.";
    At(0, 3).state = SectionState::Started;
    Frames(2);
    ASSERT_TRUE(app.RunCommand("macro.record", {}).ok);
    // Each state, on a written section and then on an empty one, ending
    // where neither started.
    Press(qv::kSectionPane, {"Finished"});
    EXPECT_EQ(At(0, 3).state, SectionState::Finished);
    Press(qv::kSectionPane, {"Not started"});
    EXPECT_EQ(At(0, 3).state, SectionState::Empty);
    Press(qv::kSectionPane, {"Started"});
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    app.section = 2;
    At(0, 2).text.clear();
    At(0, 2).state = SectionState::Empty;
    Frames(2);
    Press(qv::kSectionPane, {"Started"});
    EXPECT_EQ(At(0, 2).state, SectionState::Started);
    Press(qv::kSectionPane, {"Finished"});
    EXPECT_EQ(At(0, 2).state, SectionState::Finished);
    Press(qv::kSectionPane, {"Not started"});
    EXPECT_EQ(At(0, 2).state, SectionState::Empty);
    ASSERT_TRUE(app.RunCommand("macro.stop", {}).ok);
    EXPECT_EQ(app.lastMacro,
        "section.finish finished=true section=4\n"
        "section.finish section=4 state=\"not started\"\n"
        "section.finish section=4 state=started\n"
        "section.finish section=3 state=started\n"
        "section.finish finished=true section=3\n"
        "section.finish section=3 state=\"not started\"\n");
    EXPECT_EQ(NewestUndo(), "Mark not finished");

    // Played on states moved elsewhere, it gives each click's state again:
    // the last of each section's.
    At(0, 3).state = SectionState::Finished;
    At(0, 2).state = SectionState::Started;
    ASSERT_TRUE(app.RunCommand("macro.play", {}).ok);
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    EXPECT_EQ(At(0, 2).state, SectionState::Empty);
    // And line by line, each click's own.
    const SectionState each[] = {SectionState::Finished, SectionState::Empty, SectionState::Started};
    std::string lines = app.lastMacro;
    for (SectionState want : each) {
        std::string line = lines.substr(0, lines.find('\n'));
        lines.erase(0, line.size() + 1);
        ASSERT_TRUE(app.commands.RunLine(line).ok) << line;
        EXPECT_EQ(At(0, 3).state, want) << line;
    }

    app.view.past = true;
    Frames(2);
    app.section = 3;
    Frames(2);
    Press(qv::kSectionPane, {"Finished"});
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    EXPECT_EQ(app.statusText, "Past report sets are read-only.");
}

TEST_F(Panes, ALockedSectionIsNeverWrittenFromTheSectionPane)
{
    app.view.past = true;
    At(0, 3).text = "Kept.";
    Frames(2);
    TypeInBox(" More");
    EXPECT_EQ(At(0, 3).text, "Kept.");
    EXPECT_EQ(app.sectionBox->document.getText({0, 0}, app.sectionBox->document.endPos()), "Kept.")
        << "the box itself takes no typing";
    EXPECT_EQ(app.statusText, "Past report sets are read-only.");
    LeaveBox();
    EXPECT_EQ(At(0, 3).text, "Kept.");
    EXPECT_EQ(At(0, 3).state, SectionState::Empty);
    EXPECT_TRUE(app.undo.undoGroups.empty());
}

TEST_F(Panes, TheSectionPaneStopsAtTheLongestASectionCanBeAndKeepsWhatWasTyped)
{
    At(0, 3).text = std::string(65534, 'x');
    Frames(2);
    TypeInBox("a");
    EXPECT_EQ(At(0, 3).text.size(), 65535u);
    Type("bc"); // one frame's typing would pass the limit
    EXPECT_EQ(app.statusText, "That would make the section longer than a section can be (about 10,000 words), so it "
                              "wasn't changed.");
    EXPECT_EQ(At(0, 3).text.size(), 65535u);
    EXPECT_FALSE(app.sectionPane.active) << "the box lets go";
    EXPECT_EQ(NewestUndo(), "Edit text") << "with the \"a\" kept as a step";
}

// Another pupil chosen from the keyboard while the box has it: what was typed
// stays with the first pupil, as its own step, and the second is untouched.
TEST_F(Panes, AnEditLeftByChangingPupilIsStoredOnTheSectionItBeganOn)
{
    const std::string second = At(1, 3).text;
    TypeInBox("First pupil's words.");
    app.SelectPupil(1);
    Frames(3);
    EXPECT_EQ(At(0, 3).text, "First pupil's words.");
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    EXPECT_EQ(At(1, 3).text, second);
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(app.undo.undoGroups.back().keys, std::vector<std::string>{"0:3"});
    EXPECT_EQ(app.sectionPane.buffer, second);
    LeaveBox();
    EXPECT_EQ(app.undo.undoGroups.size(), 1u) << "leaving afterwards adds nothing";
}

TEST_F(Panes, AGridSectionShowsItsHintAndNoBox)
{
    app.section = 5; // Behaviour for learning
    Frames(2);
    const std::string cells = At(0, 5).text;
    TypeInBox("x");
    EXPECT_EQ(app.sectionPane.editPupil, -1) << "no box to type in";
    EXPECT_EQ(At(0, 5).text, cells);
}

TEST_F(Panes, TheBanksPaneSearchesEveryBankAndAnEmptySearchClears)
{
    Press(qv::kBanksPane, {"##search"});
    Type("PHONICS");
    Keys(ImGuiKey_Enter);
    EXPECT_EQ(app.banksPane.lastSearch, "PHONICS");
    EXPECT_EQ(app.banksPane.results,
        std::vector<std::string>{"[He/She] is beginning to use phonics to read unfamiliar words."});

    app.banksPane.search.fill('\0');
    app.RunBankSearch();
    EXPECT_TRUE(app.banksPane.results.empty());
    EXPECT_EQ(app.banksPane.lastSearch, "");
}

TEST_F(Panes, TheStatementsPaneStartsAgainAtTheFirstTabWhenTheSectionsBankChanges)
{
    ShowTab(qv::kStatementsPane);
    app.section = 1; // English: Reading and Writing tabs
    Frames(2);
    app.banksPane.chosenTab = 1;
    app.banksPane.chosenItem = 2;
    Frames(2);
    EXPECT_EQ(app.banksPane.chosenTab, 1);
    EXPECT_EQ(app.banksPane.chosenItem, 0) << "Writing has one level";
    app.section = 2; // Mathematics
    Frames(2);
    EXPECT_EQ(app.banksPane.bankKey, "Mathematics|0");
    EXPECT_EQ(app.banksPane.chosenTab, 0);
}

} // namespace
