// The player's arithmetic, built-in runs and the run lookup.
#include "tutorial/player_rules.h"

#include <gtest/gtest.h>

#include "imgui.h"
#include "tutorial/built_in_runs.h"

namespace {

namespace t = qv::tutorial;

TEST(PlayerRules, CaptionHoldsByWords)
{
    // The hold doesn't grow in proportion to the words: five give 1.6 s and two still give 1.4 s.
    EXPECT_DOUBLE_EQ(t::SilentCaptionHold("one two three four five"), 1.6);
    EXPECT_DOUBLE_EQ(t::SilentCaptionHold("two words"), 1.4);
    // Tabs and line breaks separate words too, and spaces at either end or in a row don't add to
    // the count.
    EXPECT_EQ(t::CountWords(" a\tb\nc  "), 3);
}

TEST(PlayerRules, TheCaptionPanelSaysWhenTheVoiceIsAiGenerated)
{
    struct Case {
        bool on;
        const char* voice;
        const char* note;
    };
    // The note goes by the voice name's prefix, here "openai:" and "piper:". A Windows voice or an
    // empty name gets none, and neither does an AI voice while speech is off.
    for (const Case& c : {Case{true, "openai:school/alloy", "AI-generated voice"},
             Case{true, "piper:en_GB-alba-medium", "AI-generated voice"}, Case{true, "", ""},
             Case{true, "windows:Hazel", ""}, Case{false, "openai:school/alloy", ""}})
        EXPECT_EQ(t::VoiceNote(c.on, c.voice), c.note) << c.voice;
}

TEST(PlayerRules, PointerTravelAndTyping)
{
    // The travel time has a floor and a ceiling. No distance at all still takes 0.25 s, and a
    // million pixels take 1.6 s.
    EXPECT_DOUBLE_EQ(t::MoveDuration(0, 100, 20), 0.25);
    EXPECT_DOUBLE_EQ(t::MoveDuration(1e6, 4, 4), 1.6);
    EXPECT_DOUBLE_EQ(t::Ease(0), 0);
    EXPECT_DOUBLE_EQ(t::Ease(1), 1);
    float x = 0, y = 0;
    t::BowedPoint(0, 0, 100, 0, 0.5, x, y);
    EXPECT_FLOAT_EQ(x, 50);
    EXPECT_FLOAT_EQ(y, 6); // bowed to one side by 0.12 of the way, halved at the middle
    // A fixed seed makes the hundred delays the same on each run, so a failure can be repeated.
    // Each must be at least 0.05 s and stay below 0.1 s.
    uint32_t seed = 12345;
    for (int i = 0; i < 100; i++) {
        double d = t::NextTypingDelay(seed);
        ASSERT_GE(d, 0.05);
        ASSERT_LT(d, 0.1);
    }
    // The length is that of the first character, so the x after it isn't counted.
    EXPECT_EQ(t::Utf8CharLength("\xc3\xa9x"), 2u);
    EXPECT_EQ(t::Utf8CharLength("\xe2\x82"), 2u); // never past the end
    // A continuation byte with no lead byte counts as one. A zero here would leave a loop that
    // steps through text by this length standing still.
    EXPECT_EQ(t::Utf8CharLength("\x80"), 1u);
}

TEST(PlayerRules, ChordKeysInOrder)
{
    t::Chord chord;
    ASSERT_TRUE(t::ParseChord("Ctrl+Shift+End", chord));
    // The modifiers come before the key, since they have to be down already when it's pressed.
    EXPECT_EQ(t::ChordKeys(chord), (std::vector<int>{ImGuiMod_Ctrl, ImGuiMod_Shift, ImGuiKey_End}));
    // The plus sign also joins the parts of a chord, but by itself it names a key.
    EXPECT_EQ(t::ChordKeyCode("+"), ImGuiKey_KeypadAdd);
    EXPECT_EQ(t::ChordKeyCode("F12"), ImGuiKey_F12);
    EXPECT_EQ(t::ChordKeyCode("7"), ImGuiKey_7);
}

TEST(PlayerRules, OnlyAQuickLongMoveAfterTheGraceTakesOver)
{
    struct Step {
        double time;
        float x;
    };
    // The first two cases make the same movement and differ in how long after the start at 0.0 it
    // comes. The third covers the same 200 px after the grace, but takes a full second over it.
    struct Case {
        const char* what;
        std::vector<Step> moves;
        bool takes;
    } cases[] = {
        {"200 px in 0.3 s after 3 s", {{3.0, 0}, {3.15, 100}, {3.3, 200}}, true},
        {"the same in the first 2 s", {{1.0, 0}, {1.15, 100}, {1.3, 200}}, false},
        {"spread over a second", {{3.0, 0}, {3.33, 66}, {3.66, 133}, {4.0, 200}}, false},
    };
    for (const Case& c : cases) {
        // The state carries over from one move to the next, so each case needs a fresh one.
        t::TakeOver state;
        bool took = false;
        for (const Step& s : c.moves)
            took = took || t::MouseTakesOver(state, 0.0, s.time, s.x, 0, 150);
        EXPECT_EQ(took, c.takes) << c.what;
    }
}

TEST(BuiltInRuns, AllReadAndAreNamedInOrder)
{
    // The order matters beyond this line: the lookup test below finds a run by its index and
    // expects the same list in an error message.
    EXPECT_EQ(t::BuiltInRunNames(), "tour, start, banks, markup, groupwriter, progress, printing, layouts, admin");
    int allCaptions = 0;
    for (const t::BuiltIn& b : t::BuiltInRuns()) {
        t::Run run;
        std::string error;
        ASSERT_TRUE(t::ReadRun(b.text, run, error)) << b.name << ": " << error;
        EXPECT_EQ(run.title, b.title);
        int captions = 0;
        // The comparison adds 1 for a caption and 0 for other events.
        for (const t::Event& e : run.events)
            captions += e.kind == t::KindCaption;
        EXPECT_GE(captions, 6) << b.name;
        EXPECT_LE(captions, 12) << b.name;
        allCaptions += captions;
        EXPECT_EQ(run.events.back().kind, t::KindCaption) << b.name; // each ends with its closing words
    }
    // Adding or removing a caption in one of the runs changes this total, even when that run stays
    // between 6 and 12.
    EXPECT_EQ(allCaptions, 76);
    t::Run tour;
    std::string error;
    ASSERT_TRUE(t::ReadRun(t::BuiltInRuns().front().text, tour, error));
    int chapters = 0;
    for (const t::Event& e : tour.events)
        chapters += e.kind == t::KindChapter;
    EXPECT_EQ(chapters, 4); // one for each step of the plan
}

TEST(BuiltInRuns, LookedUpByExactNameOrTitle)
{
    std::string text, error;
    // With neither a file nor a name asked for, the first built-in run is used.
    ASSERT_TRUE(t::FindRunText(false, "", "", text, error));
    EXPECT_EQ(text, t::BuiltInRuns().front().text);
    ASSERT_TRUE(t::FindRunText(false, "", "Names and pronouns", text, error));
    EXPECT_EQ(text, t::BuiltInRuns()[3].text);
    // The name has to match in case as well: "tour" exists and "Tour" doesn't.
    EXPECT_FALSE(t::FindRunText(false, "", "Tour", text, error));
    EXPECT_FALSE(t::FindRunText(false, "", "nosuch", text, error));
    EXPECT_EQ(error, "There's no built-in tutorial called \"nosuch\": tour, start, banks, markup, groupwriter, "
                     "progress, printing, layouts, admin.");
    // When a file is asked for and can't be read, the valid name "tour" beside it isn't used
    // instead.
    EXPECT_FALSE(t::FindRunText(true, "/no/such/file.run", "tour", text, error));
    EXPECT_EQ(error, "That file couldn't be read.");
}

// An empty answer means that the command may run; other text is the reason it's refused. The
// commands are built by hand, so the test doesn't need the program's own registry.
TEST(UntrustedRuns, MayNotReachFilesScriptsMacrosOrPlugins)
{
    qv::cmd::Command open;
    open.name = "file.open";
    open.title = "Open";
    qv::cmd::Command play;
    play.name = "tutorial.play";
    play.title = "Play a tutorial";
    play.params.push_back(qv::cmd::TextParam("file", "", false, ""));
    qv::cmd::Command next;
    next.name = "pupil.next";
    next.title = "Next pupil";
    EXPECT_NE(t::UntrustedRefusal(&open), "");
    EXPECT_NE(t::UntrustedRefusal(&play), "");
    EXPECT_EQ(t::UntrustedRefusal(&next), "");
    EXPECT_EQ(t::UntrustedRefusal(nullptr), ""); // the registry answers for a missing command
}

} // namespace
