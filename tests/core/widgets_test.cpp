// The small widgets under a real ImGui frame with no renderer, and the text
// and date helpers beside them.
#include "core/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <regex>
#include <vector>

#include "core/text_search.h"
#include "core/today.h"
#include "imgui_internal.h"
#include "tests/support/ui_context.h"

namespace {

// No renderer ever looks this id up. It only has to differ from the other textures in a frame, so
// that CommandsWith can find the picture by it.
constexpr ImTextureID kPicture = 42;

const char* IconForEveryLabel(const char*) { return "pupils"; }
bool HasPupils(const std::string& name) { return name == "pupils"; }
ImTextureID PictureOf(const std::string&) { return kPicture; }

// labelIcon and iconRegistry are globals that outlive a test, so they are cleared both before and
// after each one. Input is queued with MoveMouse and Press, Frame then draws with it, and
// TooltipShown and CommandsWith look at what that frame left behind.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::ui::labelIcon = nullptr;
        qv::ui::iconRegistry = {};
    }
    void TearDown() override
    {
        qv::ui::labelIcon = nullptr;
        qv::ui::iconRegistry = {};
    }

    qv::test::UiContext ui{ImVec2(1000, 800), 0.1f};

    // One frame with a window of the given width at the top left.
    template <typename Draw>
    void Frame(float width, Draw draw, const char* name = "Test")
    {
        // NewFrame is what takes in queued mouse events, so a MoveMouse or Press has to come
        // before it to count in this frame. Position and size apply to the next Begin and must
        // precede it.
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 600));
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings);
        draw();
        ImGui::End();
        ImGui::Render();
    }

    static void MoveMouse(ImVec2 pos) { ImGui::GetIO().AddMousePosEvent(pos.x, pos.y); }
    static void Press(bool down) { ImGui::GetIO().AddMouseButtonEvent(0, down); }

    // Whether a tooltip window was drawn in the last frame.
    static bool TooltipShown()
    {
        // ImGui gives the first tooltip window this name and keeps the window after it was last
        // drawn. Finding it therefore proves nothing by itself; Active says whether the last frame
        // began it.
        ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
        return tip && tip->Active;
    }

    // The draw commands of the last frame that use this texture, and the
    // alpha of their first vertex.
    static int CommandsWith(ImTextureID texture, int* alpha = nullptr)
    {
        int n = 0;
        ImDrawData* data = ImGui::GetDrawData();
        for (ImDrawList* list : data->CmdLists)
            for (const ImDrawCmd& cmd : list->CmdBuffer)
                if (cmd.TexRef.GetTexID() == texture) {
                    // Only the first match fills alpha; without a match the caller's value stays.
                    // The index found at IdxOffset counts from VtxOffset, so the two are added:
                    // index 3 with a VtxOffset of 100 means vertex 103.
                    if (alpha && n == 0)
                        *alpha = static_cast<int>((list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset)])].col >> IM_COL32_A_SHIFT) & 0xFF);
                    n++;
                }
        return n;
    }
};

// Inside an outer window, so that an End too many would show as well as one
// too few.
TEST_F(Widgets, AWindowRunsItsBodyOnlyWhileShownAndEndsExactlyOnce)
{
    for (bool collapsed : {false, true}) {
        int bodies = 0;
        int outside = 0, inside = 0, after = 0; // window-stack depths
        Frame(400, [&] {
            outside = GImGui->CurrentWindowStack.Size;
            ImGui::SetNextWindowCollapsed(collapsed, ImGuiCond_Always);
            // w lives to the end of the if statement, so its destructor has run by the time after
            // is read, even when the body was skipped. With a depth of n outside, the body sees n
            // + 1 and after is n again.
            if (qv::ui::Window w{"Attendance###attendance"}) {
                bodies++;
                inside = GImGui->CurrentWindowStack.Size;
                EXPECT_STREQ(ImGui::GetCurrentWindow()->Name, "Attendance###attendance");
            }
            after = GImGui->CurrentWindowStack.Size;
        });
        EXPECT_EQ(bodies, collapsed ? 0 : 1);
        EXPECT_EQ(after, outside) << (collapsed ? "collapsed" : "open");
        if (!collapsed) {
            EXPECT_EQ(inside, outside + 1);
        }
    }
}

TEST_F(Widgets, AWindowTakesItsFirstSizeOnlyTheFirstTime)
{
    auto draw = [](ImVec2& size) {
        ImGui::NewFrame();
        if (qv::ui::Window w{"Sized", nullptr, ImGuiWindowFlags_NoSavedSettings, ImVec2(320, 240)})
            size = ImGui::GetWindowSize();
        ImGui::Render();
    };
    ImVec2 size;
    draw(size);
    EXPECT_EQ(size.x, 320);
    EXPECT_EQ(size.y, 240);
    // The window is known by name from the first draw, so it can be resized between frames. The
    // second draw passes 320 by 240 again, which must not win over 500 by 300.
    ImGui::SetWindowSize("Sized", ImVec2(500, 300));
    draw(size);
    EXPECT_EQ(size.x, 500) << "a size the window has since taken stays";
    EXPECT_EQ(size.y, 300);
}

TEST_F(Widgets, ButtonWidthMeasuresOnlyWhatIsShown)
{
    Frame(400, [] {
        float padding = ImGui::GetStyle().FramePadding.x;
        float text = std::ceil(ImGui::CalcTextSize("Save").x);
        EXPECT_EQ(qv::ui::ButtonWidth("Save"), text + 2 * padding);
        EXPECT_EQ(qv::ui::ButtonWidth("Save##second"), qv::ui::ButtonWidth("Save"));
        EXPECT_EQ(qv::ui::ButtonWidth("Save###id"), qv::ui::ButtonWidth("Save"));
        // "Save" with its padding is narrower than 200, so the given width comes back. A label
        // with no visible part, as in the next check, measures 0 and leaves only the padding.
        EXPECT_EQ(qv::ui::ButtonWidth("Save", 200), 200);
        EXPECT_EQ(qv::ui::ButtonWidth("##hidden"), 2 * padding);
    });
}

TEST_F(Widgets, ARowOfButtonsSharesItsLineUnlessTheirWordsNeedMore)
{
    // Two gaps of 8 leave 300 of the 316. Needs of 50, 60 and 40 all fit in 100. Needs of 150, 60
    // and 30 add up to 240, and the 60 left over gives each 20 more. Needs of 150, 120 and 100 add
    // up to 370, more than 300, so they stay as they are.
    struct Case {
        std::vector<float> need;
        float room;
        std::vector<float> widths;
    } cases[] = {
        {{50, 60, 40}, 316, {100, 100, 100}},  // each fits its third
        {{150, 60, 30}, 316, {170, 80, 50}},   // one doesn't: the rest shared out
        {{150, 120, 100}, 316, {150, 120, 100}}, // none of it fits: as needed, to wrap
        {{}, 100, {}},
    };
    for (Case& c : cases) {
        std::vector<float> widths = c.need;
        qv::ui::ShareRow(widths.data(), unsigned(widths.size()), c.room, 8);
        EXPECT_EQ(widths, c.widths) << c.room;
    }
}

TEST_F(Widgets, RowWidthAddsSpacingBetweenItemsOnly)
{
    Frame(400, [] {
        float spacing = ImGui::GetStyle().ItemSpacing.x;
        // 100 is the width of the items together, and n items have n - 1 gaps. No items at all is
        // a case of its own, as n - 1 on an unsigned count would wrap round.
        const std::pair<unsigned, float> cases[] = {{0, 100}, {1, 100}, {2, 100 + spacing}, {4, 100 + 3 * spacing}};
        for (auto [n, width] : cases)
            EXPECT_EQ(qv::ui::RowWidth(100, n), width) << n;
    });
}

TEST_F(Widgets, CenteredTextSitsInTheMiddleWhenItFits)
{
    Frame(400, [] {
        float left = ImGui::GetCursorScreenPos().x;
        float room = ImGui::GetContentRegionAvail().x;
        float width = ImGui::CalcTextSize("Nothing to show").x;
        qv::ui::CenteredText("Nothing to show");
        EXPECT_NEAR(ImGui::GetItemRectMin().x, left + (room - width) / 2, 0.5f);

        // Centring would give this text a negative offset in a window 400 wide; the exact
        // comparison below shows that it starts at the left edge instead.
        std::string wide(200, 'W');
        qv::ui::CenteredText(wide.c_str());
        EXPECT_EQ(ImGui::GetItemRectMin().x, left) << "too wide: starts at the left";
        qv::ui::CenteredText(nullptr);
    });
}

TEST_F(Widgets, TooltipShowsTextOverHoveredItemsEvenDisabledOnes)
{
    struct Case {
        const char* text;
        bool disabled;
        bool shown;
    };
    const Case cases[] = {{"Saves the report", false, true}, {"Not now", true, true}, {"", false, false},
        {nullptr, false, false}};
    for (const Case& c : cases) {
        MoveMouse(ImVec2(30, 40));
        bool shown = false;
        // A tooltip may wait before it appears, so several frames run and one that shows it is
        // enough. For the empty and null texts all twelve must stay without one.
        for (int frame = 0; frame < 12; frame++) {
            Frame(400, [&] {
                ImGui::SetCursorScreenPos(ImVec2(10, 30));
                ImGui::BeginDisabled(c.disabled);
                ImGui::Button("Save", ImVec2(100, 30));
                // The disabled block ends before Tooltip is called, while the button is still the
                // last item and so the one asked about.
                ImGui::EndDisabled();
                qv::ui::Tooltip(c.text);
            });
            shown = shown || TooltipShown();
        }
        EXPECT_EQ(shown, c.shown) << (c.text ? c.text : "null");
    }
}

TEST_F(Widgets, WithoutTheLabelIconFunctionAMenuItemShowsItsGlyph)
{
    qv::ui::iconRegistry = {HasPupils, PictureOf};
    float plain = 0;
    float item = 0;
    // ImGui lays out menu columns from widths gathered earlier, so the offsets are read only after
    // a second frame. "Plain" and "Item" are separate windows and keep separate columns.
    for (int frame = 0; frame < 2; frame++) {
        Frame(400, [&] { ImGui::MenuItem("Pupils"); }, "Plain");
        Frame(400, [&] { qv::ui::IconMenuItem(nullptr, "Pupils"); }, "Item");
    }
    plain = ImGui::FindWindowByName("Plain")->DC.MenuColumns.OffsetLabel;
    item = ImGui::FindWindowByName("Item")->DC.MenuColumns.OffsetLabel;
    EXPECT_EQ(item, plain) << "the label starts at the usual place";
    EXPECT_EQ(CommandsWith(kPicture), 0);
}

TEST_F(Widgets, WithTheLabelIconFunctionTheItemDrawsThePictureAndMovesItsLabel)
{
    qv::ui::iconRegistry = {HasPupils, PictureOf};
    for (int frame = 0; frame < 2; frame++)
        Frame(400, [&] { ImGui::MenuItem("Pupils"); }, "Plain");
    qv::ui::labelIcon = IconForEveryLabel;
    int alpha = 0;
    for (int frame = 0; frame < 2; frame++)
        Frame(400, [&] { qv::ui::IconMenuItem(nullptr, "Pupils"); }, "Item");
    EXPECT_EQ(CommandsWith(kPicture, &alpha), 1);
    EXPECT_EQ(alpha, 255);
    float plain = ImGui::FindWindowByName("Plain")->DC.MenuColumns.OffsetLabel;
    float item = ImGui::FindWindowByName("Item")->DC.MenuColumns.OffsetLabel;
    // With a font size of 13, say, the label has to start more than 12 pixels further right than
    // the plain one.
    EXPECT_GT(item, plain + ImGui::GetFontSize() - 1) << "the label moves right by the blanks";
}

TEST_F(Widgets, AnIconTheRegistryDoesNotHaveFallsBackToTheGlyph)
{
    // PictureOf would answer for "unknown" too, so a count of 0 means that the refusal by
    // HasPupils was heeded.
    qv::ui::labelIcon = [](const char*) -> const char* { return "unknown"; };
    qv::ui::iconRegistry = {HasPupils, PictureOf};
    for (int frame = 0; frame < 2; frame++)
        Frame(400, [&] { qv::ui::IconMenuItem(nullptr, "Pupils"); }, "Item");
    EXPECT_EQ(CommandsWith(kPicture), 0);
}

TEST_F(Widgets, ADisabledIconItemIsFadedAndCannotBeClicked)
{
    qv::ui::labelIcon = IconForEveryLabel;
    qv::ui::iconRegistry = {HasPupils, PictureOf};
    for (bool enabled : {true, false}) {
        bool clicked = false;
        ImVec2 centre;
        Frame(400, [&] {
            qv::ui::IconMenuItem(nullptr, "Pupils", "Ctrl+P", false, enabled);
            ImVec2 min = ImGui::GetItemRectMin();
            ImVec2 max = ImGui::GetItemRectMax();
            centre = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
        });
        // Hover, press, release over the item.
        MoveMouse(centre);
        for (bool down : {false, true, false}) {
            Press(down);
            // A click is reported in a single frame, so the results of all three are combined.
            Frame(400, [&] { clicked |= qv::ui::IconMenuItem(nullptr, "Pupils", "Ctrl+P", false, enabled); });
        }
        int alpha = 0;
        EXPECT_EQ(CommandsWith(kPicture, &alpha), 1);
        // 102 is four tenths of 255; the tolerance of 1 allows for rounding.
        EXPECT_NEAR(alpha, enabled ? 255 : 102, 1);
        EXPECT_EQ(clicked, enabled);
    }
}

// A long line wraps inside the room left, and a click on its last line,
// below where one line would end, chooses it.
TEST_F(Widgets, AWrappedSelectableWrapsAndIsChosenOnItsLastLine)
{
    const char* text = "Check the selected section's spelling, grammar and punctuation, and correct it.";
    bool chosen = false;
    ImVec2 min, max;
    float right = 0, reached = 0;
    Frame(200, [&] {
        right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
        qv::ui::WrappedSelectable(text);
        min = ImGui::GetItemRectMin();
        max = ImGui::GetItemRectMax();
        // CursorMaxPos is the furthest point layout has reached, so it shows text that runs past
        // the edge measured before the item was drawn.
        reached = ImGui::GetCurrentWindow()->DC.CursorMaxPos.x;
    });
    EXPECT_LE(reached, right + 0.5f) << "laid out past the room left";
    EXPECT_GE(max.y - min.y, 3 * ImGui::GetFontSize()) << "wrapped on three lines or more";
    MoveMouse(ImVec2(min.x + 4, max.y - 2));
    for (bool down : {false, true, false}) {
        Press(down);
        Frame(200, [&] { chosen |= qv::ui::WrappedSelectable(text); });
    }
    EXPECT_TRUE(chosen);
}

TEST_F(Widgets, SplitPanesStackWhenBothPartsDoNotFit)
{
    qv::ui::SplitPanes panes;
    // Together the parts need at least 350, so a window of 800 has room for both side by side and
    // one of 300 hasn't.
    panes.listWidth = 200;
    panes.formWidth = 150;
    float wideHeight = 0;
    Frame(800, [&] {
        wideHeight = panes.Arrange(2);
        EXPECT_FALSE(panes.stacked);
        ImGui::Button("list", ImVec2(200, 50));
        float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
        float x = panes.StartForm();
        EXPECT_EQ(x, right - 150) << "right-aligned beside the list";
        EXPECT_EQ(ImGui::GetCursorPosX(), x);
        // StartForm moved the cursor, and ImGui wants an item to follow such a move before the
        // window ends.
        ImGui::Dummy(ImVec2(150, 20));
    });
    const ImGuiStyle& style = ImGui::GetStyle();
    // With a font size of 13, padding of 3 and spacing of 4, a row is 23. Arrange(2) then gives 3
    // * 23 + 4 + 4 = 77, and 100 once the panes are stacked.
    float row = ImGui::GetFontSize() + style.FramePadding.y * 2 + style.ItemSpacing.y;
    EXPECT_NEAR(wideHeight, row * 3 + style.ItemSpacing.y + 4, 0.01f);

    Frame(300, [&] {
        float stackedHeight = panes.Arrange(2);
        EXPECT_TRUE(panes.stacked);
        EXPECT_NEAR(stackedHeight, wideHeight + row, 0.01f) << "one row more below the list";
        ImGui::Button("list", ImVec2(200, 50));
        float y = ImGui::GetCursorPosY();
        float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
        float x = panes.StartForm();
        EXPECT_EQ(x, right - 150) << "under the list, right-aligned";
        EXPECT_EQ(ImGui::GetCursorPosY(), y);
        ImGui::Dummy(ImVec2(150, 20));
    });

    // The same object goes from wide to narrow and back, so Arrange has to decide stacked afresh
    // and not keep the earlier answer.
    Frame(800, [&] {
        panes.Arrange(2);
        EXPECT_FALSE(panes.stacked) << "wide again: side by side";
    });
}

TEST_F(Widgets, TheFormNeverOverlapsTheList)
{
    qv::ui::SplitPanes panes;
    panes.listWidth = 100;
    panes.formWidth = 300;
    Frame(300, [&] {
        // Set by hand without Arrange, so the panes count as side by side although 100 and 300
        // don't fit in 300. Right-aligned, the form would start on top of the list; it has to
        // start one spacing after the list instead.
        panes.stacked = false;
        ImGui::Button("list", ImVec2(100, 20));
        float after = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x;
        EXPECT_NEAR(panes.StartForm(), after, 0.5f);
        ImGui::Dummy(ImVec2(300, 20));
    });
}

TEST_F(Widgets, ConstrainKeepsRoomForTheWiderPart)
{
    qv::ui::SplitPanes panes;
    panes.listWidth = 250;
    panes.formWidth = 180;
    for (int frame = 0; frame < 2; frame++) {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(10, 10));
        // Constraints apply to the next Begin, so they are set before it. The window asks for 10
        // by 10 each time, which leaves its final size to the lower bounds.
        panes.Constrain(120, 50);
        ImGui::Begin("Constrained", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::End();
        ImGui::Render();
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGuiWindow* window = ImGui::FindWindowByName("Constrained");
    // 250 is the larger of the two parts, not their sum of 430. With padding of 8 and a scrollbar
    // of 14 the width is 16 + 14 + 250 = 280.
    EXPECT_EQ(window->Size.x, style.WindowPadding.x * 2 + style.ScrollbarSize + 250);
    EXPECT_EQ(window->Size.y, 120);
}

TEST(ContainsNoCase, FoldsAsciiLettersOnly)
{
    struct Case {
        const char* text;
        const char* part;
        bool found;
    };
    const Case cases[] = {
        {"smith, john", "SMITH", true},
        {"Smith, John", "john", true},
        {"anything", "", true},
        {"anything", nullptr, true},
        {"", "", true},
        {"", "a", false},
        {"abc", "abcd", false},
        {"abc", "bd", false},
        {"\xC3\xA9mile", "\xC3\x89MILE", false}, // é and É differ beyond ASCII
        {"\xC3\xA9mile", "MILE", true},
        {"class 5b", "5B", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ContainsNoCase(c.text, c.part), c.found) << c.text << " / " << (c.part ? c.part : "null");
}

TEST(Today, IsTheLocalDateAsYearMonthDay)
{
    auto local = [] {
        std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof(text), "%Y-%m-%d", std::localtime(&now));
        return std::string(text);
    };
    // The date is taken on both sides of the call, so if midnight falls in between, the result
    // still matches one of the two.
    std::string before = local();
    std::string today = qv::Today();
    std::string after = local();
    EXPECT_TRUE(std::regex_match(today, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << today;
    EXPECT_TRUE(today == before || today == after) << today;
}

} // namespace
