// A thread that outlives the window wakes nothing once the handle is off.
#include <gtest/gtest.h>

#include <thread>

#include "maintenance/wake_handle.h"
#include "platform/headless_host.h"

namespace qv {
namespace {

TEST(WakeHandle, EveryCopyWakesTheHostUntilItIsSwitchedOff)
{
    HeadlessHost host(800, 600);
    WakeHandle handle(&host);
    WakeHandle copy = handle;
    std::thread([copy] { copy.Wake(); }).join();
    EXPECT_TRUE(host.DrainEvents().sawEvent);
    EXPECT_TRUE(copy.Active());

    handle.SwitchOff();
    std::thread([copy] { copy.Wake(); }).join();
    EXPECT_FALSE(host.DrainEvents().sawEvent);
    EXPECT_FALSE(copy.Active());
    WakeHandle none;
    none.Wake(); // made for no host: nothing
    EXPECT_FALSE(none.Active());
}

} // namespace
} // namespace qv
