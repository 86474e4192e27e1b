// The frames a dialog runs over the program's window, with no screen: they
// wait for input only once the UI library has taken all it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/headless_host.h"
#include "platform/modal_frames.h"
#include "tests/support/ui_context.h"

namespace {

// A touchpad's triple tap comes as three presses and releases at once; the
// UI library takes each a frame after the one before, and the frames don't
// sleep until it has taken the last.
TEST(ModalFrames, InputGivenAtOnceIsAllTakenBeforeTheFramesSleep)
{
    qv::test::UiContext ui;
    qv::HeadlessHost host;
    qv::platform::SetModalWindow(&host);
    std::vector<size_t> heldAtWait;
    int clicks = 0, frames = 0;
    host.onWait = [&](int) {
        heldAtWait.push_back(ImGui::GetCurrentContext()->InputEventsQueue.size());
        if (heldAtWait.size() == 1) {
            host.Queue(qv::HeadlessHost::Event::Input);
            ImGuiIO& io = ImGui::GetIO();
            for (int i = 0; i < 3; i++) {
                io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
                io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
            }
        }
    };
    const bool ran = qv::platform::RunModalFrames(
        [&] {
            clicks = std::max(clicks, int(ImGui::GetIO().MouseClickedCount[ImGuiMouseButton_Left]));
            return ++frames < 40 && heldAtWait.size() < 3;
        },
        100);
    qv::platform::SetModalWindow(nullptr);

    EXPECT_TRUE(ran);
    EXPECT_EQ(clicks, 3);
    ASSERT_GE(heldAtWait.size(), 2u);
    for (size_t held : heldAtWait)
        EXPECT_EQ(held, 0u) << "the frames slept with input the UI library hadn't taken";
}

} // namespace
