/*
 * Runs a nested frame loop over the registered window while the caller's own UI frame stands
 * still. RunModalFrames swaps in callbacks that note a close instead of allowing it, then drains
 * events, calls the caller's function and presents under a second UI context. Context and
 * callbacks are put back before a noted close is passed on. WaitWithFrames builds on it and falls
 * back to plain polling.
 */
#include "platform/modal_frames.h"

#include <chrono>
#include <thread>

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/main_window.h"

namespace qv::platform {

static MainWindow* modalWindow = nullptr;

void SetModalWindow(MainWindow* window)
{
    modalWindow = window;
}

MainWindow* ModalWindow()
{
    return modalWindow;
}

namespace {

// A UI context of the frames' own, current while the object lives; the
// caller's context comes back afterwards.
class OwnContext {
public:
    // The font atlas is shared and the style copied, both read while the caller's context is still
    // current.
    OwnContext() : outer_(ImGui::GetCurrentContext())
    {
        ImFontAtlas* fonts = outer_ ? ImGui::GetIO().Fonts : nullptr;
        ImGuiStyle style = outer_ ? ImGui::GetStyle() : ImGuiStyle();
        ImFont* font = outer_ ? ImGui::GetIO().FontDefault : nullptr;
        own_ = ImGui::CreateContext(fonts);
        ImGui::SetCurrentContext(own_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        io.FontDefault = font;
        ImGui::GetStyle() = style;
    }
    ~OwnContext()
    {
        // Destroying the current context leaves none current, so the caller's is set afterwards.
        ImGui::DestroyContext(own_);
        ImGui::SetCurrentContext(outer_);
    }
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;

private:
    ImGuiContext* outer_;
    ImGuiContext* own_;
};

} // namespace

bool RunModalFrames(const std::function<bool()>& frame, int idleWaitMs)
{
    MainWindow* window = modalWindow;
    if (!window)
        return false;

    // Only the close is the frames' own business; a drop or a resize waits
    // for the main loop.
    WindowCallbacks saved = window->Callbacks();
    WindowCallbacks during = saved;
    bool closeAsked = false;
    // False keeps the window for now. The lambda refers to a local, so the saved callbacks must be
    // back in place before this function returns.
    during.closeRequested = [&closeAsked] {
        closeAsked = true;
        return false;
    };
    during.drawFrame = nullptr;
    during.filesDropped = nullptr;
    window->SetCallbacks(during);

    bool started = false;
    {
        // The backends start after this context is made and shut down before the end of the block
        // destroys it.
        OwnContext context;
        started = window->InitBackends();
        int idle = 0;
        for (bool going = started; going && !closeAsked;) {
            // Three quiet frames are drawn before the loop sleeps: input sets idle to 0, passes
            // without any make it 1, 2, 3, and the next pass waits.
            if (idle >= 3)
                window->WaitEvents(idleWaitMs);
            DrainResult pass = window->DrainEvents();
            if (pass.quit || closeAsked)
                break;
            if (window->IsMinimised()) {
                window->WaitWhileMinimised();
                continue;
            }
            // Input the UI library held back for this frame counts as input,
            // so the frames never sleep with a click's release still waiting.
            const bool heldBack = !ImGui::GetCurrentContext()->InputEventsQueue.empty();
            window->BeginFrame();
            ImGui::NewFrame();
            going = frame();
            ImGui::Render();
            ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
            const float clear[4] = {bg.x * 0.8f, bg.y * 0.8f, bg.z * 0.8f, 1.0f};
            window->Present(clear);
            idle = pass.sawEvent || heldBack ? 0 : idle + 1;
        }
        if (started)
            window->ShutdownBackends();
    }
    window->SetCallbacks(saved);
    if (closeAsked)
        window->RequestClose();
    // Also true when a close ended the frames, so callers keep their own record of whether they
    // finished.
    return started;
}

bool WaitWithFrames(const std::function<bool()>& done, const char* note)
{
    bool finished = false;
    bool drawn = RunModalFrames(
        [&] {
            ImGuiViewport* viewport = ImGui::GetMainViewport();
            ImVec2 size = ImGui::CalcTextSize(note);
            ImGui::GetForegroundDrawList()->AddText(
                ImVec2(viewport->WorkPos.x + (viewport->WorkSize.x - size.x) * 0.5f,
                    viewport->WorkPos.y + (viewport->WorkSize.y - size.y) * 0.5f),
                ImGui::GetColorU32(ImGuiCol_Text), note);
            finished = done();
            return !finished;
        },
        50);
    // False here means done() was never called, for want of a window or its backends, so it is
    // polled every 20 ms instead.
    if (drawn)
        return finished;
    while (!done())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}

} // namespace qv::platform
