// WAV files written and read: the header the program writes, byte for byte,
// and the files of other producers, built here chunk by chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "speech/wav.h"

using qv::tts::Clip;
using qv::tts::ReadWav;
using qv::tts::WavBytes;

namespace {

// Writes the low byte first and drops whatever lies above the asked width, so Le(0xC000, 2) gives
// 00 C0, which reads back as -16384. The width must not exceed 4, since the shift would then reach
// the size of the value.
std::string Le(uint32_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; i++)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Without a claimed size the body's true length is written. The pad byte after an odd body isn't
// counted in it: "abc" is written with size 3 but takes 12 bytes in all, so the next chunk starts
// at an even offset.
std::string Chunk(const std::string& id, const std::string& body, uint32_t claimed = UINT32_MAX)
{
    std::string c = id + Le(claimed == UINT32_MAX ? uint32_t(body.size()) : claimed, 4) + body;
    if (body.size() % 2 == 1 && claimed == UINT32_MAX)
        c += '\0'; // the pad byte
    return c;
}

std::string Fmt(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits)
{
    // Bytes in one frame, over all channels: 16-bit stereo gives 2 x 2 = 4, and at 8000 frames a
    // second 32000 bytes. The division rounds down, so 12 bits counts as one byte and 4 bits as
    // none, which is enough for headers meant to be refused.
    const uint32_t block = channels * (bits / 8);
    return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2));
}

// The EXTENSIBLE header (40 bytes) with a sub-format GUID beginning with sub.
std::string FmtExtensible(uint32_t sub, uint32_t channels, uint32_t rate, uint32_t bits)
{
    const uint32_t block = channels * (bits / 8);
    // The 22 is the size of what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of
    // GUID. The last 14 bytes are passed with their length because the zero bytes among them would
    // otherwise end the string early.
    std::string body = Le(0xFFFE, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2)
        + Le(22, 2) + Le(bits, 2) + Le(4, 4) + Le(sub, 2)
        + std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return Chunk("fmt ", body);
}

// The size covers the WAVE word and the chunks but not the eight bytes before it, so a file
// without chunks says 4 and is 12 bytes long.
std::string Riff(const std::string& chunks) { return "RIFF" + Le(uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks; }

std::string Float(float f)
{
    // Copying the bytes takes the float's bit pattern as it is, where a cast would convert the
    // value.
    uint32_t raw;
    std::memcpy(&raw, &f, 4);
    return Le(raw, 4);
}

// Folds the result, the error text and whether the error was touched into one string, so a table
// row needs a single comparison. Success must leave the caller's error alone; anything else shows
// up as text that isn't "ok".
std::string Read(const std::string& bytes, Clip& clip)
{
    std::string error = "untouched";
    const bool ok = ReadWav(bytes, clip, error);
    return ok ? (error == "untouched" ? "ok" : "ok but error changed: " + error) : error;
}

} // namespace

TEST(Wav, WritesTheFortyFourByteHeader)
{
    // With no samples the file is the header alone: the RIFF size is 44 - 8 = 36 and the data size
    // 0.
    Clip empty;
    empty.rate = 22050;
    const std::string e = WavBytes(empty);
    ASSERT_EQ(e.size(), 44u);
    EXPECT_EQ(e.substr(0, 4), "RIFF");
    EXPECT_EQ(e.substr(4, 4), Le(36, 4));
    EXPECT_EQ(e.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(e.substr(36, 8), "data" + Le(0, 4));

    // Three samples take 6 bytes, so the RIFF size is 36 + 6 = 42, and 16000 samples of 2 bytes
    // make 32000 bytes a second. The samples are written unscaled, -1 as FF FF.
    Clip three;
    three.rate = 16000;
    three.samples = {0, 1, -1};
    const std::string t = WavBytes(three);
    const std::string expected = "RIFF" + Le(42, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(16000, 4)
        + Le(32000, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(6, 4) + std::string("\x00\x00\x01\x00\xFF\xFF", 6);
    EXPECT_EQ(t, expected);
}

TEST(Wav, WrittenClipsReadBackScaledByFullScale)
{
    Clip clip;
    clip.rate = 44100;
    // The scaling happens on reading, so a round trip isn't exact at the ends. 16384 becomes
    // 16383.5 and rounds back to 16384, while 32767 comes to just over 32766 and loses one.
    clip.samples = {0, 1, -1, 16384, -16384, 100, 32767, -32768};
    Clip back;
    ASSERT_EQ(Read(WavBytes(clip), back), "ok");
    EXPECT_EQ(back.rate, 44100);
    // v x 32767 / 32768, halves away from zero.
    EXPECT_EQ(back.samples, (std::vector<int16_t>{0, 1, -1, 16384, -16384, 100, 32766, -32767}));
}

TEST(Wav, ReadsOtherProducersFiles)
{
    struct Case {
        const char* what;
        std::string bytes;
        int rate;
        std::vector<int16_t> samples;
    };
    const std::string pcm16 = Fmt(1, 1, 8000, 16);
    // Samples are brought to the range -1 to 1, averaged over the channels, limited and scaled by
    // 32767. An 8-bit 255 is (255 - 128) / 128, about 0.992, giving 32511; a 24-bit 0x400000 is a
    // half, giving 16384; and a float of 1.5 is cut to 32767. In the second row the data chunk
    // lies beyond the RIFF size and claims 1000 bytes, yet the two whole samples present are read.
    const Case cases[] = {
        {"an odd LIST chunk before fmt, its pad byte skipped", Riff(Chunk("LIST", "abc") + pcm16 + Chunk("data", Le(1000, 2))),
            8000, {1000}},
        {"a data chunk claiming more than the file holds", Riff(pcm16) + "data" + Le(1000, 4) + Le(5, 2) + Le(6, 2) + "x",
            8000, {5, 6}},
        {"stereo left 16384 right -16384", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", Le(16384, 2) + Le(0xC000, 2))), 8000, {0}},
        {"8-bit 128 and 255", Riff(Fmt(1, 1, 11025, 8) + Chunk("data", "\x80\xFF")), 11025, {0, 32511}},
        {"24-bit", Riff(Fmt(1, 1, 8000, 24) + Chunk("data", Le(0x400000, 3) + Le(0xC00000, 3))), 8000, {16384, -16384}},
        {"32-bit", Riff(Fmt(1, 1, 8000, 32) + Chunk("data", Le(0x40000000, 4))), 8000, {16384}},
        {"float 1.5, -1 and 0.5", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", Float(1.5f) + Float(-1.0f) + Float(0.5f))), 8000,
            {32767, -32767, 16384}},
        {"EXTENSIBLE with integer PCM", Riff(FmtExtensible(1, 1, 8000, 16) + Chunk("data", Le(1000, 2))), 8000, {1000}},
        {"EXTENSIBLE with float", Riff(FmtExtensible(3, 1, 8000, 32) + Chunk("data", Float(-0.5f))), 8000, {-16384}},
        {"a later fmt chunk overriding an earlier", Riff(Fmt(1, 1, 8000, 8) + pcm16 + Chunk("data", Le(1000, 2))), 8000, {1000}},
        {"a short fmt chunk skipped like any other", Riff(pcm16 + Chunk("fmt ", "short") + Chunk("data", Le(7, 2))), 8000, {7}},
        {"a data chunk shorter than one frame", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", "abc")), 8000, {}},
        {"a trailing partial frame ignored", Riff(pcm16 + Chunk("data", Le(9, 2) + "z")), 8000, {9}},
    };
    for (const Case& c : cases) {
        Clip clip;
        // Old content that no row expects, so a reader that added to the clip, or left it alone
        // when there are no frames, would fail.
        clip.rate = 1;
        clip.samples = {1, 2, 3};
        EXPECT_EQ(Read(c.bytes, clip), "ok") << c.what;
        EXPECT_EQ(clip.rate, c.rate) << c.what;
        EXPECT_EQ(clip.samples, c.samples) << c.what;
    }
}

TEST(Wav, RefusesWhatItCantReadInItsFourPhrases)
{
    const std::string pcm16 = Fmt(1, 1, 8000, 16);
    // One valid 16-bit sample, so the refusals below come from the header or the order of chunks
    // and not from missing sound.
    const std::string sound = Chunk("data", Le(1, 2));
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The format is judged before the sample size: A-law with 8 bits is refused for its kind, a
    // 16-bit float for its size, though 16 bits is fine for integers. Data ahead of its fmt chunk
    // counts as an unknown kind, even when a good fmt follows. The rate 0x80000000 is one more
    // than a signed 32-bit number holds.
    const Case cases[] = {
        {"11 bytes", std::string("RIFF\0\0\0\0WAV", 11), "not a WAV file"},
        {"big-endian RIFX", "RIFX" + Riff(pcm16 + sound).substr(4), "not a WAV file"},
        {"no WAVE form", "RIFF" + Le(4, 4) + "AVI " + pcm16 + sound, "not a WAV file"},
        {"exactly 12 bytes", Riff(""), "the WAV file has no sound in it"},
        {"fmt but no data", Riff(pcm16), "the WAV file has no sound in it"},
        {"data before any fmt", Riff(sound + pcm16), "a kind of WAV this program can't read"},
        {"no channels", Riff(Fmt(1, 0, 8000, 16) + sound), "a kind of WAV this program can't read"},
        {"rate 0", Riff(Fmt(1, 1, 0, 16) + sound), "a kind of WAV this program can't read"},
        {"a rate past the clip's range", Riff(Fmt(1, 1, 0x80000000u, 16) + sound), "a kind of WAV this program can't read"},
        {"A-law", Riff(Fmt(6, 1, 8000, 8) + sound), "a kind of WAV this program can't read"},
        {"EXTENSIBLE with another sub-format", Riff(FmtExtensible(6, 1, 8000, 16) + sound), "a kind of WAV this program can't read"},
        {"64-bit float", Riff(Fmt(3, 1, 8000, 64) + sound), "a sample size this program can't read"},
        {"16-bit float", Riff(Fmt(3, 1, 8000, 16) + sound), "a sample size this program can't read"},
        {"12 bits", Riff(Fmt(1, 1, 8000, 12) + sound), "a sample size this program can't read"},
        {"36 bits", Riff(Fmt(1, 1, 8000, 36) + sound), "a sample size this program can't read"},
        {"4 bits", Riff(Fmt(1, 1, 8000, 4) + sound), "a sample size this program can't read"},
    };
    for (const Case& c : cases) {
        Clip clip;
        // Filled beforehand so that the checks show a refusal resets the clip to rate 0 and no
        // samples.
        clip.rate = 5;
        clip.samples = {1};
        EXPECT_EQ(Read(c.bytes, clip), c.error) << c.what;
        EXPECT_EQ(clip.rate, 0) << c.what;
        EXPECT_TRUE(clip.samples.empty()) << c.what;
    }
}
