// The school's AI actions text as teachers' programs read it.
#include <gtest/gtest.h>

#include "ai/actions.h"

using qv::ai::Action;
using qv::ai::ParseActions;

TEST(AiActions, EmptyOrLinelessTextGivesTheSixteenDefaults)
{
    const auto& defaults = qv::ai::DefaultActions();
    ASSERT_EQ(defaults.size(), 16u);
    EXPECT_EQ(defaults[0], (Action{true, "using different words"}));
    EXPECT_EQ(defaults[9], (Action{true, "as a poem"}));
    EXPECT_EQ(defaults[15], (Action{true, "less formal"}));
    for (const char* text : {"", "1", "\r\n\r\n", "0\r1\n"})
        EXPECT_EQ(ParseActions(text), defaults) << text;
}

TEST(AiActions, LinesFlagsAndTheLimit)
{
    EXPECT_EQ(ParseActions("1as a poem\r\n0 in French\n\nxmore formal\r1\r"),
        (std::vector<Action>{{true, "as a poem"}, {false, " in French"}, {false, "more formal"}}));
    std::string thirty;
    for (int i = 0; i < 30; i++)
        thirty += "1action " + std::to_string(i) + "\r";
    auto read = ParseActions(thirty);
    ASSERT_EQ(read.size(), 23u);
    EXPECT_EQ(read.back().words, "action 22");
    // Every action switched off is still the school's list, not the defaults.
    EXPECT_EQ(ParseActions("0a\r0b\r"), (std::vector<Action>{{false, "a"}, {false, "b"}}));
}
