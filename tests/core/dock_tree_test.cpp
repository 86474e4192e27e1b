// The dock layer's tree with no drawing: splitting by ratios, windows as
// tabs, what goes when a leaf empties, placing the parts, the text kept in
// layout.ini, and where a dragged window lands.
#include "core/dock_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

namespace {

using qv::dock::DropTarget;
using qv::dock::Node;
using qv::dock::Split;
using qv::dock::Tree;
using qv::dock::WindowId;

constexpr ImGuiID kSpace = 0x8B2A1C3Du;

// Layout asks this about the windows it places; here each one counts as shown.
bool AllShown(ImGuiID) { return true; }

// The program's first layout: left 23.5 %, each side split downward.
struct FirstLayout {
    Tree tree;
    ImGuiID left = 0, right = 0, leftTop = 0, leftBottom = 0, rightTop = 0, rightBottom = 0;

    FirstLayout()
    {
        tree.AddRoot(kSpace);
        // The pair holds the part on the named side first and the rest second, and the ratio is
        // the named side's share. Splitting downward therefore gives the bottom part first.
        std::tie(left, right) = tree.SplitNode(kSpace, ImGuiDir_Left, 0.235f);
        std::tie(leftBottom, leftTop) = tree.SplitNode(left, ImGuiDir_Down, 0.24f);
        std::tie(rightBottom, rightTop) = tree.SplitNode(right, ImGuiDir_Down, 0.25f);
        tree.Dock("Pupils###Pupils", leftTop);
        tree.Dock("Statement banks###Banks", leftBottom);
        // The order matters: it is the order of the tabs, and the first one docked is the one
        // selected.
        tree.Dock("Section text###Section", rightBottom);
        tree.Dock("Statements###Statements", rightBottom);
        tree.Dock("###Report", rightTop);
    }
    void LayOut(const std::function<bool(ImGuiID)>& shown = AllShown)
    {
        // The two points are corners, not a corner and a size, so the space is 1000 by 800.
        // Separators are 2 thick, and a part gets at least 32 while there is room.
        tree.Layout(kSpace, ImVec2(0, 40), ImVec2(1000, 840), 2, 32, shown);
    }
    // The id must be in the tree, as the result isn't checked; a test for a node that went asks
    // tree.Find itself.
    const Node& At(ImGuiID id) const { return *tree.Find(id); }
};

// The node's id is printed in hex, the form it has in the layout text.
void ExpectRect(const Node& node, float x0, float y0, float x1, float y1)
{
    EXPECT_FLOAT_EQ(node.min.x, x0) << std::hex << node.id;
    EXPECT_FLOAT_EQ(node.min.y, y0) << std::hex << node.id;
    EXPECT_FLOAT_EQ(node.max.x, x1) << std::hex << node.id;
    EXPECT_FLOAT_EQ(node.max.y, y1) << std::hex << node.id;
}

TEST(DockTree, SplitsByRatiosAndPlacesEveryPartWithSeparatorsBetween)
{
    FirstLayout f;
    const Node& root = f.At(kSpace);
    EXPECT_EQ(root.split, Split::X);
    EXPECT_FLOAT_EQ(root.ratio, 0.235f);
    // Once the left side has been split, the root's first part is the new split node and no longer
    // f.left itself.
    EXPECT_EQ(root.first, f.At(f.left).parent);
    // Splitting a part keeps its id on the half that keeps what it held,
    // under a new split node.
    EXPECT_EQ(f.leftTop, f.left);
    const Node& leftSplit = f.At(f.At(f.left).parent);
    EXPECT_EQ(leftSplit.split, Split::Y);
    // The node keeps the share of its first part, the top one, so asking for 0.24 at the bottom is
    // kept as 0.76.
    EXPECT_FLOAT_EQ(leftSplit.ratio, 0.76f);
    EXPECT_EQ(leftSplit.first, f.leftTop);
    EXPECT_EQ(leftSplit.second, f.leftBottom);

    f.LayOut();
    // 998 pixels share the width: 234.5 rounds to 235 on the left.
    ExpectRect(f.At(f.leftTop), 0, 40, 235, 40 + 606);
    // 798 pixels share the height: 0.76 of them is 606.48, rounded to 606, and the lower part
    // starts 2 further on, at 608. On the right, 0.75 gives 598.5, which rounds to 599, so the
    // lower part starts at 601.
    ExpectRect(f.At(f.leftBottom), 0, 40 + 608, 235, 840);
    ExpectRect(f.At(f.rightTop), 237, 40, 1000, 40 + 599);
    ExpectRect(f.At(f.rightBottom), 237, 40 + 601, 1000, 840);

    const Node& tabs = f.At(f.rightBottom);
    ASSERT_EQ(tabs.tabs.size(), 2u);
    EXPECT_EQ(tabs.tabs[0].name, "Section text###Section");
    EXPECT_EQ(tabs.tabs[1].name, "Statements###Statements");
    EXPECT_EQ(tabs.selected, WindowId("Section text###Section")) << "the first window docked shows";
    // Docked as ###Report alone, and found under a longer title with the same ending.
    EXPECT_EQ(f.tree.NodeOf(WindowId("Pupil name###Report")), f.rightTop) << "a window is known by its identity";
}

TEST(DockTree, APartWithNothingShownGivesItsPlaceToTheOther)
{
    FirstLayout f;
    ImGuiID banks = WindowId("Statement banks###Banks");
    // Only the placing changes: the banks leaf stays in the tree, marked as not visible, and the
    // part above it takes the separator's room as well.
    f.LayOut([&](ImGuiID w) { return w != banks; });
    EXPECT_FALSE(f.At(f.leftBottom).visible);
    ExpectRect(f.At(f.leftTop), 0, 40, 235, 840);

    // Nothing shown at all: the dock space shows nothing either.
    f.LayOut([](ImGuiID) { return false; });
    EXPECT_FALSE(f.At(kSpace).visible);
}

TEST(DockTree, EachPartKeepsItsLeastSizeWhileThereIsRoom)
{
    FirstLayout f;
    // 0.001 of 998 is about 1 pixel, which the placing raises to the least size of 32.
    f.tree.SetRatio(kSpace, 0.001f);
    f.LayOut();
    EXPECT_FLOAT_EQ(f.At(f.leftTop).max.x, 32);
    // A ratio over 1 is brought down to 1 as it is set; the placing still leaves the right side
    // its 32 pixels, so that starts at 968.
    f.tree.SetRatio(kSpace, 1.5f);
    EXPECT_FLOAT_EQ(f.At(kSpace).ratio, 1);
    f.LayOut();
    EXPECT_FLOAT_EQ(f.At(f.rightTop).min.x, 1000 - 32);
}

TEST(DockTree, ALeafLeftEmptyGoesAndItsOtherHalfTakesThePlaceKeepingItsId)
{
    FirstLayout f;
    // The banks leaf held one tab, so it goes, and the split above it goes too, having only one
    // part left.
    f.tree.Undock(WindowId("Statement banks###Banks"));
    EXPECT_EQ(f.tree.Find(f.leftBottom), nullptr);
    const Node& root = f.At(kSpace);
    EXPECT_EQ(root.first, f.leftTop) << "Pupils moved up in place of the split";
    EXPECT_EQ(f.At(f.leftTop).parent, kSpace);

    // Under the dock space's own node, that node takes the other half over.
    f.tree.Undock(WindowId("Pupils###Pupils"));
    EXPECT_EQ(f.tree.Find(f.leftTop), nullptr);
    // The dock space's node has to keep its id, since callers find it by that. It therefore takes
    // over the ratio side's contents, its split and its two parts, instead of being replaced.
    EXPECT_EQ(f.At(kSpace).split, Split::Y) << "the right side's split is now the whole";
    EXPECT_EQ(f.tree.RootOf(f.rightBottom), kSpace);

    // The selected tab's neighbour shows when it goes.
    f.tree.Select(WindowId("Statements###Statements"));
    f.tree.Undock(WindowId("Statements###Statements"));
    EXPECT_EQ(f.At(f.rightBottom).selected, WindowId("Section text###Section"));
}

TEST(DockTree, DockingMovesAWindowEvenWhenItsOldLeafTakesTheNewOneAlong)
{
    Tree tree;
    tree.AddRoot(kSpace);
    auto [left, right] = tree.SplitNode(kSpace, ImGuiDir_Left, 0.5f);
    tree.Dock("A", left);
    tree.Dock("B", right);
    // A leaves the left leaf empty; the dock space's node absorbs the right
    // one, where A has just gone.
    ASSERT_TRUE(tree.Dock("A", right));
    // right no longer names a node here: its tabs are found under the dock space's id.
    EXPECT_EQ(tree.NodeOf(WindowId("A")), kSpace);
    EXPECT_EQ(tree.Find(kSpace)->tabs.size(), 2u);
    EXPECT_EQ(tree.Nodes().size(), 1u);

    EXPECT_FALSE(tree.Dock("C", 0x1234)) << "no such node";
    // From here on the dock space is a split, so it refuses the same call that a leaf would take.
    tree.SplitNode(kSpace, ImGuiDir_Up, 0.5f);
    EXPECT_FALSE(tree.Dock("C", kSpace)) << "a split holds no tabs";
}

TEST(DockTree, TabsMoveWithinTheirLeaf)
{
    FirstLayout f;
    f.tree.MoveTab(WindowId("Statements###Statements"), 0);
    EXPECT_EQ(f.At(f.rightBottom).tabs[0].name, "Statements###Statements");
    // A place past the end means the last one: with two tabs, 9 becomes 1.
    f.tree.MoveTab(WindowId("Statements###Statements"), 9);
    EXPECT_EQ(f.At(f.rightBottom).tabs[1].name, "Statements###Statements");
}

TEST(DockTreeText, TheFirstLayoutReadsBackAsItWasWritten)
{
    FirstLayout f;
    std::string text = f.tree.ToText();
    // The dock space comes first, with parent 0, and ratios are written with four decimals.
    EXPECT_EQ(text.substr(0, text.find('\n')), "Node=0x8B2A1C3D,Parent=0x00000000,Split=X,Ratio=0.2350");
    // New nodes get small ids of their own; the first part split off, which Pupils kept, has 1.
    EXPECT_NE(text.find("Tab=0x00000001,Pupils###Pupils\n"), std::string::npos) << text;

    Tree back = Tree::FromText(text);
    // Writing the tree again must give the same text, or the file would change with each save.
    EXPECT_EQ(back.ToText(), text);
    ASSERT_EQ(back.Nodes().size(), f.tree.Nodes().size());
    for (const auto& [id, node] : f.tree.Nodes()) {
        const Node* read = back.Find(id);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->parent, node.parent);
        EXPECT_EQ(read->first, node.first);
        EXPECT_EQ(read->second, node.second);
        // Only four decimals go through the text, so the ratios are compared to that precision.
        EXPECT_NEAR(read->ratio, node.ratio, 1e-4f);
        EXPECT_EQ(read->selected, node.selected);
        ASSERT_EQ(read->tabs.size(), node.tabs.size());
        for (size_t i = 0; i < node.tabs.size(); i++)
            EXPECT_EQ(read->tabs[i].window, node.tabs[i].window);
    }
}

TEST(DockTreeText, ADockSpaceThatDoesNotHoldTogetherIsDropped)
{
    // A sound dock space put in front of each broken one, to show that one bad space doesn't take
    // the others with it.
    const std::string good = "Node=0x00000010,Parent=0x00000000\nTab=0x00000010,Kept\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // The broken spaces all use 0x20 for the root and have a part 0x21, so the same two checks
    // serve each case: the whole space has to go, not just the faulty node.
    const Case broken[] = {
        {"a split with one part", "Node=0x00000020,Parent=0,Split=X,Ratio=0.5\nNode=0x00000021,Parent=0x00000020\n"},
        {"a split with three parts", "Node=0x00000020,Parent=0,Split=Y,Ratio=0.5\nNode=0x21,Parent=0x20\n"
                                     "Node=0x22,Parent=0x20\nNode=0x23,Parent=0x20\n"},
        {"a part of a leaf", "Node=0x00000020,Parent=0\nNode=0x21,Parent=0x20\n"},
        {"an unreadable ratio", "Node=0x20,Parent=0,Split=X,Ratio=wide\nNode=0x21,Parent=0x20\nNode=0x22,Parent=0x20\n"},
        {"a ratio that is no number", "Node=0x20,Parent=0,Split=X,Ratio=nan\nNode=0x21,Parent=0x20\nNode=0x22,Parent=0x20\n"},
        {"an unknown split", "Node=0x20,Parent=0,Split=Z,Ratio=0.5\nNode=0x21,Parent=0x20\nNode=0x22,Parent=0x20\n"},
        {"a node twice", "Node=0x20,Parent=0,Split=X,Ratio=0.5\nNode=0x21,Parent=0x20\nNode=0x21,Parent=0x20\n"},
    };
    for (const Case& c : broken) {
        Tree tree = Tree::FromText(good + c.text);
        EXPECT_EQ(tree.Find(0x20), nullptr) << c.what;
        EXPECT_EQ(tree.Find(0x21), nullptr) << c.what;
        ASSERT_NE(tree.Find(0x10), nullptr) << c.what << ": the other dock space stays";
        EXPECT_EQ(tree.Find(0x10)->tabs.size(), 1u) << c.what;
    }

    // A part whose parent never came, and nesting past reason.
    EXPECT_EQ(Tree::FromText("Node=0x21,Parent=0x20\n").Find(0x21), nullptr);
    std::string deep = "Node=0x100,Parent=0,Split=X,Ratio=0.5\n";
    for (ImGuiID id = 0x100; id < 0x140; id++) {
        char line[96];
        // The two lines of one round come to 67 characters at most, so they fit.
        std::snprintf(line, sizeof line, "Node=0x%X,Parent=0x%X\nNode=0x%X,Parent=0x%X,Split=X,Ratio=0.5\n", id + 0x1000, id,
            id + 1, id);
        deep += line;
    }
    EXPECT_EQ(Tree::FromText(deep).Find(0x100), nullptr);
}

TEST(DockTreeText, TabsAreCheckedOneByOne)
{
    // Both kinds of line ending are mixed, and the exact names below show that no carriage return
    // gets into them. A tab's name is all that follows the first comma, so it may hold commas
    // itself. The lines that give no tab are passed over singly, and the leaf and its good tabs
    // stay.
    Tree tree = Tree::FromText("Node=0x10,Parent=0,Selected=0x99\r\n"
                               "Tab=0x10,Report, with a comma###Report\r\n"
                               "Tab=0x10,Pupils###Pupils\n"
                               "Tab=0x10,Again###Pupils\n" // one window twice
                               "Tab=0x77,Nowhere\n"
                               "Tab=0x10,\n"
                               "Tab=zz,Unreadable\n"
                               "Later=1\n"
                               "Node=0x11,Parent=0,Future=3\n");
    const Node* leaf = tree.Find(0x10);
    ASSERT_NE(leaf, nullptr);
    ASSERT_EQ(leaf->tabs.size(), 2u);
    EXPECT_EQ(leaf->tabs[0].name, "Report, with a comma###Report");
    EXPECT_EQ(leaf->tabs[1].name, "Pupils###Pupils");
    EXPECT_EQ(leaf->selected, leaf->tabs[0].window) << "an unknown selection falls to the first tab";
    EXPECT_NE(tree.Find(0x11), nullptr) << "a field of a later version is skipped";
}

// Drops over the first layout placed in 1000 x 800 from y 40, with tab rows
// 20 high and squares 30 wide.
class DockDrops : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.LayOut();
        // Nothing draws tab rows here, so each leaf's contentTop is set by hand. The nodes in the
        // loop are const, so the change goes through Find.
        for (const auto& [id, node] : f.tree.Nodes())
            if (node.IsLeaf())
                f.tree.Find(id)->contentTop = node.min.y + 20;
    }
    static ImVec2 Mid(const Node& n) { return ImVec2((n.min.x + n.max.x) * 0.5f, (n.min.y + n.max.y) * 0.5f); }
    // Squares 30 wide have their centres 37.5 apart, 1.25 times their side.
    DropTarget At(ImVec2 p) const { return f.tree.FindDropTarget(kSpace, p, 30); }

    FirstLayout f;
};

TEST_F(DockDrops, TheSquaresOfTheLeafUnderTheMouseAndOfTheEdgesTakeTheWindow)
{
    const Node& report = f.At(f.rightTop);
    ImVec2 mid = Mid(report);
    struct Case {
        const char* what;
        ImVec2 mouse;
        ImGuiID node;
        ImGuiDir dir;
        bool outer;
    };
    // Around its centre a square reaches 15 each way, so the outer ones cover 22.5 to 52.5 from
    // the leaf's middle: 50 down still hits the lower one, while 16 and 16 fall in the gap. The
    // dock space's own squares stand at the middle of its edges, x 500 and y 440, and win over the
    // leaf beneath.
    const Case cases[] = {
        {"centre square", mid, f.rightTop, ImGuiDir_None, false},
        {"left square", ImVec2(mid.x - 37.5f, mid.y), f.rightTop, ImGuiDir_Left, false},
        {"right square", ImVec2(mid.x + 37.5f, mid.y + 10), f.rightTop, ImGuiDir_Right, false},
        {"upper square", ImVec2(mid.x, mid.y - 37.5f), f.rightTop, ImGuiDir_Up, false},
        {"lower square", ImVec2(mid.x + 14, mid.y + 50), f.rightTop, ImGuiDir_Down, false},
        {"the tab rows", ImVec2(report.max.x - 5, report.min.y + 5), f.rightTop, ImGuiDir_None, false},
        {"the dock space's left edge", ImVec2(22, 440), kSpace, ImGuiDir_Left, true},
        {"the dock space's bottom edge", ImVec2(500, 818), kSpace, ImGuiDir_Down, true},
        {"elsewhere in a leaf", ImVec2(mid.x + 100, mid.y), 0, ImGuiDir_None, false},
        {"between squares", ImVec2(mid.x + 16, mid.y + 16), 0, ImGuiDir_None, false},
        {"outside the dock space", ImVec2(500, 20), 0, ImGuiDir_None, false},
    };
    for (const Case& c : cases) {
        DropTarget t = At(c.mouse);
        EXPECT_EQ(t.node, c.node) << c.what;
        EXPECT_EQ(t.dir, c.dir) << c.what;
        EXPECT_EQ(t.outer, c.outer) << c.what;
    }
}

TEST_F(DockDrops, ASmallLeafOffersOnlyItsTabs)
{
    // 0.95 of 798 is 758.1, rounded to 758, which leaves 40 for the lower part.
    f.tree.SetRatio(f.tree.Find(f.leftBottom)->parent, 0.95f); // the banks leaf about 40 high
    // A new ratio moves nothing until the next LayOut, and contentTop has to be set again for the
    // new places.
    SetUp();
    const Node& banks = f.At(f.leftBottom);
    // Three squares in a row and the two gaps between them need 105 pixels; a leaf with less room
    // than that offers only the centre one.
    ASSERT_LT(banks.max.y - banks.min.y, 30 * 3 + 7.5f * 2);
    std::vector<qv::dock::DropSquare> squares = f.tree.DropSquares(kSpace, Mid(banks), 30);
    EXPECT_EQ(squares.size(), 5u) << "four at the dock space's edges and the leaf's own";
    EXPECT_EQ(At(Mid(banks)).node, f.leftBottom);
}

TEST_F(DockDrops, WhereTheWindowGoesIsShownAndDroppedThere)
{
    ImVec2 min, max;
    f.tree.DropPreview(DropTarget{f.rightTop, ImGuiDir_Right, false}, min, max);
    const Node& report = f.At(f.rightTop);
    // A drop beside a leaf takes half of it, while one at the dock space's edge takes a quarter of
    // the whole: 200 of the 800 pixels, so the preview ends at 240.
    EXPECT_FLOAT_EQ(min.x, report.max.x - (report.max.x - report.min.x) * 0.5f);
    EXPECT_FLOAT_EQ(max.y, report.max.y);
    f.tree.DropPreview(DropTarget{kSpace, ImGuiDir_Up, true}, min, max);
    EXPECT_FLOAT_EQ(max.y, 40 + 800 * 0.25f);

    // Drop gives the leaf the window ended up in, here a new one beside the report.
    ImGuiID leaf = f.tree.Drop(DropTarget{f.rightTop, ImGuiDir_Right, false}, "Plugin###plugin_a_0");
    const Node& added = f.At(leaf);
    EXPECT_EQ(added.selected, WindowId("Plugin###plugin_a_0"));
    const Node& split = f.At(added.parent);
    EXPECT_EQ(split.split, Split::X);
    EXPECT_EQ(split.first, f.rightTop) << "the report keeps its leaf";
    EXPECT_FLOAT_EQ(split.ratio, 0.5f);

    leaf = f.tree.Drop(DropTarget{kSpace, ImGuiDir_Down, true}, "Console###console");
    // At the outer edge the root itself is split: the former layout becomes its first part with
    // 0.75, the new leaf its second.
    EXPECT_EQ(f.At(kSpace).second, leaf);
    EXPECT_FLOAT_EQ(f.At(kSpace).ratio, 0.75f);

    // The console is docked already, so this moves it; a drop among the tabs makes no new leaf and
    // gives back the target's own id.
    leaf = f.tree.Drop(DropTarget{f.leftTop, ImGuiDir_None, false}, "Console###console");
    EXPECT_EQ(leaf, f.leftTop);
    EXPECT_EQ(f.At(f.leftTop).selected, WindowId("Console###console"));
}

TEST_F(DockDrops, AnEmptyDockSpaceTakesAWindowAtItsMiddleOnly)
{
    // Hiding the windows leaves the tree as it is but no leaf on show, so one square in the middle
    // of the dock space, around 500, 440, is all that is offered. 505, 445 lies inside it.
    f.LayOut([](ImGuiID) { return false; });
    DropTarget t = At(ImVec2(505, 445));
    // The dock space is a split and can't hold tabs, so the window has to go to a leaf.
    EXPECT_EQ(t.node, f.leftTop) << "into its first leaf";
    EXPECT_EQ(t.dir, ImGuiDir_None);
    EXPECT_FALSE(At(ImVec2(700, 500))) << "elsewhere the window floats";
    EXPECT_EQ(f.tree.DropSquares(kSpace, ImVec2(700, 500), 30).size(), 1u);
    ImVec2 min, max;
    f.tree.DropPreview(t, min, max);
    EXPECT_FLOAT_EQ(min.y, 40);
    // The leaf named as the target would be 235 wide in the full layout; with nothing else
    // showing, the window will fill the space, and the preview says so.
    EXPECT_FLOAT_EQ(max.x, 1000) << "the whole dock space";
}

} // namespace
