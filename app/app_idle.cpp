// What keeps the main loop from sleeping, and how long it may sleep.
#include "app/app.h"

#include <cstdlib>

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/host.h"

namespace qv {

bool App::IsBusy() const
{
    return settings.continuous_redraw
        || busyThisFrame
        || mcp.pending
        || signingIn
        || fetchingUsers
        || scripts.HasHandlerFor("frame")
        || tutorial.playing
        || video.writer != nullptr
        || video.making
        || presenter.running
        || followAlong.active
        || controlsEvery >= 1
        || std::getenv("QV_CONTROLS_EVERY") != nullptr
        || (host && host->IsAnimating());
}

int App::IdleTimeoutMs() const
{
    if (client && client->InFlight() > 0)
        return 100;
    if (scripts.HasTimedCalls())
        return 30;
    if (pageEditor.writing || typing.open) // the caret blinks, the run is stored after 1.5 s
        return 100;
    if (ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput)
        return 250;
    return 500;
}

bool App::InputHeldBack() const
{
    const ImGuiContext* g = ImGui::GetCurrentContext();
    return g && !g->InputEventsQueue.empty();
}

} // namespace qv
