/*
 * Packs data with RawDeflate and unpacks it with Inflate, then tries Inflate alone on streams from
 * zlib and on damaged ones. Inflate is given the size to expect, or 0 when it isn't known, and the
 * tests take both ways because an exact size is also a check on the stream. The peer test has
 * Python write its streams to a table in a temporary folder, which is read back record by record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/deflate.h"
#include "tests/support/support.h"

using qv::archive::RawDeflate;
using qv::archive::Inflate;
using qv::test::RandomBytes;

namespace {

// The fixed seed gives the same text on each run. The loop overshoots by up to a word, and resize
// cuts it to exactly n, perhaps inside a word.
std::string SomeText(size_t n)
{
    static const char* const words[] = {"Sam ", "has ", "worked ", "hard ", "this ", "term ", "and ", "reads ",
                                        "with ", "growing ", "confidence. ", "Well done!\n"};
    std::mt19937 rng(7);
    std::string s;
    while (s.size() < n) s += words[rng() % 12];
    s.resize(n);
    return s;
}

} // namespace

TEST(Deflate, RoundTripsThroughInflate)
{
    // The shortest inputs have nothing to repeat, 70000 is longer than a stored block can be
    // (65535), random bytes hardly shrink, and a megabyte of zeros shrinks enormously.
    const std::string cases[] = {"a", "ab", SomeText(100), SomeText(70000), RandomBytes(5000, 1),
                                 std::string(1 << 20, '\0')};
    for (const std::string& data : cases) {
        std::string packed = RawDeflate(data);
        ASSERT_FALSE(packed.empty()) << data.size();
        std::string back;
        ASSERT_TRUE(Inflate(packed, data.size(), back)) << data.size();
        EXPECT_EQ(back, data);
        // Unknown size: the buffer has to grow well past its first guess for the zeros.
        back.clear();
        ASSERT_TRUE(Inflate(packed, 0, back)) << data.size();
        EXPECT_EQ(back, data);
    }
}

TEST(Deflate, GivesNothingForEmptyData)
{
    // The compressor writes no block at all for it, so there is no usable stream.
    EXPECT_EQ(RawDeflate(""), "");
}

TEST(Deflate, CompressesText)
{
    std::string text = SomeText(100000);
    // Twelve words averaging over six bytes each carry under four bits of choice, so a third of
    // the size is an easy bound.
    EXPECT_LT(RawDeflate(text).size(), text.size() / 3);
}

// Raw streams made by zlib whose end-of-block code sits in the last few bits.
TEST(Inflate, ReadsStreamsThatEndRightAfterTheLastCode)
{
    struct Case { std::string packed, data; };
    // The lengths are given because the streams hold zero bytes, where a plain C string would end.
    const Case cases[] = {
        {std::string("\xcb\x48\xcd\xc9\xc9\xd7\x51\xc8\xc0\xa4\xb8\x00", 12), "hello, hello, hello, hello\n"},
        {std::string("\x4b\x4c\x4a\xa4\x2a\x4c\x06\x00", 8), [] { std::string s; for (int i = 0; i < 40; i++) s += "ab"; return s + "c"; }()},
        {std::string("\x01\x03\x00\xfc\xff\x61\x62\x63", 8), "abc"}, // a stored block
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(Inflate(c.packed, c.data.size(), out)) << c.data;
        EXPECT_EQ(out, c.data);
        // out still holds the first result, so this passes only if Inflate replaces what is there
        // instead of adding to it.
        ASSERT_TRUE(Inflate(c.packed, 0, out)) << c.data;
        EXPECT_EQ(out, c.data);
    }
}

TEST(Inflate, RefusesBadDataAndWrongSizes)
{
    const std::string data = SomeText(3000);
    const std::string packed = RawDeflate(data);
    std::string out;
    // A size other than 0 has to match exactly: one byte too few or too many is refused.
    EXPECT_FALSE(Inflate(packed, data.size() - 1, out));
    EXPECT_FALSE(Inflate(packed, data.size() + 1, out));
    EXPECT_FALSE(Inflate(packed.substr(0, packed.size() / 2), data.size(), out));
    // 0x07 has its three low bits set: the last-block flag, then the two bits of the block type,
    // which make 3.
    EXPECT_FALSE(Inflate(std::string("\x07", 1), 0, out)) << "block type 3 doesn't exist";
    // The literal is split before abc because those letters are hex digits and would be read into
    // the \x00 escape.
    EXPECT_FALSE(Inflate(std::string("\x01\x03\x00\x00\x00" "abc", 8), 3, out)) << "stored length without its complement";
    // More than DEFLATE can ever give from so few bytes: refused before allocating.
    EXPECT_FALSE(Inflate(packed.substr(0, 10), uint64_t(1) << 30, out));
}

// zlib (through Python) as an independent coder, at every level and strategy,
// for many lengths so that streams end at every bit position.
TEST(Inflate, ReadsZlibStreams)
{
#ifdef _WIN32
    GTEST_SKIP() << "the peer is Linux's python3";
#endif
    namespace fs = std::filesystem;
    qv::test::TempFolder dir("qv_inflate");
    const fs::path script = dir / "make.py", table = dir / "streams.bin";
    // Each record is two little-endian 32-bit lengths, the data, then the packed stream. Each word
    // has at least 5 bytes, so n // 4 + 1 of them always cover n. Lengths divisible by 3 get
    // random bytes instead, and the window size of -15 asks zlib for a raw stream with no header.
    ASSERT_TRUE(qv::test::WriteWholeFile(script, R"(import random, struct, sys, zlib
rng = random.Random(3)
words = [b"pupil ", b"report ", b"reading ", b"maths ", b"very ", b"good\n", b"effort. "]
with open(sys.argv[1], "wb") as f:
    for n in list(range(0, 400)) + [5000, 70000]:
        data = b"".join(rng.choice(words) for _ in range(n // 4 + 1))[:n]
        if n % 3 == 0:
            data = bytes(rng.randrange(256) for _ in range(n))
        for level, strategy in [(0, 0), (1, 0), (6, 0), (9, 0), (6, zlib.Z_FIXED), (6, zlib.Z_HUFFMAN_ONLY), (6, zlib.Z_RLE)]:
            c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
            packed = c.compress(data) + c.flush()
            f.write(struct.pack("<II", len(data), len(packed)) + data + packed)
)"));
    ASSERT_EQ(std::system(("python3 " + script.string() + " " + table.string()).c_str()), 0);
    const std::string all = qv::test::FileText(table);
    size_t at = 0, streams = 0;
    while (at + 8 <= all.size()) {
        // The cast to unsigned char comes first because char may be signed. 5000 is stored as 88
        // 13 00 00; without the cast 0x88 could widen to a negative number and set all the upper
        // bits.
        auto get32 = [&](size_t i) { return (uint32_t)(unsigned char)all[i] | (uint32_t)(unsigned char)all[i + 1] << 8 |
                                            (uint32_t)(unsigned char)all[i + 2] << 16 | (uint32_t)(unsigned char)all[i + 3] << 24; };
        size_t n = get32(at), m = get32(at + 4);
        std::string data = all.substr(at + 8, n), packed = all.substr(at + 8 + n, m);
        at += 8 + n + m;
        std::string out;
        ASSERT_TRUE(Inflate(packed, data.size(), out)) << "length " << n << ", stream " << streams;
        ASSERT_EQ(out, data);
        streams++;
    }
    // 400 short lengths and 2 long ones, each with seven settings, make 2814 streams; the count
    // catches a table that ended early.
    EXPECT_EQ(streams, 402u * 7);
}
