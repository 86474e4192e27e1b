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

TEST(AiActions, WrittenTextReadsBack)
{
    using qv::ai::FormatActions;
    const auto& defaults = qv::ai::DefaultActions();
    const std::string text = FormatActions(defaults);
    EXPECT_TRUE(text.starts_with("1using different words\r1as if they wrote it about themself\r")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(ParseActions(text), defaults);

    // Line breaks in words go, empty words neither write nor count, a leading space stays.
    std::vector<Action> list{{true, "as\r\na poem"}, {false, ""}, {false, " softly"}};
    for (int i = 0; i < 30; i++)
        list.push_back({true, "n" + std::to_string(i)});
    const std::string written = FormatActions(list);
    EXPECT_TRUE(written.starts_with("1asa poem\r0 softly\r1n0\r")) << written;
    auto read = ParseActions(written);
    ASSERT_EQ(read.size(), 23u);
    EXPECT_EQ(read[1], (Action{false, " softly"}));
    EXPECT_EQ(read.back().words, "n20");

    // An all-off list stays off; an empty list writes nothing, which reads as the defaults.
    EXPECT_EQ(FormatActions({{false, "a"}, {false, "b"}}), "0a\r0b\r");
    EXPECT_EQ(ParseActions(FormatActions({{false, "a"}, {false, "b"}})), (std::vector<Action>{{false, "a"}, {false, "b"}}));
    EXPECT_EQ(FormatActions({}), "");
    EXPECT_EQ(FormatActions({{true, ""}}), "");
    EXPECT_EQ(ParseActions(FormatActions({})), defaults);
}
