// The main window's dock space on a host with no window: the report
// editor's panels in their first layout, kept in layout.ini from one run to
// the next, and put back by "Reset panel layout".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "core/dock.h"
#include "core/tab_rows.h"
#include "editor/pane_names.h"
#include "imgui_internal.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

namespace dock = qv::dock;

// Runs a whole App on a headless host and checks the dock tree, the panes' windows and the text of
// layout.ini against each other. Start signs a run in and draws a few frames, after which Space
// and NodeOf give the ids to look up in the tree. Runs share nothing but the temporary data
// folder, so an arrangement reaches a later run only through layout.ini, which has to be written
// before that run starts. The ImGui context and the tab row switch outlive an App's frames, so
// TearDown puts both back.
class MainDock : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "Settings");
        qv::platform::SetDataFolderOverride(folder.Path());
        settingsPath = folder / "Settings" / "settings.ini";
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its context behind; one that destroyed
        // the context itself finds null here.
        if (ImGui::GetCurrentContext())
            ImGui::DestroyContext();
        qv::platform::SetDataFolderOverride({});
        // Frame copies the tab_rows setting into this global, so a test that turned it off would
        // otherwise change the tests after it.
        qv::ui::wrapTabRows = true;
    }

    // A run signed in to the demonstration school, a few frames in.
    void Start(qv::App& app)
    {
        app.settingsPath = settingsPath;
        app.settings.layout_version = qv::kLayoutVersion;
        ASSERT_TRUE(app.Init(&host));
        app.signInScreen = qv::SignInScreen::SignedIn;
        // ImGui creates a window at its first Begin, so the panes can't be looked up before some
        // frames have run.
        for (int i = 0; i < 3; i++)
            app.Frame();
    }
    // Null for a window that was never begun, such as a pane that has stayed behind another tab.
    static ImGuiWindow* Window(const char* name) { return ImGui::FindWindowByName(name); }
    static ImGuiID Space() { return dock::GetID("MainDock"); }
    static ImGuiID NodeOf(const char* name) { return dock::WindowDockID(dock::WindowId(name)); }
    fs::path LayoutIni() const { return folder / "Settings" / "layout.ini"; }

    qv::test::TempFolder folder{"qv_dock_layout"};
    fs::path settingsPath;
    qv::HeadlessHost host{1280, 800};
};

TEST_F(MainDock, AFreshStartHasPupilsOverBanksOnTheLeftAndTheReportOverSectionTextAndStatements)
{
    qv::App app;
    Start(app);
    const dock::Tree& tree = dock::GetTree();
    const dock::Node& root = *tree.Find(Space());
    EXPECT_EQ(root.split, dock::Split::X);
    EXPECT_FLOAT_EQ(root.ratio, 0.235f);

    ImGuiWindow* pupils = Window(qv::kPupilsPane);
    ImGuiWindow* banks = Window(qv::kBanksPane);
    ImGuiWindow* report = Window("Report###Report");
    ImGuiWindow* section = Window(qv::kSectionPane);
    ASSERT_TRUE(pupils && banks && report && section);
    float gap = dock::GetStyle().separatorSize;
    EXPECT_FLOAT_EQ(pupils->Pos.x, 0);
    // The separator comes off the width before the ratio is applied: with a gap of 4, (1280 - 4) *
    // 0.235 is about 299.9.
    EXPECT_NEAR(pupils->Size.x, (1280 - gap) * 0.235f, 1);
    EXPECT_FLOAT_EQ(banks->Pos.x, 0);
    EXPECT_GT(banks->Pos.y, pupils->Pos.y + pupils->Size.y) << "the banks under the pupils";
    // The toolbar and the status bar take their rows off the work area.
    const float top = root.min.y, height = root.max.y - root.min.y;
    EXPECT_GT(top, 0);
    EXPECT_LT(root.max.y, 800);
    // The lower node starts after the upper one's share and the separator: with a height of 700
    // and a gap of 4, 696 * 0.76 + 4 is about 533 below the top.
    EXPECT_NEAR(tree.Find(NodeOf(qv::kBanksPane))->min.y, top + (height - gap) * 0.76f + gap, 1);
    EXPECT_NEAR(report->Pos.x, pupils->Size.x + gap, 1);
    EXPECT_NEAR(tree.Find(NodeOf(qv::kSectionPane))->min.y, top + (height - gap) * 0.75f + gap, 1);
    EXPECT_NEAR(section->Pos.x, report->Pos.x, 0.5f);

    // Section text and Statements are tabs of one leaf, in that order, the
    // first on show.
    ImGuiID tabs = NodeOf(qv::kSectionPane);
    EXPECT_EQ(NodeOf(qv::kStatementsPane), tabs);
    EXPECT_EQ(dock::NodeWindows(tabs),
        (std::vector<ImGuiID>{dock::WindowId(qv::kSectionPane), dock::WindowId(qv::kStatementsPane)}));
    EXPECT_TRUE(section->Active);
    ImGuiWindow* statements = Window(qv::kStatementsPane);
    EXPECT_TRUE(statements == nullptr || !statements->Active) << "behind its tab";
    app.Shutdown();
}

TEST_F(MainDock, TheTeachersArrangementIsKeptInLayoutIniAndResetPanelLayoutPutsTheFirstBack)
{
    std::string first;
    std::string moved;
    {
        qv::App app;
        Start(app);
        first = dock::GetTree().ToText();
        // The statements leave their leaf for the pupils' one; the frame after it lets the move
        // settle before the tree is read as text.
        dock::DockWindow(qv::kStatementsPane, NodeOf(qv::kPupilsPane));
        app.Frame();
        moved = dock::GetTree().ToText();
        ASSERT_NE(moved, first);
        app.Shutdown();
    }
    // Read after Shutdown, when the arrangement has to be on disk.
    std::string ini = qv::test::FileText(LayoutIni());
    std::erase(ini, '\r'); // ImGui writes the file as text: CR LF on Windows
    EXPECT_NE(ini.find("[Dock][Data]\n" + moved), std::string::npos) << ini;

    qv::App again;
    Start(again);
    EXPECT_EQ(dock::GetTree().ToText(), moved) << "read back at the next start";
    EXPECT_EQ(NodeOf(qv::kStatementsPane), NodeOf(qv::kPupilsPane));

    again.resetLayoutAsked = true;
    again.Frame();
    // One frame takes up the request and finishes the rebuild, so the flag is already down again.
    EXPECT_FALSE(again.rebuildDockLayout);
    EXPECT_EQ(dock::GetTree().ToText(), first);
    EXPECT_NE(NodeOf(qv::kStatementsPane), NodeOf(qv::kPupilsPane));
    ImGui::DestroyContext(); // without Shutdown: nothing written back
}

TEST_F(MainDock, ALayoutIniWithoutTheDockSpaceGivesTheFirstLayout)
{
    // The file holds a dock node of its own with the pupils in it, but none with the id of
    // MainDock. The first layout must still be built, and the pupils must move from that node into
    // it.
    ASSERT_TRUE(qv::test::WriteWholeFile(LayoutIni(),
        "[Window][Pupils###Pupils]\nPos=5,5\nSize=300,300\n\n[Dock][Data]\nNode=0x00000010,Parent=0x00000000\n"
        "Tab=0x00000010,Pupils###Pupils\n"));
    qv::App app;
    Start(app);
    const dock::Node* root = dock::GetTree().Find(Space());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->split, dock::Split::X);
    EXPECT_EQ(dock::GetTree().RootOf(NodeOf(qv::kPupilsPane)), Space());
    ImGui::DestroyContext();
}

TEST_F(MainDock, TheTabRowsSettingReachesTheTabBarsEachFrame)
{
    qv::App app;
    Start(app);
    EXPECT_TRUE(qv::ui::wrapTabRows);
    app.settings.tab_rows = false;
    // The setting is changed in the middle of a run, and a single frame must carry it over without
    // a restart.
    app.Frame();
    EXPECT_FALSE(qv::ui::wrapTabRows);
    ImGui::DestroyContext();
}

} // namespace
