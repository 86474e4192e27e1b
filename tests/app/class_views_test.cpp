// The class-wide views in the whole program on the host with no window, on
// the demonstration school: a Manager cell goes to its pupil and section; an
// Assessments cell cycles its judgement one undo step at a time, and its
// result editor changes both as one step; GroupWriter's quick choices and
// its write, which lists the pupils in class order; the layout question.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "commands/command_line.h"
#include "core/controls_map.h"
#include "editor/manager_table.h"
#include "editor/pupil_list.h"
#include "imgui_internal.h"
#include "tests/app/app_driver.h"
#include "tests/support/popup_clicks.h"

namespace {

using qv::Assessment;
using qv::test::IdPart;

class ClassViews : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
    }
    qv::Section& At(int row, int box) { return app.view.rows[size_t(row)].sections[size_t(box)]; }
    std::string NewestUndo() const { return app.undo.undoGroups.empty() ? "" : app.undo.undoGroups.back().label; }

    // Where the keyboard's navigation is: the item pressed last.
    static ImVec2 NavItemCentre()
    {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ImRect r = ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[0]);
        return r.GetCenter();
    }
    void RightClick(ImVec2 at)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(at.x, at.y);
        Frames(2);
        io.AddMouseButtonEvent(ImGuiMouseButton_Right, true);
        Frames(1);
        io.AddMouseButtonEvent(ImGuiMouseButton_Right, false);
        Frames(3);
    }
    void PressCell(int row, int box) { Press("Assessments", {"##assess", row, box, "cell"}); }
};

TEST_F(ClassViews, AManagerCellMakesItsPupilAndSectionCurrent)
{
    ASSERT_TRUE(app.RunCommand("window.manager", {}).ok);
    Frames(3);
    const int row = app.PupilOrder()[2];
    const int column = 2;
    const int box = app.view.LayoutBoxFor(row, column);
    ASSERT_GE(box, 0);
    const std::string words =
        std::to_string(qv::editor::SectionWords(app.view, app.school, row, box, app.settings.surname_first));
    Press("Manager", {"##manager", row, column, std::string_view(words)});
    EXPECT_EQ(app.pupil, row);
    EXPECT_EQ(app.section, box);

    // The name alone chooses the pupil and keeps the section.
    const int other = app.PupilOrder()[0];
    const std::string name = qv::editor::ShownName(app.view.pupils[size_t(other)], app.settings.surname_first);
    Press("Manager", {"##manager", other, std::string_view(name)});
    EXPECT_EQ(app.pupil, other);
}

TEST_F(ClassViews, FourClicksOnACellCycleItsJudgementEachAnUndoStep)
{
    ASSERT_TRUE(app.RunCommand("window.assessment", {}).ok);
    Frames(3);
    const int row = app.PupilOrder()[1];
    const int box = 3;
    At(row, box).assessment = Assessment::None;
    const Assessment cycle[] = {Assessment::Below, Assessment::At, Assessment::Above, Assessment::None};
    for (size_t i = 0; i < 4; i++) {
        PressCell(row, box);
        EXPECT_EQ(At(row, box).assessment, cycle[i]) << "click " << i + 1;
        EXPECT_EQ(app.undo.undoGroups.size(), i + 1);
        EXPECT_EQ(NewestUndo(), "Assessment");
    }
}

TEST_F(ClassViews, TheResultEditorChangesResultAndJudgementAsOneStep)
{
    ASSERT_TRUE(app.RunCommand("window.assessment", {}).ok);
    Frames(3);
    const int row = app.PupilOrder()[0];
    const int box = 2;
    At(row, box).assessment = Assessment::Below;
    PressCell(row, box); // below becomes at; the navigation now shows where the cell is
    ASSERT_EQ(At(row, box).assessment, Assessment::At);
    At(row, box).assessment = Assessment::Above;
    At(row, box).result = "6b";
    app.undo.Clear();

    RightClick(NavItemCentre());
    const std::string popup =
        qv::test::PopupWindowName(qv::test::ItemId("Assessments", {"##assessedit"}));
    ASSERT_TRUE(qv::test::WindowShown(popup)) << "the result editor didn't open";
    EXPECT_EQ(app.assessmentsView.editPupil, row);
    EXPECT_EQ(app.assessmentsView.editSection, box);
    EXPECT_EQ(app.assessmentsView.editResult, "6b");
    EXPECT_EQ(app.assessmentsView.editLevel, 3) << "Above";

    // Nothing changed: both commands run and leave no step.
    Press(popup, {"OK"});
    EXPECT_TRUE(app.undo.undoGroups.empty());
    EXPECT_FALSE(qv::test::WindowShown(popup));

    RightClick(NavItemCentre());
    ASSERT_TRUE(qv::test::WindowShown(popup));
    Keys(ImGuiMod_Ctrl | ImGuiKey_A);
    Type("EXS");
    app.assessmentsView.editLevel = 2; // "At" from the list
    Press(popup, {"OK"});
    EXPECT_EQ(At(row, box).result, "EXS");
    EXPECT_EQ(At(row, box).assessment, Assessment::At);
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(NewestUndo(), "Assessment");
    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(row, box).result, "6b");
    EXPECT_EQ(At(row, box).assessment, Assessment::Above);
}

TEST_F(ClassViews, GroupWriterChoosesTheBoysAndWritesForThePupilsInClassOrder)
{
    ASSERT_TRUE(app.RunCommand("window.groupwriter", {}).ok);
    Frames(3);
    const std::string pupils = qv::test::ChildWindowName("GroupWriter", "##gwpupils");
    ASSERT_FALSE(pupils.empty());
    app.groupWriter.chosen.assign(app.view.pupils.size(), 1);
    Press(pupils, {"Boys"});
    for (size_t r = 0; r < app.view.pupils.size(); r++)
        EXPECT_EQ(app.groupWriter.chosen[r] != 0, app.view.pupils[r].gender == 0) << r;

    // Rows 0, 2 and 4, whatever order the list shows them in.
    app.groupWriter.chosen.assign(app.view.pupils.size(), 0);
    for (size_t r : {4, 0, 2})
        app.groupWriter.chosen[r] = 1;
    app.groupWriter.text = "[He/She] has worked hard.";
    app.groupWriter.aiWording = false;
    app.commands.recording = true;
    Frames(2);
    Press("GroupWriter", {"Write for 3 pupils###gwwrite"});
    EXPECT_EQ(app.statusText, "Written for 3 pupils.");
    ASSERT_FALSE(app.commands.recorded.empty());
    std::string name, error;
    qv::cmd::Pairs pairs;
    ASSERT_TRUE(qv::cmd::ParseLine(app.commands.recorded.back(), name, pairs, error)) << error;
    EXPECT_EQ(name, "groupwriter.write");
    EXPECT_EQ(pairs["pupils"], "1,3,5");
    EXPECT_EQ(pairs["mode"], "add");
    const int box = app.view.LayoutBoxFor(2, app.groupWriter.column);
    const std::string& written = At(2, box).text;
    EXPECT_EQ(written.substr(written.size() - 25), "[He/She] has worked hard.");

    // Ticked for the AI, the button asks it instead and writes nothing: here
    // there is no AI account to ask.
    app.groupWriter.aiWording = true;
    size_t steps = app.undo.undoGroups.size();
    Frames(2);
    Press("GroupWriter", {"Write for 3 pupils###gwwrite"});
    EXPECT_EQ(app.undo.undoGroups.size(), steps);
    EXPECT_EQ(app.aiWriting.kind, qv::ai::WritingKind::Variants);
    EXPECT_EQ(app.aiWriting.status, "There's no AI account yet: add one in View > AI assistants.");
}

// The group's text is drawn in the text-box face, as the Section pane's is:
// the box's glyphs are the fixed-width font's, not the interface font's.
TEST_F(ClassViews, GroupWriterTextIsInTheTextBoxFont)
{
    if (app.uiFonts.mono == app.uiFonts.regular) GTEST_SKIP() << "this computer has no fixed-width face";
    ASSERT_TRUE(app.RunCommand("window.groupwriter", {}).ok);
    app.groupWriter.text = "WWWW";
    Frames(3);
    const std::string name = qv::test::ChildWindowName("GroupWriter", "##gwtext");
    ASSERT_FALSE(name.empty());
    ImGuiWindow* box = ImGui::FindWindowByName(name.c_str());
    ASSERT_NE(box, nullptr);
    auto drawn = [&](ImFont* font) {
        const ImFontGlyph* glyph = font->GetFontBaked(box->FontRefSize)->FindGlyph('W');
        for (const ImDrawVert& v : box->DrawList->VtxBuffer)
            if (v.uv.x == glyph->U0 && v.uv.y == glyph->V0) return true;
        return false;
    };
    EXPECT_TRUE(drawn(app.uiFonts.mono));
    EXPECT_FALSE(drawn(app.uiFonts.regular));
}

// At its opening size every choice of the section row shows whole inside
// the window, the demonstration school's titles and a school's longer one
// alike: what doesn't fit beside the list goes below it.
TEST_F(ClassViews, GroupWriterShowsEverySectionChoiceWholeAtItsOpeningSize)
{
    namespace t = qv::tutorial;
    for (const char* title : {"", "Personal, Social, Health and Economic Education (PSHE)"}) {
        SCOPED_TRACE(title);
        if (*title)
            app.view.layout.sections[0].title = title;
        t::StartControlsMap();
        ASSERT_TRUE(app.RunCommand("window.groupwriter", {}).ok);
        Frames(4);
        const std::optional<t::Control> window = t::FindControl("window:GroupWriter");
        ASSERT_TRUE(window.has_value());
        EXPECT_FLOAT_EQ(window->maxX - window->minX, 760);
        for (const char* choice : {"GroupWriter/section", "GroupWriter/Add to the end", "GroupWriter/Replace"}) {
            const std::optional<t::Control> c = t::FindControl(choice);
            ASSERT_TRUE(c.has_value()) << choice << "\n" << t::ControlsText();
            EXPECT_LE(c->maxX, window->maxX - ImGui::GetStyle().WindowPadding.x) << choice;
        }
        for (const std::string& cut : t::CutLabels())
            EXPECT_NE(cut.rfind("GroupWriter/", 0), 0u) << cut;
        t::StopControlsMap();
    }
}

TEST_F(ClassViews, TheLayoutQuestionNamesWhoAndWhichAndEscapeChangesNothing)
{
    app.layoutChange = {true, 7, false, "\"Infants\"", {0, 1, 2}};
    Frames(3);
    ASSERT_TRUE(qv::test::PopupShows("Change the layout?"));
    EXPECT_FALSE(app.layoutChange.requested);
    Keys(ImGuiKey_Escape);
    EXPECT_FALSE(qv::test::PopupShows("Change the layout?"));
    EXPECT_EQ(app.statusText.find("layout"), std::string::npos) << app.statusText;
}

} // namespace
