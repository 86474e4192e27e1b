// Pages drawn on screen: what each item becomes in the draw list (clipped
// region by region, fading in, thin rules kept, half circles, line ends,
// text too small to see left out), the rulers, and the panel's arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "output/page_fonts.h"
#include "output/page_view.h"
#include "output/screen_page.h"
#include "tests/output/pinned_fonts.h"
#include "tests/support/ui_context.h"

using namespace qv;

namespace {

// Puts hand-built page items into a real ImGui window's draw list and judges them by the vertices
// and clip rectangles that come out; nothing is rendered. SetUp opens a frame and a window and
// gives the page two touching regions, 100 to 300 and 300 to 500. The item tests fill pg.items,
// Draw hands back the vertices just added, and Bounds turns those into a box. At scale 1 a page
// point lands at itself plus (10, 20), so expected positions are written as that sum. TearDown
// must close the window and frame that SetUp opened. The PageView tests use no fixture and check
// plain arithmetic.
class ScreenPage : public testing::Test {
protected:
    void SetUp() override
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 800));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        list = ImGui::GetWindowDrawList();
        list->Flags = ImDrawListFlags_None; // no anti-aliased fringes: vertices where the shapes are
        document.width = 2100;
        page::Region region;
        region.y = 100;
        region.height = 200;
        document.regions = {region, region};
        document.regions[1].y = 300;
        pg.height = 2970;
    }
    void TearDown() override
    {
        ImGui::End();
        ImGui::EndFrame();
    }
    // The vertices added by one drawing.
    std::vector<ImDrawVert> Draw(const std::vector<float>& reveal = {}, float scale = 1)
    {
        // The list keeps growing through a test, so the count taken here marks where this
        // drawing's vertices begin. They are copied out because a later drawing may move the
        // buffer.
        const int before = list->VtxBuffer.Size;
        editor::DrawPageOnScreen(list, document, pg, ImVec2(10, 20), scale, reveal, fonts, nullptr);
        return std::vector<ImDrawVert>(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size);
    }
    // Region -1 puts the item in no region, so no band clips it and no reveal value fades it.
    static page::Item Rect(float x, float y, float w, float h, int32_t region = -1)
    {
        page::Item item;
        item.kind = page::kRect;
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = h;
        item.region = region;
        return item;
    }
    static ImVec4 Bounds(const std::vector<ImDrawVert>& v)
    {
        // Starts inside out, so with no vertices the height comes to about -2e9 and a size check
        // fails instead of passing on nothing.
        ImVec4 b(1e9f, 1e9f, -1e9f, -1e9f);
        for (const ImDrawVert& p : v) {
            b.x = std::min(b.x, p.pos.x);
            b.y = std::min(b.y, p.pos.y);
            b.z = std::max(b.z, p.pos.x);
            b.w = std::max(b.w, p.pos.y);
        }
        return b;
    }

    // As a fixture member this is built before SetUp calls NewFrame. Being declared first, it is
    // also destroyed last, after the fonts.
    test::UiContext ui;
    PageFonts fonts{test::PinnedFontFiles()};
    ImDrawList* list = nullptr;
    page::Document document;
    page::Page pg;
};

} // namespace

TEST_F(ScreenPage, AnEmptyPageDrawsNothingAndLeavesTheClipAlone)
{
    const int clips = list->_ClipRectStack.Size;
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(list->_ClipRectStack.Size, clips);
    // Going from region 0 to 1 and then to no region makes the drawing change its clip between
    // items and drop it at the end. A push without its pop would show as a deeper stack.
    pg.items = {Rect(0, 0, 10, 10, 0), Rect(0, 0, 10, 10, 1), Rect(0, 0, 10, 10, -1)};
    EXPECT_FALSE(Draw().empty());
    EXPECT_EQ(list->_ClipRectStack.Size, clips);
}

TEST_F(ScreenPage, ARegionFadingInIsFainterLowerAndClippedToItsBand)
{
    page::Item item = Rect(100, 150, 50, 50, 0);
    item.colour = 0x102030;
    pg.items = {item};
    std::vector<ImDrawVert> full = Draw();
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full[0].col >> IM_COL32_A_SHIFT, 255u);
    EXPECT_FLOAT_EQ(Bounds(full).y, 20 + 150);

    // Half shown gives alpha 255 * 0.5, cut down to 127, and at this scale the item sits 30 pixels
    // lower: 20 + 150 + 30 = 200.
    std::vector<ImDrawVert> half = Draw({0.5f}, 1);
    ASSERT_FALSE(half.empty());
    EXPECT_EQ(half[0].col >> IM_COL32_A_SHIFT, 127u);
    EXPECT_FLOAT_EQ(Bounds(half).y, 20 + 150 + 30);
    // The clip of that draw command is the region's band, lowered too.
    bool found = false;
    // ClipRect holds the top in y and the bottom in w. The buffer still has the commands of the
    // first drawing, but those are clipped to 120 to 320, so a match on 150 to 350 can come just
    // from the faded one.
    for (const ImDrawCmd& c : list->CmdBuffer)
        found = found || (c.ClipRect.y == 20 + 100 + 30 && c.ClipRect.w == 20 + 300 + 30);
    EXPECT_TRUE(found);

    // Region 1 has reveal 0, so its item must add no vertices at all, not merely transparent ones.
    pg.items[0].region = 1;
    EXPECT_TRUE(Draw({1, 0}).empty()) << "a region not yet shown is skipped";
}

TEST_F(ScreenPage, ThinRulesKeepAPixelAndOutlinesTheirWidth)
{
    // 0.2 units would be a fifth of a pixel. It is widened to one pixel about its own middle,
    // 100.1, so on screen the rule runs from 119.6 to 120.6.
    pg.items = {Rect(100, 100, 300, 0.2f)};
    ImVec4 b = Bounds(Draw());
    EXPECT_FLOAT_EQ(b.w - b.y, 1);
    EXPECT_FLOAT_EQ((b.y + b.w) / 2, 20 + 100.1f);

    // The check for 0 also proves that the flat shape was drawn, since an empty result would give
    // a huge negative height.
    pg.items = {Rect(100, 100, 300, 0)};
    b = Bounds(Draw());
    EXPECT_FLOAT_EQ(b.w - b.y, 0) << "a zero height passes unchanged";

    page::Item outline = Rect(100, 100, 300, 200);
    outline.lineWidth = 0.1f;
    pg.items = {outline};
    b = Bounds(Draw());
    // As thick as a one-pixel outline of the same box.
    const int before = list->VtxBuffer.Size;
    // Drawn by ImGui itself as the yardstick, with corners at the item's plus (10, 20). Comparing
    // the two avoids assuming how ImGui places an outline about its edge.
    list->AddRect(ImVec2(110, 120), ImVec2(410, 320), IM_COL32_BLACK, 0, 0, 1);
    const ImVec4 one = Bounds(std::vector<ImDrawVert>(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size));
    EXPECT_FLOAT_EQ(b.x, one.x);
    EXPECT_FLOAT_EQ(b.z, one.z);
}

TEST_F(ScreenPage, HalfCirclesAndLineEnds)
{
    page::Item right;
    right.kind = page::kCircle;
    right.x = 500;
    right.y = 500;
    // For a circle x and y are the centre and w is the radius, so the right half spans 500 to 600
    // across.
    right.w = 100;
    right.half = 2;
    pg.items = {right};
    ImVec4 b = Bounds(Draw());
    EXPECT_NEAR(b.x, 10 + 500, 0.5) << "the right half starts at the centre";
    EXPECT_NEAR(b.z, 10 + 600, 0.5);

    page::Item left = right;
    left.half = 1;
    // With a line width the half is stroked, not filled. A full circle would reach 610 on the
    // right, while the left half must stop near 510.
    left.lineWidth = 3;
    pg.items = {left};
    b = Bounds(Draw());
    EXPECT_LT(b.x, 10 + 400 + 2);
    EXPECT_LT(b.z, 10 + 500 + 2) << "the left half arc, not closed round";

    page::Item line;
    line.kind = page::kLine;
    line.x = 100;
    line.y = 100;
    // For a line w and h are the end point, not a size: it runs from (100, 100) to (300, 100) and
    // is level. Read as a size, it would end at (400, 200).
    line.w = 300;
    line.h = 100;
    pg.items = {line};
    b = Bounds(Draw());
    EXPECT_NEAR(b.z, 10 + 300 + 0.5, 1) << "a line ends at (w, h) itself";
    EXPECT_NEAR(b.w, 20 + 100 + 0.5, 1.5) << "not at 200";
}

TEST_F(ScreenPage, TextTooSmallToSeeIsLeftOutAndDecorationsDrawBothLines)
{
    const int font = fonts.FontId("Arial", false, false);
    ASSERT_GE(font, 0);
    page::Item text;
    text.kind = page::kText;
    text.font = font;
    text.text = "Hello";
    text.x = 100;
    text.y = 100;
    text.w = 200;
    const render::FontLibrary::Font* f = fonts.FontAt(font);
    const float k = float(f->ascent - f->descent) * f->scale;
    text.size = 0.9f / k;
    pg.items = {text};
    EXPECT_TRUE(Draw().empty());

    text.size = 40;
    pg.items = {text};
    const size_t plain = Draw().size();
    EXPECT_GT(plain, 0u);
    text.decoration = 3;
    pg.items = {text};
    EXPECT_EQ(Draw().size(), plain + 8) << "two lines of four vertices each";
}

TEST_F(ScreenPage, PicturesComeFromTheTexturesGiven)
{
    struct Textures : editor::PageTextures {
        std::vector<std::string> asked;
        ImTextureID Texture(const std::string& key) override
        {
            asked.push_back(key);
            // The 7 need not name a real texture, because TearDown ends the frame without
            // rendering it.
            return key == "copy" ? ImTextureID(7) : ImTextureID_Invalid;
        }
    } textures;
    page::Item picture;
    picture.kind = page::kPicture;
    picture.x = 10;
    picture.y = 10;
    picture.w = 25;
    picture.h = 25;
    picture.text = "copy";
    page::Item unknown = picture;
    unknown.text = "nothing";
    pg.items = {picture, unknown};
    const int before = list->VtxBuffer.Size;
    editor::DrawPageOnScreen(list, document, pg, ImVec2(0, 0), 1, {}, fonts, &textures);
    // One picture is a quad of four vertices. The key without a texture adds nothing, though it is
    // still asked for, in item order.
    EXPECT_EQ(list->VtxBuffer.Size - before, 4);
    EXPECT_EQ(textures.asked, (std::vector<std::string>{"copy", "nothing"}));
}

TEST_F(ScreenPage, RulersNeedAMillimetreOfOneAndAHalfPixels)
{
    editor::RulerLook look;
    look.horizontal = true;
    int before = list->VtxBuffer.Size;
    // Page units are tenths of a millimetre, so scale 0.1 makes a millimetre one pixel, under the
    // 1.5 needed. The look has no font set yet, and none is needed when nothing is drawn.
    editor::DrawPageRulers(list, ImVec2(0, 0), ImVec2(210, 297), 0.1f, look);
    EXPECT_EQ(list->VtxBuffer.Size, before) << "1 pixel a millimetre: no ruler";

    look.font = ImGui::GetFont();
    before = list->VtxBuffer.Size;
    // Four pixels a millimetre: 210 mm make 840 pixels and 297 mm make 1188.
    editor::DrawPageRulers(list, ImVec2(0, 0), ImVec2(840, 1188), 0.4f, look);
    const int drawn = list->VtxBuffer.Size - before;
    // 211 ticks top and bottom (0 to 210 mm), four vertices each, and the
    // numbers 1 to 21 twice.
    EXPECT_GT(drawn, 211 * 2 * 4);
    look.vertical = true;
    before = list->VtxBuffer.Size;
    editor::DrawPageRulers(list, ImVec2(0, 0), ImVec2(840, 1188), 0.4f, look);
    EXPECT_GT(list->VtxBuffer.Size - before, drawn + 298 * 2 * 4) << "and down the sides";
}

TEST(PageView, ZoomFitsTheWidthWithinItsLimits)
{
    // About 1.13, well inside the limits. The next two widths would give about 113 and 0.011, and
    // are held at 4 and 0.25.
    const float fit = editor::FitWidthZoom(1000, 2100, 1);
    EXPECT_NEAR(fit, 1000 / (2342 * 0.37795275f), 1e-4);
    EXPECT_EQ(editor::FitWidthZoom(100000, 2100, 1), 4);
    EXPECT_EQ(editor::FitWidthZoom(10, 2100, 1), 0.25f);
    EXPECT_GT(editor::FitWidthZoom(1200, 2100, 1), fit) << "a wider panel raises the zoom";
}

TEST(PageView, PagesStackWithAGapAndZoomKeepsThePointUnderThePointer)
{
    page::Document doc;
    doc.pages.resize(3);
    doc.pages[0].height = 2970;
    doc.pages[1].height = 3000;
    doc.pages[2].height = 2970;
    float total = 0;
    // Heights scale by 0.5, so 2970 becomes 1485 and 3000 becomes 1500, with 40 between pages. The
    // tops are 0, 1525 and 3065, and the total is 4550.
    const std::vector<float> tops = editor::PageTops(doc, 0.5f, total);
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(tops[1], 1485 + 40);
    EXPECT_EQ(tops[2], 1485 + 40 + 1500 + 40);
    EXPECT_EQ(total, tops[2] + 1485) << "no gap after the last page";

    // The page point under the pointer at 300 px stays there.
    const float F = 0.4f, G = 0.44f, P = 20;
    // The point under the pointer is (300 + 500 - 20) / 0.4 = 1950 page units down. At 0.44 it
    // lies at 1950 * 0.44 + 20 = 878, so the scroll becomes 878 - 300 = 578.
    const float scroll = editor::ScrollAfterZoom(300, 500, P, F, G);
    EXPECT_NEAR((300 + scroll - P) / G, (300 + 500 - P) / F, 1e-3);
    // The same sum gives 280 * 0.5 + 20 - 300 = -140, which is held at 0.
    EXPECT_EQ(editor::ScrollAfterZoom(300, 0, P, 1, 0.5f), 0) << "never above the top";
}

TEST(PageView, ANewPupilsRegionsFadeInOneAfterAnother)
{
    page::Document doc;
    doc.regions.resize(3);
    doc.regions[0].height = 100;
    doc.regions[1].height = 0;
    doc.regions[2].height = 100;
    std::vector<SectionReveal> reveal;
    editor::StartReveal(reveal, doc, true, true);
    ASSERT_EQ(reveal.size(), 3u);
    EXPECT_EQ(reveal[0].delay, 0);
    EXPECT_EQ(reveal[1].delay, 0) << "empty regions wait for nothing";
    // One step of 0.03, not two: the empty region between takes no turn in the queue.
    EXPECT_FLOAT_EQ(reveal[2].delay, 0.03f);
    std::vector<float> eased;
    // True means something is still moving, so the caller must go on stepping. Region 0 is 1/7 of
    // the way, eased to 1 - (6/7)^3, about 0.37.
    EXPECT_TRUE(editor::StepReveal(reveal, 0.05f, true, eased));
    EXPECT_FLOAT_EQ(reveal[0].progress, 0.05f / 0.35f);
    EXPECT_FLOAT_EQ(eased[0], 1 - std::pow(1 - 0.05f / 0.35f, 3.0f));
    // The step of 0.05 is longer than the delay of 0.03, yet the 0.02 left over is not carried
    // into progress.
    EXPECT_EQ(reveal[2].progress, 0) << "still waiting";
    // Twenty steps make a full second, more than the longest wait and fade together, 0.03 + 0.35.
    for (int i = 0; i < 20; i++)
        editor::StepReveal(reveal, 0.05f, true, eased);
    EXPECT_FALSE(editor::StepReveal(reveal, 0.05f, true, eased));
    EXPECT_EQ(eased, (std::vector<float>{1, 1, 1}));

    // Only the count changing: everything shows at once; animations off likewise.
    doc.regions.resize(4);
    // The first flag says the pupil changed and the second that animations are on. Either being
    // false leaves nothing to step.
    editor::StartReveal(reveal, doc, false, true);
    EXPECT_FALSE(editor::StepReveal(reveal, 0.01f, true, eased));
    editor::StartReveal(reveal, doc, true, false);
    EXPECT_FALSE(editor::StepReveal(reveal, 0.01f, false, eased));
}

TEST(PageView, TheStatusLineCountsSectionsAndPages)
{
    EXPECT_EQ(editor::PageStatusText(3, 7, 1, false), "3 of 7 sections finished   |   1 page");
    EXPECT_EQ(editor::PageStatusText(0, 2, 2, false), "0 of 2 sections finished   |   2 pages");
    EXPECT_EQ(editor::PageStatusText(2, 2, 2, true), "2 of 2 sections finished   |   2 pages   |   Runs over the page");
}
