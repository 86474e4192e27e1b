// The dock layer drawn in real ImGui frames with no renderer, driven by
// mouse events: tabs clicked, dragged to another leaf and to an edge,
// floating windows dropped in by their title bar, splitters dragged, tab rows
// wrapping, the layout through ImGui's ini text, and the never-dock flag.
#define IMGUI_DEFINE_MATH_OPERATORS // ImVec2 arithmetic, before imgui.h comes in
#include "core/dock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/tab_rows.h"
#include "core/widgets.h"
#include "imgui_internal.h"
#include "tests/support/ui_context.h"

namespace {

namespace dock = qv::dock;
using dock::WindowId;

// Used for both ImGui's display and the dock space, which starts at 0, 0, so a leaf's coordinates
// are also mouse coordinates.
constexpr float kWidth = 1000;
constexpr float kHeight = 800;

// A dock space over the whole display: A on the left, B and C as tabs on
// the right; F floats until something docks it.
class Docking : public ::testing::Test {
protected:
    // The splits and docking go into the tree before a frame is drawn; two frames then run, so a
    // test starts with places already worked out. F is neither docked nor in names, so it isn't
    // drawn until a test adds it.
    void SetUp() override
    {
        qv::ui::wrapTabRows = true;
        ImGui::GetIO().ConfigWindowsMoveFromTitleBarOnly = true;
        dock::CreateContext();
        space = dock::GetID("TestDock");
        dock::AddNode(space);
        // left gets the half on the named side and right the rest; both ids are used by the tests
        // as they stand until the tree changes.
        dock::SplitNode(space, ImGuiDir_Left, 0.5f, &left, &right);
        dock::DockWindow("A", left);
        dock::DockWindow("B", right);
        dock::DockWindow("C", right);
        Frame();
        Frame();
    }
    // The setting is shared by the whole program, so a test that turned it off must not pass that
    // on to the next.
    void TearDown() override { qv::ui::wrapTabRows = true; }

    // more runs after the windows, first before the dock space.
    void Frame(const std::function<void()>& more = {}, const std::function<void()>& first = {})
    {
        ImGui::NewFrame();
        if (first)
            first();
        dock::DockSpace(space, ImVec2(0, 0), ImVec2(kWidth, kHeight));
        // shown tells about this frame only. docked and dockId aren't cleared, so for a window at
        // the back they still hold what was true when it last showed.
        shown.clear();
        for (const std::string& name : names) {
            // noDocking is empty by default and matches no name, so windows normally get no flags.
            ImGuiWindowFlags flags = name == noDocking ? dock::kWindowNoDocking : 0;
            // FirstUseEver places F once; a position set on each frame would undo a drag.
            if (name == "F")
                ImGui::SetNextWindowPos(ImVec2(100, 100), ImGuiCond_FirstUseEver);
            // The window object lives as long as the if, so the questions inside it are about this
            // window. The map doesn't move its values, so the pointer to the open flag stays good
            // as names are added.
            if (qv::ui::Window w{name.c_str(), &open[name], flags, ImVec2(200, 150)}) {
                shown.insert(name);
                docked[name] = dock::IsWindowDocked();
                dockId[name] = dock::GetWindowDockID();
            }
        }
        if (more)
            more();
        ImGui::Render();
    }
    void MoveTo(ImVec2 p) { mouse.MoveTo(p); }
    void Button(bool down) { mouse.Button(down); }
    void Drag(ImVec2 from, const std::vector<ImVec2>& through) { mouse.Drag(from, through); }

    // Works for split nodes and the dock space too, in spite of its name. The id must be in the
    // tree, as the result of Find is used unchecked. The reference shows later changes to the
    // node, which the splitter test relies on.
    const dock::Node& Leaf(ImGuiID id) const { return *dock::GetTree().Find(id); }
    // Gives 0 for a window docked nowhere.
    ImGuiID NodeOf(const char* name) const { return dock::GetTree().NodeOf(WindowId(name)); }
    static ImGuiWindow* Window(const char* name) { return ImGui::FindWindowByName(name); }
    static ImVec2 Mid(const dock::Node& n) { return ImVec2((n.min.x + n.max.x) * 0.5f, (n.min.y + n.max.y) * 0.5f); }

    // Where a window's tab is: the tabs of its leaf on show, laid out as
    // the dock space lays them out (first row only).
    ImVec2 TabPoint(const char* name) const
    {
        // Tabs of windows that aren't in names are passed over, because a window that isn't drawn
        // has no tab on show. The others add their width and the spacing to x until the one asked
        // for comes.
        const dock::Node& leaf = Leaf(NodeOf(name));
        float x = leaf.min.x;
        for (const dock::Tab& tab : leaf.tabs) {
            if (std::find(names.begin(), names.end(), tab.name) == names.end())
                continue;
            float w = ImGui::TabItemCalcSize(tab.name.c_str(), true).x;
            // Aims at most 12 pixels in from the tab's left end, and at its middle when it is
            // narrow, to keep off the close button at the right: a tab 60 wide is hit at 12, one
            // 20 wide at 10.
            if (tab.name == name)
                return ImVec2(x + std::min(w * 0.5f, 12.0f), leaf.min.y + ImGui::GetFrameHeight() * 0.5f);
            x += w + ImGui::GetStyle().ItemInnerSpacing.x;
        }
        ADD_FAILURE() << name << " has no tab";
        return ImVec2();
    }
    // The centre of a leaf's landing square on one side (None: the middle one).
    ImVec2 Square(ImGuiID leaf, ImGuiDir dir) const
    {
        // This has to agree with the squares the dock layer offers, or drags would be let go
        // between them. With a frame height of 20 a square is 30 wide and its neighbours' centres
        // are 37.5 away, which leaves gaps of 7.5.
        float side = std::floor(ImGui::GetFrameHeight() * 1.5f);
        ImVec2 mid = Mid(Leaf(leaf));
        float step = side * 1.25f;
        switch (dir) {
        case ImGuiDir_Left: return ImVec2(mid.x - step, mid.y);
        case ImGuiDir_Right: return ImVec2(mid.x + step, mid.y);
        case ImGuiDir_Up: return ImVec2(mid.x, mid.y - step);
        case ImGuiDir_Down: return ImVec2(mid.x, mid.y + step);
        default: return mid;
        }
    }

    // Declared first, so it is built before the other members and destroyed after them.
    qv::test::UiContext ui{ImVec2(kWidth, kHeight)};
    // The mouse is handed this fixture's Frame, so a test can go from one mouse call to the next
    // without drawing frames itself.
    qv::test::Mouse mouse{[this] { Frame(); }};
    ImGuiID space = 0, left = 0, right = 0;
    // The windows drawn on each frame, in this order. A test adds a name here to bring a window
    // in; docking a name alone draws nothing.
    std::vector<std::string> names = {"A", "B", "C"};
    std::string noDocking;
    // F is listed as open ahead of time for the test that adds it to names.
    std::map<std::string, bool> open{{"A", true}, {"B", true}, {"C", true}, {"F", true}};
    std::set<std::string> shown;
    std::map<std::string, bool> docked;
    std::map<std::string, ImGuiID> dockId;
};

TEST_F(Docking, EachLeafShowsItsSelectedTabInItsPlaceBelowTheTabs)
{
    EXPECT_EQ(shown, (std::set<std::string>{"A", "B"})) << "C is the tab at the back";
    EXPECT_TRUE(docked["A"]);
    EXPECT_EQ(dockId["B"], right);
    EXPECT_EQ(dock::WindowDockID(WindowId("C")), right) << "asked of any window, shown or not";
    // The tabs stand in the order they were docked, the one at the back included.
    EXPECT_EQ(dock::NodeWindows(right), (std::vector<ImGuiID>{WindowId("B"), WindowId("C")}));

    ImGuiWindow* a = Window("A");
    const dock::Node& l = Leaf(left);
    EXPECT_FLOAT_EQ(a->Pos.x, 0);
    EXPECT_FLOAT_EQ(a->Pos.y, l.contentTop);
    EXPECT_GE(l.contentTop, ImGui::GetFrameHeight()) << "the tabs sit above the window";
    EXPECT_FLOAT_EQ(a->Size.x, l.max.x);
    EXPECT_FLOAT_EQ(a->Size.y, kHeight - l.contentTop);
    EXPECT_FLOAT_EQ(Window("B")->Pos.x, Leaf(right).min.x);
    EXPECT_GT(Leaf(right).min.x, l.max.x) << "a separator between the parts";
}

TEST_F(Docking, AClickOnATabShowsThatWindowAndTheCodeCanChooseOneToo)
{
    // Pressing and letting go at the same spot makes this a click and not a drag.
    MoveTo(TabPoint("C"));
    Button(true);
    Button(false);
    EXPECT_TRUE(shown.count("C"));
    EXPECT_FALSE(shown.count("B"));
    EXPECT_EQ(Leaf(right).selected, WindowId("C"));

    // Choosing a tab only changes the tree; which window shows is seen on the next frame.
    dock::SelectTab(WindowId("B"));
    Frame();
    EXPECT_TRUE(shown.count("B"));
    EXPECT_FALSE(shown.count("C"));
}

TEST_F(Docking, AWindowGivenTheFocusByCodeComesToTheFrontOfItsLeaf)
{
    // C has never been shown, so ImGui hasn't met it.
    dock::FocusWindow("C");
    Frame();
    EXPECT_TRUE(shown.count("C"));
    EXPECT_FALSE(shown.count("B"));
    Frame();
    EXPECT_EQ(GImGui->NavWindow, Window("C"));

    // ImGui's own focusing does it for a window it knows, as a menu of the
    // toolbar (drawn before the dock space) would.
    dock::SelectTab(WindowId("B"));
    Frame();
    EXPECT_TRUE(shown.count("B")) << "the leaf's choice by code holds, focus or not";
    Frame({}, [] { ImGui::SetWindowFocus("C"); });
    EXPECT_TRUE(shown.count("C"));
    Frame();
    EXPECT_EQ(GImGui->NavWindow, Window("C"));
}

TEST_F(Docking, TheDockSpaceOverTheViewportLeavesItsSideBarsTheirRoom)
{
    auto bars = [] {
        ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::BeginViewportSideBar("##top", viewport, ImGuiDir_Up, 40, ImGuiWindowFlags_NoSavedSettings);
        ImGui::End();
        ImGui::BeginViewportSideBar("##bottom", viewport, ImGuiDir_Down, 30, ImGuiWindowFlags_NoSavedSettings);
        ImGui::End();
    };
    // Drawn by hand because Frame would give the dock space the whole display, with no regard to
    // the bars.
    ImGui::NewFrame();
    bars();
    dock::DockSpaceOverViewport(space);
    ImGui::Render();
    const dock::Node& root = Leaf(space);
    // ImGui itself takes side bars out of the viewport's work area only from the next frame on, so
    // the dock space has to count them sooner. Of 800 pixels, 40 go at the top and 30 at the
    // bottom, which leaves 40 to 770.
    EXPECT_FLOAT_EQ(root.min.y, 40) << "in the very frame the bars first come";
    EXPECT_FLOAT_EQ(root.max.y, kHeight - 30);
    EXPECT_FLOAT_EQ(root.max.x, kWidth);
}

TEST_F(Docking, ATabDraggedOntoAnotherLeafsMiddleBecomesOneOfItsTabs)
{
    // The first stop takes the mouse well below the tab row, the second onto the centre square of
    // A's leaf.
    Drag(TabPoint("C"), {TabPoint("C") + ImVec2(0, 120), Square(left, ImGuiDir_None)});
    EXPECT_EQ(NodeOf("C"), left);
    EXPECT_EQ(Leaf(left).selected, WindowId("C")) << "the window dropped shows";
    // B is still there, so the leaf C left stays in the tree.
    EXPECT_EQ(dock::NodeWindows(right), std::vector<ImGuiID>{WindowId("B")});
    Frame();
    EXPECT_TRUE(shown.count("C"));
    EXPECT_TRUE(docked["C"]);
    EXPECT_FLOAT_EQ(Window("C")->Pos.x, 0);
}

TEST_F(Docking, ATabDraggedOntoALeafsEdgeSplitsIt)
{
    Drag(TabPoint("C"), {TabPoint("C") + ImVec2(0, 120), Square(left, ImGuiDir_Down)});
    // The dropped window gets a leaf with a new id, while A's leaf keeps its own; a new split node
    // stands above both, and is reached here through the new leaf's parent.
    ImGuiID leaf = NodeOf("C");
    ASSERT_NE(leaf, 0u);
    EXPECT_NE(leaf, left);
    const dock::Node& split = Leaf(Leaf(leaf).parent);
    EXPECT_EQ(split.split, dock::Split::Y);
    EXPECT_EQ(split.first, left) << "A keeps the top half";
    EXPECT_EQ(split.second, leaf);
    Frame();
    EXPECT_TRUE(shown.count("A"));
    EXPECT_TRUE(shown.count("C"));
    // C's window starts below the separator and its own tab row, so it sits somewhat under the
    // half; two frame heights allow for that.
    EXPECT_NEAR(Window("C")->Pos.y, kHeight / 2, ImGui::GetFrameHeight() * 2);
}

TEST_F(Docking, ATabDraggedAwayFromEveryLandingPlaceFloatsWhereItIsLetGo)
{
    // Well clear of the squares: were they 30 wide, the lowest would end 52.5 below the middle
    // (37.5 + 15), and this is 150 below and 100 to the side.
    ImVec2 away = Mid(Leaf(left)) + ImVec2(100, 150);
    Drag(TabPoint("C"), {TabPoint("C") + ImVec2(0, 120), away});
    EXPECT_EQ(NodeOf("C"), 0u);
    Frame();
    EXPECT_TRUE(shown.count("C"));
    EXPECT_FALSE(docked["C"]);
    ImGuiWindow* c = Window("C");
    EXPECT_TRUE(ImRect(c->Pos, c->Pos + c->Size).Contains(away)) << "it followed the mouse";
    EXPECT_GT(c->Pos.y, 0);
    // Floating windows stay over the docked ones.
    ImGuiContext& g = *GImGui;
    // ImGui keeps its windows in drawing order from back to front, so a higher index means nearer
    // the front.
    int a = g.Windows.index_from_ptr(g.Windows.find(Window("A")));
    int floating = g.Windows.index_from_ptr(g.Windows.find(c));
    EXPECT_LT(a, floating);
}

TEST_F(Docking, AFloatingWindowDraggedByItsTitleBarDocksAndComesBehindFloatingOnes)
{
    names.push_back("F");
    // F is first drawn here; its position and title bar height are read once two frames have run.
    Frame();
    Frame();
    ImGuiWindow* f = Window("F");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(docked["F"]);
    // SetUp allows moving by the title bar only, so the point has to lie on it: half its height
    // down and a little way in from the left.
    ImVec2 title = f->Pos + ImVec2(30, f->TitleBarHeight * 0.5f);
    // The last stop, one pixel on, is still over the same square when the button is let go.
    Drag(title, {title + ImVec2(20, 20), Square(right, ImGuiDir_None), Square(right, ImGuiDir_None) + ImVec2(1, 0)});
    EXPECT_EQ(NodeOf("F"), right);
    Frame();
    EXPECT_TRUE(docked["F"]);
    EXPECT_EQ(dock::NodeWindows(right).back(), WindowId("F"));

    // A floating window made afterwards is over it, though F came later.
    names.push_back("G");
    Frame();
    Frame();
    ImGuiContext& g = *GImGui;
    EXPECT_LT(g.Windows.index_from_ptr(g.Windows.find(Window("F"))), g.Windows.index_from_ptr(g.Windows.find(Window("G"))));
}

TEST_F(Docking, ASplitterDraggedChangesTheRatioAndTheWindowsFollow)
{
    // A reference into the tree, so root.ratio below is the value after each drag.
    const dock::Node& root = Leaf(space);
    float gap = Leaf(right).min.x - Leaf(left).max.x;
    ImVec2 on(Leaf(left).max.x + gap * 0.5f, 400);
    Drag(on, {on + ImVec2(30, 0), on + ImVec2(100, 0)});
    // The two sides share the width less the separator. The left one was 500 less half the gap
    // wide and grows by 100: with a gap of 2 that is 599 of 998, or about 0.600.
    EXPECT_NEAR(root.ratio, (kWidth * 0.5f + 100 - gap * 0.5f) / (kWidth - gap), 0.002f);
    Frame();
    EXPECT_NEAR(Window("B")->Pos.x, on.x + 100 + gap * 0.5f, 1.5f);

    // A few pixels off the separator, over a window, still takes it.
    ImVec2 near(Leaf(left).max.x - 2, 300);
    // A copy, as root.ratio changes with the drag.
    float before = root.ratio;
    Drag(near, {near - ImVec2(50, 0), near - ImVec2(200, 0)});
    // 200 pixels are about 0.2 of the width; asking for 0.15 leaves room for where on the
    // separator the drag took hold.
    EXPECT_LT(root.ratio, before - 0.15f);
}

TEST_F(Docking, TabRowsWrapWhenTheSettingIsOn)
{
    // A narrow left side with five tabs.
    dock::AddNode(space);
    // A fifth of 1000 is about 200 pixels, too narrow for one row of the five tabs. left and right
    // now name the new parts, not those of SetUp.
    dock::SplitNode(space, ImGuiDir_Left, 0.2f, &left, &right);
    for (const char* name : {"A", "Amelia Bridges", "Ben Okafor", "Chloe Dunn", "Daniel Evans"}) {
        // A is in names already; the other four bring it from three names to seven.
        if (names.size() < 7 && std::string(name) != "A")
            names.push_back(name);
        dock::DockWindow(name, left);
    }
    dock::DockWindow("B", right);
    Frame();
    Frame();
    float h = ImGui::GetFrameHeight();
    EXPECT_GT(Leaf(left).contentTop, h * 2) << "the tabs need several rows";
    EXPECT_FLOAT_EQ(Window("A")->Pos.y, Leaf(left).contentTop);

    qv::ui::wrapTabRows = false;
    // The tab row is back to one row after this frame; A's own position is checked after one more.
    Frame();
    EXPECT_FLOAT_EQ(Leaf(left).contentTop, h);
    Frame();
    EXPECT_FLOAT_EQ(Window("A")->Pos.y, h);
}

TEST_F(Docking, TheLayoutGoesThroughImGuisIniTextAndClearingItEmptiesIt)
{
    std::string ini = ImGui::SaveIniSettingsToMemory();
    std::string text = dock::GetTree().ToText();
    // The tree's text has to follow its heading directly and in full, which shows that the layout
    // travels with ImGui's own settings.
    EXPECT_NE(ini.find("[Dock][Data]\n" + text), std::string::npos) << ini;

    ImGuiContext* first = ImGui::GetCurrentContext();
    ImGuiContext* second = ImGui::CreateContext();
    dock::CreateContext();
    // The tree is empty before the load, so what is compared afterwards can only come from the ini
    // text.
    EXPECT_TRUE(dock::GetTree().Empty());
    ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size());
    EXPECT_EQ(dock::GetTree().ToText(), text);
    // "Reset panel layout" clears ImGui's settings, the dock layout with them.
    ImGui::ClearIniSettings();
    EXPECT_TRUE(dock::GetTree().Empty());
    ImGui::DestroyContext(second);
    ImGui::SetCurrentContext(first);
}

TEST_F(Docking, AWindowThatNeverDocksFloatsAndIsNotTakenWhenDragged)
{
    noDocking = "A";
    Frame();
    Frame();
    EXPECT_EQ(NodeOf("A"), 0u);
    EXPECT_FALSE(docked["A"]);
    // With no first part the dock space is a leaf again: it took over the tabs of B and C, which
    // is why the drag below aims at its middle and not at right.
    EXPECT_EQ(Leaf(space).first, 0u) << "its leaf went; B and C have the whole";

    ImGuiWindow* a = Window("A");
    ImVec2 title = a->Pos + ImVec2(30, a->TitleBarHeight * 0.5f);
    // The same kind of drop that docks F in another test; with the flag on, A must stay out of the
    // tree.
    Drag(title, {title + ImVec2(20, 20), Mid(Leaf(space)), Mid(Leaf(space)) + ImVec2(1, 0)});
    EXPECT_EQ(NodeOf("A"), 0u);
}

TEST_F(Docking, WindowsAskedIntoALeafGoThereAsItsSelectedTab)
{
    // The dock request goes just before the window it is meant for, and both run inside the frame,
    // after the fixture's own windows.
    Frame([&] {
        dock::SetNextWindowDockID(left);
        qv::ui::Window w{"Pupil 1###ReportPupil1"};
    });
    // ImGui takes a window's identity from ### on, so the title in front can change and the window
    // is still found.
    EXPECT_EQ(NodeOf("###ReportPupil1"), left);
    EXPECT_EQ(Leaf(left).selected, WindowId("###ReportPupil1"));
    // Only when appearing: a window already drawn stays where the user put it.
    dock::DockWindow("###ReportPupil1", right);
    Frame([&] {
        // The window was drawn on the frame before, so it isn't appearing and the request for left
        // is passed over.
        dock::SetNextWindowDockID(left, ImGuiCond_Appearing);
        qv::ui::Window w{"Pupil 1###ReportPupil1"};
    });
    EXPECT_EQ(NodeOf("###ReportPupil1"), right);
}

TEST_F(Docking, ADockedTabsCloseButtonClearsItsOpenFlag)
{
    const dock::Node& r = Leaf(right);
    float w = ImGui::TabItemCalcSize("B", true).x;
    const ImGuiStyle& style = ImGui::GetStyle();
    // B is the first tab, so it starts at the leaf's left edge. The close button is a font size
    // wide and sits inside the padding at the tab's right end: with padding 4 and font size 13 its
    // centre is 10.5 from that end.
    ImVec2 cross(r.min.x + w - style.FramePadding.x - ImGui::GetFontSize() * 0.5f,
        r.min.y + style.FramePadding.y + ImGui::GetFontSize() * 0.5f);
    MoveTo(cross);
    Button(true);
    Button(false);
    EXPECT_FALSE(open["B"]);
}

} // namespace
