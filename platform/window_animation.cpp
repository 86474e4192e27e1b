/*
 * Works out where an animated window should be from the time passed since Start, not from a count
 * of steps, so slow frames skip ahead and the run still ends on time.
 */
#include "platform/window_animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qv {

static int64_t NowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void WindowAnimation::Start(const HostRect& fromRect, const HostRect& toRect, float duration, bool maximise)
{
    from = fromRect;
    to = toRect;
    seconds = std::max(duration, 0.0f);
    start = NowNs();
    running = true;
    maximiseAtEnd = maximise;
}

HostRect WindowAnimation::Step(bool& done)
{
    // A duration of zero keeps t at 1: the first step lands on the target, with no division by
    // zero.
    float t = 1;
    if (seconds > 0)
        t = std::min(float(double(NowNs() - start) / 1e9) / seconds, 1.0f);
    // Fast first, then slowing: at t = 0.5, e is 0.875, so x going from 100 to 300 is already at
    // 275.
    float e = 1 - (1 - t) * (1 - t) * (1 - t); // ease-out cubic
    auto mix = [e](int a, int b) { return int(std::lround(float(a) + float(b - a) * e)); };
    done = t >= 1;
    if (done)
        running = false;
    return {mix(from.x, to.x), mix(from.y, to.y), mix(from.w, to.w), mix(from.h, to.h)};
}

} // namespace qv
