// The host's window animation: a move and resize from one rectangle to
// another over a time, eased out, the same on every platform.
#pragma once
#include <cstdint>

#include "platform/host.h"

namespace qv {

struct WindowAnimation {
    HostRect from, to;
    float seconds = 0;
    int64_t start = 0; // steady clock, nanoseconds
    bool running = false;
    bool maximiseAtEnd = false;

    void Start(const HostRect& fromRect, const HostRect& toRect, float duration, bool maximise);
    // The rectangle for now; done is set on the last step, which ends the run.
    HostRect Step(bool& done);
};

} // namespace qv
