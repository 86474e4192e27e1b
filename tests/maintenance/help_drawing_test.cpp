// Drawing formatted help text: wrapping, links clicked, anchors scrolled to.
#include <gtest/gtest.h>

#include <functional>

#include "maintenance/help_drawing.h"
#include "tests/support/ui_context.h"

namespace qv::help {
namespace {

// Draws help text in ImGui frames and checks its height, the link clicked and the scroll position.
// Frame runs a drawing callback in a window of fixed place and size, which keeps the measurements
// repeatable, and Height measures a list of spans that way. The ImGui context lives as long as the
// fixture, so mouse and scroll position carry over from one frame to the next, as does the anchor
// string a test hands in.
class HelpDrawing : public ::testing::Test {
protected:
    // One frame with draw inside a window at the top left.
    void Frame(const std::function<void()>& draw)
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 500));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        draw();
        ImGui::End();
        ImGui::EndFrame();
    }
    float Height(const std::vector<Span>& spans, float width)
    {
        float height = 0;
        Frame([&] {
            DrawResult result;
            DrawSpans(spans, width, ImGui::GetFont(), 20, IM_COL32_WHITE, style, result);
            // Reads the size of the last item drawn, so it has to come right after DrawSpans and
            // inside the window.
            height = ImGui::GetItemRectSize().y;
        });
        return height;
    }

    test::UiContext ui;
    DrawStyle style;
};

TEST_F(HelpDrawing, TextWrapsAtBlanksAndAWordTooWideStaysWhole)
{
    // A line is the font size times 1.45, here 29 pixels; three words at a width of 1 make three
    // lines, 87 pixels.
    const float line = 20 * 1.45f;
    EXPECT_FLOAT_EQ(Height(ParseInline("a few words"), 500), line);
    EXPECT_FLOAT_EQ(Height(ParseInline("a few words"), 1), 3 * line) << "one piece a line, never split";
    EXPECT_FLOAT_EQ(Height(ParseInline("`one code piece with blanks`"), 1), line);
    // Even without spans one line of height is taken up.
    EXPECT_FLOAT_EQ(Height({}, 100), line);
}

TEST_F(HelpDrawing, AClickedLinkIsFollowedOnceAndTheHandShowsOverIt)
{
    Page page = ParsePage("p", "[Printing](printing) is next.\n\nA later paragraph.");
    std::string anchor;
    DrawResult last;
    auto frame = [&] { Frame([&] { last = DrawMarkdown(page, style, anchor); }); };
    // ImGui finds the window under the mouse from the frame before, so one has to be drawn before
    // the mouse moves.
    frame();
    test::Mouse mouse(frame);
    ImVec2 pad = ImGui::GetStyle().WindowPadding;
    mouse.MoveTo(ImVec2(pad.x + 5, pad.y + 10));
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    mouse.Button(true);
    EXPECT_EQ(last.followed, "printing");
    mouse.Button(false);
    // The result is made anew in each frame, so a link shows as followed in the frame of the click
    // and not in later ones.
    EXPECT_FALSE(last.Followed());
}

TEST_F(HelpDrawing, APendingAnchorScrollsOnceAndAnUnknownOneStays)
{
    std::string source = "# Top\n";
    for (int i = 0; i < 60; i++)
        source += "Paragraph " + std::to_string(i) + ".\n\n";
    // The last row has one cell under three columns, which the drawing has to cope with.
    source += "## Crash reports\nAt the end.\n\n| a | b | c |\n|---|---|---|\n| one |\n";
    Page page = ParsePage("p", source);
    std::string anchor = "crash-reports";
    float scroll = 0;
    // ImGui applies a requested scroll in a later frame, so the position after the first would not
    // show it yet.
    for (int i = 0; i < 3; i++)
        Frame([&] {
            DrawMarkdown(page, style, anchor);
            scroll = ImGui::GetScrollY();
        });
    // Drawing clears the anchor once its heading is found; otherwise it would pull the page back
    // there in each frame.
    EXPECT_EQ(anchor, "");
    EXPECT_GT(scroll, 500) << "the heading came to the top";

    anchor = "nowhere";
    Frame([&] { DrawMarkdown(page, style, anchor); });
    EXPECT_EQ(anchor, "nowhere");
    // A page without blocks is drawn with an anchor still pending.
    Frame([&] { DrawMarkdown(Page(), style, anchor); });
}

} // namespace
} // namespace qv::help
