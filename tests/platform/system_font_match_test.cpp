// Finding a layout's font among the installed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/system_fonts.h"

#ifdef _WIN32
#include <windows.h>
#endif

using qv::platform::FindSystemFont;
using qv::platform::FontListEntries;
using qv::platform::FontsFolderPath;
using qv::platform::MatchSystemFont;
using qv::platform::SystemFont;
using qv::platform::SystemFontEntry;

namespace {

// A made-up computer: every listed file exists, and the fonts folder holds
// only the files named here.
struct Computer {
    // The order counts: when only relatives of a family are listed, the first one is taken.
    std::vector<SystemFontEntry> fonts;
    std::set<std::string> folder;
    std::set<std::string> missing;

    // Two callbacks stand in for the disk. The first says whether a listed path exists; the second
    // turns a file name into its path in the fonts folder, or into an empty string. F: marks a
    // result that came from the folder.
    SystemFont Find(const std::string& family, bool bold, bool italic) const
    {
        return MatchSystemFont(
            fonts, family, bold, italic, [&](const std::string& path) { return !missing.count(path); },
            [&](const std::string& name) { return folder.count(name) ? "F:\\" + name : std::string(); });
    }
};

} // namespace

// The family with the wanted style comes first, then the family's plain face, then names that only
// begin with the family. exact says whether the face has the style asked for.
TEST(SystemFontMatch, TheWantedStyleBeatsTheFamilyBeatsItsRelatives)
{
    Computer c;
    // Arial Black stands first and arialn begins with the same letters, so taking the first name
    // that starts with arial would give the wrong file.
    c.fonts = {{"arial black", "ariblk.ttf", 0}, {"arial", "arial.ttf", 0}, {"arialn", "arialn.ttf", 0},
               {"arial bold", "arialbd.ttf", 0}, {"arial regular", "arialr.ttf", 0}};
    SystemFont bold = c.Find("Arial", true, false);
    EXPECT_EQ(bold.path, "arialbd.ttf");
    EXPECT_TRUE(bold.exact);
    SystemFont regular = c.Find("ARIAL", false, false);
    EXPECT_EQ(regular.path, "arial.ttf"); // arial regular scores less, wherever it stands
    EXPECT_TRUE(regular.exact);
    // Italic isn't there: the family's regular face, to be slanted by nothing.
    SystemFont italic = c.Find("arial", false, true);
    EXPECT_EQ(italic.path, "arial.ttf");
    EXPECT_FALSE(italic.exact);
    // Black is part of this family's name and not a style that is missing, so the match is exact.
    SystemFont black = c.Find("Arial Black", false, false);
    EXPECT_EQ(black.path, "ariblk.ttf");
    EXPECT_TRUE(black.exact);
    // Only relatives: the first is taken, but not as the style asked for.
    c.fonts = {{"arial black", "ariblk.ttf", 0}, {"arial narrow", "arialn.ttf", 0}};
    SystemFont relative = c.Find("Arial", false, false);
    EXPECT_EQ(relative.path, "ariblk.ttf");
    EXPECT_FALSE(relative.exact);
    EXPECT_EQ(c.Find("", false, false).path, "");
}

// Some families call their slanted faces oblique: they are the italic ones.
TEST(SystemFontMatch, ObliqueFacesAnswerItalicRequests)
{
    Computer c;
    // The condensed face stands before the bold oblique one of normal width, so a match on style
    // words alone would take the wrong file.
    c.fonts = {{"dejavu sans", "DejaVuSans.ttf", 0}, {"dejavu sans bold", "DejaVuSans-Bold.ttf", 0},
               {"dejavu sans condensed bold oblique", "DejaVuSansCondensed-BoldOblique.ttf", 0},
               {"dejavu sans bold oblique", "DejaVuSans-BoldOblique.ttf", 0},
               {"dejavu sans oblique", "DejaVuSans-Oblique.ttf", 0}};
    struct Case {
        bool bold, italic;
        const char* path;
    };
    for (const Case& want : {Case{true, true, "DejaVuSans-BoldOblique.ttf"}, Case{false, true, "DejaVuSans-Oblique.ttf"},
                             Case{true, false, "DejaVuSans-Bold.ttf"}, Case{false, false, "DejaVuSans.ttf"}}) {
        SystemFont found = c.Find("DejaVu Sans", want.bold, want.italic);
        EXPECT_EQ(found.path, want.path);
        EXPECT_TRUE(found.exact) << want.path;
    }
}

TEST(SystemFontMatch, ABoldRequestWithOnlyTheRegularFaceIsNotExact)
{
    Computer c;
    c.fonts = {{"arial", "arial.ttf", 0}};
    SystemFont found = c.Find("Arial", true, false);
    EXPECT_EQ(found.path, "arial.ttf");
    EXPECT_FALSE(found.exact);
    c.fonts = {{"arial regular", "arial.ttf", 0}};
    EXPECT_TRUE(c.Find("Arial", false, false).exact);
}

TEST(SystemFontMatch, FilesThatAreGoneAreNoCandidates)
{
    Computer c;
    // The bold entry would win by name, but its file is gone. The search goes on to the regular
    // one and, as that isn't bold, exact is false.
    c.fonts = {{"georgia bold", "gone.ttf", 0}, {"georgia", "georgia.ttf", 0}};
    c.missing = {"gone.ttf"};
    SystemFont found = c.Find("Georgia", true, false);
    EXPECT_EQ(found.path, "georgia.ttf");
    EXPECT_FALSE(found.exact);
}

TEST(SystemFontMatch, WellKnownFamiliesFallBackOnTheFontsFolder)
{
    Computer c;
    // fonts stays empty here, so the results come from the table of well-known families and their
    // file names.
    c.folder = {"lhandw.ttf", "verdana.ttf", "verdanab.ttf"};
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            // This family has one file for the four styles, and it counts as exact for each.
            SystemFont lucida = c.Find("Lucida Handwriting", bold, italic);
            EXPECT_EQ(lucida.path, "F:\\lhandw.ttf");
            EXPECT_TRUE(lucida.exact);
        }
    EXPECT_TRUE(c.Find("verdana", true, false).exact);
    // verdanab.ttf is there, but a missing bold italic goes to the regular file and not to the
    // bold one.
    SystemFont italic = c.Find("Verdana", true, true); // verdanaz.ttf isn't there: the regular file
    EXPECT_EQ(italic.path, "F:\\verdana.ttf");
    EXPECT_FALSE(italic.exact);
    EXPECT_EQ(italic.faceIndex, 0);
    EXPECT_EQ(c.Find("Calibri", false, false).path, "");   // in the table, not in the folder
    EXPECT_EQ(c.Find("Garamond", false, false).path, "");  // not in the table
}

TEST(SystemFontMatch, ListValuesSplitIntoFaces)
{
    // The bracketed type is dropped, the names are split at the ampersand and put in lower case,
    // and each gets the next face number in the same file: cambria 0, cambria math 1.
    std::vector<SystemFontEntry> cambria = FontListEntries("Cambria & Cambria Math (TrueType)", "cambria.ttc",
                                                           "C:\\Windows\\Fonts");
    EXPECT_EQ(cambria, (std::vector<SystemFontEntry>{{"cambria", "C:\\Windows\\Fonts\\cambria.ttc", 0},
                                                     {"cambria math", "C:\\Windows\\Fonts\\cambria.ttc", 1}}));
    const char data[] = "C:\\Users\\me\\AppData\\Local\\Microsoft\\Windows\\Fonts\\hand.ttf\0junk";
    // sizeof data - 1 leaves out only the literal's own last zero, so the one in the middle and
    // the junk after it are passed on. The path has to end at that middle zero, and a full path
    // gets no folder put before it.
    std::vector<SystemFontEntry> own =
        FontListEntries("Handwriting Bold (TrueType)", std::string(data, sizeof data - 1), "C:\\Windows\\Fonts");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].family, "handwriting bold");
    EXPECT_EQ(own[0].path, "C:\\Users\\me\\AppData\\Local\\Microsoft\\Windows\\Fonts\\hand.ttf");
    // Cutting at the bracket would leave no name here, so the text is kept whole.
    EXPECT_EQ(FontListEntries("(", "x.ttf", "F:")[0].family, "(");
}

TEST(SystemFontMatch, FontsFolderPaths)
{
    // A backslash goes between folder and file unless the folder already ends in one or in a
    // colon.
    EXPECT_EQ(FontsFolderPath("C:\\Windows\\Fonts", "arial.ttf"), "C:\\Windows\\Fonts\\arial.ttf");
    EXPECT_EQ(FontsFolderPath("C:\\Windows\\Fonts\\", "arial.ttf"), "C:\\Windows\\Fonts\\arial.ttf");
    EXPECT_EQ(FontsFolderPath("C:", "arial.ttf"), "C:arial.ttf");
    // A name with a drive or a leading slash of either kind is a full path and comes back
    // unchanged.
    EXPECT_EQ(FontsFolderPath("C:\\Windows\\Fonts", "d:\\own\\a.ttf"), "d:\\own\\a.ttf");
    EXPECT_EQ(FontsFolderPath("C:\\Windows\\Fonts", "/usr/a.ttf"), "/usr/a.ttf");
    EXPECT_EQ(FontsFolderPath("C:\\Windows\\Fonts", "\\\\server\\a.ttf"), "\\\\server\\a.ttf");
}

#ifndef _WIN32
namespace {
std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}
} // namespace

TEST(SystemFonts, LayoutFamiliesFindTheirMetricTwins)
{
    struct Case {
        const char* family;
        bool bold, italic;
        const char* file;
    };
    // Liberation, Carlito and Caladea have the same character widths as the families they stand in
    // for, so text set in them keeps its line breaks.
    const Case cases[] = {
        {"Arial", false, false, "LiberationSans-Regular.ttf"},
        {"arial", true, false, "LiberationSans-Bold.ttf"},
        {"Arial", true, true, "LiberationSans-BoldItalic.ttf"},
        {"Times New Roman", false, true, "LiberationSerif-Italic.ttf"},
        {"Courier New", true, false, "LiberationMono-Bold.ttf"},
        {"Calibri", false, false, "Carlito-Regular.ttf"},
        {"Calibri", true, false, "Carlito-Bold.ttf"},
        {"Cambria", false, false, "Caladea-Regular.ttf"},
        {"Cambria", false, true, "Caladea-Italic.ttf"},
        {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
        {"Liberation Serif", false, false, "LiberationSerif-Regular.ttf"},
    };
    for (const Case& c : cases) {
        SystemFont found = FindSystemFont(c.family, c.bold, c.italic);
        EXPECT_EQ(FileName(found.path), c.file) << c.family << " " << c.bold << c.italic;
        EXPECT_TRUE(found.exact) << c.family;
    }
    // This family has no twin here, so nothing is found; a font of other widths isn't put in its
    // place.
    EXPECT_EQ(FindSystemFont("Lucida Handwriting", false, false).path, "");
}

TEST(SystemFonts, TheListHoldsTheInstalledFacesAndTheirWindowsNames)
{
    const std::vector<SystemFontEntry>& fonts = qv::platform::ListSystemFonts();
    // The same address twice shows that the list is made once and kept.
    EXPECT_EQ(&fonts, &qv::platform::ListSystemFonts());
    auto has = [&](const std::string& family) {
        return std::any_of(fonts.begin(), fonts.end(), [&](const SystemFontEntry& e) { return e.family == family; });
    };
    for (const char* family : {"liberation sans", "liberation sans bold italic", "dejavu sans", "carlito bold",
                               "arial", "arial bold", "cambria regular"})
        EXPECT_TRUE(has(family)) << family;
    for (const SystemFontEntry& e : fonts) {
        EXPECT_EQ(std::count_if(e.family.begin(), e.family.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }), 0);
        EXPECT_TRUE(std::filesystem::exists(e.path)) << e.path;
    }
}
#endif

#ifdef _WIN32
// The list is read once for the process: this is the one test here that reads it.
TEST(SystemFonts, TheRegistrysFontsListNamesTheFaces)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                              nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t name[] = L"Quorvale Test & Quorvale Test Math (TrueType)";
    const wchar_t file[] = L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
    // The size is in bytes and takes in the final zero, which belongs to a REG_SZ value.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(file), sizeof file), ERROR_SUCCESS);

    // The value has to be in the registry before this call, because the list isn't read again.
    const std::vector<SystemFontEntry>& fonts = qv::platform::ListSystemFonts();
    const std::string path = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
    auto has = [&](const SystemFontEntry& wanted) {
        return std::find(fonts.begin(), fonts.end(), wanted) != fonts.end();
    };
    EXPECT_TRUE(has({"quorvale test", path, 0}));
    // DejaVuSans.ttf holds one face, so the number 1 comes from the place in the name and not from
    // the file.
    EXPECT_TRUE(has({"quorvale test math", path, 1}));
    SystemFont regular = FindSystemFont("Quorvale Test", false, false);
    EXPECT_EQ(regular.path, path);
    EXPECT_TRUE(regular.exact);
    SystemFont bold = FindSystemFont("QUORVALE TEST", true, false);
    EXPECT_EQ(bold.path, path);
    EXPECT_FALSE(bold.exact);
    EXPECT_EQ(FindSystemFont("Quorvale Test Math", false, false).faceIndex, 1);

    RegDeleteValueW(key, name);
    RegCloseKey(key);
}
#endif
