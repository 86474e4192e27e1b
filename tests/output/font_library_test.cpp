// The page fonts: lookups, measures in em, pictures and glyphs.
#include <gtest/gtest.h>

#include <map>

#include "output/font_library.h"
#include "output/page_fonts.h"
#include "tests/output/pinned_fonts.h"
#include "tests/support/ui_context.h"

using qv::render::FontFiles;
using qv::render::FontLibrary;

namespace {

// The pinned files, counting how often each face is looked for.
struct CountingFiles {
    // Keyed by the face exactly as it was asked for, so two spellings of one name are counted
    // apart.
    std::map<std::string, int> asked;

    FontFiles Files()
    {
        FontFiles files = qv::test::PinnedFontFiles();
        // The pinned lookup is copied out before files.find is replaced, or the new function would
        // have nothing to pass the question on to. The new one also holds this object's address,
        // so the counter has to outlive any library made from it.
        auto find = files.find;
        files.find = [this, find](const std::string& face, bool bold, bool italic) {
            asked[face]++;
            return find(face, bold, italic);
        };
        return files;
    }
};

// Every lookup comes back empty, for the page faces and for the interface font alike, which leaves
// a library with nothing to load.
FontFiles NoFiles()
{
    FontFiles files;
    files.find = [](const std::string&, bool, bool) { return qv::platform::SystemFont{}; };
    files.uiFont = [](bool) { return std::string(); };
    return files;
}

} // namespace

TEST(FontLibrary, FacesDifferingOnlyInCaseShareOneFont)
{
    CountingFiles counting;
    FontLibrary fonts(counting.Files());
    const int id = fonts.FontId("ARIAL", false, false);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(fonts.FontId("arial", false, false), id);
    // Ids are handed out in loading order from 0, and the bold style of a face is a font with an
    // id of its own.
    EXPECT_EQ(fonts.FontId("Arial", true, false), 1);
    EXPECT_EQ(fonts.FontCount(), 2);
    EXPECT_FALSE(fonts.NoFontFound());
    // The first spelling made the one lookup for the regular style. "arial" was answered from what
    // was already loaded, so its count is 0.
    EXPECT_EQ(counting.asked["ARIAL"], 1);
    EXPECT_EQ(counting.asked["arial"], 0);
}

TEST(FontLibrary, AnUnknownFaceIsArialUnderItsOwnName)
{
    FontFiles files = qv::test::PinnedFontFiles();
    int looked = 0;
    // Only Arial is found here, so any other face has to go through the fallback.
    files.find = [&](const std::string& face, bool bold, bool italic) {
        looked++;
        if (face == "Arial")
            return qv::platform::SystemFont{qv::test::LiberationFile(face, bold, italic), 0, true};
        return qv::platform::SystemFont{};
    };
    FontLibrary fonts(files);
    const int id = fonts.FontId("Lucida Fax", false, true);
    ASSERT_EQ(id, 0);
    EXPECT_EQ(fonts.FontId("lucida fax", false, true), id);
    EXPECT_EQ(looked, 2); // the face, then Arial; never again
    const FontLibrary::Font* font = fonts.FontAt(id);
    // The name shown keeps the face and style that were asked for, while the path is that of the
    // fallback's file. The italic request carries over to Arial.
    EXPECT_EQ(font->displayName.rfind("Lucida Fax Italic (", 0), 0u) << font->displayName;
    EXPECT_NE(font->path.find("LiberationSans-Italic.ttf"), std::string::npos);
}

TEST(FontLibrary, BoldIsMadeUpOnlyForARegularFileNamedSo)
{
    FontFiles files = qv::test::PinnedFontFiles();
    const std::string regular = qv::test::LiberationFile("Arial", false, false);
    files.find = [&](const std::string& face, bool bold, bool) {
        if (face == "Plain")
            return qv::platform::SystemFont{regular, 0, !bold};
        // A regular face in a file whose name says bold: nothing is made up.
        return qv::platform::SystemFont{qv::test::LiberationFile("Arial", true, false), 0, false};
    };
    FontLibrary fonts(files);
    // Plain gets the regular file with its last member false when bold is asked for, so the weight
    // is made up. Asked for without bold it needs nothing. Other also reports false, but its file
    // name already says bold, so it stays as it is.
    EXPECT_TRUE(fonts.FontAt(fonts.FontId("Plain", true, false))->syntheticBold);
    EXPECT_FALSE(fonts.FontAt(fonts.FontId("Plain", false, false))->syntheticBold);
    EXPECT_FALSE(fonts.FontAt(fonts.FontId("Other", true, false))->syntheticBold);
}

TEST(FontLibrary, TextWidthsReadUtf8AsThePagesDo)
{
    FontLibrary fonts(qv::test::PinnedFontFiles());
    const int id = fonts.FontId("Arial", false, false);
    EXPECT_EQ(fonts.TextWidth(id, ""), 0);
    // Two bytes make one code point: 0xC3 gives 3 and 0xA9 gives 41, and 3 * 64 + 41 is 233, or
    // 0xE9.
    EXPECT_FLOAT_EQ(fonts.TextWidth(id, "\xC3\xA9"), fonts.Advance(id, 0xE9));
    // A lead byte with nothing after it is measured as the code point of its own value, and so is
    // the stray continuation byte 0x80 below. Broken text therefore still has a width.
    EXPECT_FLOAT_EQ(fonts.TextWidth(id, "a\xC3"), fonts.Advance(id, 'a') + fonts.Advance(id, 0xC3));
    EXPECT_FLOAT_EQ(fonts.TextWidth(id, "\xE2\x80\x99"), fonts.Advance(id, 0x2019));
    EXPECT_FLOAT_EQ(fonts.TextWidth(id, "\xF0\x9F\x98\x80"), fonts.Advance(id, 0x1F600));
    EXPECT_FLOAT_EQ(fonts.TextWidth(id, "\x80"), fonts.Advance(id, 0x80));
    // Any id out of range is font 0.
    EXPECT_FLOAT_EQ(fonts.TextWidth(-3, "abc"), fonts.TextWidth(id, "abc"));
    EXPECT_FLOAT_EQ(fonts.LineHeight(99), fonts.LineHeight(id));
}

TEST(FontLibrary, WithNoFontAtAllLayoutStillHasMeasures)
{
    FontLibrary fonts(NoFiles());
    EXPECT_FALSE(fonts.NoFontFound()); // nothing asked for yet
    EXPECT_EQ(fonts.FontId("Arial", false, false), -1);
    EXPECT_TRUE(fonts.NoFontFound());
    // Without a font each character counts as half an em, so four make 2. Id 0 is asked for
    // although no font has it, and the line height and ascent have fixed values as well.
    EXPECT_FLOAT_EQ(fonts.TextWidth(0, "abcd"), 2.0f);
    EXPECT_FLOAT_EQ(fonts.LineHeight(0), 1.15f);
    EXPECT_FLOAT_EQ(fonts.Ascent(0), 0.9f);
    EXPECT_EQ(fonts.RenderGlyph(0, 'a', 12, 0).width, 0);
    qv::PageFonts pageFonts(NoFiles());
    EXPECT_EQ(pageFonts.ImGuiFont(0), nullptr);
}

TEST(FontLibrary, DamagedFilesFailTheirLoadOnly)
{
    qv::test::TempFolder folder;
    // Four bytes that open an OpenType file, with no tables after them, so the file passes a look
    // at its signature but can't be read as a font.
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "short.ttf", "OTTO"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "junk.ttf", std::string(64, 'x')));
    FontFiles files = qv::test::PinnedFontFiles();
    files.find = [&](const std::string& face, bool bold, bool italic) {
        if (face == "Arial")
            return qv::platform::SystemFont{qv::test::LiberationFile(face, bold, italic), 0, true};
        // A collection index the file hasn't got, and files that aren't fonts.
        if (face == "Index")
            return qv::platform::SystemFont{qv::test::LiberationFile("Arial", false, false), 1, true};
        return qv::platform::SystemFont{(folder / (face + ".ttf")).string(), 0, true};
    };
    FontLibrary fonts(files);
    // Arial is loaded first and takes id 0. Each face that fails afterwards falls back to that
    // same font, so it returns 0 and adds no entry, and the count stays at 1.
    EXPECT_EQ(fonts.FontId("Arial", false, false), 0);
    EXPECT_EQ(fonts.FontId("short", false, false), 0);
    EXPECT_EQ(fonts.FontId("junk", false, false), 0);
    EXPECT_EQ(fonts.FontId("Index", false, false), 0);
    EXPECT_EQ(fonts.FontCount(), 1);
}

TEST(FontLibrary, PicturesAreKnownOnceRegisteredBuiltInIconsAlways)
{
    FontLibrary fonts(NoFiles());
    float w = -1, h = -1;
    EXPECT_TRUE(fonts.PictureSize("smile3", w, h));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    for (const char* school : {"logo", "portrait", "classphoto", "image:crest", "signature:head"}) {
        // Both are set to -1 again for each name, to show that a failed lookup leaves the caller's
        // width alone.
        w = h = -1;
        EXPECT_FALSE(fonts.PictureSize(school, w, h)) << school;
        EXPECT_EQ(w, -1);
    }
    fonts.pictureSizes["logo"] = {400, 300};
    fonts.pictureOffsets["logo"] = {5, -7};
    EXPECT_TRUE(fonts.PictureSize("logo", w, h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    float x = 1, y = 1;
    fonts.PictureOffset("logo", x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -7);
    // Unlike the size, an offset is written even for a picture nobody registered: the 5 and -7
    // left from the logo become 0.
    fonts.PictureOffset("portrait", x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(FontLibrary, GlyphsAreCachedBySizeAndQuarterPixel)
{
    FontLibrary fonts(qv::test::PinnedFontFiles());
    const int id = fonts.FontId("Arial", false, false);
    const qv::render::GlyphBitmap& space = fonts.RenderGlyph(id, ' ', 40, 0);
    EXPECT_EQ(space.width, 0);
    EXPECT_TRUE(space.coverage.empty());
    EXPECT_GT(fonts.Advance(id, ' '), 0);

    // The offset is cut down to a quarter pixel: 0.6 * 4 is 2.4 and 0.74 * 4 is 2.96, both 2,
    // while 0.2 gives 0. Rounding to the nearest would part the first two. The tiny difference in
    // size is ignored too. The addresses are compared, so this shows one cached bitmap and not two
    // equal ones.
    const qv::render::GlyphBitmap& a = fonts.RenderGlyph(id, 'g', 12.0f, 0.6f);
    const qv::render::GlyphBitmap& b = fonts.RenderGlyph(id, 'g', 12.001f, 0.74f);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &fonts.RenderGlyph(id, 'g', 12.0f, 0.2f));
    ASSERT_GT(a.width, 0);
    EXPECT_EQ(a.coverage.size(), size_t(a.width) * size_t(a.height));
    EXPECT_LT(a.yOffset, 0);                // above the baseline
    EXPECT_GT(a.yOffset + a.height, 0);     // the descender below it
    EXPECT_EQ(fonts.RenderGlyph(id, 0xE000, 12, 0).width, 0); // no glyph for it
    EXPECT_EQ(fonts.RenderGlyph(id, 'g', 0, 0).width, 0);
    // Far too big to draw: the box keeps its offsets, with nothing in it.
    const qv::render::GlyphBitmap& huge = fonts.RenderGlyph(id, 'W', 20000, 0);
    EXPECT_EQ(huge.width, 0);
    EXPECT_NE(huge.yOffset, 0);
}

TEST(PageFonts, EachPageFontBecomesOneInterfaceFont)
{
    // The interface context has to exist before a page font can be added to it, so it is made
    // first.
    qv::test::UiContext ui;
    qv::PageFonts fonts(qv::test::PinnedFontFiles());
    fonts.FontId("Arial", false, false);
    fonts.FontId("Arial", true, false);
    fonts.FontId("Times New Roman", false, false);
    ImFont* first = fonts.ImGuiFont(0);
    ASSERT_NE(first, nullptr);
    // An id out of range gets font 0's interface font, as the measures do. Asking twice for font 2
    // returns the same pointer, so a font is added once.
    EXPECT_EQ(fonts.ImGuiFont(99), first);
    EXPECT_EQ(fonts.ImGuiFont(-1), first);
    ImFont* serif = fonts.ImGuiFont(2);
    EXPECT_NE(serif, first);
    EXPECT_EQ(fonts.ImGuiFont(2), serif);
}
