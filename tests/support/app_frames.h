// The tests' one wait on the application's own state: frames, as the main
// loop runs them, until what the test waits for holds.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "app/app.h"

namespace qv::test {

// Frames until done holds, a breath apart so that a worker (a request, a
// download) gets the processor; false once seconds have passed without it.
inline bool FramesUntil(qv::App& app, const std::function<bool()>& done, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        app.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace qv::test
