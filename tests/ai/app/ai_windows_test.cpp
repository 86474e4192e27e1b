// The AI windows drawn in a Dear ImGui context of their own: each opens
// centred at its size, capped at 95% of the width and 92% of the height,
// and the ones tied to a section or to the administrator close themselves.
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/controls_map.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "tests/ai/app/small_class.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"
#include "tests/support/ui_input.h"

namespace qv {
namespace {

class AiWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseSmallClass(app);
        app.settingsPath = data / "settings.ini";
        app.signedIn = true;
        app.credentials.licence = "oak";
        app.credentials.login = "Oak"; // the administrator
        app.pupil = 0;
        app.section = 0;
    }
    void Frame()
    {
        ImGui::NewFrame();
        app.DrawAiAccounts();
        app.DrawAiCopyWindow();
        app.DrawAiReportWindow();
        app.DrawAiActionsAdmin();
        app.DrawSchoolAiWindow();
        ImGui::EndFrame();
    }
    ImVec2 SizeOf(const char* name) const
    {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window ? window->Size : ImVec2(0, 0);
    }
    void OpenAll()
    {
        app.assistant.accountsOpen = true;
        app.aiWriting.pupil = 0;
        app.aiWriting.section = 0;
        app.aiWriting.aiCopyOpen = true;
        app.aiMenu.reportOpen = true;
        app.aiActionsForm.open = true;
        app.schoolAiWindow.open = true;
    }

    test::TempFolder data{"qv_ai_windows"};
    App app;
};

TEST_F(AiWindows, OpenAtTheirSizesWithinTheScreen)
{
    struct Case {
        ImVec2 display;
        const char* name;
        ImVec2 size;
    };
    const Case cases[] = {
        {{1600, 1200}, "AI assistants###aiaccounts", {820, 600}},
        {{1600, 1200}, "AI Copy###aicopy", {720, 560}},
        {{1600, 1200}, "Write the report with AI###aireport", {760, 640}},
        {{1600, 1200}, "AI actions###adm_aiactions", {520, 620}},
        {{1600, 1200}, "School AI###schoolai", {640, 700}},
        // A small screen: 95% of 700 is 665, 92% of 600 is 552.
        {{700, 600}, "AI assistants###aiaccounts", {665, 552}},
        {{700, 600}, "AI Copy###aicopy", {665, 552}},
        {{700, 600}, "Write the report with AI###aireport", {665, 552}},
        {{700, 600}, "AI actions###adm_aiactions", {520, 552}},
        {{700, 600}, "School AI###schoolai", {640, 552}},
    };
    for (const Case& c : cases) {
        test::UiContext ui(c.display);
        OpenAll();
        Frame();
        Frame();
        const ImVec2 size = SizeOf(c.name);
        EXPECT_FLOAT_EQ(size.x, c.size.x) << c.name << " on " << c.display.x;
        EXPECT_FLOAT_EQ(size.y, c.size.y) << c.name << " on " << c.display.x;
    }
}

// The AI windows' buttons show their labels whole, and the School AI
// provider list its longest choice.
TEST_F(AiWindows, LabelsAndTheProviderChoiceShowWhole)
{
    test::UiContext ui(ImVec2(1600, 1200));
    tutorial::StartControlsMap();
    OpenAll();
    Frame();
    Frame();
    tutorial::CommitControls();
    const std::optional<tutorial::Control> provider = tutorial::FindControl("schoolai/Provider");
    ASSERT_TRUE(provider.has_value()) << tutorial::ControlsText();
    EXPECT_GE(provider->maxX - provider->minX, ImGui::CalcTextSize("(none: teachers' own accounts only)").x +
                                                   ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight());
    EXPECT_EQ(tutorial::CutLabels(), std::vector<std::string>{});
    tutorial::StopControlsMap();
}

// The assistant's conversation area at the window's first width and its
// narrowest: the ideas and every kind of line wrap at the area's edge, so
// none of their words is cut off there.
TEST_F(AiWindows, TheAssistantsIdeasAndLinesWrapAtItsEdge)
{
    test::UiContext ui(ImVec2(1200, 900));
    app.settings.ai_account = {R"({"name":"Home","provider":"local","model":"m","baseUrl":"http://127.0.0.1:9/v1"})"};
    app.assistant.account = "Home";
    app.assistant.open = true;
    ASSERT_FALSE(app.UsableAiAccounts().empty());
    const char* kWindow = "AI assistant###assistant";
    // How far the widest thing drawn in the area reached past its visible edge.
    auto overrun = [&](float width) {
        for (int i = 0; i < 2; i++) {
            ImGui::NewFrame();
            ImGui::SetWindowSize(kWindow, ImVec2(width, 560));
            app.DrawAssistantWindow();
            ImGui::EndFrame();
        }
        ImGuiWindow* talk = ImGui::FindWindowByName(test::ChildWindowName(kWindow, "##talk").c_str());
        EXPECT_NE(talk, nullptr);
        return talk ? talk->DC.CursorMaxPos.x - talk->InnerClipRect.Max.x : 0.0f;
    };
    const std::string sentence = "Stopped: another class or report set was opened, so the next question starts a new "
                                 "conversation about it.";
    for (float width : {420.0f, 280.0f}) {
        SCOPED_TRACE(width);
        app.assistant.lines.clear();
        EXPECT_LE(overrun(width), 0.0f) << "an idea runs past the edge";
        for (int kind = AssistantLine::You; kind <= AssistantLine::Error; kind++) {
            SCOPED_TRACE(kind);
            app.assistant.lines = {{kind, sentence, kind != AssistantLine::Error}};
            EXPECT_LE(overrun(width), 0.0f);
        }
    }
}

TEST_F(AiWindows, AiCopyClosesWhenItsSectionGoesAndHoldsItsChoiceInTheList)
{
    test::UiContext ui(ImVec2(1200, 900));
    app.schoolData.details.actions = "1more formally\r0kindly\r1shorter\r";
    OpenAll();
    app.aiMenu.copyAction = 7;
    Frame();
    EXPECT_EQ(app.aiMenu.copyAction, 1) << "two actions are offered";
    app.aiMenu.copyAction = -3;
    Frame();
    EXPECT_EQ(app.aiMenu.copyAction, 0);

    app.view.pupils.clear(); // another class opened: the row is gone
    app.view.rows.clear();
    Frame();
    EXPECT_FALSE(app.aiWriting.aiCopyOpen);
}

TEST_F(AiWindows, TheAdministratorsWindowsCloseForATeacher)
{
    test::UiContext ui(ImVec2(1200, 900));
    app.credentials.login = "bjones";
    OpenAll();
    Frame();
    EXPECT_FALSE(app.aiActionsForm.open);
    EXPECT_FALSE(app.schoolAiWindow.open);
    EXPECT_TRUE(app.aiMenu.reportOpen) << "a teacher's own windows stay";
    EXPECT_TRUE(app.assistant.accountsOpen);
}

} // namespace
} // namespace qv
