#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/start_options.h"
#include "platform/folders.h"

using qv::ParseStartOptions;
using qv::StartOptions;
namespace fs = std::filesystem;

// nullptr unsets.
static void SetEnv(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
#endif
}


TEST(StartOptions, ParsesEachOption)
{
    StartOptions o = ParseStartOptions({ "-licence", "ab12", "-username", "jsmith", "-password", "Se\xC3\xA9" "cret",
                                         "-invisible", "-demo", "-guest", "-run", "Intro tour", "-mcp", "-updated", "4242" });
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.licence, "AB12");
    EXPECT_EQ(o.userName, "JSMITH");
    EXPECT_EQ(o.password, "Se\xC3\xA9" "cret"); // case and bytes kept
    EXPECT_TRUE(o.invisible);
    EXPECT_TRUE(o.demo);
    EXPECT_TRUE(o.guest);
    EXPECT_EQ(o.run, "Intro tour");
    EXPECT_TRUE(o.mcp);
    EXPECT_EQ(o.updatedPid, 4242);
    EXPECT_EQ(o.location, 0);
}

TEST(StartOptions, DefaultsAreEmpty)
{
    StartOptions o = ParseStartOptions({});
    EXPECT_EQ(o.error, "");
    EXPECT_FALSE(o.invisible || o.demo || o.guest || o.mcp);
    EXPECT_EQ(o.updatedPid, 0);
    EXPECT_EQ(o.location, 0);
    EXPECT_TRUE(o.LocationArgs().empty());
}

TEST(StartOptions, NamesIgnoreCaseAndTakeOneOrTwoDashes)
{
    struct Case { std::vector<std::string> args; int location; std::string folder; };
    const Case cases[] = {
        { { "--DATA-DIR", "D:\\Work" }, 4, "D:\\Work" },
        { { "-data-dir", "D:\\Work" }, 4, "D:\\Work" },
        { { "--Path", "/srv/x" }, 3, "/srv/x" },
        { { "-DOCUMENTS" }, 1, "" },
        { { "--temp" }, 2, "" },
        { { "  -temp\t" }, 2, "" },                      // trimmed first
        { { "-path", "a", "-path", "b" }, 3, "b" },       // the later one wins
        { { "-path", "a", "-documents" }, 1, "a" },
    };
    for (const Case& c : cases) {
        StartOptions o = ParseStartOptions(c.args);
        EXPECT_EQ(o.error, "") << c.args[0];
        EXPECT_EQ(o.location, c.location) << c.args[0];
        EXPECT_EQ(o.locationFolder, c.folder) << c.args[0];
    }
    EXPECT_EQ(ParseStartOptions({ "-LICENSE", "x" }).licence, "X");
    EXPECT_TRUE(ParseStartOptions({ "--Demo" }).demo);
}

TEST(StartOptions, ValuesAreTakenWholeEvenWithADash)
{
    StartOptions o = ParseStartOptions({ "-password", "-demo", "-run", "  spaced  " });
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.password, "-demo");
    EXPECT_FALSE(o.demo);
    EXPECT_EQ(o.run, "  spaced  ");
}

TEST(StartOptions, UpdatedReadsLeadingDigitsOnly)
{
    struct Case { const char* value; int32_t pid; };
    const Case cases[] = { { "12x", 12 }, { "x12", 0 }, { "", 0 }, { "007", 7 }, { "2147483647", 2147483647 },
                           { "2147483648", 0 }, { "99999999999999999999", 0 }, { "-5", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStartOptions({ "-updated", c.value }).updatedPid, c.pid) << c.value;
}

TEST(StartOptions, ErrorsStopParsingAndKeepWhatCameBefore)
{
    struct Case { std::vector<std::string> args; std::string error; };
    const Case cases[] = {
        { { "-demo", "stray", "-guest" }, "Unknown parameter: stray" },
        { { "-demo", " stray " }, "Unknown parameter:  stray " }, // the argument as given
        { { "-demo", "-frobnicate", "-guest" }, "Unknown command: -frobnicate" },
        { { "-demo", "-", "-guest" }, "Unknown command: -" },
        { { "-demo", "---path", "x" }, "Unknown command: ---path" },
        { { "-demo", "-path" }, "Missing value after -path" },
        { { "-demo", "--Password" }, "Missing value after --Password" },
    };
    for (const Case& c : cases) {
        StartOptions o = ParseStartOptions(c.args);
        EXPECT_EQ(o.error, c.error);
        EXPECT_TRUE(o.demo) << c.error;
        EXPECT_FALSE(o.guest) << c.error;
        EXPECT_EQ(o.location, 0) << c.error;
    }
}

TEST(StartOptions, BlankArgumentsAreSkipped)
{
    StartOptions o = ParseStartOptions({ "", "   ", "\t\r\n", "-demo" });
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.demo);
}

TEST(StartOptions, LocationArgsGiveTheSameFoldersAgain)
{
    const std::vector<std::vector<std::string>> lines = {
        { "--data-dir", "D:\\Work" }, { "-path", "D:\\Work" }, { "-documents" }, { "-temp" } };
    for (const auto& line : lines) {
        StartOptions o = ParseStartOptions(line);
        EXPECT_EQ(o.LocationArgs(), line);
        StartOptions again = ParseStartOptions(o.LocationArgs());
        EXPECT_EQ(again.location, o.location);
        EXPECT_EQ(again.locationFolder, o.locationFolder);
    }
    EXPECT_TRUE(ParseStartOptions({ "-demo" }).LocationArgs().empty());
}

TEST(StartOptions, DataFolderOverrideFollowsTheLocation)
{
    const fs::path work = fs::temp_directory_path() / "qv_work";
    const std::string workText = work.string();
#ifndef _WIN32
    const char* realHome = std::getenv("HOME");
    const std::string savedHome = realHome ? realHome : "";
    SetEnv("HOME", workText.c_str()); // the Documents folder is made on demand: not in the real home
#endif
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-path", workText })), work / "Quorvale");
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "--data-dir", workText })), work);
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" })), qv::platform::TempFolder() / "Quorvale");
    fs::path docs = qv::platform::KnownFolderPath(qv::platform::KnownFolder::Documents);
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-documents" })), docs / "Quorvale");

    // And the settings file lands where the user expects.
    qv::platform::SetDataFolderOverride(qv::DataFolderOverrideFor(ParseStartOptions({ "-path", workText })));
    EXPECT_EQ(qv::platform::SettingsFolder() / "settings.ini", work / "Quorvale" / "Settings" / "settings.ini");
    qv::platform::SetDataFolderOverride(qv::DataFolderOverrideFor(ParseStartOptions({ "--data-dir", workText })));
    EXPECT_EQ(qv::platform::SettingsFolder() / "settings.ini", work / "Settings" / "settings.ini");
    qv::platform::SetDataFolderOverride({});
    fs::remove_all(work);
#ifndef _WIN32
    SetEnv("HOME", realHome ? savedHome.c_str() : nullptr);
#endif
}

TEST(StartOptions, UnicodeFolderSurvivesTheTripToAPath)
{
    const std::string folder = (fs::temp_directory_path() / "qv").string() + "\xC3\xA9t\xC3\xA9";
    fs::path p = qv::DataFolderOverrideFor(ParseStartOptions({ "--data-dir", folder }));
    std::u8string utf8 = p.u8string();
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), folder);
}

TEST(StartOptions, DataDirVariableCountsOnlyWithoutALocationOption)
{
    SetEnv("QV_DATA_DIR", "/srv/quorvale");
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({})), fs::path("/srv/quorvale"));
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "--data-dir", "/elsewhere" })), fs::path("/elsewhere"));
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" })), qv::platform::TempFolder() / "Quorvale");
    SetEnv("QV_DATA_DIR", "");
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({})), fs::path());
    SetEnv("QV_DATA_DIR", nullptr);
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({})), fs::path());
}
