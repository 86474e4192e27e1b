// The section controls on the report page, clicked with a real mouse on a
// drawn panel of the demonstration school: each click goes through its
// command, with the command's refusal on the status line for a locked
// section. The regions stand in for a laid-out page at one pixel a unit.
#include "tests/commands/app/command_fixture.h"

#include <cstring>

#include "editor/app_section_controls.h"
#include "layout/parts.h"
#include "imgui_internal.h"
#include "tests/support/ui_context.h"

using qv::SectionState;

namespace {

using Box = qv::page::Rect;

// Where the stand-in page puts things, on screen.
const Box kStatus{10, 10, 20, 20};
const Box kBadge{40, 10, 20, 20};
const Box kCopy{70, 10, 20, 20};
const Box kSmaller{100, 10, 20, 20};
const Box kLarger{130, 10, 20, 20};

ImVec2 Centre(const Box& b) { return ImVec2(b[0] + b[2] / 2, b[1] + b[3] / 2); }

class PageControlsTest : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        qv::page::Region written;
        written.kind = qv::page::kReport;
        written.section = 0;
        written.stateBar = kStatus;
        written.badge = kBadge;
        written.copyButton = kCopy;
        written.smallerButton = kSmaller;
        written.largerButton = kLarger;
        written.words = 7;
        regions.push_back(written);
        // Section 6, "Behaviour for learning": a tick box at row 2 column 3.
        // Section 7, "Personal qualities": a choice at row 2 column 2, a typed box at row 7 column 2.
        AddGrid(5, {{200, 300, 30, 30, 1, 2, 1}});
        AddGrid(6, {{300, 300, 30, 30, 1, 1, 2}, {300, 400, 30, 30, 6, 1, 3}});
        Frame();
    }
    void AddGrid(int section, std::vector<qv::page::GridCellBox> cells)
    {
        qv::page::Region grid;
        grid.kind = qv::page::kGrid;
        grid.section = section;
        grid.cells = std::move(cells);
        regions.push_back(grid);
    }
    void Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 800));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        hover = {};
        bool panelHovered = ImGui::IsWindowHovered();
        using Step = qv::editor::ControlsStep;
        for (const qv::page::Region& r : regions)
            for (Step step : {Step::Grades, Step::SectionBoxes, Step::GridBoxes, Step::Buttons})
                qv::editor::TrackSectionControls(app, hover, step, r, ImVec2(0, 0), 1.0f, panelHovered);
        qv::editor::HandleSectionControls(app, hover);
        qv::editor::DrawGridTextPrompt(app);
        qv::editor::DrawGradePrompt(app);
        ImGui::End();
        ImGui::Render();
    }
    void Modifiers(bool shift, bool ctrl)
    {
        ImGui::GetIO().AddKeyEvent(ImGuiMod_Shift, shift);
        ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, ctrl);
        Frame();
    }
    void Click(ImVec2 at, int button = 0)
    {
        ImGui::GetIO().AddMousePosEvent(at.x, at.y);
        Frame();
        ImGui::GetIO().AddMouseButtonEvent(button, true);
        Frame();
        ImGui::GetIO().AddMouseButtonEvent(button, false);
        Frame();
    }
    void Click(const Box& box) { Click(Centre(box)); }
    // The grades part of section 2's subject, with a scale of choices and a
    // typed one; areas are its boxes.
    void AddGrades(std::vector<qv::page::GradeChoiceBox> areas)
    {
        app.view.style.grades = {{true, "Effort", "Poor,Fair,Good"}, {true, "Score", "$%"}};
        app.view.layout.parts[0].subject = 77;
        app.view.layout.sections[1].subject = 77;
        qv::page::Region grades;
        grades.kind = qv::page::kGrades;
        grades.part = 0;
        grades.choiceAreas = std::move(areas);
        regions.push_back(grades);
    }
    void Key(ImGuiKey key)
    {
        ImGui::GetIO().AddKeyEvent(key, true);
        Frame();
        ImGui::GetIO().AddKeyEvent(key, false);
        Frame();
    }

    qv::test::UiContext ui{ImVec2(1000, 800)};
    std::vector<qv::page::Region> regions;
    qv::editor::PageHover hover;
};

} // namespace

TEST_F(PageControlsTest, StatusAndAssessmentBoxesRunTheirCommands)
{
    At(0, 0).text = "Works hard.";
    At(0, 0).state = SectionState::Started;
    At(0, 0).assessment = qv::Assessment::None;
    Click(kStatus);
    EXPECT_EQ(At(0, 0).state, SectionState::Finished);
    EXPECT_EQ(UndoLabel(), "Mark finished");
    Click(kStatus);
    EXPECT_EQ(At(0, 0).state, SectionState::Started);
    EXPECT_EQ(UndoLabel(), "Mark not finished");

    for (qv::Assessment next : {qv::Assessment::Below, qv::Assessment::At, qv::Assessment::Above, qv::Assessment::None}) {
        Click(kBadge);
        EXPECT_EQ(At(0, 0).assessment, next);
    }
    EXPECT_EQ(UndoLabel(), "Assessment");
}

TEST_F(PageControlsTest, TheStatusBoxWinsOverTheCopyButtonUnderIt)
{
    regions[0].copyButton = kStatus;
    At(0, 0).state = SectionState::Started;
    ImGui::SetClipboardText("before");
    Click(kStatus);
    EXPECT_EQ(At(0, 0).state, SectionState::Finished);
    EXPECT_STREQ(ImGui::GetClipboardText(), "before");
}

TEST_F(PageControlsTest, SizeButtonsStepByTheKeysHeld)
{
    Click(kLarger);
    EXPECT_EQ(At(0, 0).scaler, "10");
    Modifiers(true, false);
    Click(kSmaller);
    EXPECT_EQ(At(0, 0).scaler, "-40");
    Modifiers(false, true);
    Click(kLarger);
    EXPECT_EQ(At(0, 0).scaler, "-39");
    Modifiers(true, true);
    Click(kLarger);
    EXPECT_EQ(At(0, 0).scaler, "0");
    EXPECT_EQ(UndoLabel(), "Text size");
}

TEST_F(PageControlsTest, CopyPutsTheSectionAsItReadsOnTheClipboard)
{
    At(0, 0).text = "[forename] reads [b]well[/b].";
    Click(kCopy);
    EXPECT_STREQ(ImGui::GetClipboardText(), "Hannah reads well.");
    EXPECT_EQ(app.pageEditor.copiedMarkup, "[forename] reads [b]well[/b].");
    EXPECT_EQ(app.pageEditor.copiedText, "Hannah reads well.");
    EXPECT_EQ(app.statusText, "Section copied.");

    // A grid copies what its boxes show, and no markup.
    At(0, 5).text = "a|b\tc\rd";
    regions[0].section = 5;
    Click(kCopy);
    EXPECT_STREQ(ImGui::GetClipboardText(), "a b\tc\r\nd\r\n");
    EXPECT_EQ(app.pageEditor.copiedMarkup, "");
}

TEST_F(PageControlsTest, AHiddenSubjectIsNotCopied)
{
    for (qv::page::Part& part : app.view.layout.parts)
        if (part.kind == qv::page::kTitle) {
            part.subject = 50; // the first section's subject
            break;
        }
    app.view.lockedSubjects = {50};
    app.view.lockMode = 2;
    At(0, 0).text = "Secret.";
    ImGui::SetClipboardText("before");
    Click(kCopy);
    EXPECT_EQ(app.statusText, "Only the teachers of this subject can see this section.");
    EXPECT_STREQ(ImGui::GetClipboardText(), "before");
    EXPECT_EQ(app.pageEditor.copiedText, "");
}

TEST_F(PageControlsTest, GridBoxesTickChooseAndMakeTheirSectionCurrent)
{
    app.section = 0;
    app.pageEditor.writing = true;
    app.pageEditor.section = 0;
    app.statusText.clear();
    Click(ImVec2(215, 315));
    EXPECT_EQ(qv::grid::GetCell(At(0, 5).text, 1, 2).text, "=!6");
    EXPECT_EQ(UndoLabel(), "Tick");
    EXPECT_EQ(app.section, 5);
    EXPECT_FALSE(app.pageEditor.writing);
    EXPECT_EQ(app.statusText, ""); // the box shows it: the command's answer stays off the status line

    Click(ImVec2(315, 315));
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(0, 6).text, 1, 1)), "Excellent");
    EXPECT_EQ(UndoLabel(), "Next choice");
    EXPECT_EQ(app.section, 6);
    EXPECT_EQ(app.statusText, "");
    Modifiers(true, false);
    Click(ImVec2(315, 315));
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(0, 6).text, 1, 1)), "Poor");
    Modifiers(false, false);

    // A heading given a box all the same: the command's refusal is the message.
    regions[1].cells.push_back({200, 200, 30, 30, 0, 0, 0});
    std::string grid = At(0, 5).text;
    Click(ImVec2(215, 215));
    EXPECT_EQ(app.statusText, "That box can't be changed (a heading or fixed text).");
    EXPECT_EQ(At(0, 5).text, grid);
}

TEST_F(PageControlsTest, ATypedBoxTakesItsWordsFromTheGridTextPrompt)
{
    ASSERT_TRUE(Run("section.grid section=7 row=7 column=2 text=Kind").ok);
    Click(ImVec2(315, 415));
    EXPECT_EQ(app.gridTextPrompt.text, "Kind");
    EXPECT_EQ(app.gridTextPrompt.section, 6);
    EXPECT_TRUE(ImGui::IsPopupOpen("Grid text", ImGuiPopupFlags_AnyPopupId));
    // Whatever the field selected on focus, all of it is typed over.
    ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, true);
    Key(ImGuiKey_A);
    ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, false);
    ImGui::GetIO().AddInputCharactersUTF8("Kind|helpful");
    Frame();
    Key(ImGuiKey_Enter);
    EXPECT_FALSE(ImGui::IsPopupOpen("Grid text", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(0, 6).text, 6, 1)), "Kind|helpful");
    EXPECT_EQ(UndoLabel(), "Grid text");

    // Escape leaves the box alone; so does a prompt outliving its pupil.
    Click(ImVec2(315, 415));
    ImGui::GetIO().AddInputCharactersUTF8("x");
    Frame();
    Key(ImGuiKey_Escape);
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(0, 6).text, 6, 1)), "Kind|helpful");
    Click(ImVec2(315, 415));
    app.pupil = 1;
    Key(ImGuiKey_Enter);
    EXPECT_FALSE(ImGui::IsPopupOpen("Grid text", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(0, 6).text, 6, 1)), "Kind|helpful");
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(1, 6).text, 6, 1)), "");
}

// The field holds 1023 bytes: longer words are cut where a character
// starts, so the box never gets broken UTF-8.
TEST_F(PageControlsTest, TheGridTextPromptCutsLongWordsAtACharacter)
{
    std::string words;
    for (int i = 0; i < 600; i++)
        words += "\xC3\xA9"; // é
    ASSERT_TRUE(Run("section.grid section=7 row=7 column=2 text=\"" + words + "\"").ok);
    Click(ImVec2(315, 415));
    EXPECT_EQ(std::strlen(app.gridTextPrompt.buffer.data()), 1022u);
    Key(ImGuiKey_Enter);
    EXPECT_EQ(qv::grid::CellText(qv::grid::GetCell(At(0, 6).text, 6, 1)), words.substr(0, 1022));
}

// A locked section changes by no control: each says why on the status line.
TEST_F(PageControlsTest, ALockedSectionIsNeverChangedByAControl)
{
    app.view.past = true;
    app.view.style.grades = {{true, "Effort", "Poor,Fair,Good"}};
    app.view.layout.parts[0].subject = 77;
    app.view.layout.sections[0].subject = 77;
    qv::page::Region grades;
    grades.kind = qv::page::kGrades;
    grades.part = 0;
    grades.choiceAreas = {{500, 10, 20, 20, 0}};
    regions.push_back(grades);
    qv::Section before = At(0, 0);
    std::string gridBefore = At(0, 5).text;

    for (ImVec2 at : {Centre(kStatus), Centre(kBadge), Centre(kSmaller), Centre(kLarger), ImVec2(510, 20),
             ImVec2(215, 315), ImVec2(315, 415)}) {
        app.statusText.clear();
        Click(at);
        EXPECT_EQ(app.statusText, "Past report sets are read-only.") << at.x << "," << at.y;
    }
    EXPECT_EQ(At(0, 0).state, before.state);
    EXPECT_EQ(At(0, 0).assessment, before.assessment);
    EXPECT_EQ(At(0, 0).scaler, before.scaler);
    EXPECT_EQ(At(0, 0).grade, before.grade);
    EXPECT_EQ(At(0, 5).text, gridBefore);
    EXPECT_FALSE(ImGui::IsPopupOpen("Grid text", ImGuiPopupFlags_AnyPopupId));
    EXPECT_TRUE(app.undo.undoGroups.empty());
}

TEST_F(PageControlsTest, GradeBoxesStepChooseOrAskForTheValue)
{
    AddGrades({{500, 10, 20, 20, 0}, {530, 10, 20, 20, 1}});

    app.statusText.clear();
    Click(ImVec2(510, 20));
    EXPECT_EQ(qv::CommaField(At(0, 1).grade, 0), "0");
    EXPECT_EQ(app.statusText, "");
    Modifiers(true, false);
    Click(ImVec2(510, 20));
    EXPECT_EQ(qv::CommaField(At(0, 1).grade, 0), "");
    Modifiers(false, false);

    // The right-click menu: choosing the first item stores index 0.
    Click(ImVec2(510, 20), 1);
    EXPECT_EQ(app.gradeMenuSection, 1);
    EXPECT_EQ(app.gradeMenuColumn, 0);
    ASSERT_TRUE(ImGui::IsPopupOpen("##gradechoices", ImGuiPopupFlags_AnyPopupId));
    // Its lines: the scale's name, then the choices.
    ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(menu, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    float line = ImGui::GetFontSize() + style.ItemSpacing.y;
    Click(ImVec2(menu->Pos.x + style.WindowPadding.x + 4, menu->Pos.y + style.WindowPadding.y + line * 1.5f));
    EXPECT_EQ(qv::CommaField(At(0, 1).grade, 0), "0");
    EXPECT_EQ(UndoLabel(), "Grade");
    EXPECT_FALSE(ImGui::IsPopupOpen("##gradechoices", ImGuiPopupFlags_AnyPopupId));

    // A typed scale opens the grade prompt instead, and right-click does nothing.
    Click(ImVec2(540, 20), 1);
    EXPECT_FALSE(ImGui::IsPopupOpen("##gradechoices", ImGuiPopupFlags_AnyPopupId));
    Click(ImVec2(540, 20));
    EXPECT_EQ(app.gradePrompt.section, 1);
    EXPECT_EQ(app.gradePrompt.scale, 1);
    EXPECT_EQ(app.gradePrompt.name, "Score");
}

// The prompt a typed grade's box opens: commas go, Enter stores it, Escape
// and a change of pupil leave the grade alone.
TEST_F(PageControlsTest, ATypedGradeIsAskedForInTheGradePrompt)
{
    AddGrades({{530, 10, 20, 20, 1}});
    auto open = [] { return ImGui::IsPopupOpen("Grade", ImGuiPopupFlags_AnyPopupId); };

    Click(ImVec2(540, 20));
    ASSERT_TRUE(open());
    EXPECT_FALSE(app.gradePrompt.open); // the request was taken
    ImGui::GetIO().AddInputCharactersUTF8("8,5%");
    Frame();
    Key(ImGuiKey_Enter);
    EXPECT_FALSE(open());
    EXPECT_EQ(qv::CommaField(At(0, 1).grade, 1), "85%");
    EXPECT_EQ(UndoLabel(), "Grade");

    // It opens on the stored value; Escape keeps it.
    Click(ImVec2(540, 20));
    ASSERT_TRUE(open());
    EXPECT_STREQ(app.gradePrompt.buffer.data(), "85%");
    ImGui::GetIO().AddInputCharactersUTF8("0");
    Frame();
    Key(ImGuiKey_Escape);
    EXPECT_FALSE(open());
    EXPECT_EQ(qv::CommaField(At(0, 1).grade, 1), "85%");

    Click(ImVec2(540, 20));
    app.pupil = 1;
    Key(ImGuiKey_Enter);
    EXPECT_FALSE(open());
    EXPECT_EQ(qv::CommaField(At(0, 1).grade, 1), "85%");
    EXPECT_EQ(qv::CommaField(At(1, 1).grade, 1), "");
}

TEST(TellGridSection, NamesGridSectionsOnTheStatusLine)
{
    qv::test::TempFolder data{"qv_tell_grid"};
    qv::App app;
    app.view = qv::MakeDemoReportSetView();
    EXPECT_FALSE(app.TellGridSection(0, 0));
    EXPECT_EQ(app.statusText, "");
    EXPECT_FALSE(app.TellGridSection(0, 99));
    EXPECT_TRUE(app.TellGridSection(0, 5));
    EXPECT_EQ(app.statusText, "This section is a grid: click its boxes on the page to change them.");
}
