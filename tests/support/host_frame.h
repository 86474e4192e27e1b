// One frame on a real window host, as the host tests of both targets draw
// it: a red bar 100 x 20 at the top left, and whatever the test adds.
#pragma once
#include <functional>

#include "imgui.h"
#include "platform/host.h"
#include "platform/main_window.h"

namespace qv::test {

// Runs one UI frame on host over the clear colour (r, g, b, a in 0..1).
// displaySize, when given, lays the interface out at that size, as a video
// capture of another size does.
void DrawHostFrame(Host& host, const float clear[4], const std::function<void(ImDrawList*)>& draw = {},
    ImVec2 displaySize = {});

// The host's events drained and one frame drawn with a window 200 x 150
// first placed at (50, 100), its title bar free to drag: where the window
// is now, and whether the left button is down.
struct MovableWindowFrame {
    ImVec2 pos;
    bool down = false;
};
MovableWindowFrame DrawMovableWindowFrame(MainWindow& host);

} // namespace qv::test
