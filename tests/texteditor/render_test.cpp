// The render entry and its drawing: the measured geometry, the order of
// update and notification, the palette under the style's alpha, and what the
// layers put on the draw list, read back from it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/texteditor/editor_ui.h"

using qv::TextEditor;
using qv::test::EditorUi;
using DocPos = TextEditor::DocPos;

namespace {

struct Rect {
    // Screen positions: x1, y1 is the upper left corner and x2, y2 the lower right.
    float x1, y1, x2, y2;
};

// The filled rectangles of one colour on the editor's draw list.
std::vector<Rect> FilledRects(ImU32 colour)
{
    std::vector<Rect> rects;
    // Without a drawn editor the list comes back empty, so the callers' size checks fail before an
    // element is read.
    ImGuiWindow* editor = EditorUi::FindChild("##luau");
    if (!editor)
        return rects;
    const ImVector<ImDrawVert>& v = editor->DrawList->VtxBuffer;
    // Other shapes share the buffer, so a rectangle may begin at any vertex: the search moves one
    // vertex at a time until four match. The bound keeps v[i + 3] inside, and a buffer of fewer
    // than four vertices is skipped.
    for (int i = 0; i + 3 < v.Size; i++) {
        const ImDrawVert *a = &v[i], *b = &v[i + 1], *c = &v[i + 2], *d = &v[i + 3];
        if (a->col != colour || b->col != colour || c->col != colour || d->col != colour)
            continue;
        // Filled with the atlas's white pixel, not a character's picture.
        const bool solid = a->uv.x == c->uv.x && a->uv.y == c->uv.y;
        // Corners are expected clockwise from the upper left, the order in which ImGui writes a
        // filled rectangle. The width isn't tested, so an empty rectangle counts too; the
        // selection test needs that.
        if (solid && b->pos.y == a->pos.y && c->pos.x == b->pos.x && d->pos.x == a->pos.x && d->pos.y == c->pos.y) {
            rects.push_back({a->pos.x, a->pos.y, c->pos.x, c->pos.y});
            i += 3;
        }
    }
    return rects;
}

std::string Lines(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(EditorRender, TheGutterReservesDigitsAndMargins)
{
    struct Row {
        int lines;
        size_t digits;
    };
    // The text has one line break fewer than lines. The digits make room for one line more than
    // there are: 9 lines already get the two digits of 10, and 99 lines the three of 100.
    for (const Row& r : {Row{9, 2}, Row{98, 2}, Row{99, 3}}) {
        EditorUi ui;
        std::string text;
        for (int i = 1; i < r.lines; i++)
            text += "\n";
        ui.editor.setText(text);
        ui.Frame();
        EXPECT_EQ(ui.editor.geometry.digits, r.digits) << r.lines;
    }
    EditorUi ui("x");
    ui.editor.decoratorWidth = 2;
    ui.Frame();
    const TextEditor::Geometry& g = ui.editor.geometry;
    EXPECT_EQ(g.digits, 1u);
    // With one digit and a decorator of two columns the text starts 1 + 1 + 1 + 2 + 2 = 7 glyph
    // widths in.
    EXPECT_FLOAT_EQ(g.textStart, float(1 + g.digits + 1 + 2 + 2) * g.glyphWidth);
    ui.editor.folding = true; // the fold column comes before the numbers
    ui.Frame();
    EXPECT_FLOAT_EQ(g.foldMarkerX, g.glyphWidth);
    EXPECT_FLOAT_EQ(g.lineNumberStart, 2 * g.glyphWidth);
}

TEST(EditorRender, PointsOverTheText)
{
    EditorUi ui("ab\nabcdef");
    TextEditor& e = ui.editor;
    const TextEditor::Geometry& g = e.geometry;
    const float y = ui.PointOf({0, 0}).y;
    EXPECT_FALSE(e.isOverText(ImVec2(g.windowPos.x + g.lineNumberEnd - 2, y))); // the numbers
    EXPECT_TRUE(e.isOverText(ui.PointOf({0, 2})));                              // just after a short row
    // Two columns past the end of "ab" is outside, even though the row below reaches further.
    EXPECT_FALSE(e.isOverText(ImVec2(ui.PointOf({0, 2}).x + 2 * g.glyphWidth, y)));
    EXPECT_TRUE(e.isOverText(ImVec2(ui.PointOf({1, 5}).x, ui.PointOf({1, 0}).y)));
    EXPECT_FALSE(e.isOverText(ImVec2(ui.PointOf({0, 1}).x, ui.PointOf({1, 0}).y + g.lineHeight))); // below
    TextEditor unseen;
    EXPECT_FALSE(unseen.isOverText(ImVec2(100, 100))); // never drawn
}

TEST(EditorRender, AFocusRequestBeforeTheFirstRenderIsServedByTheSecond)
{
    qv::test::UiContext context;
    TextEditor e;
    e.focusRequest = true;
    bool focused[3] = {};
    // Each pass is one whole frame and writes its result through the reference. The second result
    // stays unchecked: the test fixes only that focus is absent after the first frame and there
    // after the third.
    for (bool& f : focused) {
        ImGui::NewFrame();
        ImGui::Begin("host");
        e.render("editor");
        ImGui::End();
        ImGui::Render();
        // NavWindow is null while nothing has focus, so it is tested before its name is read.
        // ImGui puts the parent's name into a child's name, hence the search for a part.
        f = GImGui->NavWindow && std::string_view(GImGui->NavWindow->Name).find("##luau") != std::string_view::npos;
    }
    EXPECT_FALSE(focused[0]);
    EXPECT_FALSE(e.focusRequest);
    EXPECT_TRUE(focused[2]);
}

TEST(EditorRender, TheOwnerHearsOfABurstOfEditsOnceAfterTheDelay)
{
    EditorUi ui("");
    int heard = 0;
    ui.editor.changeCallback = [&] { heard++; };
    ui.editor.changeDelay = 300;
    ui.Focus();
    ui.Type("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ui.Type("b");
    ui.Frame();
    EXPECT_EQ(heard, 0);
    // sleep_for waits at least this long, so "a" is now 400 ms old and "b" 300 ms: the delay is
    // over from whichever edit it is counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ui.Frames(2);
    EXPECT_EQ(heard, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ui.Frames(2);
    EXPECT_EQ(heard, 1);
}

TEST(EditorRender, TogglingWordWrapKeepsTheTopLine)
{
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "line " + std::to_string(i) + std::string(200, 'x') + "\n";
    EditorUi ui(text);
    ui.editor.scrollToLine(120, 0, 0);
    ui.Frames(3);
    const TextEditor::Geometry& g = ui.editor.geometry;
    ASSERT_EQ(ui.editor.rowColumnToPos(g.firstVisibleRow, 0).line, 120u);
    ui.editor.wordWrap = true;
    ui.Frames(3);
    EXPECT_GT(ui.editor.rows.rows.size(), 600u);
    EXPECT_EQ(ui.editor.rowColumnToPos(g.firstVisibleRow, 0).line, 120u);
}

TEST(EditorRender, ThePaletteFollowsTheStyleAlpha)
{
    EditorUi ui("x");
    TextEditor& e = ui.editor;
    EXPECT_EQ(e.activePalette[22], 0x08FFFFFFu);
    // 0xFF * 0.45 is 114.75, which the conversion cuts to 114.
    EXPECT_EQ(e.activePalette[24 + 12] >> 24, ImU32(0xFF * 0.45f)); // the mini map's dimmed colours
    ImGui::GetStyle().Alpha = 0.5f;
    ui.Frame();
    // The top byte is the alpha: 0x08 halved is 0x04, and the colour bytes stay.
    EXPECT_EQ(e.activePalette[22], 0x04FFFFFFu);
    EXPECT_EQ(e.paletteAlpha, 0.5f);
    ImGui::GetStyle().Alpha = 1.0f;
}

TEST(EditorRender, SelectionsPaintWholeLinesBetweenTheirEnds)
{
    EditorUi ui("zero\nfirst line\nsecond\nthird\nfourth");
    TextEditor& e = ui.editor;
    // From column 3 of "first line" (10 glyphs) over "second" (6 glyphs) to the start of "third":
    // columns 3 to 10, 0 to 6, and 0 to 0.
    e.cursors.reset({1, 3}, {3, 0});
    ui.Frame();
    const TextEditor::Geometry& g = e.geometry;
    const float T = g.textOrigin.x + g.textStart;
    const std::vector<Rect> rects = FilledRects(e.activePalette[12]);
    ASSERT_EQ(rects.size(), 3u); // line 3 gets an empty one
    EXPECT_FLOAT_EQ(rects[0].x1, T + 3 * g.glyphWidth);
    EXPECT_FLOAT_EQ(rects[0].x2, T + 10 * g.glyphWidth);
    EXPECT_FLOAT_EQ(rects[1].x1, T);
    EXPECT_FLOAT_EQ(rects[1].x2, T + 6 * g.glyphWidth);
    EXPECT_FLOAT_EQ(rects[2].x2 - rects[2].x1, 0);

    // In a wrapped line the continuation rows are painted from row column 0.
    e.wordWrap = true;
    e.setText("  aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss tttt "
              "uuuu vvvv wwww xxxx yyyy zzzz aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn "
              "oooo pppp qqqq rrrr ssss tttt uuuu vvvv wwww");
    ui.Frame();
    e.cursors.reset({0, 0}, e.document.endPos());
    ui.Frame();
    ASSERT_GT(e.rows.rows.size(), 1u);
    const std::vector<Rect> wrapped = FilledRects(e.activePalette[12]);
    // The text is a single line selected from end to end, so each of its rows has one rectangle.
    ASSERT_EQ(wrapped.size(), e.rows.rows.size());
    EXPECT_FLOAT_EQ(wrapped[1].x1, T);
}

TEST(EditorRender, TheCurrentLineBandSpansTheTextAreaWhereverTheWindowIs)
{
    qv::test::UiContext context(ImVec2(1000, 400));
    TextEditor e;
    e.setText("a\nb");
    e.setCursor({1, 0});
    for (int i = 0; i < 2; i++) {
        ImGui::NewFrame();
        // Away from the screen's corner, window offsets and screen positions differ, so a band
        // drawn without adding windowPos would show.
        ImGui::SetNextWindowPos(ImVec2(600, 50));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("far", nullptr, ImGuiWindowFlags_NoDecoration);
        e.render("editor");
        ImGui::End();
        ImGui::Render();
    }
    const TextEditor::Geometry& g = e.geometry;
    const std::vector<Rect> band = FilledRects(e.activePalette[22]);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_FLOAT_EQ(band[0].x1, g.windowPos.x + g.textStart);
    EXPECT_FLOAT_EQ(band[0].x2, g.windowPos.x + g.textRightEdge);
    EXPECT_FLOAT_EQ(band[0].y1, g.textOrigin.y + g.lineHeight);
}

TEST(EditorRender, TheCaretStandsLeftOfItsBoundaryAfterATab)
{
    EditorUi ui("\tx");
    ui.Focus();
    ui.editor.setCursor({0, 1});
    ui.Frame();
    const TextEditor::Geometry& g = ui.editor.geometry;
    const std::vector<Rect> carets = FilledRects(ui.editor.activePalette[11]);
    ASSERT_EQ(carets.size(), 1u);
    // The cursor position counts glyphs, not columns: 1 is just after the TAB, which fills columns
    // 0 to 3, so the boundary is at column 4.
    const float x = g.textOrigin.x + g.textStart + 4 * g.glyphWidth;
    EXPECT_FLOAT_EQ(carets[0].x2, x);
    EXPECT_FLOAT_EQ(carets[0].x1, x - g.cursorWidth);
}

TEST(EditorRender, MarkersPaintBehindTheirLineNumberAndText)
{
    EditorUi ui(Lines(5));
    // Lines count from 0, so the marker lies two line heights down. No other rectangle may use
    // these two colours, or the counts of 1 fail.
    ui.editor.addMarker(2, 0xFF0000FF, 0x4000FF00, "paused here", "");
    ui.Frame();
    const TextEditor::Geometry& g = ui.editor.geometry;
    const std::vector<Rect> number = FilledRects(0xFF0000FF);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_FLOAT_EQ(number[0].x1, g.windowPos.x + g.lineNumberStart);
    EXPECT_FLOAT_EQ(number[0].x2, g.windowPos.x + g.lineNumberEnd);
    EXPECT_FLOAT_EQ(number[0].y1, g.textOrigin.y + 2 * g.lineHeight);
    EXPECT_EQ(FilledRects(0x4000FF00).size(), 1u);
}

TEST(EditorRender, DecoratorsGetTheirOwnLinesDataLevelWithTheFirstRow)
{
    EditorUi ui("a\nb\nc");
    int marks[3];
    for (size_t l = 0; l < 3; l++)
        ui.editor.setLineUserData(l, &marks[l]);
    ui.editor.decoratorWidth = 2;
    std::vector<std::pair<size_t, void*>> seen;
    std::vector<float> ys;
    ui.editor.decoratorCallback = [&](TextEditor::Decorator& d) {
        seen.emplace_back(d.line, d.userData);
        ys.push_back(ImGui::GetCursorScreenPos().y);
        ImGui::InvisibleButton("mark", ImVec2(d.width, d.height));
    };
    // The callback was set after the editor was built, and this one frame calls it once a line; a
    // second frame would add three more entries.
    ui.Frame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], (std::pair<size_t, void*>{2, &marks[2]}));
    EXPECT_FLOAT_EQ(ys[1], ui.editor.geometry.textOrigin.y + ui.editor.geometry.lineHeight);
}

TEST(EditorRender, ScopeGuidesOnlyForPairsWithALineBetween)
{
    auto guideVertices = [](std::string_view text) {
        EditorUi ui(text);
        ui.editor.setLanguage(&TextEditor::Language::Lua());
        ui.editor.showSpaces = false; // the guides' colour is the space dots' too
        ui.Frames(2);
        int n = 0;
        const ImVector<ImDrawVert>& v = EditorUi::FindChild("##luau")->DrawList->VtxBuffer;
        // Counts vertices rather than rectangles, so a guide is found whatever shape it is drawn
        // as.
        for (int i = 0; i < v.Size; i++)
            n += v[i].col == ui.editor.activePalette[13];
        return n;
    };
    EXPECT_EQ(guideVertices("f(\n)"), 0);
    EXPECT_GT(guideVertices("g(\n  x\n)"), 0);
}
