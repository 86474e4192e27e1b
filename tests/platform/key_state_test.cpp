/*
 * Four key codes must all read as up while the test opens no window.
 */
#include "platform/key_state.h"

#include <gtest/gtest.h>

TEST(KeyState, KeysReadAsUpWithNoWindowOfOursInFront)
{
    for (int key : {int('A'), 0x20 /* space */, 0x10 /* shift */, 0x01 /* left button */})
        EXPECT_FALSE(qv::platform::KeyDownInOwnWindow(key)) << key;
}
