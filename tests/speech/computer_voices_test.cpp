// What the computer's voices share on both targets: the test pseudo-voice,
// the rate, and the voice list's first entry.
#include <gtest/gtest.h>

#include <cmath>

#include "speech/computer_voices.h"
#include "tests/support/support.h"

using qv::tts::Clip;

namespace {

// The dominant frequency of a stretch of samples, by counting upward zero
// crossings.
double Hertz(const std::vector<int16_t>& s, size_t from, size_t count, int rate)
{
    // A wave rises through zero once a cycle, so crossings divided by the stretch's length in
    // seconds give the pitch. One crossing more or less in 4940 samples at 22050 shifts the result
    // by about 4.5 Hz, which is why the checks allow 10.
    int crossings = 0;
    for (size_t i = from + 1; i < from + count; i++)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings * static_cast<double>(rate) / static_cast<double>(count);
}

} // namespace

// A word takes a slot of 7056 samples, 0.32 seconds at 22050: a tone of up to 4940 samples, then
// silence.
TEST(ComputerVoices, TestTonesBeepEachWord)
{
    Clip clip;
    std::string error;
    ASSERT_TRUE(qv::platform::SapiSpeak("Click Save now", "test:tones", 1.0, clip, error)) << error;
    EXPECT_EQ(clip.rate, 22050);
    ASSERT_EQ(clip.samples.size(), 21168u);
    const double hertz[] = {440, 500, 560};
    for (size_t w = 0; w < 3; w++) {
        const size_t slot = w * 7056;
        EXPECT_EQ(clip.samples[slot], 0);
        EXPECT_NEAR(Hertz(clip.samples, slot, 4940, 22050), hertz[w], 10) << w;
        bool sounding = false;
        // Sound within the last 40 samples shows that the tone lasts almost to 4940. Several are
        // looked at because a single sample may be zero in mid-wave.
        for (size_t j = 4900; j < 4940; j++)
            sounding = sounding || clip.samples[slot + j] != 0;
        EXPECT_TRUE(sounding) << w;
        for (size_t j = 4940; j < 7056; j++)
            ASSERT_EQ(clip.samples[slot + j], 0) << w << " " << j;
    }
    // Six words wrap round the five pitches; tabs and CRs are letters.
    Clip six;
    // Spaces and line feeds part the words, so "b\tc" and "e\rf" count as one each.
    ASSERT_TRUE(qv::platform::TestTones("a b\tc\nd e\rf g h", 1.0, six));
    EXPECT_EQ(six.samples.size(), 6u * 7056);
    EXPECT_NEAR(Hertz(six.samples, 5 * 7056, 4940, 22050), 440, 10);

    // The slot's length is divided by the speed: 7056 / 0.5 is 14112 and 7056 / 2 is 3528. NaN is
    // treated like the slowest speed.
    ASSERT_TRUE(qv::platform::SapiSpeak("One", "test:tones", 0.4, clip, error));
    EXPECT_EQ(clip.samples.size(), 14112u); // counted as 0.5
    ASSERT_TRUE(qv::platform::SapiSpeak("One", "test:tones", std::nan(""), clip, error));
    EXPECT_EQ(clip.samples.size(), 14112u);
    ASSERT_TRUE(qv::platform::SapiSpeak("One", "test:tones", 2.0, clip, error));
    EXPECT_EQ(clip.samples.size(), 3528u);

    // Old samples are put in first to show that a failed SapiSpeak empties the clip.
    clip.samples = {1};
    EXPECT_FALSE(qv::platform::SapiSpeak("  \n \n", "test:tones", 1.0, clip, error));
    EXPECT_EQ(error, "nothing to say");
    EXPECT_TRUE(clip.samples.empty());
}

TEST(ComputerVoices, TestTonesAppend)
{
    // TestTones adds to what the clip holds, whereas SapiSpeak starts afresh, as the reused clip
    // above shows.
    Clip clip;
    clip.samples = {7, 7};
    ASSERT_TRUE(qv::platform::TestTones("x", 1.0, clip));
    EXPECT_EQ(clip.samples.size(), 2u + 7056);
    EXPECT_EQ(clip.samples[0], 7);
    Clip none;
    EXPECT_FALSE(qv::platform::TestTones("", 1.0, none));
    EXPECT_EQ(none.rate, 22050);
}

TEST(ComputerVoices, SpeedsBecomeSapiRates)
{
    // The positive speeds fit ten times the base-3 logarithm, rounded and held within 10 either
    // way: 1.5 gives 3.69, so 4, and 0.25 gives -12.6, so -10. Zero, negative speeds and NaN count
    // as normal speed.
    const struct {
        double speed;
        int rate;
    } cases[] = {{0.5, -6}, {0.8, -2}, {1, 0}, {1.25, 2}, {1.5, 4}, {2, 6}, {3, 10}, {0.25, -10}, {5, 10}, {0, 0},
        {-1, 0}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::platform::SapiRate(c.speed), c.rate) << c.speed;
}

TEST(ComputerVoices, TestVoiceListedFirstWhenSwitchedOn)
{
    // A value of seven characters still switches the voice on, but one of eight doesn't.
    const struct {
        const char* value;
        bool listed;
    } cases[] = {{"1", true}, {"10", true}, {"1x", true}, {"1234567", true}, {"12345678", false}, {"0", false},
        {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        qv::test::ScopedEnv env("QV_TEST_VOICE", c.value);
        const std::vector<qv::platform::SapiVoice> voices = qv::platform::SapiVoices();
        const bool first = !voices.empty() && voices[0].id == "test:tones";
        EXPECT_EQ(first, c.listed) << (c.value ? c.value : "unset");
        if (first) {
            EXPECT_EQ(voices[0].name, "Test tones");
            EXPECT_EQ(voices[0].language, "en-GB");
        }
        for (size_t i = 1; i < voices.size(); i++)
            EXPECT_NE(voices[i].id, "test:tones");
        for (size_t i = 0; i < voices.size(); i++)
            for (size_t j = i + 1; j < voices.size(); j++)
                EXPECT_NE(voices[i].name, voices[j].name) << "each name once";
    }
}
