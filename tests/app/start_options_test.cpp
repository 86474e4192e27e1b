/*
 * Checks how a command line becomes a StartOptions record and how that record picks the data
 * folder. ParseStartOptions reads the arguments left to right and reports a bad one in the error
 * field, LocationArgs turns the location part back into arguments, and DataFolderOverrideFor maps
 * it to a path. The folder tests also depend on process-wide state, namely environment variables
 * and the platform's data folder override, so they point these at temporary places first. Most
 * tests are tables of cases, with the failing input printed where the values alone would not show
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/start_options.h"
#include "platform/folders.h"
#include "tests/support/support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

using qv::ParseStartOptions;
using qv::StartOptions;
namespace fs = std::filesystem;

using qv::test::ScopedEnv;

// The system's temporary folder for one scope, so that nothing is made in the
// shared one.
#ifdef _WIN32
static const char* const kTempVariable = "TMP";
#else
static const char* const kTempVariable = "TMPDIR";
#endif

TEST(StartOptions, ParsesEachOption)
{
    // Licence and user name come out in capitals, while password and run text stay as typed. The
    // password literal is split because the c of "cret" is a hex digit and would otherwise be read
    // as part of the \xA9 escape.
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
    // The location numbers are 0 for no option, 1 for -documents, 2 for -temp, 3 for -path and 4
    // for --data-dir. In the last case -documents replaces the location but the folder "a" from
    // the earlier -path stays in the record, so the folder alone does not tell which option is in
    // force.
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
    // An option that needs a value takes the next argument unseen, so "-demo" here is the password
    // and demo stays off. Option names are trimmed, but these values keep their blanks.
    StartOptions o = ParseStartOptions({ "-password", "-demo", "-run", "  spaced  " });
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.password, "-demo");
    EXPECT_FALSE(o.demo);
    EXPECT_EQ(o.run, "  spaced  ");
}

TEST(StartOptions, UpdatedReadsLeadingDigitsOnly)
{
    struct Case { const char* value; int32_t pid; };
    // Reading stops at the first character that is not a digit, so "12x" gives 12 and "-5" gives
    // 0. 2147483648 is one more than an int32_t holds and gives 0 instead of wrapping to a
    // negative number. An empty value is accepted here, unlike for the folder options.
    const Case cases[] = { { "12x", 12 }, { "x12", 0 }, { "", 0 }, { "007", 7 }, { "2147483647", 2147483647 },
                           { "2147483648", 0 }, { "99999999999999999999", 0 }, { "-5", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStartOptions({ "-updated", c.value }).updatedPid, c.pid) << c.value;
}

TEST(StartOptions, ErrorsStopParsingAndKeepWhatCameBefore)
{
    struct Case { std::vector<std::string> args; std::string error; };
    // Each line starts with -demo to show that options before the error are kept. Where -guest
    // follows the bad argument, it must stay off, which shows that parsing stopped there.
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
        // The comparison is exact, so the lines above must use the spelling LocationArgs produces:
        // two dashes for --data-dir and one for the others.
        EXPECT_EQ(o.LocationArgs(), line);
        StartOptions again = ParseStartOptions(o.LocationArgs());
        EXPECT_EQ(again.location, o.location);
        EXPECT_EQ(again.locationFolder, o.locationFolder);
    }
    EXPECT_TRUE(ParseStartOptions({ "-demo" }).LocationArgs().empty());
}

TEST(StartOptions, DataFolderOverrideFollowsTheLocation)
{
    qv::test::TempFolder temp("qv_options");
    const fs::path work = temp / "qv_work";
    const std::string workText = work.string();
    ScopedEnv tempFolder(kTempVariable, temp.Path().string().c_str());
#ifndef _WIN32
    ScopedEnv home("HOME", workText.c_str()); // the Documents folder is made on demand: not in the real home
#endif
    // -path names a parent, under which a Quorvale folder is used; --data-dir names the data
    // folder itself, with nothing added.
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
    // The override belongs to the process and would outlast this test, so it is emptied again. The
    // checks above are EXPECT, which lets this line run even after one of them fails.
    qv::platform::SetDataFolderOverride({});
}

#ifndef _WIN32
// The temporary folder is shared by every user: a name there that is a link,
// or another user's folder, must not become this user's data folder.
TEST(StartOptions, TempTakesAFolderOfTheUsersOwnInTheSharedTemporaryFolder)
{
    qv::test::TempFolder temp("qv_options");
    ScopedEnv tempFolder(kTempVariable, temp.Path().c_str());
    const fs::path shared = temp / "Quorvale", own = temp / ("Quorvale-" + std::to_string(::geteuid()));
    fs::path got = qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" }));
    EXPECT_EQ(got, shared);
    // The octal mask 077 covers the group's and other users' permission bits: a folder with mode
    // 0755 would leave 055 and fail, while 0700 leaves nothing.
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms(077), fs::perms::none);
    // The name has to be free before a link can be made under it.
    fs::remove(shared);

    fs::create_directories(temp / "elsewhere");
    fs::create_directory_symlink(temp / "elsewhere", shared);
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" })), own);
    // symlink_status looks at the entry itself and does not follow links, so this proves a real
    // folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(own)));
    fs::remove(shared);
    fs::remove(own);

    if (::geteuid() == 0) { // only root can make a folder of another user's
        fs::create_directory(shared);
        // The check is an ASSERT because without the new owner the folder would still be this
        // user's and the next expectation would mean nothing.
        ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
        EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" })), own);
        // And when the fallback is taken too, there is no such folder to be had.
        fs::remove(own);
        fs::create_directory_symlink(temp / "elsewhere", own);
        EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" })), fs::path());
    }
    // Nothing was created through either link.
    EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));
}
#endif

TEST(StartOptions, AnEmptyFolderIsAMissingValue)
{
    for (const char* option : { "--data-dir", "-path" }) {
        for (const char* folder : { "", "  \t" }) {
            StartOptions o = ParseStartOptions({ "-demo", option, folder, "-guest" });
            EXPECT_EQ(o.error, std::string("Missing value after ") + option) << option;
            EXPECT_EQ(o.location, 0);
            EXPECT_TRUE(o.demo);
            EXPECT_FALSE(o.guest);
        }
    }
}

TEST(StartOptions, BadArgumentsAreShownCutAndWithControlCharactersEscaped)
{
    struct Case { std::string arg; std::string shown; };
    // The cut counts characters of the argument before escaping: the dash and 79 more are kept,
    // then "..." is added. So 79 control characters still give 316 characters of escapes. In the
    // "-bad" case \xC3 opens a two-byte sequence that "(" cannot finish, so only the \xC3 is
    // escaped and the bracket stays.
    const Case cases[] = {
        { "-\x1b[31mred\x1b[0m", "-\\x1B[31mred\\x1B[0m" },                  // terminal colours
        { "-bell\a\r\n\x7f", "-bell\\x07\\x0D\\x0A\\x7F" },
        { "-csi\xc2\x9b" "2J", "-csi\\u009B2J" },                             // the one-character CSI
        { "-flip\xe2\x80\xae" "txt.exe", "-flip\\u202Etxt.exe" },            // reverses what follows
        { "-caf\xc3\xa9 \xe2\x82\xac", "-caf\xc3\xa9 \xe2\x82\xac" },         // letters stay
        { "-bad\xff\xc3(", "-bad\\xFF\\xC3(" },                               // not UTF-8
        { "-over\xc0\xaf", "-over\\xC0\\xAF" },                               // an overlong "/"
        { "-" + std::string(3000, 'x'), "-" + std::string(79, 'x') + "..." },
        { "-" + std::string(100, '\x01'), "-" + [] { std::string s; for (int i = 0; i < 79; i++) s += "\\x01"; return s; }() + "..." },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStartOptions({ c.arg }).error, "Unknown command: " + c.shown);
        // Swapping the dash for an x keeps the length, so the same cut and escapes are expected in
        // the other message.
        EXPECT_EQ(ParseStartOptions({ "x" + c.arg.substr(1) }).error, "Unknown parameter: x" + c.shown.substr(1));
    }
    // The escape character is not trimmed as a blank, so the name does not match -path. The tab
    // after -run is trimmed for matching, yet the message shows the argument as given.
    EXPECT_EQ(ParseStartOptions({ "-path\x1b" }).error, "Unknown command: -path\\x1B");
    EXPECT_EQ(ParseStartOptions({ "-demo", "-run\t" }).error, "Missing value after -run\\x09");
}

TEST(StartOptions, UnicodeFolderSurvivesTheTripToAPath)
{
    const std::string folder = (fs::temp_directory_path() / "qv").string() + "\xC3\xA9t\xC3\xA9";
    fs::path p = qv::DataFolderOverrideFor(ParseStartOptions({ "--data-dir", folder }));
    // u8string gives UTF-8 on every system, whereas string() may convert to the local code page on
    // Windows.
    std::u8string utf8 = p.u8string();
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), folder);
}

TEST(StartOptions, DataDirVariableCountsOnlyWithoutALocationOption)
{
    qv::test::TempFolder temp("qv_options");
    ScopedEnv tempFolder(kTempVariable, temp.Path().string().c_str());
    {
        ScopedEnv set("QV_DATA_DIR", "/srv/quorvale");
        EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({})), fs::path("/srv/quorvale"));
        EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "--data-dir", "/elsewhere" })), fs::path("/elsewhere"));
        EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({ "-temp" })), qv::platform::TempFolder() / "Quorvale");
    }
    {
        // A variable that is set but empty counts the same as none.
        ScopedEnv empty("QV_DATA_DIR", "");
        EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({})), fs::path());
    }
    ScopedEnv unset("QV_DATA_DIR", nullptr);
    EXPECT_EQ(qv::DataFolderOverrideFor(ParseStartOptions({})), fs::path());
}
