// The player on SDL's disk driver: the file holds the clip as played, and
// shows what stopped it.
#include <gtest/gtest.h>

#include "speech/clip_player.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/sound_tools.h"

using qv::test::DiskAudio;
using qv::tts::Clip;

namespace {

class ClipPlayer : public testing::Test {
protected:
    // One driver for the whole program, chosen before the device opens.
    static void SetUpTestSuite() { audio = new DiskAudio; }
    void SetUp() override
    {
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
    const size_t start = audio->Frames().size(); // what earlier tests played is left behind
    const Clip tone = qv::tts::MakeTone(1000, 300, 0.5);
    qv::platform::PlayClip(tone);
    DiskAudio::Span span;
    ASSERT_TRUE(audio->WaitForSpan(start, 0.1, span));
    EXPECT_NEAR(span.Seconds(), 0.3, 0.01);
    const qv::test::RawStats played = audio->Stats(span.first, span.end);
    EXPECT_NEAR(played.seconds, 0.3, 0.01);
    EXPECT_NEAR(played.hertz, 1000, 20);
    EXPECT_NEAR(played.rms, qv::test::Rms(tone), 0.05 * qv::test::Rms(tone));
}

TEST_F(ClipPlayer, ASecondClipCutsTheFirstShort)
{
    const size_t start = audio->Frames().size();
    qv::platform::PlayClip(qv::tts::MakeTone(440, 3000, 0.5));
    ASSERT_TRUE(audio->WaitForSound(start, 0.1));
    qv::platform::PlayClip(qv::tts::MakeTone(1000, 200, 0.5));
    DiskAudio::Span span;
    ASSERT_TRUE(audio->WaitForSpan(start, 0.1, span));
    EXPECT_LT(span.Seconds(), 2.5) << "the first clip played on";
    EXPECT_NEAR(audio->Stats(span.first, span.first + kRate / 20).hertz, 440, 30);
    EXPECT_NEAR(audio->Stats(span.end - kRate / 10, span.end).hertz, 1000, 30);
}

TEST_F(ClipPlayer, StopsOnStopAndOnAnEmptyClip)
{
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
