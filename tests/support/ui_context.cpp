#include "tests/support/ui_context.h"

namespace qv::test {

UiContext::UiContext(ImVec2 displaySize, float deltaTime)
{
    context_ = ImGui::CreateContext();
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

} // namespace qv::test
