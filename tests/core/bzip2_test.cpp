/*
 * Runs DecodeBzip2 on archives held in memory. Decode plays both ends, feeding the source callback
 * in pieces and gathering what the sink callback receives, so that a test can look at the result,
 * the bytes, the error and the number of blocks. Two small archives stored here cover joined, cut
 * and altered streams on every platform. Larger ones are made with the bzip2 command-line tool,
 * which must be installed, and are left out on Windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/bzip2.h"
#include "tests/support/support.h"

using qv::test::RandomBytes;

namespace {

// Made by the bzip2 tool: "hello, world\n" and "second\n", each one stream at level 9.
const std::string kHello(
    "\x42\x5a\x68\x39\x31\x41\x59\x26\x53\x59\x54\xa4\x97\x84\x00\x00\x02\xd1\x80\x00\x10\x40\x04\x06\x44\x90"
    "\x80\x20\x00\x31\x00\x30\x20\x68\x62\x00\x49\xd4\xb2\x1f\x3f\x17\x72\x45\x38\x50\x90\x54\xa4\x97\x84",
    51);
// The length is passed because the data holds zero bytes, at which a plain literal would end.
const std::string kSecond(
    "\x42\x5a\x68\x39\x31\x41\x59\x26\x53\x59\x96\xda\x59\xcf\x00\x00\x03\x41\x80\x00\x10\x0e\x01\x88\x00\x20"
    "\x00\x31\x0c\x01\x0d\x31\xa9\xce\x00\x78\xbb\x92\x29\xc2\x84\x84\xb6\xd2\xce\x78",
    46);

// Running out of input and finding wrong data are told apart, and the tests compare the exact
// sentences.
constexpr char kCutShort[] = "The archive is cut short.";
constexpr char kDamaged[] = "The archive is damaged.";

struct Decoded {
    bool ok = false;
    std::string bytes;
    std::string error;
    int blocks = 0;
};

// Hands data over in pieces of at most `piece` bytes; the sink may stop after
// `stopAfter` blocks.
Decoded Decode(const std::string& data, size_t piece = 65536, int stopAfter = -1)
{
    Decoded d;
    size_t at = 0;
    auto source = [&](uint8_t* buffer, size_t size) {
        // At the end of the data this gives 0, which tells the decoder there is no more. In pieces
        // of 8, the 51 bytes of kHello arrive as six eights, a 3 and then 0.
        size_t n = std::min({size, piece, data.size() - at});
        std::memcpy(buffer, data.data() + at, n);
        at += n;
        return n;
    };
    auto sink = [&](const uint8_t* bytes, size_t count) {
        d.bytes.append(reinterpret_cast<const char*>(bytes), count);
        // Returning false asks the decoder to stop. The count goes up from 1, so the default of -1
        // is never met.
        return ++d.blocks != stopAfter;
    };
    d.ok = qv::archive::DecodeBzip2(source, sink, d.error);
    return d;
}

std::string WithByte(std::string data, size_t at, uint8_t flip)
{
    // Exclusive or changes just the bits set in flip, so the byte is sure to differ; data is a
    // copy and the caller's archive stays whole.
    data[at] = char(uint8_t(data[at]) ^ flip);
    return data;
}

TEST(Bzip2, DecodesAStreamHandedOverInPiecesOfAnySize)
{
    for (size_t piece : {size_t(1), size_t(3), size_t(8), size_t(65536)}) {
        Decoded d = Decode(kHello, piece);
        EXPECT_TRUE(d.ok) << piece << ": " << d.error;
        EXPECT_EQ(d.bytes, "hello, world\n") << piece;
    }
}

TEST(Bzip2, DecodesConcatenatedStreamsInTurn)
{
    Decoded d = Decode(kHello + kSecond);
    EXPECT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.bytes, "hello, world\nsecond\n");
    // Each short stream holds one block, and a block never spans two streams, so the sink is
    // called twice.
    EXPECT_EQ(d.blocks, 2);
}

TEST(Bzip2, IgnoresWhatFollowsACompleteStream)
{
    // "BZh0" comes closest to a second header, but 0 isn't a valid level, so it counts as trailing
    // bytes and not as a damaged stream.
    for (std::string tail : {std::string("garbage"), std::string("B"), std::string("BZh"), std::string("BZh0"),
                             std::string(4, '\0')}) {
        Decoded d = Decode(kHello + tail);
        EXPECT_TRUE(d.ok) << tail << ": " << d.error;
        EXPECT_EQ(d.bytes, "hello, world\n");
    }
}

TEST(Bzip2, RefusesInputThatIsNotAWholeSoundStream)
{
    struct Case {
        const char* what;
        std::string data;
        const char* error;
    };
    // After the four header bytes, bytes 4 to 9 of kHello are the block marker and 10 to 13 the
    // block checksum, and the top bit of byte 14 is the randomised flag. The last ten bytes are
    // the end marker and the stream checksum.
    const Case cases[] = {
        {"empty", "", "The file is empty."},
        {"gzip", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10), "This isn't a bzip2 file."},
        {"header cut", "BZ", "This isn't a bzip2 file."},
        {"level 0", "BZh0" + kHello.substr(4), "This isn't a bzip2 file."},
        {"header only", "BZh9", kCutShort},
        {"cut in the block", kHello.substr(0, 30), kCutShort},
        {"cut before the end marker", kHello.substr(0, kHello.size() - 10), kCutShort},
        {"cut in the stream checksum", kHello.substr(0, kHello.size() - 2), kCutShort},
        {"block marker", WithByte(kHello, 4, 0x01), kDamaged},
        {"block checksum", WithByte(kHello, 10, 0x80), kDamaged},
        {"stream checksum", WithByte(kHello, kHello.size() - 1, 0x80), kDamaged},
        {"data", WithByte(kHello, 40, 0x10), kDamaged},
        {"randomised", WithByte(kHello, 14, 0x80), "The archive uses an old form of bzip2 this program can't read."},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.data);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_EQ(d.error, c.error) << c.what;
    }
}

TEST(Bzip2, DamageInAnyByteIsNeverPassedOnAsGoodData)
{
    for (size_t at = 4; at < kHello.size(); at++) {
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
            Decoded d = Decode(WithByte(kHello, at, flip));
            if (d.ok) { // only the final padding bits may change without harm
                EXPECT_EQ(d.bytes, "hello, world\n") << at;
            }
        }
    }
}

#ifndef _WIN32

// The bzip2 tool's compression of data at the given level.
std::string Compress(const std::string& data, int level)
{
    // An empty result can only mean that the tool failed, as even empty input compresses to a
    // header and an end marker. Callers check for it before decoding.
    qv::test::TempFolder temp("qv_bzip2");
    qv::test::WriteWholeFile(temp / "in", data);
    std::string command = "bzip2 -" + std::to_string(level) + " -c '" + (temp / "in").string() + "' > '" +
                          (temp / "out").string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return qv::test::FileText(temp / "out");
}

// Words, punctuation and lines from a fixed seed, like a long document.
std::string Text(size_t size, unsigned seed)
{
    static const char* words[] = {"the", "pupil", "has", "worked", "hard", "this", "term", "and", "shows",
                                  "real", "progress", "in", "reading", "writing", "mathematics", "science",
                                  "History", "art", "a", "to", "of", "with", "confidence", "enjoys", "group"};
    // The standard fixes the numbers this generator gives for a seed, so the same text comes out
    // everywhere.
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size) {
        out += words[random() % std::size(words)];
        unsigned r = random() % 20;
        out += r == 0 ? ".\n" : r == 1 ? ", " : " ";
    }
    out.resize(size);
    return out;
}

TEST(Bzip2, DecodesWhatTheBzip2ToolWrites)
{
    std::string runs;
    // Lengths run from 1 to 400 without repeating, and neighbouring runs differ in byte value, so
    // they never merge. Those over 255 are more than bzip2's first run-length step can hold in one
    // piece.
    for (int i = 0; i < 300; i++)
        runs += std::string(size_t(i * 7 % 400 + 1), char(i * 37));
    struct Case {
        const char* what;
        std::string data;
        int level;
    };
    const Case cases[] = {
        {"several blocks of text", Text(3'000'000, 1), 1},
        {"text at level 9", Text(2'000'000, 2), 9},
        {"random bytes", RandomBytes(700'000, 3), 1},
        {"runs of every length", runs, 1},
        {"one byte value", std::string(1'000'000, 'a'), 1},
        {"empty", "", 9},
    };
    for (const Case& c : cases) {
        std::string compressed = Compress(c.data, c.level);
        ASSERT_FALSE(compressed.empty()) << c.what;
        Decoded d = Decode(compressed);
        EXPECT_TRUE(d.ok) << c.what << ": " << d.error;
        // Comparing inside EXPECT_TRUE keeps megabytes of data out of the message when this fails;
        // only the sizes are printed.
        EXPECT_TRUE(d.bytes == c.data) << c.what << ": " << d.bytes.size() << " bytes, not " << c.data.size();
    }
}

TEST(Bzip2, GivesTheSinkOneBlockAtATimeAndStopsWhenAsked)
{
    std::string text = Text(350'000, 4);
    std::string compressed = Compress(text, 1);
    ASSERT_FALSE(compressed.empty());
    Decoded all = Decode(compressed, 4096);
    EXPECT_TRUE(all.ok) << all.error;
    // Level 1 blocks hold at most 100,000 bytes, so 350,000 bytes of text need at least four.
    EXPECT_GE(all.blocks, 4);
    EXPECT_TRUE(all.bytes == text);

    Decoded first = Decode(compressed, 65536, 1);
    // Being stopped by the sink counts as success, and what came before the stop is a true
    // beginning of the text.
    EXPECT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.blocks, 1);
    EXPECT_TRUE(text.starts_with(first.bytes));
    EXPECT_LT(first.bytes.size(), text.size());
}

TEST(Bzip2, RefusesALargeStreamCutShortOrDamaged)
{
    std::string text = Text(400'000, 5);
    std::string compressed = Compress(text, 1);
    ASSERT_FALSE(compressed.empty());
    // The cuts fall right after the header, inside the first block's checksum, within the
    // compressed data and in the last few bytes. Each must be reported as cut short, not as
    // damage.
    for (size_t cut : {size_t(4), size_t(11), compressed.size() / 3, compressed.size() / 2, compressed.size() - 5,
                       compressed.size() - 1}) {
        Decoded d = Decode(compressed.substr(0, cut));
        EXPECT_FALSE(d.ok) << cut;
        EXPECT_EQ(d.error, kCutShort) << cut;
    }
    // One flipped bit well inside the compressed data, with nothing missing, must be reported as
    // damage.
    for (size_t at : {compressed.size() / 4, compressed.size() / 2, compressed.size() * 3 / 4}) {
        Decoded d = Decode(WithByte(compressed, at, 0x04));
        EXPECT_FALSE(d.ok) << at;
        EXPECT_EQ(d.error, kDamaged) << at;
    }
}

#endif

} // namespace
