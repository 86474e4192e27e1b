/*
 * One short script checks a loop, a sum, number formatting and string interpolation on a bare
 * engine.
 */
#include "script/engine.h"
#include <gtest/gtest.h>

TEST(Smoke, Runs)
{
    qv::script::Engine e;
    std::string out;
    e.output = [&](const std::string& l) { out += l + "\n"; };
    auto r = e.Run("local t = {1,2,3}\nlocal s = 0\nfor _, v in t do s += v end\nprint(s, 1/3, `x{s}`)", "t", 5);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(out, "6\t0.3333333333333333\tx6\n");
}
