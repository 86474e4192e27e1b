// A chosen pupil's report window while another pupil is current: the
// pupil's pages, read-only, from the page cache, with a hint to click them.
#include <algorithm>

#include "app/app.h"
#include "core/dock.h"
#include "editor/app_page_cache.h"
#include "imgui.h"
#include "output/page_view.h"

namespace qv {

void App::DrawPupilPages(int row)
{
    // A row outside either list draws nothing. The check has to come before the forename is read
    // by index.
    if (row < 0 || size_t(row) >= view.pupils.size() || size_t(row) >= view.rows.size())
        return;
    const float dpi = host ? host->DpiScale() : 1.0f;
    ImGui::TextDisabled("Click to write %s's report.", view.pupils[size_t(row)].forename.c_str());
    ImGui::PushStyleColor(ImGuiCol_ChildBg, dock::GetStyle().emptyBg);
    ImGui::BeginChild("##pupilpages", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_HorizontalScrollbar);
    // BeginChild has already painted the background, so the colour can go before anything inside
    // is drawn.
    ImGui::PopStyleColor();
    const page::Document& document = editor::CachedPages(*this, row);
    const float F = editor::PageScale(dpi, settings.report_zoom);
    const float side = editor::kSideMargin * F + 16 * dpi;
    const float width = F * document.width;
    editor::PupilTextures textures(*this, row);
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (const page::Page& pg : document.pages) {
        const ImVec2 place(2 * side + width, F * pg.height + 16 * dpi);
        // The position and the width available are read before Dummy, which moves the cursor on.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float available = ImGui::GetContentRegionAvail().x;
        ImGui::Dummy(place);
        // A page scrolled out of view is not drawn, but its Dummy has already counted towards the
        // scroll range.
        if (!ImGui::IsItemVisible())
            continue;
        // Centres the page but never closer to the left than side. With side 40 and width 600,
        // 1000 available gives 200; 500 available gives -50, so 40 is used and the pane scrolls
        // sideways.
        const ImVec2 topLeft(at.x + std::max((available - width) / 2, side), at.y);
        const ImVec2 bottomRight(topLeft.x + width, topLeft.y + F * pg.height);
        list->AddRectFilled(topLeft, bottomRight, IM_COL32_WHITE);
        editor::DrawPageOnScreen(list, document, pg, topLeft, F, {}, pageFonts, &textures);
        // Half a pixel in on each side, so that the thin border stays within the white sheet.
        list->AddRect(ImVec2(topLeft.x + 0.5f, topLeft.y + 0.5f), ImVec2(bottomRight.x - 0.5f, bottomRight.y - 0.5f),
            IM_COL32(0x96, 0x96, 0x96, 255));
    }
    // Needed whatever BeginChild returned, unlike EndPopup or EndTable.
    ImGui::EndChild();
}

} // namespace qv
