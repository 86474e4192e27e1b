// The interface's font files on this machine.
#include "platform/system_fonts.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/support.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#endif

namespace {

using qv::test::Utf8Path;

bool IsFile(const std::string& utf8)
{
    std::error_code ec;
    return !utf8.empty() && std::filesystem::is_regular_file(Utf8Path(utf8), ec);
}

#ifndef _WIN32
TEST(SystemFonts, EachInterfaceFaceHasAFile)
{
    std::string regular = qv::platform::UiFontFile(false);
    std::string bold = qv::platform::UiFontFile(true);
    EXPECT_TRUE(IsFile(regular)) << regular;
    EXPECT_TRUE(IsFile(bold)) << bold;
    // Debian's font packages have real bold and monospace faces.
    EXPECT_NE(regular, bold);
    std::string mono = qv::platform::FindFontFile({"consola.ttf", "CascadiaMono.ttf", "cour.ttf"});
    EXPECT_TRUE(IsFile(mono)) << mono;
    EXPECT_NE(mono, regular);
}

TEST(SystemFonts, WindowsFileNamesFindTheirMetricCompatibleFaces)
{
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"arial.ttf", "LiberationSans-Regular.ttf"},
        {"ARIALBD.TTF", "LiberationSans-Bold.ttf"},
        {"timesi.ttf", "LiberationSerif-Italic.ttf"},
        {"cour.ttf", "LiberationMono-Regular.ttf"},
        {"courbd.ttf", "LiberationMono-Bold.ttf"},
        {"DejaVuSans.ttf", "DejaVuSans.ttf"}, // an installed file by its own name
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Path(qv::platform::FindFontFile({c.name})).filename().string(), c.file) << c.name;
}

// Debian's DejaVu Sans names its slanted faces "Oblique".
TEST(SystemFonts, ABoldItalicRequestFindsTheBoldObliqueFace)
{
    qv::platform::SystemFont found = qv::platform::FindSystemFont("DejaVu Sans", true, true);
    EXPECT_EQ(Utf8Path(found.path).filename().string(), "DejaVuSans-BoldOblique.ttf");
    EXPECT_TRUE(found.exact);
}

TEST(SystemFonts, WithoutWindowsFontsTheMenuFontHeightIsUnknown)
{
    EXPECT_EQ(qv::platform::MenuFontHeight(), 0);
}

#else

// Wine's prefix starts with an empty fonts folder: the test puts faces there
// under Windows names (Debian's DejaVu through drive Z:) and takes them away.
TEST(SystemFonts, TheFontsFolderIsSearchedBoldFallingBackToRegular)
{
    PWSTR wide = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &wide)));
    std::filesystem::path folder = wide;
    CoTaskMemFree(wide);
    for (const char* name : {"segoeui.ttf", "segoeuib.ttf", "tahoma.ttf", "tahomabd.ttf"})
        if (std::filesystem::exists(folder / name))
            GTEST_SKIP() << "this computer has its own interface fonts";
    std::filesystem::path dejavu = qv::test::SystemFontPath("truetype/dejavu");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(dejavu / "DejaVuSans.ttf", folder / "tahoma.ttf");
    auto name = [](const std::string& path) { return Utf8Path(path).filename().string(); };
    EXPECT_TRUE(IsFile(qv::platform::UiFontFile(false)));
    EXPECT_EQ(name(qv::platform::UiFontFile(false)), "tahoma.ttf");
    EXPECT_EQ(name(qv::platform::UiFontFile(true)), "tahoma.ttf");
    std::filesystem::copy_file(dejavu / "DejaVuSans-Bold.ttf", folder / "tahomabd.ttf");
    EXPECT_EQ(name(qv::platform::UiFontFile(true)), "tahomabd.ttf");
    EXPECT_EQ(name(qv::platform::FindFontFile({"consola.ttf", "tahoma.ttf"})), "tahoma.ttf");
    std::filesystem::remove(folder / "tahoma.ttf");
    std::filesystem::remove(folder / "tahomabd.ttf");
    EXPECT_EQ(qv::platform::UiFontFile(false), "");
}

// Text boxes draw in a fixed-width face, and a layout asking for Courier New
// gets it in every style: Windows has them, and the project's Wine prefix
// has Liberation Mono, Courier New's metric twin, under their names. (The
// fonts list itself is read by one test only, in system_font_match_test.)
TEST(SystemFonts, AFixedWidthFaceAndCourierNewAreInstalled)
{
    const std::string mono = qv::platform::FindFontFile({"consola.ttf", "CascadiaMono.ttf", "cour.ttf"});
    EXPECT_TRUE(IsFile(mono)) << "no fixed-width face";
    EXPECT_NE(mono, qv::platform::UiFontFile(false));
    const wchar_t* const styles[][2] = {{L"Courier New (TrueType)", L"cour.ttf"},
        {L"Courier New Bold (TrueType)", L"courbd.ttf"}, {L"Courier New Italic (TrueType)", L"couri.ttf"},
        {L"Courier New Bold Italic (TrueType)", L"courbi.ttf"}};
    for (const auto& [name, file] : styles) {
        wchar_t listed[MAX_PATH] = {};
        DWORD size = sizeof listed;
        EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", name,
                      RRF_RT_REG_SZ, nullptr, listed, &size),
            ERROR_SUCCESS)
            << qv::platform::ToUtf8(name) << " isn't in the fonts list";
        EXPECT_TRUE(IsFile(qv::platform::FindFontFile({qv::platform::ToUtf8(file)}))) << qv::platform::ToUtf8(file);
    }
}

TEST(SystemFonts, TheMenuFontHeightComesFromTheSystem)
{
    EXPECT_NE(qv::platform::MenuFontHeight(), 0);
}

#endif

TEST(SystemFonts, FindFontFileTakesTheFirstThatExists)
{
    qv::test::TempFolder folder("qv_fonts");
    std::filesystem::path own = folder / "qv_own_font.ttf";
    ASSERT_TRUE(qv::test::WriteWholeFile(own, "x"));
    std::string absolute = own.string();
    EXPECT_EQ(qv::platform::FindFontFile({"no-such-font.ttf", absolute}), absolute);
    EXPECT_EQ(qv::platform::FindFontFile({}), "");
    EXPECT_EQ(qv::platform::FindFontFile({"no-such-font.ttf", "also-missing.otf"}), "");
    std::filesystem::remove(own);
    EXPECT_EQ(qv::platform::FindFontFile({absolute}), "");
}

} // namespace
