/*
 * Draws single UI frames on a host, from BeginFrame to Present, with the test's own drawing
 * between NewFrame and Render.
 */
#include "tests/support/host_frame.h"

namespace qv::test {

void DrawHostFrame(Host& host, const float clear[4], const std::function<void(ImDrawList*)>& draw,
    ImVec2 displaySize)
{
    host.BeginFrame();
    // Set after the host's BeginFrame and before NewFrame, which lays the frame out by it.
    if (displaySize.x > 0)
        ImGui::GetIO().DisplaySize = displaySize;
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(0, 0), ImVec2(100, 20), IM_COL32(255, 0, 0, 255));
    if (draw)
        draw(list);
    ImGui::Render();
    host.Present(clear);
}

MovableWindowFrame DrawMovableWindowFrame(MainWindow& host)
{
    MovableWindowFrame f;
    host.DrainEvents();
    const float clear[4] = {0, 0, 0, 1};
    DrawHostFrame(host, clear, [&](ImDrawList*) {
        // Placed only once, so that later frames keep where a drag has left the window.
        ImGui::SetNextWindowPos(ImVec2(50, 100), ImGuiCond_Once);
        ImGui::SetNextWindowSize(ImVec2(200, 150), ImGuiCond_Once);
        ImGui::Begin("Movable");
        f.pos = ImGui::GetWindowPos();
        ImGui::End();
        f.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    });
    return f;
}

} // namespace qv::test
