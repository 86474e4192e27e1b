/*
 * Sets up Dear ImGui to run frames with no backend, and feeds it mouse events one frame at a time
 * through the test's own frame function.
 */
#include "tests/support/ui_context.h"

namespace qv::test {

UiContext::UiContext(ImVec2 displaySize, float deltaTime)
{
    context_ = ImGui::CreateContext();
    // GetIO means the current context; CreateContext makes the new one current when no other is.
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no file beside wherever the test runs
    io.LogFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = deltaTime;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures; // the atlas is built on request
}

UiContext::~UiContext()
{
    ImGui::DestroyContext(context_);
}

void Mouse::MoveTo(ImVec2 p)
{
    ImGui::GetIO().AddMousePosEvent(p.x, p.y);
    frame_();
}

void Mouse::Button(bool down)
{
    ImGui::GetIO().AddMouseButtonEvent(0, down);
    frame_();
}

void Mouse::Drag(ImVec2 from, const std::vector<ImVec2>& through)
{
    MoveTo(from);
    // Button runs a frame of its own, so the press is seen at from before the mouse moves on.
    Button(true);
    for (ImVec2 p : through)
        MoveTo(p);
    Button(false);
}

} // namespace qv::test
