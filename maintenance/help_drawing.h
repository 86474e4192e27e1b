// Drawing a help page with Dear ImGui: headings, paragraphs, lists, quotes,
// code, tables and rules, with formatted text that wraps to the column and
// links that can be clicked. The caller follows a clicked link.
#pragma once
#include <string>
#include <vector>

#include "imgui.h"
#include "maintenance/help_pages.h"

namespace qv::help {

struct DrawStyle {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr; // the current font when null
    ImFont* mono = nullptr; // the given font when null
    float scale = 1;        // the DPI scale
    ImU32 accent = IM_COL32(0x26, 0x6E, 0xD4, 0xFF);
};

// What drawing a page found: a clicked link's target (empty when none).
struct DrawResult {
    std::string followed;
    bool Followed() const { return !followed.empty(); }
};

// Whether a window this wide (its inside, in pixels) folds the contents
// column away behind a button: beside it the page would get a word a line.
bool ContentsFold(float width, float scale);

// The page's blocks at the cursor. pendingAnchor, when it names a heading of
// the page, scrolls that heading to the top once and is cleared. Stops at a
// clicked link (the page may change): the result holds its target.
DrawResult DrawMarkdown(const Page& page, const DrawStyle& style, std::string& pendingAnchor);
// Formatted text wrapped to width at the cursor, then an item that high;
// false, with the target in result, when a link was clicked.
bool DrawSpans(const std::vector<Span>& spans, float width, ImFont* font, float size, ImU32 colour,
    const DrawStyle& style, DrawResult& result);

} // namespace qv::help
