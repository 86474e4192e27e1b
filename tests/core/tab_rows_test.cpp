// Tab bars that wrap onto more rows (or shrink, then scroll): where the tabs
// go, and a bar drawn in a real ImGui frame, clicked, closed and dragged.
#define IMGUI_DEFINE_MATH_OPERATORS // ImVec2 arithmetic, before imgui.h comes in
#include "core/tab_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imgui_internal.h"
#include "tests/support/ui_context.h"

namespace {

using qv::ui::LayOutTabRows;
using qv::ui::TabRowsLayout;

TEST(TabRowsLayout, WrappingStartsARowWhereATabWouldPassTheEdge)
{
    // With gaps of 4 the first two tabs end at 100 and 204. The third would reach 308, past 250,
    // so it opens row 1, where the last one fits at 104.
    TabRowsLayout l = LayOutTabRows({100, 100, 100, 30}, 250, true, 40, 4);
    EXPECT_EQ(l.rows, 2);
    struct Place {
        int row;
        float x;
    };
    const Place expected[] = {{0, 0}, {0, 104}, {1, 0}, {1, 104}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(l.tabs[i].row, expected[i].row) << i;
        EXPECT_FLOAT_EQ(l.tabs[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(l.tabs[i].width, i == 3 ? 30 : 100) << i;
    }
    EXPECT_FALSE(l.overflow);

    // A tab wider than the bar has a row of its own, cut to the bar.
    l = LayOutTabRows({50, 400, 50}, 250, true, 40, 4);
    // The wide tab can't share a row, so the one before it and the one after it are alone as well.
    EXPECT_EQ(l.rows, 3);
    EXPECT_FLOAT_EQ(l.tabs[1].width, 250);
    EXPECT_EQ(l.tabs[2].row, 2);

    // An empty bar still keeps the height of one row.
    EXPECT_EQ(LayOutTabRows({}, 250, true, 40, 4).rows, 1);
}

TEST(TabRowsLayout, OnOneRowTheWidestShrinkFirstThenTheRowScrolls)
{
    TabRowsLayout fits = LayOutTabRows({100, 60}, 250, false, 40, 4);
    EXPECT_FLOAT_EQ(fits.tabs[1].x, 104);
    EXPECT_FLOAT_EQ(fits.tabs[1].width, 60);
    EXPECT_FALSE(fits.overflow);

    // The tabs want 400 and have 300. The widest gives up the whole 100, as at 200 it is still
    // wider than the other two.
    TabRowsLayout shrunk = LayOutTabRows({300, 50, 50}, 300, false, 40, 0);
    EXPECT_EQ(shrunk.rows, 1);
    EXPECT_NEAR(shrunk.tabs[0].width, 200, 1);
    EXPECT_FLOAT_EQ(shrunk.tabs[1].width, 50);
    EXPECT_FALSE(shrunk.overflow);

    // Even at their least the tabs need 40 + 40 + 40 + 30 = 150 in a bar of 100, so the row has to
    // scroll.
    TabRowsLayout scrolls = LayOutTabRows({100, 100, 100, 30}, 100, false, 40, 0);
    EXPECT_TRUE(scrolls.overflow);
    EXPECT_FLOAT_EQ(scrolls.tabs[0].width, 40) << "no tab below the least width";
    EXPECT_FLOAT_EQ(scrolls.tabs[3].width, 30) << "nor above its own";
    EXPECT_FLOAT_EQ(scrolls.width, 150);
}

// A bar of five tabs across a window 230 wide.
class TabRowsBar : public ::testing::Test {
protected:
    // The setting is a global that some tests turn off, so it is put back on both sides of a test
    // to keep the order of tests from mattering.
    void SetUp() override { qv::ui::wrapTabRows = true; }
    void TearDown() override { qv::ui::wrapTabRows = true; }

    // Runs one whole ImGui frame with the bar in it. The origin is taken before the bar is drawn
    // and the cursor's height after it. A click is applied once the bar has ended, so the newly
    // chosen tab is passed as selected from the next frame on.
    void Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(250, 300));
        ImGui::Begin("Bar", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar);
        origin = ImGui::GetCursorScreenPos();
        qv::ui::BeginTabRows("##tabs", 0, 230);
        // Tabs are handed over even after their open flag was cleared, so the indices keep their
        // meaning throughout a test.
        for (int i = 0; i < 5; i++)
            qv::ui::TabRowsItem(names[i], i == selected, &open[i]);
        result = qv::ui::EndTabRows();
        after = ImGui::GetCursorScreenPos().y;
        if (result.clicked >= 0)
            selected = result.clicked;
        ImGui::End();
        ImGui::Render();
    }
    void MoveTo(ImVec2 p) { mouse.MoveTo(p); }
    void Button(bool down) { mouse.Button(down); }
    // Where tab i is drawn, as the bar lays the tabs out.
    ImRect TabRect(int i) const
    {
        std::vector<float> widths;
        for (const char* n : names)
            widths.push_back(ImGui::TabItemCalcSize(n, true).x);
        const ImGuiStyle& style = ImGui::GetStyle();
        TabRowsLayout l = LayOutTabRows(widths, 230, true, style.TabMinWidthShrink, style.ItemInnerSpacing.x);
        float h = ImGui::GetFrameHeight();
        float gap = std::floor(style.ItemInnerSpacing.y * 0.5f);
        ImVec2 min(origin.x + l.tabs[i].x, origin.y + l.tabs[i].row * (h + gap));
        return ImRect(min, min + ImVec2(l.tabs[i].width, h));
    }

    // Declared before the mouse, so the ImGui context exists first and goes last.
    qv::test::UiContext ui{ImVec2(800, 600)};
    // The mouse runs frames through this callback, which is why tests can read result right after
    // MoveTo or Button.
    qv::test::Mouse mouse{[this] { Frame(); }};
    const char* names[5] = {"Amelia Bridges", "Ben Okafor", "Chloe Dunn", "Daniel Evans", "Ella Fitzgerald"};
    bool open[5] = {true, true, true, true, true};
    int selected = 0;
    qv::ui::TabRowsResult result;
    ImVec2 origin;
    float after = 0;
};

TEST_F(TabRowsBar, WrapsOntoRowsWhenOnAndKeepsOneRowWhenOff)
{
    Frame();
    float h = ImGui::GetFrameHeight();
    EXPECT_GT(result.height, h * 2) << "five names in 230 pixels take three rows";
    EXPECT_GE(after, origin.y + result.height) << "the cursor goes below the bar";
    // The setting takes effect in the next frame, with no need for a new bar.
    qv::ui::wrapTabRows = false;
    Frame();
    EXPECT_FLOAT_EQ(result.height, h);
}

TEST_F(TabRowsBar, AClickOnALowerRowChoosesThatTab)
{
    Frame();
    ImRect last = TabRect(4);
    // Guards the test's own premise: if the names came to fit on one row, the click below would
    // prove nothing about lower rows.
    ASSERT_GT(last.Min.y, origin.y + 1) << "the last tab is on a lower row";
    MoveTo(last.GetCenter());
    Button(true);
    // The click is reported on the press, before the button comes up.
    EXPECT_EQ(result.clicked, 4);
    Button(false);
    EXPECT_EQ(selected, 4);
}

TEST_F(TabRowsBar, TheCloseButtonClearsTheOpenFlag)
{
    Frame();
    ImRect tab = TabRect(0);
    const ImGuiStyle& style = ImGui::GetStyle();
    float size = ImGui::GetFontSize();
    // The middle of a square cross, one font size wide, set in by the frame padding. With a 13
    // pixel font and a padding of 4 by 3, that is 10.5 left of the tab's right edge and 9.5 below
    // its top.
    ImVec2 cross(tab.Max.x - style.FramePadding.x - size * 0.5f, tab.Min.y + style.FramePadding.y + size * 0.5f);
    MoveTo(cross);
    Frame(); // the close button shows on hover
    Button(true);
    Button(false);
    EXPECT_FALSE(open[0]);
    EXPECT_TRUE(open[1]);
}

TEST_F(TabRowsBar, ATabDraggedOntoAnotherAsksToMoveAndOffTheBarToComeOut)
{
    Frame();
    ImRect first = TabRect(0);
    ImRect second = TabRect(1);
    MoveTo(first.GetCenter());
    Button(true);
    // The button stays down between the moves, which makes this a drag. The bar only asks for the
    // move; the fixture doesn't reorder its names, so the dragged tab is still number 0
    // afterwards.
    MoveTo(second.GetCenter());
    EXPECT_EQ(result.moveFrom, 0);
    EXPECT_EQ(result.moveTo, 1);
    // Two frame heights below the bar, well clear of its last row.
    MoveTo(ImVec2(second.GetCenter().x, origin.y + result.height + ImGui::GetFrameHeight() * 2));
    EXPECT_EQ(result.pulledOut, 0);
    Button(false);
}

TEST_F(TabRowsBar, OnOneRowTheChosenTabScrollsIntoView)
{
    qv::ui::wrapTabRows = false;
    selected = 4;
    Frame();
    Frame();
    // The last tab ends at the bar's right end, left of the scrolling
    // buttons (its own close button at its end); the first is out of sight.
    float arrows = std::floor(ImGui::GetFrameHeight() * 0.8f) * 2;
    // With a frame height of 19 the two buttons take floor(15.2) * 2 = 30, so this points at 160:
    // inside the last tab and left of its close button.
    MoveTo(ImVec2(origin.x + 230 - arrows - 40, origin.y + 5));
    Button(true);
    // Tab 4 was chosen before the click, so clicked is the value that proves the hit; selected
    // would be 4 anyway.
    EXPECT_EQ(result.clicked, 4);
    Button(false);
}

} // namespace
