// A mouse button let go while the UI library still holds a pointer move that
// no frame has taken waits for the next frame. Taken in one frame with the
// move, the release would end a drag (a window, a splitter) short of where
// it was let go, as a loaded machine's slow frame or a quick hand brings
// them together.
#pragma once

namespace qv {

class ReleaseHold {
public:
    // Asked of each button release a host drains: true keeps it for the next
    // drain. A release is kept at most twice, so a window that draws no
    // frames (minimised) never holds it for long.
    bool Hold();

private:
    int times = 0;
};

} // namespace qv
