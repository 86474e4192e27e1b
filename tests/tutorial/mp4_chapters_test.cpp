// Chapter boxes put into small MP4 files made here box by box.
#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tutorial/mp4_chapters.h"

namespace {

using qv::tutorial::Caption;

// Writes the low bytes of v with the highest first, the order MP4 sizes are stored in: Be(512, 4)
// gives 00 00 02 00. Bits that don't fit in the width are dropped.
std::string Be(uint64_t v, int bytes)
{
    std::string out(bytes, '\0');
    // Byte i takes the bits 8 * (bytes - 1 - i) places up. With four bytes the first is shifted by
    // 24 and the last by 0.
    for (int i = 0; i < bytes; i++)
        out[i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
    return out;
}

// A box's size counts its own header, so a body of 100 bytes makes a box of 108, or 116 in the
// large form. Boxes nest by passing one call's result as the body of another.
std::string Box(const std::string& type, const std::string& body, bool large = false)
{
    // In the large form the 32-bit size holds 1, which sends the reader to a 64-bit size after the
    // type. That makes the header 16 bytes instead of 8.
    if (large)
        return Be(1, 4) + type + Be(16 + body.size(), 8) + body;
    return Be(8 + body.size(), 4) + type + body;
}

// The chapter boxes inside the file's user data: count and the first one's entries.
struct Found {
    int boxes = 0;
    // Stays -1 when no chapter box turns up, so a missing box can be told from one with zero
    // entries.
    int entries = -1;
    std::string firstTitle;
    uint64_t firstStart = 0;
};

Found FindChapters(const std::string& file)
{
    Found f;
    auto top = qv::tutorial::ReadMp4Boxes(file, 0, file.size());
    if (!top)
        return f;
    for (const auto& moov : *top) {
        if (moov.type != "moov")
            continue;
        // The children lie between the end of the parent's header and the end of the parent. Using
        // headerSize instead of a fixed 8 keeps this right for the 64-bit case, where the header
        // is 16 bytes.
        auto inner = qv::tutorial::ReadMp4Boxes(file, moov.offset + moov.headerSize, moov.offset + moov.size);
        if (!inner)
            return f;
        for (const auto& udta : *inner) {
            if (udta.type != "udta")
                continue;
            auto boxes = qv::tutorial::ReadMp4Boxes(file, udta.offset + udta.headerSize, udta.offset + udta.size);
            // User data that can't be read counts as holding no boxes, so the test fails on its
            // counts instead of dereferencing an empty result.
            for (const auto& b : boxes ? *boxes : std::vector<qv::tutorial::Mp4Box>{}) {
                if (b.type != "chpl")
                    continue;
                // Every chapter box is counted but the first alone fills the other fields, so a
                // box added twice shows up as boxes == 2.
                if (f.boxes++ == 0) {
                    // Offsets are from the start of the chapter box, with an 8-byte header: the
                    // entry count is at 16, the first start time at 17 to 24, its title's length
                    // at 25 and the title from 26. The unsigned cast keeps a count of 255 from
                    // reading as -1.
                    f.entries = static_cast<unsigned char>(file[b.offset + 16]);
                    for (int i = 0; i < 8; i++)
                        f.firstStart = f.firstStart << 8 | static_cast<unsigned char>(file[b.offset + 17 + i]);
                    int length = static_cast<unsigned char>(file[b.offset + 25]);
                    f.firstTitle = file.substr(b.offset + 26, length);
                }
            }
        }
    }
    return f;
}

const std::string kFtyp = Box("ftyp", "isom" + Be(512, 4) + "isomiso2avc1mp41");
const std::string kMdat = Box("mdat", std::string(100, 'x'));
const std::string kMvhd = Box("mvhd", std::string(100, '\0'));

} // namespace

TEST(Mp4Chapters, AddedOnceWhateverTheFileHoldsAlready)
{
    const std::vector<Caption> chapters = {{0, 2, "Introduction"}, {2.5, 5, "The pupils"}};
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"no user data", kFtyp + kMdat + Box("moov", kMvhd)},
        {"user data with other boxes", kFtyp + kMdat + Box("moov", kMvhd + Box("udta", Box("meta", "abcd")))},
        {"64-bit sizes", kFtyp + Box("mdat", std::string(50, 'y'), true)
                              + Box("moov", kMvhd + Box("udta", Box("meta", "abcd"), true), true)},
        {"media in two parts", kFtyp + kMdat + kMdat + Box("moov", kMvhd)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // AddMp4Chapters changes the string it's given, so each case works on its own copy.
        std::string file = c.file, error;
        ASSERT_TRUE(qv::tutorial::AddMp4Chapters(file, chapters, error)) << error;
        // The second call gets a file that already has chapters. It must replace them, which the
        // count of one box below confirms.
        ASSERT_TRUE(qv::tutorial::AddMp4Chapters(file, chapters, error)) << error;
        Found f = FindChapters(file);
        EXPECT_EQ(f.boxes, 1);
        EXPECT_EQ(f.entries, 2);
        EXPECT_EQ(f.firstTitle, "Introduction");
        EXPECT_TRUE(qv::tutorial::ReadMp4Boxes(file, 0, file.size())) << "the sizes add up";
        EXPECT_EQ(file.substr(0, kFtyp.size()), kFtyp) << "the media stays where it was";
    }
}

TEST(Mp4Chapters, TheFirst255ChaptersWithTitlesCutAtACharacter)
{
    std::vector<Caption> chapters;
    std::string twoByte;
    for (int i = 0; i < 150; i++)
        twoByte += "\xc3\xa9"; // 300 bytes of é
    // Chapter 0 starts at 0.25 s. Start times are stored in units of 100 ns, so that becomes 0.25
    // * 10,000,000 = 2,500,000, the value expected below.
    for (int i = 0; i < 300; i++)
        chapters.push_back({i + 0.25, i + 1.0, i == 0 ? twoByte : "Chapter " + std::to_string(i)});
    std::string file = kFtyp + kMdat + Box("moov", kMvhd), error;
    ASSERT_TRUE(qv::tutorial::AddMp4Chapters(file, chapters, error)) << error;
    Found f = FindChapters(file);
    // The count is held in a single byte, so 255 of the 300 chapters are kept.
    EXPECT_EQ(f.entries, 255);
    // A title's length is a single byte too. Cutting at 255 would split the 128th two-byte
    // character, so 127 whole ones remain, 254 bytes.
    EXPECT_EQ(f.firstTitle.size(), 254u);
    EXPECT_EQ(f.firstStart, 2500000u);
}

TEST(Mp4Chapters, FilesThatCantGrowAreRefused)
{
    const std::vector<Caption> chapters = {{0, 1, "One"}};
    // The broken files lie about a size. The cut media box states 108 bytes but has 50, the "trak"
    // box states 400 with 8 present, and the "meta" box states 3, less than its own header.
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {kFtyp + Box("moov", kMvhd) + kMdat, "the movie box comes before the media, so it can't grow"},
        {kFtyp + kMdat, "the file has no movie box"},
        {kFtyp + kMdat.substr(0, 50), "it isn't an MP4 file this program can read"},
        {kFtyp + kMdat + Box("moov", kMvhd + Be(400, 4) + "trak"), "the movie box couldn't be read"},
        {kFtyp + kMdat + Box("moov", Box("udta", Be(3, 4) + "meta")), "the user data couldn't be read"},
    };
    for (const auto& c : cases) {
        std::string file = c.file, error;
        EXPECT_FALSE(qv::tutorial::AddMp4Chapters(file, chapters, error));
        EXPECT_EQ(error, c.error);
    }
    // This file has no movie box, which is an error in the cases above. An empty chapter list must
    // succeed before that is looked at, and leave the bytes alone.
    std::string file = kFtyp, error;
    EXPECT_TRUE(qv::tutorial::AddMp4Chapters(file, {}, error)) << "no chapters: nothing to do";
    EXPECT_EQ(file, kFtyp);
}

TEST(Mp4Chapters, OnAFileOnlyTheMovieBoxIsRewritten)
{
    qv::test::TempFolder dir("qv_mp4_chapters");
    const std::vector<Caption> chapters = {{0, 2, "Introduction"}, {2.5, 5, "The pupils"}};
    const std::string original = kFtyp + kMdat + Box("moov", kMvhd + Box("udta", Box("meta", "abcd")));
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "a.mp4", original));
    // The version in memory serves as the expected result: the file on disk must match it byte for
    // byte.
    std::string error, inMemory = original;
    ASSERT_TRUE(qv::tutorial::AddMp4ChaptersToFile(dir / "a.mp4", chapters, error)) << error;
    ASSERT_TRUE(qv::tutorial::AddMp4Chapters(inMemory, chapters, error));
    EXPECT_EQ(qv::test::FileText(dir / "a.mp4"), inMemory);

    // A refusal must leave the file on disk exactly as it was, so its whole content is compared
    // afterwards.
    const std::string refused = kFtyp + Box("moov", kMvhd) + kMdat;
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "b.mp4", refused));
    EXPECT_FALSE(qv::tutorial::AddMp4ChaptersToFile(dir / "b.mp4", chapters, error));
    EXPECT_EQ(error, "the movie box comes before the media, so it can't grow");
    EXPECT_EQ(qv::test::FileText(dir / "b.mp4"), refused);
}
