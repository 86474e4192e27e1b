// The clip operations that need no sound device: resampling, the tone maker
// and the name of a cached caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "speech/clip.h"

using qv::tts::Clip;

TEST(Clip, LengthInSeconds)
{
    Clip c;
    c.samples.resize(11025);
    EXPECT_EQ(c.Seconds(), 0.0);
    c.rate = 22050;
    EXPECT_DOUBLE_EQ(c.Seconds(), 0.5);
}

TEST(Clip, ResamplesByLinearInterpolation)
{
    Clip second;
    second.rate = 22050;
    second.samples.resize(22050);
    for (size_t i = 0; i < second.samples.size(); i++)
        second.samples[i] = static_cast<int16_t>(i % 1000);
    const Clip up = qv::tts::Resample(second, 48000);
    EXPECT_EQ(up.rate, 48000);
    EXPECT_EQ(up.samples.size(), 48000u);

    Clip ramp;
    ramp.rate = 2;
    ramp.samples = {0, 100, 200, -300};
    // Halfway points rounded away from zero; past the last sample it repeats.
    EXPECT_EQ(qv::tts::Resample(ramp, 4).samples, (std::vector<int16_t>{0, 50, 100, 150, 200, -50, -300, -300}));
    EXPECT_EQ(qv::tts::Resample(ramp, 1).samples, (std::vector<int16_t>{0, 200}));
    Clip odd;
    odd.rate = 3;
    odd.samples = {0, 1, 0};
    EXPECT_EQ(qv::tts::Resample(odd, 2).samples, (std::vector<int16_t>{0, 1})); // at 1.5: 0.5 goes to 1
}

TEST(Clip, ResampleLeavesWhatItNeedNotChange)
{
    Clip empty;
    empty.rate = 22050;
    EXPECT_EQ(qv::tts::Resample(empty, 48000).rate, 22050);
    EXPECT_TRUE(qv::tts::Resample(empty, 48000).samples.empty());

    Clip same;
    same.rate = 16000;
    same.samples = {1, 2, 3};
    EXPECT_EQ(qv::tts::Resample(same, 16000).samples, same.samples);

    Clip noRate;
    noRate.samples = {4, 5};
    const Clip r = qv::tts::Resample(noRate, 48000);
    EXPECT_EQ(r.rate, 48000);
    EXPECT_EQ(r.samples, noRate.samples);
    EXPECT_EQ(qv::tts::Resample(same, 0).samples, same.samples);
}

TEST(Clip, MakesAFadedTone)
{
    const Clip click = qv::tts::MakeTone(2000, 100, 0.25);
    EXPECT_EQ(click.rate, 22050);
    ASSERT_EQ(click.samples.size(), 2205u);
    EXPECT_EQ(click.samples[0], 0);
    int peak = 0;
    for (int16_t s : click.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, 8191);
    EXPECT_GE(peak, 8100);
    // The fades: nothing near full amplitude in the first or last 40 samples.
    for (size_t i = 0; i < 40; i++) {
        EXPECT_LT(std::abs(click.samples[i]), 8192 * 40 / 176 + 1) << i;
        EXPECT_LT(std::abs(click.samples[click.samples.size() - 1 - i]), 8192 * 41 / 176 + 1) << i;
    }
    EXPECT_TRUE(qv::tts::MakeTone(440, 0, 1).samples.empty());
    EXPECT_EQ(qv::tts::MakeTone(440, 1000, 1).samples.size(), 22050u);
}

TEST(Clip, CacheKeyHashesTheFourLines)
{
    EXPECT_EQ(qv::tts::ClipCacheKey("sapi", "", 1.0, "Hello"), "92ca91c21ce0b3c9ae1f9bfcece6aab2");
    // Speeds in hundredths, halves away from zero (1.125 hashes "113", not "112").
    EXPECT_EQ(qv::tts::ClipCacheKey("sapi", "v", 1.125, "Hi"), qv::tts::ClipCacheKey("sapi", "v", 1.13, "Hi"));
    EXPECT_NE(qv::tts::ClipCacheKey("sapi", "v", 1.125, "Hi"), qv::tts::ClipCacheKey("sapi", "v", 1.12, "Hi"));
    EXPECT_EQ(qv::tts::ClipCacheKey("sapi", "v", 0.8, "Hi"), qv::tts::ClipCacheKey("sapi", "v", 0.801, "Hi"));
    // Each input is its own line: moving text between them changes the key.
    EXPECT_NE(qv::tts::ClipCacheKey("sapi", "a\nb", 1, "c"), qv::tts::ClipCacheKey("sapi", "a", 1, "b\nc"));
    EXPECT_EQ(qv::tts::ClipCacheKey("piper", "x", 1, "y").size(), 32u);
}
