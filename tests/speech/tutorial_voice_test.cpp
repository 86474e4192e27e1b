// The tutorial voice's rules: the voice and speed a run speaks in, its
// captions, the Voice menu's groups and the commands' sentences.
#include "speech/tutorial_voice.h"

#include <gtest/gtest.h>

#include "speech/computer_voices.h"

using namespace qv::tts;

TEST(TutorialVoice, ChoosesByChoiceThenHint)
{
    const std::vector<Voice> voices = {{"HKLM\\Hazel", "Microsoft Hazel", "en-GB", ""},
        {"HKLM\\Sonia", "Microsoft Sonia Online", "en-GB", ""}, {"piper:en_GB-alba-medium", "Alba", "en-GB", ""},
        {"kokoro:7", "Emma (British)", "en-gb", ""}};
    // A choice that isn't listed is kept if it has an engine word such as piper or openai, but a
    // computer voice that has gone gives an empty id, the default. Hints ignore case and match a
    // language or part of a name, so "sonia" finds "Microsoft Sonia Online".
    const struct {
        const char* choice;
        const char* hint;
        const char* chosen;
    } cases[] = {
        {"HKLM\\Sonia", "hazel", "HKLM\\Sonia"},  // the choice wins
        {"HKLM\\Gone", "", ""},                   // a computer voice not installed: the default
        {"piper:en_GB-cori-high", "", "piper:en_GB-cori-high"}, // not listed, still tried
        {"openai:Mine/ash", "", "openai:Mine/ash"},
        {"", "sonia", "HKLM\\Sonia"},
        {"", "EN-GB", "HKLM\\Hazel"},   // the first with that language
        {"", "emma", "kokoro:7"},
        {"", "nobody", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTutorialVoice(c.choice, c.hint, voices), c.chosen) << c.choice << " / " << c.hint;
}

TEST(TutorialVoice, SpeedAndCaptions)
{
    // The percentage multiplies the run's speed and the result is held between 0.5 and 2: 200% of
    // 1.5 is 3, cut to 2, and 50% of 0.8 is 0.4, raised to 0.5.
    EXPECT_DOUBLE_EQ(TutorialVoiceSpeed(200, 1.5), 2.0);
    EXPECT_DOUBLE_EQ(TutorialVoiceSpeed(50, 0.8), 0.5);
    EXPECT_DOUBLE_EQ(TutorialVoiceSpeed(125, 1.0), 1.25);
    // Captions keep the order in which they first appear, and empty ones are dropped.
    EXPECT_EQ(DistinctCaptions({"A", "B", "A", ""}), (std::vector<std::string>{"A", "B"}));
}

TEST(TutorialVoice, MenuGroups)
{
    std::vector<Voice> voices;
    // The sizes test the limit for a submenu: 12 voices still fit under a heading, while 13
    // (further down) are folded away.
    for (int i = 0; i < 3; i++) voices.push_back({"sys" + std::to_string(i), "S", "", ""});
    for (int i = 0; i < 15; i++) voices.push_back({"kokoro:" + std::to_string(i), "K", "", ""});
    for (int i = 0; i < 12; i++) voices.push_back({"azure:School/v" + std::to_string(i), "A", "", ""});
    const std::vector<VoiceMenuGroup> groups = VoiceMenuGroups(voices);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_FALSE(groups[0].heading) << "the computer's voices have no heading";
    EXPECT_FALSE(groups[0].submenu);
    EXPECT_EQ(groups[0].count, 3u);
    EXPECT_TRUE(groups[1].submenu);
    EXPECT_EQ(groups[1].label, "Downloaded (15 voices)");
    // An index into the whole voice list: this group covers 3 to 17.
    EXPECT_EQ(groups[1].first, 3u);
    EXPECT_TRUE(groups[2].heading);
    EXPECT_FALSE(groups[2].submenu);
    // The label is the account's name, taken from ids like azure:School/v0.
    EXPECT_EQ(groups[2].label, "School");
    EXPECT_EQ(groups[2].count, 12u);
    // The computer's voices in a submenu are named as the computer calls them.
    std::vector<Voice> many(13, Voice{"sys", "S", "", ""});
    EXPECT_EQ(VoiceMenuGroups(many)[0].label, qv::platform::ComputerVoicesName() + " (13 voices)");
}

TEST(TutorialVoice, CommandSentences)
{
    EXPECT_EQ(VoiceListText({}), "No voices are installed.");
    // A tab parts the name from the id, and a voice with no language gets no brackets.
    EXPECT_EQ(VoiceListText({{"HKLM\\Hazel", "Microsoft Hazel", "en-GB", ""}, {"test:tones", "Tones", "", ""}}),
        "Microsoft Hazel (en-GB)\tHKLM\\Hazel\nTones\ttest:tones\n");
    Clip clip;
    clip.rate = 22050;
    // 33075 samples at 22050 a second are 1.5 s.
    clip.samples.resize(33075);
    EXPECT_EQ(SaidText(clip), "Said (1.5 s).");
    EXPECT_EQ(SaidText(Clip{}), "Said (0.0 s).");
    // A full stop is added only where the text doesn't already end in a stop or a question mark.
    EXPECT_EQ(EndSentence("no key"), "no key.");
    EXPECT_EQ(EndSentence("Is it online?"), "Is it online?");
    EXPECT_EQ(EndSentence("Done."), "Done.");
}
