/*
 * Checks the PNG decoder against stb_image, against the project's own encoder and with damaged
 * input. The first test has a Python script write a folder of pictures, decodes each one with both
 * readers and compares the RGBA bytes. The second sends a picture through Encode and DecodeRgba
 * and tries the pixel limit at its edge. The last makes broken files out of a good one and checks
 * that a refusal leaves the caller's size and pixels as they were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/png_decoder.h"
#include "core/png_encoder.h"
#include "stb_image.h"
#include "tests/support/support.h"

namespace {

// stb_image, the independent reader, asked for RGBA.
bool ReferenceRgba(const std::string& file, int& w, int& h, std::vector<uint8_t>& rgba)
{
    // Receives the channel count stored in the file, which isn't needed: the 4 passed to the call
    // makes stb_image expand every picture to RGBA.
    int channels = 0;
    unsigned char* p = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.data()), int(file.size()), &w,
                                             &h, &channels, 4);
    if (!p) return false;
    // The pixels are copied out before stbi_image_free releases them. Widening to size_t comes
    // before the multiplication, so the product isn't worked out in int.
    rgba.assign(p, p + size_t(w) * size_t(h) * 4);
    stbi_image_free(p);
    return true;
}

} // namespace

// Files written by a small PNG writer of Python's own (zlib through Python):
// every colour type at every bit depth it allows, plain and interlaced, each
// row with a filter picked at random, transparency where the type has it, the
// image data split over several chunks, odd sizes so that passes come out
// empty or one pixel wide.
TEST(PngDecoder, ReadsEveryKindOfFileAsAnotherReaderDoes)
{
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so on Windows nothing below it runs.
    GTEST_SKIP() << "the writer is Linux's python3";
#endif
    namespace fs = std::filesystem;
    qv::test::TempFolder dir("qv_png");
    const fs::path script = dir / "make.py";
    // The fixed seed makes the same files on each run, so a failing name can be looked up again;
    // it holds the number, colour type, depth, interlacing and size. Grey and RGB files with an
    // odd number get a tRNS colour taken from their first pixel, so at least that pixel is
    // transparent. Palettes stop at 200 entries, and tRNS covers the first half of them, which
    // leaves the rest opaque.
    ASSERT_TRUE(qv::test::WriteWholeFile(script, R"(import random, struct, sys, zlib
rng = random.Random(11)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)
def filtered(rows, bpp):
    out, prior = b"", None
    for row in rows:
        prior = prior or bytes(len(row))
        t = rng.randrange(5)
        f = bytearray()
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][t]
            f.append((x - pred) & 255)
        out += bytes([t]) + bytes(f)
        prior = row
    return out
def pack(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, n = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        n += depth
        if n == 8:
            out.append(acc); acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
depths = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}
n = 0
for colour in [0, 2, 3, 4, 6]:
    for depth in depths[colour]:
        for interlace in [0, 1]:
            for (w, h) in [(1, 1), (3, 5), (13, 9), (40, 33)]:
                top = (1 << depth) - 1
                ch = channels[colour]
                entries = min(top + 1, 200)
                pix = [[[rng.randrange(entries) if colour == 3 else rng.choice([0, top, rng.randrange(top + 1)]) for c in range(ch)] for x in range(w)] for y in range(h)]
                bpp = max(1, ch * depth // 8)
                if interlace:
                    rows = []
                    for (x0, y0, dx, dy) in passes:
                        pw, ph = (w - x0 + dx - 1) // dx, (h - y0 + dy - 1) // dy
                        if pw <= 0 or ph <= 0:
                            continue
                        rows.append(filtered([pack([s for x in range(x0, w, dx) for s in pix[y][x]], depth) for y in range(y0, h, dy)], bpp))
                    raw = b"".join(rows)
                else:
                    raw = filtered([pack([s for x in range(w) for s in pix[y][x]], depth) for y in range(h)], bpp)
                z = zlib.compress(raw, rng.choice([0, 1, 6, 9]))
                out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))
                if colour == 3:
                    out += chunk(b"PLTE", bytes(rng.randrange(256) for _ in range(3 * entries)))
                    out += chunk(b"tRNS", bytes(rng.randrange(256) for _ in range(entries // 2)))
                elif colour in (0, 2) and n % 2:
                    out += chunk(b"tRNS", b"".join(struct.pack(">H", s) for s in pix[0][0]))
                out += chunk(b"tEXt", b"Comment\0made for a test")
                third = len(z) // 3
                for part in [z[:third], z[third:2 * third], z[2 * third:]]:
                    out += chunk(b"IDAT", part)
                out += chunk(b"IEND", b"")
                open("%s/%03d-c%d-d%d-i%d-%dx%d.png" % (sys.argv[1], n, colour, depth, interlace, w, h), "wb").write(out)
                n += 1
)"));
    // The script gets the folder as its argument. A failure to run it ends the test here, before
    // there is anything to compare.
    ASSERT_EQ(std::system(("python3 " + script.string() + " " + dir.Path().string()).c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        // The script itself lies in the same folder as the pictures.
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string(), file = qv::test::FileText(entry.path());
        int w = 0, h = 0, rw = 0, rh = 0;
        std::vector<uint8_t> ours, reference;
        // The reference reader goes first, so a file that the script wrote wrongly shows up here
        // and not as a decoder failure.
        ASSERT_TRUE(ReferenceRgba(file, rw, rh, reference)) << name;
        ASSERT_TRUE(qv::png::DecodeRgba(file, w, h, ours, 1 << 20)) << name;
        EXPECT_EQ(w, rw) << name;
        EXPECT_EQ(h, rh) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not thousands
        // of bytes.
        EXPECT_TRUE(ours == reference) << name;
        files++;
    }
    // Fifteen pairs of colour type and depth (5 + 2 + 4 + 2 + 2), plain and interlaced, in four
    // sizes: 120 files. The count catches a script that wrote fewer.
    EXPECT_EQ(files, 15 * 2 * 4);
}

TEST(PngDecoder, ReadsWhatTheEncoderWrites)
{
    std::vector<uint8_t> rgba(57 * 31 * 4);
    // The i / 211 term shifts the pattern as it goes on, so rows and channels that were swapped or
    // moved wouldn't match by chance. Alpha varies as well.
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = uint8_t(i * 7 + i / 211);
    const std::string png = qv::png::Encode(rgba.data(), 57, 31, 4, 57 * 4);
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    // The limit counts pixels, not bytes, and a picture of exactly that many passes: 57 * 31 is
    // 1767, while 1766 below is refused.
    ASSERT_TRUE(qv::png::DecodeRgba(png, w, h, back, 57 * 31));
    EXPECT_EQ(w, 57);
    EXPECT_EQ(h, 31);
    EXPECT_TRUE(back == rgba);
    EXPECT_TRUE(qv::png::Measure(png, w, h));
    EXPECT_FALSE(qv::png::DecodeRgba(png, w, h, back, 57 * 31 - 1)) << "more pixels than allowed";
}

// Damaged files are refused whole, and the pixels asked for are left alone.
TEST(PngDecoder, RefusesDamagedFiles)
{
    std::vector<uint8_t> rgb(20 * 10 * 3, 90);
    const std::string good = qv::png::Encode(rgb.data(), 20, 10, 3, 60);
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4), so 33
    // bytes end right before the image data. The cut file keeps the IDAT type and 16 bytes after
    // it.
    std::string badFilter = good, cut = good.substr(0, idat + 20), badDepth = good, noData = good.substr(0, 33);
    // Offset 24 is 8 for the signature, 8 for the chunk's length and type, and 8 for width and
    // height.
    badDepth[24] = 3; // a bit depth no colour type has
    const std::vector<uint8_t> keep = {1, 2, 3};
    for (const std::string& bytes : {cut, badDepth, noData, std::string("not a picture"), std::string()}) {
        // Filled with values that no decoding of these files would leave, so a write before the
        // refusal is noticed.
        std::vector<uint8_t> out = keep;
        int w = -1, h = -1;
        EXPECT_FALSE(qv::png::DecodeRgba(bytes, w, h, out, 1 << 20));
        EXPECT_EQ(out, keep);
        EXPECT_EQ(w, -1);
    }
    EXPECT_TRUE(qv::png::IsPng(good));
    EXPECT_FALSE(qv::png::IsPng("GIF89a.."));
}
