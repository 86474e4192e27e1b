// settings.ini and layout.ini as hostile or broken files, and a data folder
// that can't be written: the program starts, keeps what it can and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/layout_ini.h"
#include "app/main_loop.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace std::string_literals;
using qv::CleanLayoutIni;
using qv::test::FileText;
using qv::test::WriteWholeFile;

namespace {

// ProblemShown looks the window up by this exact text. If the program's title differs, the lookup
// finds nothing and every "shown" check fails, while the "not shown" checks pass without proving
// anything.
const char* const kProblemTitle = "A problem with your files";

// Two grains of dropping are checked: a table header that can't be used takes its whole section
// with it, up to the next header, while a bad column line inside a usable table goes alone. What
// stays must match byte for byte, line ends included.
TEST(LayoutIni, DropsWhatTheLibraryCantTakeAndKeepsTheRest)
{
    // Stands after most of the bad tables below, so those rows also show that dropping stops at
    // the next good header.
    const std::string window = "[Window][Pupils]\nPos=10,20\nSize=300,400\nCollapsed=0\n\n";
    // The orders 0, 2 and 1 name each of the three places once, so no column line here gives a
    // reason to drop it.
    const std::string table = "[Table][0x1A2B3C4D,3]\nRefScale=13\nColumn 0  Width=120 Visible=1 Order=0 Sort=0v\n"
                              "Column 1  Weight=1.0000 Visible=1 Order=2\nColumn 2  Width=-1 Order=1\n\n";
    struct Case {
        const char* what;
        // A std::string and not a char pointer, because some rows hold zero bytes. Their literals
        // end in the s suffix, which keeps the full length; from a plain literal the text would
        // stop at the first zero.
        std::string text;
        std::string kept;
    };
    // The large numbers are chosen for how they wrap. 4294967299 is 2^32 + 3, which would pass for
    // 3 columns if cut to 32 bits. 65537 is 65536 + 1, so in 16 bits it is order 1 and fits a
    // table of two, and 65536 becomes sort order 0. 65600 is 65536 + 64, so it becomes 64 and its
    // line goes.
    const Case cases[] = {
        {"what the library writes", window + table, window + table},
        {"a negative column count", "[Table][0x1,-5]\nColumn 0 Width=10\n" + window, window},
        {"a column count of 0", "[Table][0x1,0]\nColumn 0 Width=10\n" + window, window},
        {"more columns than its masks hold", "[Table][0x1,64]\nColumn 63 Order=63\n" + window, window},
        {"the most columns", "[Table][0x1,63]\nColumn 62 Order=62\n", "[Table][0x1,63]\nColumn 62 Order=62\n"},
        {"a count too long to be one", "[Table][0x1,4294967299]\n" + window, window},
        {"a name that isn't an id and count", "[Table][Pupils]\nColumn 0 Width=5\n" + window, window},
        {"an order outside the table", "[Table][0x1,2]\nColumn 0 Order=64\nColumn 1 Order=1\n",
            "[Table][0x1,2]\nColumn 1 Order=1\n"},
        {"a negative order", "[Table][0x1,2]\nColumn 0 Order=-3\n", "[Table][0x1,2]\n"},
        {"a column without an order beside ordered ones", "[Table][0x1,3]\nColumn 0 Order=1\nColumn 1 Width=5\n"
            "Column 2 Order=0\n", "[Table][0x1,3]\nColumn 0 Order=1\nColumn 2 Order=0\n"},
        {"an order the library doesn't reach", "[Table][0x1,2]\nColumn 0 Order=1\nColumn 1 Wrder=0 Order=0\n",
            "[Table][0x1,2]\nColumn 0 Order=1\n"},
        {"a sort order outside the table", "[Table][0x1,2]\nColumn 0 Sort=70v\nColumn 1 Sort=-2^\n",
            "[Table][0x1,2]\n"},
        {"sizes that aren't numbers", "[Table][0x1,2]\nColumn 0 Weight=nan\nColumn 1 Weight=inf\nRefScale=0.00001\n",
            "[Table][0x1,2]\n"},
        {"lines after a dropped header stay dropped, even after a broken header",
            "[Table][0x1,-1]\n[broken\nColumn 0 Order=9\n[Window][A]\nPos=1,1\n", "[Window][A]\nPos=1,1\n"},
        {"line ends of either kind", "[Table][0x1,-1]\r\nColumn 0\r\n[Window][A]\r\nPos=1,1", "[Window][A]\r\nPos=1,1"},
        {"other sections are the library's to judge", "[Docking][Data]\nanything=at all\n",
            "[Docking][Data]\nanything=at all\n"},
        // Judged as the library reads them: lines end at a zero byte, types
        // are told apart by their hash, orders are 16 bits.
        {"a zero byte in a table's type", "[Table\0][0x8D98637A,4]\nColumn 0 Order=32704\n"s,
            "[Table\nColumn 0 Order=32704\n"},
        {"a zero byte inside a table", "[Table][0x1,2]\nColumn 0 Order=1\0" "9\nColumn 1 Order=0\nColumn 0\0 Weight=inf\n"s,
            "[Table][0x1,2]\nColumn 0 Order=1\nColumn 1 Order=0\nColumn 0\n"},
        {"a type with the hash of Table", "[Tab303Gj@E][0x1,2]\nColumn 0 Order=64\nColumn 1 Order=1\nColumn 0 Width=-2147483648\n",
            "[Tab303Gj@E][0x1,2]\nColumn 1 Order=1\n"},
        {"orders the library keeps in 16 bits", "[Table][0x1,2]\nColumn 0 Order=65537 Sort=65536v\nColumn 1 Order=65600\n",
            "[Table][0x1,2]\nColumn 0 Order=65537 Sort=65536v\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanLayoutIni(c.text), c.kept) << c.what;
}

TEST(LayoutIni, TheLibraryTakesTheCleanedTextAndKeepsNoBadTable)
{
    // Comes before the load, since the settings go into the current ImGui context, which g refers
    // to below.
    qv::test::UiContext ui;
    qv::LoadLayoutIniText("[Table][0x1,-5]\nColumn 0 Width=1\n[Table][0x2,-1]\n[Table][0x3,2]\nColumn 1 Order=1\n"
                          "[Window][Kept]\nPos=5,6\n");
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // With this flag set, ImGui skips its own load on the first NewFrame.
    EXPECT_TRUE(g.SettingsLoaded);
    int tables = 0;
    // The entries differ in size, each being followed by its columns, so they are walked chunk by
    // chunk and not by index. next_chunk gives null after the last.
    for (ImGuiTableSettings* t = g.SettingsTables.begin(); t; t = g.SettingsTables.next_chunk(t)) {
        tables++;
        EXPECT_EQ(t->ID, 3u);
        EXPECT_EQ(t->ColumnsCount, 2);
    }
    // Needed beside the checks in the loop, which would all pass on an empty list.
    EXPECT_EQ(tables, 1);
    // ImGui keeps window settings under the hash of the name, so the name is hashed the same way
    // to find them.
    ImGuiWindowSettings* kept = ImGui::FindWindowSettingsByID(ImHashStr("Kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Pos.x, 5);
}

// What the probe found: a zero byte after "Table" and a display order past
// the table (its mask shift wraps, so the library's own check passes), then a
// frame that draws the table: no write outside its buffers, no order outside it.
TEST(LayoutIni, TheProbesTablesComeThroughInOrder)
{
    ASSERT_EQ(ImHashStr("Tab303Gj@E"), ImHashStr("Table")); // the collision the cases above rely on
    // Both are multiples of 64 (32704 is 511 * 64), so a 64-bit shift that wraps lands on bit 0,
    // the very bit a proper order 0 would set.
    for (const char* order : {"32704", "64"}) {
        // A new context for each order, so that no table or setting of the first round answers for
        // the second.
        qv::test::UiContext ui;
        // One table has its type cut by a zero byte, the other is spelled with the colliding name.
        // The s suffix on the first literal carries the zero byte through the joining.
        qv::LoadLayoutIniText("[Table\0][0x8D98637A,4]\nColumn 0 Order="s + order
            + "\nColumn 1 Order=1\nColumn 2 Order=2\nColumn 3 Order=3\n[Tab303Gj@E][0x8D98637B,4]\nColumn 0 Order=" + order
            + "\nColumn 1 Order=1\nColumn 2 Order=2\nColumn 3 Order=3\n");
        ImGui::NewFrame();
        ImGui::Begin("Tables");
        // BeginTableEx takes the id as it is, where BeginTable would hash the label. The ids must
        // equal those in the text, or the tables wouldn't meet the loaded settings.
        for (ImGuiID id : {0x8D98637Au, 0x8D98637Bu}) {
            ASSERT_TRUE(ImGui::BeginTableEx("t", id, 4, ImGuiTableFlags_Reorderable));
            ImGuiTable* table = ImGui::GetCurrentTable();
            // ImGui uses the display order as an index into an array with one entry per column, so
            // both ends of the range 0 to 3 matter.
            for (int c = 0; c < 4; c++) {
                EXPECT_GE(table->Columns[c].DisplayOrder, 0) << order;
                EXPECT_LT(table->Columns[c].DisplayOrder, 4) << order;
            }
            ImGui::EndTable();
        }
        ImGui::End();
        ImGui::Render();
    }
}

// Gives each test a data folder of its own and an App that isn't started yet. A test first puts
// its files in place and then calls Init, Frame and Shutdown itself, as the files have to be there
// before the program looks for them.
class StartUpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before anything else, so that no test reads or writes the user's own data folder.
        qv::platform::SetDataFolderOverride(temp.Path());
        fs::create_directories(settingsFolder);
        app.settingsPath = settingsFolder / "settings.ini";
        app.settings.layout_version = qv::kLayoutVersion; // layout.ini is kept
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its Shutdown, and the ImGui context would then
        // still be current when the next test starts.
        if (ImGui::GetCurrentContext())
            ImGui::DestroyContext();
        // The override isn't part of the fixture and would outlive it, pointing later tests at a
        // folder that belonged to this one.
        qv::platform::SetDataFolderOverride({});
    }
    // ImGui keeps a window it has once created, so finding it isn't enough: Active tells whether
    // the last frame drew it. Before the first showing the lookup gives null, which counts as not
    // shown.
    bool ProblemShown() const
    {
        ImGuiWindow* w = ImGui::FindWindowByName(kProblemTitle);
        return w && w->Active;
    }

    // Members are built in this order and each path uses the one before it, so the order matters.
    // They are destroyed in reverse, so app goes before the host that Init was given a pointer to.
    qv::test::TempFolder temp{"qv_start_files"};
    fs::path settingsFolder = temp / "Settings";
    fs::path layoutIni = settingsFolder / "layout.ini";
    qv::HeadlessHost host{382, 432};
    qv::App app;
};

TEST_F(StartUpFiles, AHostileLayoutIniStartsTheProgramWithTheRestOfTheLayout)
{
    ASSERT_TRUE(WriteWholeFile(layoutIni, "[Table][0x1,-5]\nColumn 0 Width=1\n[Table][0x1,-1]\n"
                                          "[Window][Kept]\nPos=40,50\nSize=200,100\n"));
    ASSERT_TRUE(app.Init(&host));
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr); // the library never opens the file itself
    for (int i = 0; i < 3; i++)
        app.Frame();
    ImGuiWindowSettings* kept = ImGui::FindWindowSettingsByID(ImHashStr("Kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Pos.y, 50);
    EXPECT_TRUE(app.fileProblems.empty());
    app.Shutdown();
    // Read only after Shutdown, when the layout has been saved. The bad tables must be gone from
    // the file too, or the next start would meet them again.
    std::string saved = FileText(layoutIni);
    EXPECT_NE(saved.find("[Window][Kept]"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("[Table]"), std::string::npos) << saved;
}

TEST_F(StartUpFiles, TheLayoutIsSavedThroughTheSafeWriterWheneverTheLibraryAsks)
{
    ASSERT_TRUE(app.Init(&host));
    // Set before the mark below, because MarkIniSettingsDirty copies the rate into its countdown.
    // Changed afterwards, it wouldn't shorten a countdown already running.
    ImGui::GetIO().IniSavingRate = 0.001f; // the library asks a frame after a change
    ImGui::MarkIniSettingsDirty();
    EXPECT_FALSE(fs::exists(layoutIni));
    app.Frame();
    app.Frame();
    EXPECT_TRUE(fs::exists(layoutIni));
    // Without an IniFilename ImGui only raises this flag and leaves both the saving and the
    // clearing to the program. Left set, it would ask for a save on every frame.
    EXPECT_FALSE(ImGui::GetIO().WantSaveIniSettings);
    app.Shutdown();
}

#ifndef _WIN32
TEST_F(StartUpFiles, ALinkInPlaceOfLayoutIniIsReplacedNotWrittenThrough)
{
    ASSERT_TRUE(WriteWholeFile(temp / "elsewhere.txt", "[Window][Theirs]\nPos=1,1\n"));
    fs::create_symlink(temp / "elsewhere.txt", layoutIni);
    ASSERT_TRUE(app.Init(&host));
    app.Frame();
    app.Shutdown();
    EXPECT_EQ(FileText(temp / "elsewhere.txt"), "[Window][Theirs]\nPos=1,1\n");
    // is_symlink looks at the link itself and doesn't follow it, so this shows that the link is
    // gone from the settings folder.
    EXPECT_FALSE(fs::is_symlink(layoutIni));
}

TEST_F(StartUpFiles, AFifoForLayoutIniIsRefusedWithAWordAndTheFirstFrameCarriesOn)
{
    ASSERT_EQ(::mkfifo(layoutIni.c_str(), 0600), 0);
    ASSERT_TRUE(app.Init(&host));
    app.Frame(); // would wait for a writer for ever
    ASSERT_EQ(app.fileProblems.size(), 1u);
    EXPECT_EQ(app.fileProblems[0], layoutIni.string()
        + " isn't an ordinary file, so it wasn't read. The windows start in their usual places.");
    // The pipe is met during the first frame, so the message gets one more frame to appear in.
    app.Frame();
    EXPECT_TRUE(ProblemShown());
    app.Shutdown();
}

TEST_F(StartUpFiles, ARefusedSettingsFileIsNeverWrittenOver)
{
    fs::path settings = settingsFolder / "refused.ini";
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    // A separate App that is never given to Init: only the reading and saving of settings is under
    // test, at a path of its own.
    qv::App fresh;
    qv::ApplyStartOptions(fresh, qv::StartOptions{}, settings);
    EXPECT_TRUE(fresh.settingsRefused);
    ASSERT_EQ(fresh.fileProblems.size(), 1u);
    EXPECT_EQ(fresh.fileProblems[0], settings.string() + " isn't an ordinary file, so it wasn't read. The program "
                                      "uses the usual settings this time, and won't save over the file.");
    // Gives the save a changed value to write. A save that went ahead would leave an ordinary file
    // in place of the pipe, which the type check below would see without opening it.
    fresh.settings.theme = 2;
    fresh.SaveSettings();
    EXPECT_EQ(fs::status(settings).type(), fs::file_type::fifo);

    // Far too large: refused the same way, and kept as it is.
    fs::remove(settings);
    ASSERT_TRUE(WriteWholeFile(settings, "theme=1\n"));
    // Growing the file fills it with zero bytes after a valid first line. Had the file been read
    // in spite of its size, theme would be 1 and not 0.
    fs::resize_file(settings, qv::kMaxSettingsFileSize + 100);
    qv::App big;
    qv::ApplyStartOptions(big, qv::StartOptions{}, settings);
    EXPECT_TRUE(big.settingsRefused);
    EXPECT_EQ(big.settings.theme, 0);
    big.SaveSettings();
    EXPECT_EQ(fs::file_size(settings), qv::kMaxSettingsFileSize + 100);
}
#endif

TEST_F(StartUpFiles, AnUnusableDataFolderIsToldOnceAndTheProgramRuns)
{
    // The settings folder's place is taken by a file, so nothing can be saved.
    fs::remove(settingsFolder);
    ASSERT_TRUE(WriteWholeFile(settingsFolder, "not a folder"));
    ASSERT_TRUE(app.Init(&host));
    ASSERT_EQ(app.fileProblems.size(), 1u);
    EXPECT_NE(app.fileProblems[0].find("can't be saved in " + settingsFolder.string()), std::string::npos)
        << app.fileProblems[0];
    app.Frame();
    EXPECT_TRUE(ProblemShown());

    // Dismissed, it stays away although every save fails the same way.
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
    // ImGui takes in queued key events at the start of a frame, so the press and the release each
    // get a frame.
    app.Frame();
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, false);
    app.Frame();
    EXPECT_FALSE(ProblemShown());
    // Each round asks for a save that can't succeed. The list must stay at one message, and the
    // dismissed window must not come back.
    for (int i = 0; i < 3; i++) {
        app.settings.theme = i;
        app.SaveSettings();
        app.Frame();
    }
    EXPECT_EQ(app.fileProblems.size(), 1u);
    EXPECT_FALSE(ProblemShown());
    app.Shutdown();
    EXPECT_EQ(FileText(settingsFolder), "not a folder");
}

} // namespace
