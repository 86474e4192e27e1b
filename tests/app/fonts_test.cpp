// The interface fonts in a real atlas (no renderer: ImGui makes the texture
// on request), with the icon glyphs merged at their code points.
#include "app/fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/icon_font.h"
#include "app/main_window_rules.h"
#include "imgui_internal.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"

namespace {

// Loads the interface faces into the atlas of a context without a renderer, then asks the fonts
// for single glyphs by code point. LoadUiFonts fills a UiFonts and sets qv::uiFontSize, the size
// at which Glyph looks glyphs up, so a test loads its fonts before it calls Glyph or ExpectIcons.
// Several tests go on to draw frames and read the draw data or the atlas pixels. Others hand in
// missing or damaged files, where the built-in font has to take over with the icons still merged
// in.
class Fonts : public ::testing::Test {
protected:
    qv::test::UiContext ui{ImVec2(400, 300)};
    qv::test::TempFolder folder{"qv_fonts"};

    static qv::UiFontFiles SystemFiles() { return qv::FindUiFontFiles(); }

    // The glyph the font draws for a code point at the interface size, or
    // null when it would draw the fallback.
    static ImFontGlyph* Glyph(ImFont* font, ImWchar c)
    {
        return font->GetFontBaked(qv::uiFontSize)->FindGlyphNoFallback(c);
    }

    static void ExpectIcons(ImFont* font, const char* which)
    {
        int count = 0;
        const ImWchar* codePoints = qv::IconCodePoints(count);
        // Without this an empty icon table would pass, since the loop would check nothing. A
        // failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_GT(count, 0);
        for (int i = 0; i < count; i++) {
            ImFontGlyph* glyph = Glyph(font, codePoints[i]);
            ASSERT_NE(glyph, nullptr) << which << " U+" << std::hex << codePoints[i];
            EXPECT_TRUE(glyph->Visible) << which << " U+" << std::hex << codePoints[i];
            // The half pixel leaves room for rounding: at 15.96 an advance of 15.46 is enough.
            EXPECT_GE(glyph->AdvanceX, qv::uiFontSize - 0.5f) << "icons are at least as wide as the text is high";
        }
    }

    std::filesystem::path TempFile(const char* name, const std::string& bytes) const
    {
        std::filesystem::path path = folder / name;
        // EXPECT and not ASSERT, because GoogleTest's fatal checks can't be used in a function
        // that returns a value.
        EXPECT_TRUE(qv::test::WriteWholeFile(path, bytes)) << name;
        return path;
    }
};

TEST(UiFontSize, FollowsTheMenuFontWithinTwelveToThirtyTwo)
{
    // The size is 1.33 times the height without its sign, held to the range: -20 gives 26.6, -30
    // would give 39.9 and is cut to 32, and -5 would give 6.65 and is raised to 12. A height of 0
    // gives the same size as -12.
    const std::pair<int, float> cases[] = {
        {-12, 15.96f}, {0, 15.96f}, {12, 15.96f}, {-30, 32.0f}, {-5, 12.0f}, {-20, 26.6f}, {-400, 32.0f},
    };
    for (auto [height, size] : cases)
        EXPECT_FLOAT_EQ(qv::UiFontSizeForMenuHeight(height), size) << height;
}

TEST_F(Fonts, TheSystemHasAllThreeFaces)
{
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    ASSERT_NE(fonts.regular, nullptr);
    ASSERT_NE(fonts.bold, nullptr);
    ASSERT_NE(fonts.mono, nullptr);
    EXPECT_FLOAT_EQ(qv::uiFontSize, 15.96f);
    // ImGui falls back on the first font of the atlas when no default is set, so regular has to be
    // added before the others.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], fonts.regular) << "regular is the default font";
#ifndef _WIN32
    EXPECT_NE(fonts.bold, fonts.regular);
    EXPECT_NE(fonts.mono, fonts.regular);
    EXPECT_NE(Glyph(fonts.regular, 'A'), nullptr);
    EXPECT_NE(Glyph(fonts.mono, 'A'), nullptr);
    // The mono face is monospaced.
    EXPECT_EQ(Glyph(fonts.mono, 'i')->AdvanceX, Glyph(fonts.mono, 'W')->AdvanceX);
#endif
}

// The start-up looks for the files while the window opens: the faces loaded
// are the ones a search of the system finds.
TEST_F(Fonts, FilesLookedUpBeforeTheWindowIsReadyAreTheOnesLoaded)
{
    qv::StartFindingUiFontFiles();
    qv::UiFonts fonts;
    // No files are passed here, unlike in the other tests, so this load relies on the search
    // started above.
    qv::LoadUiFonts(fonts);
    const qv::UiFontFiles files = SystemFiles();
    const std::pair<ImFont*, std::string> faces[] = {
        {fonts.regular, files.regular}, {fonts.bold, files.bold}, {fonts.mono, files.mono}};
    for (const auto& [font, file] : faces) {
        ASSERT_NE(font, nullptr) << file;
        if (file.empty())
            continue; // none on this system (Wine has no monospaced face): another face stands in
        // The font's debug name carries the file name without its folder, so the path is cut down
        // to match.
        EXPECT_EQ(std::string(font->GetDebugName()), std::filesystem::path(file).filename().string());
    }
}

TEST_F(Fonts, IconsAreMergedIntoRegularAndBoldButNotMono)
{
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    ExpectIcons(fonts.regular, "regular");
    ExpectIcons(fonts.bold, "bold");
    if (fonts.mono != fonts.regular) {
        EXPECT_EQ(Glyph(fonts.mono, 0xE151), nullptr);
    }
}

TEST_F(Fonts, CodePointsWithoutAnIconDrawNothing)
{
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    // One code point below and one above those of the named icons; both must be null and not some
    // fallback picture.
    EXPECT_EQ(Glyph(fonts.regular, 0xE000), nullptr);
    EXPECT_EQ(Glyph(fonts.regular, 0xE7FF), nullptr);
    EXPECT_EQ(qv::IconSourceGlyph(0xE000), 0);
}

TEST_F(Fonts, EveryNamedIconHasAGlyph)
{
    const char* const named[] = {
        qv::icon::Banks, qv::icon::Help, qv::icon::Report, qv::icon::ThemeSystem, qv::icon::ThemeDark,
        qv::icon::ResetLayout, qv::icon::Search, qv::icon::ThemeLight, qv::icon::Pupils, qv::icon::Failed,
        qv::icon::ZoomIn, qv::icon::ZoomOut, qv::icon::Done, qv::icon::SectionText,
    };
    // Matched to the names by position, so both lists must keep the same order: Search is the
    // seventh, 0xE151.
    const unsigned expected[] = {0xE05F, 0xE082, 0xE0CC, 0xE11D, 0xE11E, 0xE12C, 0xE151, 0xE178, 0xE1A4, 0xE1B2,
        0xE1B6, 0xE1B7, 0xE1BB, 0xE1D0};
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    for (size_t i = 0; i < std::size(named); i++) {
        unsigned c = 0;
        int bytes = ImTextCharFromUtf8(&c, named[i], nullptr);
        // Code points from U+0800 to U+FFFF take three bytes in UTF-8: U+E151 is EE 85 91. The
        // terminator right after them shows that the string holds one icon and nothing else.
        EXPECT_EQ(bytes, 3);
        EXPECT_EQ(named[i][3], '\0');
        EXPECT_EQ(c, expected[i]);
        EXPECT_NE(Glyph(fonts.regular, static_cast<ImWchar>(c)), nullptr) << std::hex << c;
    }
}

TEST_F(Fonts, TheToolbarsAndTheSignInScreensIconsAreAllInTheFont)
{
    std::vector<std::string> names = {"quorvale", "login", "demonstration", "help", "left", "ok", "refresh",
        "password", "options", "messages", "messenger", "internet", "cancel", "gdprbackup", "paused", "ssl", "ssloff",
        "tunnel", "admin"};
    // The toolbar's own table supplies the rest of the names, so a new button is covered without a
    // change here. Dividers are skipped because they aren't buttons with an icon.
    for (const qv::ToolbarItem& item : qv::ToolbarItems())
        if (item.action != qv::ToolbarAction::Divider)
            names.push_back(item.icon);
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    for (const std::string& name : names) {
        const char* glyph = qv::IconGlyphForName(name);
        ASSERT_NE(glyph, nullptr) << name;
        unsigned c = 0;
        ImTextCharFromUtf8(&c, glyph, nullptr);
        ImFontGlyph* drawn = Glyph(fonts.regular, static_cast<ImWchar>(c));
        ASSERT_NE(drawn, nullptr) << name;
        EXPECT_TRUE(drawn->Visible) << name;
    }
    EXPECT_EQ(qv::IconGlyphForName("no such icon"), nullptr);
}

TEST_F(Fonts, WithoutTheInterfaceFacesTheBuiltInFontStillHasTheIcons)
{
    qv::UiFontFiles files; // no font file at all: the icons are in the program
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, files, 15.96f);
    ASSERT_NE(fonts.regular, nullptr);
    // The same pointer, not a second copy: one built-in font serves as all three faces.
    EXPECT_EQ(fonts.bold, fonts.regular);
    EXPECT_EQ(fonts.mono, fonts.regular);
    EXPECT_STREQ(fonts.regular->GetDebugName(), "ProggyClean.ttf");
    EXPECT_FLOAT_EQ(fonts.regular->LegacySize, 15.96f);
    ExpectIcons(fonts.regular, "built-in");
}

TEST_F(Fonts, DamagedFontFilesFallBackInsteadOfStopping)
{
    // Not a font at all, a font header with no tables after it, and a file
    // too short to be anything.
    std::filesystem::path text = TempFile("qv_not_a_font.ttf", std::string(300, 'x'));
    // The length is given because the bytes include zeros; a string made from the pointer alone
    // would stop at the first and be empty. The zeros after the header also make its table count
    // 0.
    std::filesystem::path empty = TempFile("qv_empty_font.ttf", std::string("\0\1\0\0", 4) + std::string(400, '\0'));
    std::filesystem::path tiny = TempFile("qv_tiny_font.ttf", std::string("\0\1\0\0\0\0", 6));
    qv::UiFontFiles files;
    files.regular = text.string();
    files.bold = empty.string();
    // This file is never written, so a missing file is tried along with the two damaged ones.
    files.mono = (folder / "qv_missing_font.ttf").string();
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, files, 40);
    EXPECT_FLOAT_EQ(qv::uiFontSize, 32) << "the size is kept within 12 to 32";
    ASSERT_NE(fonts.regular, nullptr);
    EXPECT_EQ(fonts.bold, fonts.regular);
    EXPECT_EQ(fonts.mono, fonts.regular);
    // Neither the failed files nor the shared faces may leave further fonts in the atlas.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
    ExpectIcons(fonts.regular, "built-in after damaged files");
    // Loads a second time into the same atlas, now with the six-byte file as regular and the other
    // two still unusable.
    files.regular = tiny.string();
    qv::LoadUiFonts(fonts, files, 16);
    EXPECT_NE(fonts.regular, nullptr);
}

// The pixels of a glyph's picture in the atlas that are mostly ink.
int InkOf(const ImFontGlyph& glyph)
{
    // A glyph's U and V are fractions of the texture, so they are scaled back to pixels: U0 of
    // 0.25 in a texture 512 wide is column 128. The right and bottom edges are left out of the
    // count.
    ImTextureData* tex = ImGui::GetIO().Fonts->TexData;
    int x0 = static_cast<int>(glyph.U0 * static_cast<float>(tex->Width));
    int x1 = static_cast<int>(glyph.U1 * static_cast<float>(tex->Width));
    int y0 = static_cast<int>(glyph.V0 * static_cast<float>(tex->Height));
    int y1 = static_cast<int>(glyph.V1 * static_cast<float>(tex->Height));
    int ink = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const unsigned char* p = static_cast<const unsigned char*>(tex->GetPixelsAt(x, y));
            // In an RGBA texture the alpha is the fourth byte of a pixel; otherwise the pixel is a
            // single alpha byte.
            unsigned alpha = tex->Format == ImTextureFormat_RGBA32 ? p[3] : p[0];
            ink += alpha > 127 ? 1 : 0;
        }
    return ink;
}

TEST_F(Fonts, EveryIconTheMenusDrawLeavesInkInRegularAndBold)
{
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    int count = 0;
    const ImWchar* codePoints = qv::IconCodePoints(count);
    std::string all;
    for (int i = 0; i < count; i++) {
        // Room for the longest UTF-8 sequence, four bytes, and the terminator.
        char utf8[5] = {};
        ImTextCharToUtf8(utf8, codePoints[i]);
        all += utf8;
    }
    for (int frame = 0; frame < 2; frame++) {
        ImGui::NewFrame();
        ImGui::Begin("Icons");
        ImGui::TextUnformatted(all.c_str());
        // A size of 0 keeps the current size and changes only the face.
        ImGui::PushFont(fonts.bold, 0);
        ImGui::TextUnformatted(all.c_str());
        ImGui::PopFont();
        ImGui::End();
        ImGui::Render();
    }
    for (ImFont* font : {fonts.regular, fonts.bold})
        for (int i = 0; i < count; i++) {
            ImFontGlyph* glyph = Glyph(font, codePoints[i]);
            ASSERT_NE(glyph, nullptr) << std::hex << codePoints[i];
            // A glyph can exist and be marked visible while its picture is blank, so the pixels
            // themselves are counted: 16 or more must be over half opaque.
            EXPECT_GT(InkOf(*glyph), 15) << "U+" << std::hex << codePoints[i];
        }
}

TEST_F(Fonts, AFrameDrawsTextAndIcons)
{
    qv::UiFonts fonts;
    qv::LoadUiFonts(fonts, SystemFiles(), 15.96f);
    for (int frame = 0; frame < 2; frame++) {
        ImGui::NewFrame();
        ImGui::Begin("Fonts");
        ImGui::TextUnformatted(qv::icon::Search);
        ImGui::SameLine();
        ImGui::TextUnformatted("Find a pupil");
        ImGui::PushFont(fonts.bold, 0);
        ImGui::TextUnformatted("Bold");
        ImGui::PopFont();
        ImGui::End();
        ImGui::Render();
    }
    // Render's draw data stays valid until the next NewFrame, so after the loop this is the last
    // frame's.
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

} // namespace
