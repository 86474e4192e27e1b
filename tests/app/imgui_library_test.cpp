// The ImGui library is built with our config and test-engine hooks: a frame
// runs with no renderer.
#include <gtest/gtest.h>
#include "imgui.h"
#include "tests/support/ui_context.h"

TEST(ImGuiLibrary, RunsAFrameWithoutARenderer)
{
    qv::test::UiContext ui(ImVec2(400, 300));
    for (int frame = 0; frame < 3; frame++) {
        ImGui::NewFrame();
        ImGui::Begin("Test###test");
        ImGui::TextUnformatted("Hello");
        bool clicked = ImGui::Button("OK");
        ImGui::End();
        ImGui::Render();
        EXPECT_FALSE(clicked);
    }
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}
