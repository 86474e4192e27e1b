/*
 * Keeps a button release back while ImGui's input queue still holds a mouse position event.
 */
#include "platform/release_hold.h"
#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"

namespace qv {

static bool PointerMoveWaiting()
{
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g)
        return false;
    return std::any_of(g->InputEventsQueue.begin(), g->InputEventsQueue.end(),
        [](const ImGuiInputEvent& e) { return e.Type == ImGuiInputEventType_MousePos; });
}

bool ReleaseHold::Hold()
{
    // With a move waiting at every call the answers run true, true, false; the false resets the
    // count for the next release.
    if (times < 2 && PointerMoveWaiting()) {
        times++;
        return true;
    }
    times = 0;
    return false;
}

} // namespace qv
