// WAV files against the well-kept tools: every kind sox writes reads to the
// samples sox itself decodes, and every clip the program writes passes sox,
// ffprobe and Python's wave module.
#include <gtest/gtest.h>

#include <cmath>

#include "speech/wav.h"
#include "tests/support/sound_tools.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/support.h"

using qv::tts::Clip;

namespace {

bool HaveTools() { return !qv::test::ToolPath("sox").empty() && !qv::test::ToolPath("ffprobe").empty(); }

} // namespace

// Six kinds in one, two and three channels make 18 files. ReadWav must mix each down to one
// channel of 16-bit samples, except the three 64-bit ones, which it must refuse.
TEST(WavTools, ReadsEveryKindSoxWrites)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and ffprobe aren't installed (scripts/setup installs them)";
    qv::test::TempFolder folder("qv_wav_sox");
    const struct {
        int bits;
        const char* encoding;
    } kinds[] = {{8, "unsigned"}, {16, "signed"}, {24, "signed"}, {32, "signed"}, {32, "floating-point"}, {64, "floating-point"}};
    int extensible = 0;
    for (const auto& kind : kinds) {
        for (int channels = 1; channels <= 3; channels++) {
            const std::string name = std::to_string(kind.bits) + kind.encoding + std::to_string(channels);
            const auto file = folder / (name + ".wav");
            int code = 0;
            // sox makes the tone from no input: 0.1 s at 16000 a second is 1600 samples for each
            // channel, the count checked below.
            const std::string said = qv::test::Shell("sox -n -r 16000 -b " + std::to_string(kind.bits) + " -e " + kind.encoding
                    + " -c " + std::to_string(channels) + " " + qv::test::ShellQuote(file.string()) + " synth 0.1 sine 440",
                &code);
            ASSERT_EQ(code, 0) << name << ": " << said;
            const std::string bytes = qv::test::FileText(file);
            // Bytes 20 and 21 of the header hold the format tag, low byte first, so FE FF is
            // 0xFFFE, EXTENSIBLE. The length is tested first so that a short file isn't read past
            // its end.
            extensible += bytes.size() > 22 && bytes[20] == '\xFE' && bytes[21] == '\xFF';
            Clip clip;
            std::string error;
            const bool ok = qv::tts::ReadWav(bytes, clip, error);
            // These must fail with a clear reason; there are no samples to compare after that.
            if (kind.bits == 64) {
                EXPECT_FALSE(ok) << name;
                EXPECT_EQ(error, "a sample size this program can't read") << name;
                continue;
            }
            ASSERT_TRUE(ok) << name << ": " << error;
            EXPECT_EQ(clip.rate, 16000) << name;
            // sox gives the channels interleaved, so sample i of channel c is at i * channels + c.
            const std::vector<double> sox = qv::test::SoxSamples(file);
            ASSERT_EQ(sox.size(), 1600u * channels) << name;
            ASSERT_EQ(clip.samples.size(), 1600u) << name;
            int worst = 0;
            for (size_t i = 0; i < clip.samples.size(); i++) {
                double mean = 0;
                for (int c = 0; c < channels; c++)
                    mean += sox[i * channels + c];
                // The expected sample is the channels' mean on a 16-bit scale: 0.5 and 0.5 give
                // 16383.5, rounded to 16384.
                const double expected = std::clamp(std::round(mean / channels * 32767), -32768.0, 32767.0);
                worst = std::max(worst, static_cast<int>(std::abs(expected - clip.samples[i])));
            }
            // One step of difference is allowed for scaling: a 16-bit 32767, taken as 32767/32768
            // and multiplied by 32767, comes to 32766. Keeping only the worst difference gives one
            // failure for a file, not 1600.
            EXPECT_LE(worst, 1) << name;
        }
    }
    // Three 24-bit files and the three-channel ones at 8 and 16 bits already make five. Without
    // this count the EXTENSIBLE header could go untested unnoticed.
    EXPECT_GE(extensible, 5) << "sox writes EXTENSIBLE headers for 24 bits and for three channels";
}

TEST(WavTools, WrittenClipsPassSoxFfprobeAndPythonsWave)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and ffprobe aren't installed (scripts/setup installs them)";
    qv::test::TempFolder folder("qv_wav_write");
    Clip three;
    three.rate = 16000;
    three.samples = {0, 1, -1};
    Clip tone = qv::tts::MakeTone(440, 1000, 0.8);
    Clip loud;
    loud.rate = 48000;
    // Swings between the two extremes of 16 bits, where a wrong sign or a clipped value would
    // show.
    for (int i = 0; i < 4801; i++)
        loud.samples.push_back(static_cast<int16_t>(i % 2 ? 32767 : -32768));
    // A clip without samples must still be written as a file the tools can open.
    Clip empty;
    empty.rate = 22050;
    const Clip clips[] = {three, tone, loud, empty};
    for (size_t k = 0; k < std::size(clips); k++) {
        const Clip& clip = clips[k];
        const auto file = folder / ("clip" + std::to_string(k) + ".wav");
        ASSERT_TRUE(qv::test::WriteWholeFile(file, qv::tts::WavBytes(clip)));
        const std::string f = qv::test::ShellQuote(file.string());
        // Rate, channels, bits and samples: the first clip must read "16000 1 16 3".
        EXPECT_EQ(qv::test::SoxInfo(file), std::to_string(clip.rate) + " 1 16 " + std::to_string(clip.samples.size())) << k;
        int code = 0;
        const std::string probe = qv::test::Shell(
            "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,duration_ts -of csv=p=0 " + f, &code);
        EXPECT_EQ(code, 0) << k << ": " << probe;
        // For the empty clip only ffprobe's exit code counts, not the length it prints.
        if (!clip.samples.empty()) {
            EXPECT_EQ(probe, "pcm_s16le," + std::to_string(clip.rate) + ",1," + std::to_string(clip.samples.size()) + "\n") << k;
        }
        // The script stands in single quotes for the shell, so it may use only double quotes
        // inside.
        const std::string wave = qv::test::Shell("python3 -c 'import sys, wave, array\n"
                                                 "w = wave.open(sys.argv[1])\n"
                                                 "a = array.array(\"h\", w.readframes(w.getnframes()))\n"
                                                 "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), sum(i * v for i, v in enumerate(a)))' "
            + f);
        // For samples 0, 1, -1 the sum is 0*0 + 1*1 + 2*(-1) = -1; with the last two swapped it
        // would be 1. The index is cast to a signed type because an unsigned one would turn
        // negative samples into huge numbers.
        long long sum = 0; // weighted by position, so order and byte order count
        for (size_t i = 0; i < clip.samples.size(); i++)
            sum += static_cast<long long>(i) * clip.samples[i];
        EXPECT_EQ(wave, "1 2 " + std::to_string(clip.rate) + " " + std::to_string(clip.samples.size()) + " " + std::to_string(sum) + "\n") << k;
    }
}
