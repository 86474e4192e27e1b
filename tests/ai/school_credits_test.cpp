// A web school's AI credits as the school server's answer gives them.
#include <gtest/gtest.h>

#include "ai/school_credits.h"

TEST(SchoolCredits, BannedOnlyWhenTheAnswerSaysTrue)
{
    struct Case {
        const char* answer;
        bool banned;
    };
    // Both the JSON true and the exact string "true" ban. Other case, the number 1 and a missing
    // member do not.
    for (const Case& c : {Case{R"({"ai_banned":true})", true}, Case{R"({"ai_banned":"true"})", true},
                          Case{R"({"ai_banned":"TRUE"})", false}, Case{R"({"ai_banned":1})", false},
                          Case{R"({})", false}}) {
        qv::json::Value reply;
        ASSERT_TRUE(qv::json::Parse(c.answer, reply));
        qv::ai::SchoolCredits credits;
        // Set beforehand so that the read is seen to clear them. Even the answer {} ends the
        // asking, drops the old error and makes the credits known.
        credits.asking = true;
        credits.error = "Before.";
        qv::ai::ReadCredits(reply, credits);
        EXPECT_EQ(credits.banned, c.banned) << c.answer;
        EXPECT_TRUE(credits.known);
        EXPECT_FALSE(credits.asking);
        EXPECT_EQ(credits.error, "");
    }
}

TEST(SchoolCredits, TiersAndCostsAsTheyCame)
{
    qv::json::Value reply;
    // Values are taken loosely: 9.5 becomes 9, the tier 3 becomes "3", "12 each" gives 12 and
    // "none" gives 0. The included balance is missing and reads as 0.
    ASSERT_TRUE(qv::json::Parse(R"({"balances":{"personal":9.5},"allowed_tiers":["b",3,"a"],)"
                                R"("costs":{"a":"12 each","b":2,"c":"none"}})",
                                reply));
    qv::ai::SchoolCredits credits;
    // An old tier that has to vanish: the answer's list replaces the one held and keeps the order
    // it came in.
    credits.allowedTiers = {"old"};
    qv::ai::ReadCredits(reply, credits);
    EXPECT_EQ(credits.personal, 9);
    EXPECT_EQ(credits.included, 0);
    EXPECT_EQ(credits.allowedTiers, (std::vector<std::string>{"b", "3", "a"}));
    EXPECT_EQ(credits.costs, (std::map<std::string, int32_t>{{"a", 12}, {"b", 2}, {"c", 0}}));
}

TEST(SchoolCredits, TierLabelsSayWhatACommentCosts)
{
    qv::ai::SchoolCredits credits;
    credits.costs = {{"standard", 1}, {"premium", 2}};
    // The singular is for exactly 1. A tier with no known cost is shown as costing 1, not 0.
    EXPECT_EQ(qv::ai::CreditTierLabel(credits, "standard"), "standard (1 credit a comment)");
    EXPECT_EQ(qv::ai::CreditTierLabel(credits, "premium"), "premium (2 credits a comment)");
    EXPECT_EQ(qv::ai::CreditTierLabel(credits, "missing"), "missing (1 credit a comment)") << "a tier without a cost";
}
