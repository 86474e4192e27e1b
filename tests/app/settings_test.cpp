/*
 * Checks how the program's settings are read from and written to a text file of key=value lines.
 * Most tests write a small file into a temporary folder, load it into a Settings object and look
 * at the fields, or save the object and look at the resulting text. Between them they fix which
 * values are clamped, which fall back to defaults, what happens to unknown or repeated lines, and
 * what a failed load or save leaves behind. The last test works on the underlying KeyValueFile,
 * comparing its two ways of setting keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/settings.h"
#include "tests/support/support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder with one settings path in it. No file exists there
// until the test writes or saves one.
class SettingsFile : public ::testing::Test {
protected:
    // An ASSERT can stand just in a function returning void. When it fails it leaves this helper,
    // not the test that called it.
    void Write(const std::string& text) { ASSERT_TRUE(qv::test::WriteWholeFile(path, text)); }
    std::string Read() { return qv::test::FileText(path); }
    // Starts from a new Settings object, so what a test sees comes from the given text and the
    // defaults.
    qv::Settings Loaded(const std::string& text)
    {
        Write(text);
        qv::Settings s;
        s.Load(path);
        return s;
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::istringstream in(Read());
        // getline drops the newline, and the one that ends the file gives no extra empty line at
        // the end.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The order of these three matters, since members are initialised from top to bottom and each
    // is made from the one above.
    qv::test::TempFolder temp{"qv_settings"};
    fs::path folder = temp.Path();
    fs::path path = folder / qv::kSettingsFileName;
};

const char* const kHeader = "# Settings: plain key=value lines. Safe to edit while the program is closed.";

// Every key in the order a new file lists them.
const char* const kAllKeys[] = {
    "theme", "accent", "ui_scale", "layout_version", "window_x", "window_y", "window_w", "window_h",
    "window_maximised", "report_zoom", "continuous_redraw", "show_performance", "animations", "page_breaks",
    "word_count", "pronouns", "assessment_margin", "spelling", "quick_replace", "dictionary_checked",
    "layouts_checked", "icons_checked", "print_skip_blank", "print_spare_blank", "print_copies",
    "print_rotate_landscape", "easy_passwords", "script_native", "script_word_wrap", "last_script",
    "plugins_off", "plugins_trusted", "subject_bank", "ai_account", "ai_default", "ai_stream", "ai_access", "ai_picture",
    "ai_use_credits", "fit_width", "click_sounds", "colourful_icons", "tab_rows", "history_copies",
    "undo_kept", "ruler_h", "ruler_v", "tutorial_camera", "tutorial_voice", "tutorial_voice_speed",
    "voice_account", "ai_credit_tier", "ai_key_phrase", "mcp_access", "mcp_port", "ai_models_checked", "check_updates",
    "updates_checked", "skip_update", "crash_reports", "mcp_token", "mcp_show_names", "plugin_panels",
    "print_pages", "pdf_dpi", "pdf_jpeg", "pdf_per_pupil", "pdf_open", "recent", "licence", "web_school",
    "last_licence", "last_user", "connection", "use_ssl", "proxy_on", "proxy_tunnel", "beta", "proxy_host",
    "proxy_user", "proxy_port", "proxy_type", "banks_checked", "banks_version", "bank_type", "two_spaces",
    "surname_first", "pupil_sort",
};

} // namespace

// The order of the lines is checked as well as their presence, so a new key has to be put into
// kAllKeys at the place where the program writes it.
TEST_F(SettingsFile, FirstStartGivesDefaultsAndTheFirstSaveListsEveryKeyInOrder)
{
    qv::Settings s;
    s.Load(path); // no file yet
    EXPECT_EQ(s, qv::Settings());
    EXPECT_EQ(s.mcp_port, 8656);
    EXPECT_EQ(s.ai_credit_tier, "standard");
    ASSERT_TRUE(s.Save(path));

    std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::string> keys;
    // Starts at 1 to pass over the header, which has no key.
    for (size_t i = 1; i < lines.size(); i++) keys.push_back(lines[i].substr(0, lines[i].find('=')));
    std::vector<std::string> want;
    for (const char* k : kAllKeys) {
        std::string key = k;
        // These six have no line in a file of defaults, because an entry that holds nothing writes
        // none. An empty single value is different: dictionary_checked still gets its line with
        // nothing after the equals sign.
        if (key != "subject_bank" && key != "ai_account" && key != "voice_account" && key != "recent" &&
            key != "licence" && key != "web_school")
            want.push_back(key);
    }
    EXPECT_EQ(keys, want);
    // Line ends are a bare newline on every platform, Windows included.
    EXPECT_EQ(Read().find('\r'), std::string::npos);
}

TEST_F(SettingsFile, DefaultsAreWrittenInTheirTextForms)
{
    qv::Settings s;
    ASSERT_TRUE(s.Save(path));
    std::string text = Read();
    // The newlines on both sides make this a match of the whole line, so "ui_scale=1" isn't
    // satisfied by "ui_scale=1.5". Even the first key has one before it, from the header.
    for (const char* line : {"\ntheme=0\n", "\nui_scale=1\n", "\nreport_zoom=1\n", "\nanimations=true\n",
                             "\nwindow_maximised=false\n", "\ndictionary_checked=\n", "\nai_credit_tier=standard\n",
                             "\nmcp_port=8656\n", "\npdf_dpi=254\n", "\nproxy_port=80\n", "\npupil_sort=1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(SettingsFile, NumbersOutOfRangeAreClamped)
{
    // Reading the fields as double lets one table serve whole numbers and fractions. The fractions
    // used, such as 0.75 and 1.25, are exact in binary, so they can be compared with EXPECT_EQ.
    struct Case {
        const char* line;
        std::function<double(const qv::Settings&)> field;
        double want;
    } cases[] = {
        {"theme=7", [](auto& s) { return s.theme; }, 2},
        {"theme=-1", [](auto& s) { return s.theme; }, 0},
        {"accent=5", [](auto& s) { return s.accent; }, 1},
        {"ui_scale=5", [](auto& s) { return s.ui_scale; }, 2},
        {"ui_scale=0.5", [](auto& s) { return s.ui_scale; }, 0.75},
        {"ui_scale=1.25", [](auto& s) { return s.ui_scale; }, 1.25},
        {"report_zoom=0.1", [](auto& s) { return s.report_zoom; }, 0.25},
        {"report_zoom=9", [](auto& s) { return s.report_zoom; }, 4},
        {"proxy_port=0", [](auto& s) { return s.proxy_port; }, 1},
        {"proxy_port=70000", [](auto& s) { return s.proxy_port; }, 65535},
        {"undo_kept=5000", [](auto& s) { return s.undo_kept; }, 999},
        {"history_copies=-3", [](auto& s) { return s.history_copies; }, 0},
        {"tutorial_voice_speed=10", [](auto& s) { return s.tutorial_voice_speed; }, 50},
        {"tutorial_voice_speed=900", [](auto& s) { return s.tutorial_voice_speed; }, 200},
        {"crash_reports=3", [](auto& s) { return s.crash_reports; }, 2},
        {"connection=-1", [](auto& s) { return s.connection; }, 0},
        {"proxy_type=9", [](auto& s) { return s.proxy_type; }, 2},
        {"bank_type=3", [](auto& s) { return s.bank_type; }, 2},
        {"pupil_sort=20", [](auto& s) { return s.pupil_sort; }, 13},
        // no range: kept as read
        {"ai_access=9", [](auto& s) { return s.ai_access; }, 9},
        {"mcp_access=-4", [](auto& s) { return s.mcp_access; }, -4},
        {"window_x=-1200", [](auto& s) { return s.window_x; }, -1200},
        {"mcp_port=99999999999", [](auto& s) { return s.mcp_port; }, 2147483647},
    };
    // Each line is loaded as a file of its own. A value outside its range goes to the nearer end,
    // so theme=7 gives 2 and theme=-1 gives 0. A number too large for an int stops at 2147483647
    // instead of wrapping round.
    for (const Case& c : cases)
        EXPECT_EQ(c.field(Loaded(std::string(c.line) + "\n")), c.want) << c.line;
}

TEST_F(SettingsFile, UnreadableValuesTakeTheirDefaults)
{
    // Where clamping picks the nearest end, these go back to the default. A stray letter spoils
    // the whole number, so theme=2x gives 0 and not 2. "off" is understood as false, but "False"
    // isn't and leaves animations on. The dpi isn't clamped either: 300 gives the default 254,
    // though 508.9 is cut to 508 and kept.
    struct Case {
        const char* line;
        std::function<double(const qv::Settings&)> field;
        double want;
    } cases[] = {
        {"theme=2x", [](auto& s) { return s.theme; }, 0},
        {"theme= 2", [](auto& s) { return s.theme; }, 2}, // the value is trimmed
        {"animations=off", [](auto& s) { return s.animations; }, 0},
        {"animations=False", [](auto& s) { return s.animations; }, 1},
        {"animations=", [](auto& s) { return s.animations; }, 1},
        {"mcp_port=", [](auto& s) { return s.mcp_port; }, 8656},
        {"ui_scale=big", [](auto& s) { return s.ui_scale; }, 1},
        // nan and inf read as numbers; they take the default too
        {"ui_scale=nan", [](auto& s) { return s.ui_scale; }, 1},
        {"ui_scale=inf", [](auto& s) { return s.ui_scale; }, 1},
        {"report_zoom=-inf", [](auto& s) { return s.report_zoom; }, 1},
        {"report_zoom=NAN", [](auto& s) { return s.report_zoom; }, 1},
        {"pdf_dpi=300", [](auto& s) { return s.pdf_dpi; }, 254},
        {"pdf_dpi=127", [](auto& s) { return s.pdf_dpi; }, 127},
        {"pdf_dpi=508.9", [](auto& s) { return s.pdf_dpi; }, 508}, // cut to an integer
        {"pdf_dpi=nan", [](auto& s) { return s.pdf_dpi; }, 254},
        {"pdf_dpi=1e300", [](auto& s) { return s.pdf_dpi; }, 254},
        {"pdf_dpi=x", [](auto& s) { return s.pdf_dpi; }, 254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field(Loaded(std::string(c.line) + "\n")), c.want) << c.line;
}

TEST_F(SettingsFile, PdfDpiOf508IsKeptAndWrittenBack)
{
    // 508 isn't the default, so finding it in the saved file shows that it came through the load.
    qv::Settings s = Loaded("pdf_dpi=508\n");
    EXPECT_EQ(s.pdf_dpi, 508);
    ASSERT_TRUE(s.Save(path));
    EXPECT_NE(Read().find("\npdf_dpi=508\n"), std::string::npos);
}

TEST_F(SettingsFile, AnEmptyCreditTierReadsAsStandard)
{
    // An empty value counts as missing here and gives the default, while other text is kept as
    // written.
    EXPECT_EQ(Loaded("ai_credit_tier=\n").ai_credit_tier, "standard");
    EXPECT_EQ(Loaded("ai_credit_tier=premium\n").ai_credit_tier, "premium");
    // The school key's phrase: missing or empty reads as the one every copy uses.
    EXPECT_EQ(Loaded("ai_key_phrase=\n").ai_key_phrase, "Zoverodozud tide beacon Z");
    EXPECT_EQ(Loaded("ai_key_phrase=Other words\n").ai_key_phrase, "Other words");
}

TEST_F(SettingsFile, PupilSortAndSurnameFirstFollowEachOther)
{
    // With no pupil_sort in the file the sort is worked out from surname_first: false gives 0,
    // although the default sort is 1.
    qv::Settings old = Loaded("surname_first=false\n");
    EXPECT_EQ(old.pupil_sort, 0);
    EXPECT_FALSE(old.surname_first);

    // When both are present pupil_sort wins and surname_first is set from it: odd numbers put the
    // surname first, even ones don't. So 3 turns the false into true, and 12 below turns the true
    // into false.
    qv::Settings odd = Loaded("surname_first=false\npupil_sort=3\n");
    EXPECT_EQ(odd.pupil_sort, 3);
    EXPECT_TRUE(odd.surname_first);

    qv::Settings even = Loaded("surname_first=true\npupil_sort=12\n");
    EXPECT_FALSE(even.surname_first);

    // 99 is clamped to 13, and surname_first agrees with the 13 that is kept.
    qv::Settings clamped = Loaded("surname_first=false\npupil_sort=99\n");
    EXPECT_EQ(clamped.pupil_sort, 13);
    EXPECT_TRUE(clamped.surname_first);
}

TEST_F(SettingsFile, SubjectBanksSplitAtTheFirstEqualsAndSaveInByteOrder)
{
    // The value is split once more at its first equals sign, so "Maths=Bank=2" is the subject
    // Maths with the bank "Bank=2". A line without a second equals sign is dropped. Of two lines
    // for Art the later wins, and "art" is a different subject.
    qv::Settings s = Loaded("subject_bank=Maths=Bank=2\nsubject_bank=no equals\nsubject_bank=Art= Old\n"
                            "subject_bank=art=lower\nsubject_bank=Art=New\n");
    std::map<std::string, std::string> want{{"Maths", "Bank=2"}, {"Art", "New"}, {"art", "lower"}};
    EXPECT_EQ(s.subject_bank, want);

    s.subject_bank["English"] = "Core";
    ASSERT_TRUE(s.Save(path));
    // Byte order puts capitals before small letters, so "art" comes after "Maths".
    EXPECT_NE(Read().find("\nsubject_bank=Art=New\nsubject_bank=English=Core\nsubject_bank=Maths=Bank=2\nsubject_bank=art=lower\n"),
              std::string::npos);
}

TEST_F(SettingsFile, UnknownAndRepeatedKeysKeepTheirPlaces)
{
    // For a single value the first line wins, so theme is 1, unlike the subject banks, where the
    // later one does. Saving drops the comment, the blank line, the [old] heading and the second
    // theme. Unknown keys stay where they were, even the one under the heading.
    qv::Settings s = Loaded("# my notes\n\ntheme=1\nfavourite=blue\ntheme=2\naccent=1\n[old]\nzz_last=yes\n");
    EXPECT_EQ(s.theme, 1);
    ASSERT_TRUE(s.Save(path));
    std::vector<std::string> lines = Lines();
    // Stops the test before the lines below index past the end.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], "theme=1");
    EXPECT_EQ(lines[2], "favourite=blue");
    EXPECT_EQ(lines[3], "accent=1");
    EXPECT_EQ(lines[4], "zz_last=yes");
    EXPECT_EQ(lines[5], "ui_scale=1"); // keys new to the file follow, in table order
    std::string text = Read();
    EXPECT_EQ(text.find("my notes"), std::string::npos);
    EXPECT_EQ(text.find("[old]"), std::string::npos);
    EXPECT_EQ(text.find("theme=2"), std::string::npos);
}

TEST_F(SettingsFile, SavingTwiceWritesTheSameFileWithOneHeader)
{
    qv::Settings s = Loaded("theme=2\nlicence=AB12\n");
    ASSERT_TRUE(s.Save(path));
    std::string first = Read();
    qv::Settings again;
    again.Load(path);
    ASSERT_TRUE(again.Save(path));
    // The header is itself a comment, and comments aren't kept from the file, so it is written
    // afresh and doesn't pile up with each save.
    EXPECT_EQ(Read(), first);
    EXPECT_EQ(first.find(kHeader), 0u);
    EXPECT_EQ(first.find(kHeader, 1), std::string::npos);
}

// The fields are given values other than their defaults, so one lost on the way would show in the
// comparison of the whole object.
TEST_F(SettingsFile, EveryKindOfFieldSurvivesASaveAndALoad)
{
    qv::Settings s;
    s.theme = 2;
    s.ui_scale = 1.5f;
    s.report_zoom = 0.25f;
    s.window_x = -1920;
    s.animations = false;
    // Holds an equals sign, which must survive because a line is split at its first one.
    s.last_user = "Mrs O'Neill = head";
    s.mcp_token = "0123456789abcdef0123456789abcdef0123456789abcdef";
    s.ai_account = {R"({"name":"mine","model":"x"})", "second"};
    s.licence = {"AB12", "CD34"};
    s.subject_bank = {{"English", "Core"}, {"Maths", "Levels"}};
    s.pdf_dpi = 127;
    // The sort and surname_first have to agree, since loading sets one from the other. 5 is odd,
    // so true comes back as true.
    s.pupil_sort = 5;
    s.surname_first = true;
    s.ai_credit_tier = "premium";
    ASSERT_TRUE(s.Save(path));
    qv::Settings back;
    back.Load(path);
    EXPECT_EQ(back, s);
}

TEST_F(SettingsFile, AnEmptiedListLeavesNoLine)
{
    qv::Settings s = Loaded("licence=AB12\nlicence=CD34\nrecent=a\n");
    EXPECT_EQ(s.licence, (std::vector<std::string>{"AB12", "CD34"}));
    // The object was loaded from a file with two licence lines, so saving has to take those lines
    // out and not merely add none. The other list keeps its line.
    s.licence.clear();
    ASSERT_TRUE(s.Save(path));
    std::string text = Read();
    EXPECT_EQ(text.find("\nlicence="), std::string::npos);
    EXPECT_NE(text.find("\nrecent=a\n"), std::string::npos);
}

TEST_F(SettingsFile, AFileThatCannotBeReadChangesNothing)
{
    qv::Settings s = Loaded("theme=2\nfavourite=blue\n");
    qv::Settings before = s;
    // A failed load leaves the object as it was, rather than going back to defaults as a
    // successful one does before it reads.
    s.Load(folder / "missing.ini");
    EXPECT_EQ(s, before);
    s.Load(folder); // a folder, not a file
    EXPECT_EQ(s, before);
}

TEST_F(SettingsFile, ReadingAgainStartsFromTheDefaults)
{
    qv::Settings s = Loaded("theme=2\nlicence=AB12\n");
    Write("accent=1\n");
    // The second file names neither theme nor licence. Both go back to their defaults instead of
    // keeping what the first file gave them.
    s.Load(path);
    EXPECT_EQ(s.theme, 0);
    EXPECT_TRUE(s.licence.empty());
    EXPECT_EQ(s.accent, 1);
}

TEST_F(SettingsFile, SaveReportsAFailedWrite)
{
    Write("theme=1\n");
    qv::Settings s;
    s.theme = 2;
    // The path treats the settings file as a folder, so nothing can be created there. The failure
    // is returned, and both the object and the existing file keep what they had.
    EXPECT_FALSE(s.Save(path / "settings.ini")); // its folder is a file
    EXPECT_EQ(s.theme, 2);
    EXPECT_EQ(Read(), "theme=1\n");
}

TEST_F(SettingsFile, TheFileIsReadableByItsOwnerOnly)
{
#ifdef _WIN32
    GTEST_SKIP() << "file modes are a POSIX matter";
#else
    Write("theme=1\n");
    // The file is opened up to 0644 first, so saving has to narrow the mode of a file that already
    // exists, not just create a new one privately.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    qv::Settings s;
    s.mcp_token = "secret";
    ASSERT_TRUE(s.Save(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the ones for the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

TEST_F(SettingsFile, OnlyAnOrdinaryFileOfASaneSizeIsRead)
{
    using qv::platform::ReadOutcome;
    qv::Settings s;
    s.theme = 2; // what was there stays
    Write("theme=1\n");
    EXPECT_EQ(s.Load(path), ReadOutcome::Read);
    EXPECT_EQ(s.theme, 1);
    // Put back to 2 after the one load that succeeds. The failed loads that follow must leave it
    // alone, which the last line checks.
    s.theme = 2;
    EXPECT_EQ(s.Load(folder / "missing.ini"), ReadOutcome::Missing);
    EXPECT_EQ(s.Load(folder), ReadOutcome::NotAFile);
    // A file far larger than settings ever are (made sparse, so it costs no disk).
    fs::resize_file(path, qv::kMaxSettingsFileSize + 1);
    // One byte over the limit is enough to be refused.
    EXPECT_EQ(s.Load(path), ReadOutcome::TooLarge);
#ifndef _WIN32
    // A FIFO would wait for a writer for ever; a device would never end.
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The kind of file has to be known before reading starts, or this load would hang the test.
    EXPECT_EQ(s.Load(path), ReadOutcome::NotAFile);
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
    // The link is judged by what it points to, here a device and not an ordinary file.
    EXPECT_EQ(s.Load(path), ReadOutcome::NotAFile);
#endif
    EXPECT_EQ(s.theme, 2);
}

// Saving sets every key in one pass over the entries; it must place them
// exactly as setting each key in turn does.
TEST(SettingsStore, SettingManyKeysAtOnceMatchesSettingEachInTurn)
{
    using KeyValues = qv::KeyValueFile::KeyValues;
    // Keys a and b appear twice with other keys between them, so the two ways could differ in
    // which line keeps its place and where further values go.
    const char* text = "a=1\nunknown=u\nb=2\na=again\nc=3\nb=more\n";
    // An empty list of values removes the key. The cases cover no keys at all, fewer values than
    // lines (a from two to one), more values than lines (a from two to three), keys new to the
    // file among known ones, every key removed, and removing a key that isn't there.
    const std::vector<std::vector<KeyValues>> cases = {
        {},
        {{"a", {"x"}}},
        {{"b", {"x", "y"}}, {"a", {}}},
        {{"new", {"n"}}, {"c", {"z"}}, {"later", {"l1", "l2"}}},
        {{"a", {}}, {"b", {}}, {"c", {}}, {"unknown", {}}},
        {{"c", {"3"}}, {"a", {"1", "2", "3"}}, {"absent", {}}},
    };
    for (const auto& keys : cases) {
        // Both start from the same parsed text, so a difference at the end can come just from how
        // the keys were set.
        qv::KeyValueFile once, each;
        once.Parse(text);
        each.Parse(text);
        once.SetKeys(keys);
        for (const KeyValues& k : keys) each.SetAll(k.first, k.second);
        EXPECT_EQ(once.Text(), each.Text()) << keys.size();
    }
}
