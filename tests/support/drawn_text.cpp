/*
 * Two context hooks turn the UI library's log on after each frame begins and take its text just
 * before the frame ends. last_ thus holds a finished frame while the next is being drawn.
 */
#include "tests/support/drawn_text.h"

#include "imgui_internal.h"

namespace qv::test {

DrawnText::DrawnText() : context_(ImGui::GetCurrentContext())
{
    ImGuiContextHook start;
    start.Type = ImGuiContextHookType_NewFramePost;
    start.UserData = this;
    start.Callback = [](ImGuiContext* ctx, ImGuiContextHook*) {
        // A log already running is left alone.
        if (!ctx->LogEnabled)
            ImGui::LogToBuffer(0); // depth 0: no tree is opened for the log
    };
    started_ = ImGui::AddContextHook(context_, &start);
    ImGuiContextHook end;
    end.Type = ImGuiContextHookType_EndFramePre;
    end.UserData = this;
    end.Callback = [](ImGuiContext* ctx, ImGuiContextHook* hook) {
        if (!ctx->LogEnabled || (ctx->LogFlags & ImGuiLogFlags_OutputBuffer) == 0)
            return;
        // Copied before the buffer is cleared for the next frame.
        static_cast<DrawnText*>(hook->UserData)->last_ = ctx->LogBuffer.c_str();
        ImGui::LogFinish();
        ctx->LogBuffer.clear();
    };
    ended_ = ImGui::AddContextHook(context_, &end);
}

DrawnText::~DrawnText()
{
    // The hooks hold a pointer to this object and must not outlive it.
    ImGui::RemoveContextHook(context_, started_);
    ImGui::RemoveContextHook(context_, ended_);
    // Destroyed in mid-frame, it still has its log open. LogFinish works on the current context,
    // so that is switched and put back.
    if (context_->LogEnabled && (context_->LogFlags & ImGuiLogFlags_OutputBuffer) != 0) {
        ImGuiContext* current = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(context_);
        ImGui::LogFinish();
        context_->LogBuffer.clear();
        ImGui::SetCurrentContext(current);
    }
}

} // namespace qv::test
