// The layout designer's preview: every page of the layout being designed,
// with sample reports, and the elements of its custom surfaces dragged about
// by the pointer.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "editor/app_page_cache.h"
#include "imgui.h"
#include "layout/layout_editor.h"
#include "output/page_input.h"
#include "output/screen_page.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr const char* kSampleReport = "[forename] has worked hard this year and [his/her] writing has come on well. "
                                      "[He/She] should keep reading every day.";

} // namespace

page::Document App::LayOutLayoutPreview(const std::vector<page::Part>& parts, const page::Style& school)
{
    // The layout's own settings are laid over the school's here, so the preview follows the edited
    // parts.
    const page::Style style = page::StyleForParts(school, parts);
    std::vector<Section> sections;
    for (const page::Part& part : parts)
        if (part.kind == page::kReport || part.kind == page::kGrid) {
            Section section;
            // A grid's section stays without text. A report part with text of its own shows that
            // text instead of the sample.
            if (part.kind == page::kReport)
                section.text = part.text.empty() ? kSampleReport : part.text;
            sections.push_back(std::move(section));
        }
    page::Input input;
    // The input holds pointers to style and sections, which are locals, so both have to stay alive
    // until LayOutReport returns.
    input.style = &style;
    input.parts = &parts;
    input.landscape = layoutEditor.landscape;
    input.sections = &sections;
    // An index outside the pupils in view becomes -1: with 30 pupils, 29 is kept and 30 is not.
    const int row = pupil >= 0 && pupil < int(view.pupils.size()) ? pupil : -1;
    input.context = MakeMarkupContext(row, -1);
    // With no pupil chosen the sample reads for a made-up one rather than
    // with gaps where the name and pronouns go.
    static const ReportPupil kSamplePupil = [] {
        ReportPupil p;
        p.forename = "Sam";
        p.surname = "Taylor";
        return p;
    }();
    // The context holds a pointer, which is why the sample pupil is a static and not a local of
    // this call.
    if (!input.context.pupil)
        input.context.pupil = &kSamplePupil;
    input.editor = false;
    input.breakPages = true;
    // DrawLayoutPreview finds the element under the pointer from the boxes this asks for.
    input.hitAreas = true;
    input.translations = &titleTranslations;
    PrepareImages(pageFonts, row);
    return page::LayOutReport(input, pageFonts);
}

// Lays the pages out afresh on each call. A drag lasts over many calls, so its part, line and
// starting x and y are kept in layoutEditor; dragPart is 0 or more while one is running.
void App::DrawLayoutPreview(const std::vector<page::Part>& parts, const page::Style& school)
{
    LayoutEditorState& e = layoutEditor;
    const page::Document document = LayOutLayoutPreview(parts, school);
    const float g = host ? host->DpiScale() : 1.0f;
    const float width = ImGui::GetContentRegionAvail().x;
    // The scale below divides by the document's width, so an empty document has to stop here.
    if (document.width <= 0 || width <= 0)
        return;
    // Fits a page to the room less 4 units at each side, and never below 50 pixels. With 808
    // across, g at 1 and a page 1600 wide, the scale is 800 / 1600 = 0.5.
    const float scale = std::max(width - 8 * g, 50.0f) / document.width;
    const float gap = 12 * g;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    float total = 0;
    for (const page::Page& p : document.pages)
        total += std::max(p.height, document.height) * scale + gap;
    // One invisible item covers all the pages. It takes up their height, so the window can scroll,
    // and it holds the mouse, so a drag doesn't move the window. ImGui doesn't accept a size of
    // zero, hence the minimum of 1.
    ImGui::InvisibleButton("##previewpages", ImVec2(width, std::max(total, 1.0f)));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    editor::PupilTextures textures(*this, pupil);
    static const std::vector<float> kShown;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Where the pointer is, as a page and a point on it.
    int pointerPage = -1;
    float px = 0, py = 0;
    float top = origin.y;
    for (size_t i = 0; i < document.pages.size(); i++) {
        // Has to match the height summed into total above, or the pages and the item under them
        // would drift apart.
        const float h = std::max(document.pages[i].height, document.height) * scale;
        const ImVec2 min(origin.x + 4 * g, top), max(min.x + document.width * scale, top + h);
        if (max.y >= list->GetClipRectMin().y && min.y <= list->GetClipRectMax().y) { // only pages in view
            list->AddRectFilled(min, max, IM_COL32_WHITE);
            editor::DrawPageOnScreen(list, document, document.pages[i], min, scale, kShown, pageFonts, &textures);
            list->AddRect(min, max, IM_COL32(0x96, 0x96, 0x96, 255));
        }
        // The gap below a page belongs to no page, so pointerPage stays -1 there. This runs for
        // pages out of view too.
        if (mouse.y >= min.y && mouse.y < max.y) {
            pointerPage = int(i);
            px = (mouse.x - min.x) / scale;
            py = (mouse.y - min.y) / scale;
        }
        top += h + gap;
    }

    // Dragging moves the command's x and y, in advanced layouts, whose
    // entries are the parts themselves.
    if (!e.advanced)
        return;
    // Maps a part's number to the index of its entry, as not every index in one list need be the
    // same in the other.
    const std::vector<int> partEntries = layout::PartEntries(e.entries);
    if (e.dragPart >= 0) {
        // Letting go of the button ends the drag, and so does the part's number no longer being in
        // the map, which would be a bad index below.
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) || e.dragPart >= int(partEntries.size())) {
            e.dragPart = -1;
            return;
        }
        layout::Entry& entry = e.entries[size_t(partEntries[size_t(e.dragPart)])];
        // The delta runs from where the button went down, not from the last frame, so it is added
        // to the starting x and y. From x 200, 30 pixels at scale 0.5 give 200 + 60 = 260.
        const ImVec2 delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0);
        const int32_t x = e.dragCommandX + int32_t(std::lround(delta.x / scale));
        const int32_t y = e.dragCommandY + int32_t(std::lround(delta.y / scale));
        entry.SetText(3, layout::MoveSurfaceCommand(entry.Text(3), e.dragLine, x, y));
        return;
    }
    if (!hovered || pointerPage < 0)
        return;
    for (int32_t r : document.pages[size_t(pointerPage)].regions) {
        const page::Region& region = document.regions[size_t(r)];
        if (region.part < 0 || region.part >= int(partEntries.size()))
            continue;
        for (const page::SurfaceElementBox& box : region.hitAreas) {
            // The edges count as inside, and the first box that holds the point wins, since both
            // ways out below return.
            if (px < box.x || px > box.x + box.w || py < box.y || py > box.y + box.h)
                continue;
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
            ImGui::SetTooltip("%s: drag to move it", box.command.c_str());
            if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left))
                return;
            const layout::Entry& entry = e.entries[size_t(partEntries[size_t(region.part)])];
            int32_t x = 0, y = 0;
            if (!layout::SurfaceCommandXY(entry.Text(3), box.line, x, y)) {
                // "l", "c" or "r": start from where the element is now.
                x = int32_t(std::lround(box.x + box.w / 2));
                // The y is taken from the region's top, but x is not taken from its left. A box at
                // y 500, 40 high, in a region at 400 starts from 520 - 400 = 120.
                y = int32_t(std::lround(box.y + box.h / 2 - region.y));
            }
            // Only records the start. The branch for dragPart above does the moving from the next
            // call on.
            e.dragPart = region.part;
            e.dragLine = box.line;
            e.dragCommandX = x;
            e.dragCommandY = y;
            e.selected = partEntries[size_t(region.part)];
            e.selectionChanged = true;
            return;
        }
    }
}

} // namespace qv
