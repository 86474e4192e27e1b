// The player on SDL's disk driver: the file holds the clip as played, and
// shows what stopped it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "speech/clip_player.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/sound_tools.h"

using qv::test::DiskAudio;
using qv::tts::Clip;

namespace {

// The tests share one DiskAudio whose recording keeps growing, so each notes the number of frames
// before it plays and looks only at what comes after.
class ClipPlayer : public testing::Test {
protected:
    // One driver for the whole program, chosen before the device opens.
    static void SetUpTestSuite() { audio = new DiskAudio; }
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running at all.
        if (qv::test::ToolPath("sox").empty())
            GTEST_SKIP() << "sox isn't installed (scripts/setup installs it)";
    }

    static DiskAudio* audio;
};

DiskAudio* ClipPlayer::audio = nullptr;

constexpr int kRate = DiskAudio::kRate;

} // namespace

TEST_F(ClipPlayer, PlaysTheClipItWasGiven)
{
    // At the device's rate, sample for sample.
    size_t start = audio->Frames().size(); // what earlier tests played is left behind
    const Clip tone = qv::tts::MakeTone(1000, 300, 0.5);
    qv::platform::PlayClip(tone);
    DiskAudio::Span span;
    ASSERT_TRUE(audio->WaitForSpan(start, 0.1, span));
    const std::vector<int16_t> frames = audio->Frames();
    ASSERT_EQ(span.end - span.first, tone.samples.size() - 1); // the tone begins at 0
    // Silence is zeros too, so the heard span starts at the tone's second sample; the clip's side
    // of the comparison skips its first sample to match.
    EXPECT_TRUE(std::equal(tone.samples.begin() + 1, tone.samples.end(), frames.begin() + static_cast<long>(span.first)));
    const qv::test::RawStats played = audio->Stats(span.first, span.end);
    EXPECT_NEAR(played.seconds, 0.3, 0.001);
    EXPECT_NEAR(played.hertz, 1000, 20);

    // At another rate, converted: the same length, pitch and loudness.
    start = audio->Frames().size();
    Clip other;
    other.rate = 16000;
    // 8000 samples at 16000 a second make 0.5 s, the length expected below. Conversion changes the
    // samples themselves, so only length, pitch and loudness are compared.
    for (int i = 0; i < 8000; i++)
        other.samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * 600 * i / 16000.0)));
    qv::platform::PlayClip(other);
    ASSERT_TRUE(audio->WaitForSpan(start, 0.1, span));
    const qv::test::RawStats converted = audio->Stats(span.first, span.end);
    EXPECT_NEAR(converted.seconds, 0.5, 0.005) << "the whole clip, its end too";
    EXPECT_NEAR(converted.hertz, 600, 15);
    EXPECT_NEAR(converted.rms, qv::test::Rms(other), 0.05 * qv::test::Rms(other));
}

TEST_F(ClipPlayer, ASecondClipCutsTheFirstShort)
{
    // Taken once, before either clip, so the span found below runs from the first clip's start to
    // the second one's end.
    const size_t start = audio->Frames().size();
    qv::platform::PlayClip(qv::tts::MakeTone(440, 3000, 0.5));
    // The first clip must be heard before the second is played, or there would be nothing to cut
    // short.
    ASSERT_TRUE(audio->WaitForSound(start, 0.1));
    qv::platform::PlayClip(qv::tts::MakeTone(1000, 200, 0.5));
    DiskAudio::Span span;
    ASSERT_TRUE(audio->WaitForSpan(start, 0.1, span));
    // Played in full, the two would last 3 + 0.2 s; a span under 2.5 s is possible only if the
    // first was cut.
    EXPECT_LT(span.Seconds(), 2.5) << "the first clip played on";
    // The first twentieth of a second must still be the 440 Hz tone. The last tenth lies wholly
    // inside the 200 ms second clip, so it must be at 1000 Hz.
    EXPECT_NEAR(audio->Stats(span.first, span.first + kRate / 20).hertz, 440, 30);
    EXPECT_NEAR(audio->Stats(span.end - kRate / 10, span.end).hertz, 1000, 30);
}

TEST_F(ClipPlayer, StopsOnStopAndOnAnEmptyClip)
{
    // Both ways of stopping face the same limit: a 3 s tone has to end within 2.5 s.
    for (bool stop : {true, false}) {
        const size_t start = audio->Frames().size();
        qv::platform::PlayClip(qv::tts::MakeTone(440, 3000, 0.5));
        ASSERT_TRUE(audio->WaitForSound(start, 0.05));
        if (stop)
            qv::platform::StopClip();
        else
            qv::platform::PlayClip(Clip{});
        DiskAudio::Span span;
        ASSERT_TRUE(audio->WaitForSpan(start, 0.2, span));
        EXPECT_LT(span.Seconds(), 2.5) << (stop ? "StopClip" : "an empty clip");
    }
}
