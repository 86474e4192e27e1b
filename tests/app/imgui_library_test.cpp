// The ImGui library is built with our config and test-engine hooks: a frame
// runs with no renderer.
#include <gtest/gtest.h>
#include "imgui.h"

TEST(ImGuiLibrary, RunsAFrameWithoutARenderer)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no file beside wherever the test runs
    io.DisplaySize = ImVec2(400, 300);
    io.DeltaTime = 1.0f / 60.0f;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures; // textures are made on request, none here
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
    ImGui::DestroyContext();
}
