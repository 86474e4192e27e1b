// "One part for all": the section the teacher is on, for every chosen pupil,
// one band of page under another; a click on another pupil's band makes
// that pupil current and starts writing there.
#include <algorithm>
#include <map>
#include <string>

#include "app/app.h"
#include "app/theme.h"
#include "core/controls_map.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/app_page_cache.h"
#include "editor/app_section_editor.h"
#include "imgui.h"
#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/page_input.h"
#include "output/page_view.h"

namespace qv {

namespace {

// alpha runs from 0 to 255: 0xE0 is 224 / 255, about 0.88. GetColorU32 multiplies that by the
// style's own alpha.
ImU32 Accent(int alpha)
{
    ImVec4 c = accentColour;
    c.w = float(alpha) / 255;
    return ImGui::GetColorU32(c);
}

// The report section of the layout that shows subject: the first; -1 none.
int SectionWithSubject(const ReportLayout& layout, int32_t subject)
{
    for (size_t i = 0; i < layout.sections.size(); i++)
        if (layout.sections[i].subject == subject)
            return int(i);
    return -1;
}

} // namespace

// Draws a band for each chosen pupil in one scrolling child. The current pupil is laid out afresh
// on each frame and can be edited in place; the others come from CachedPages and only take a
// click. That click is carried out after the loop and becomes writing on a later frame, by way of
// SelectPupil, section and reportWindow.startWriting.
void App::DrawMultiView()
{
    const float dpi = host ? host->DpiScale() : 1.0f;
    const std::vector<int> pupils = ChosenPupils();
    if (!HasSection(pupil, section))
        section = 0;
    const ReportLayout& shownLayout = view.LayoutForRow(pupil);
    // Even section 0 is missing when the layout has no sections, so the lookups by this index
    // below depend on this test.
    const bool inRange = section >= 0 && size_t(section) < shownLayout.sections.size();
    const std::string shownName = inRange ? shownLayout.sections[size_t(section)].title : "-";

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Showing:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(260 * dpi);
    if (ui::BeginCombo("##multipart", shownName.c_str())) {
        for (size_t i = 0; i < shownLayout.sections.size(); i++) {
            const std::string label = shownLayout.sections[i].title + "##" + std::to_string(i);
            if (ImGui::Selectable(label.c_str(), int(i) == section)) {
                // Writing belongs to the old section, so it ends before the index moves.
                if (pageEditor.writing)
                    StopEditing();
                section = int(i);
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::TextDisabled("for %d pupils. Click one to write there; drag the tabs to change the order.",
        int(pupils.size()));
    // Read after the combo, so a section chosen there already counts for the other pupils' bands
    // in this frame. Pupils are matched by subject because one subject can sit at different
    // indexes in different layouts.
    const int32_t subject = inRange ? shownLayout.sections[size_t(section)].subject : 0;

    ImGui::PushStyleColor(ImGuiCol_ChildBg, dock::GetStyle().emptyBg);
    ImGui::BeginChild("##multiview", ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PopStyleColor();
    const bool hovered = ImGui::IsWindowHovered();
    const float F = editor::PageScale(dpi, settings.report_zoom);
    const float side = editor::kSideMargin * F + 16 * dpi;
    const float indent = 16 * dpi;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImGuiIO& io = ImGui::GetIO();
    // Noted in the loop and acted on after it: changing the pupil midway would change which band
    // counts as the current one.
    int choose = -1, chooseSection = -1;
    std::map<const void*, std::string> viewKeys; // one a layout, for this frame

    for (int row : pupils) {
        if (row < 0 || size_t(row) >= view.pupils.size() || size_t(row) >= view.rows.size())
            continue;
        const ReportPupil& p = view.pupils[size_t(row)];
        const bool current = row == pupil;
        const ReportLayout& layout = view.LayoutForRow(row);
        // The current pupil's band is the section the teacher is on.
        const int sec = current && inRange ? section : SectionWithSubject(layout, subject);
        ImGui::Dummy(ImVec2(0, 6 * dpi));
        ImGui::SetCursorPosX(indent);
        const std::string name = (p.knownAs.empty() ? p.forename : p.knownAs) + " " + p.surname;
        if (current)
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TabSelectedOverline));
        ImGui::TextUnformatted(name.c_str());
        if (current)
            ImGui::PopStyleColor();
        if (sec < 0) {
            ImGui::SetCursorPosX(indent);
            ImGui::TextDisabled("This pupil's layout hasn't got %s.", shownName.c_str());
            continue;
        }
        // Declared outside the if because document below can refer to it until the end of this
        // turn of the loop.
        page::Document fresh;
        if (current) {
            PrepareImages(pageFonts, row);
            fresh = page::LayOutReport(ReportInput(row, true), pageFonts);
        }
        const page::Document& document = current ? fresh : editor::CachedPages(*this, row, &viewKeys);
        int pageIndex = 0;
        float top = 0, bottom = 0;
        std::vector<int> band;
        if (!document.SectionBand(sec, pageIndex, top, bottom, band) || size_t(pageIndex) >= document.pages.size()) {
            ImGui::SetCursorPosX(indent);
            ImGui::TextDisabled("Not on the page.");
            continue;
        }
        // The 40 is 20 page units of room above the section and 20 below. With top 100 and bottom
        // 160 the band is 100 units high, and origin lies 80 units above y, which puts the section
        // between 20 and 80 in the band.
        const float L = F * document.width, H = (bottom - top + 40) * F;
        const ImVec2 line = ImGui::GetCursorScreenPos();
        const float available = ImGui::GetContentRegionAvail().x;
        // Centred while there's room, else held at side: with L 800 and side 60, an available
        // width of 1000 gives an offset of 100, and 700 gives 60. The Dummy below takes the full
        // width, so the child can scroll to the rest.
        const float left = line.x + std::max((available - L) / 2, side);
        const float y = line.y;
        ImGui::Dummy(ImVec2(2 * side + L, H));
        // A band scrolled out of sight keeps its height but draws nothing and takes no input, and
        // that includes the current pupil's editor.
        if (!ImGui::IsItemVisible())
            continue;
        const ImVec2 origin(left, y - (top - 20) * F);
        list->AddRectFilled(ImVec2(left, y), ImVec2(left + L, y + H), IM_COL32_WHITE);
        list->PushClipRect(ImVec2(left - editor::kSideMargin * F, y), ImVec2(left + L + editor::kSideMargin * F, y + H), true);
        editor::PupilTextures textures(*this, row);
        editor::DrawPageOnScreen(list, document, document.pages[size_t(pageIndex)], origin, F, {}, pageFonts, &textures);
        list->PopClipRect();
        if (current)
            list->AddRect(ImVec2(left, y), ImVec2(left + L, y + H), Accent(0xE0), 0, 0, 2 * dpi);
        else
            list->AddRect(ImVec2(left, y), ImVec2(left + L, y + H), IM_COL32(0x96, 0x96, 0x96, 255), 0, 0, dpi);

        const page::Style boxStyle = page::StyleForParts(view.style, layout.parts);
        // Widens the outline and the click area beyond the text by the style's boxw and boxm on
        // both sides.
        const float grow = float(boxStyle.boxw + boxStyle.boxm);
        // The band's own clip has been popped, so this is the clip of the child. The mouse test
        // below uses it to ignore the part of a box that's scrolled out of view.
        const ImVec2 clipMin = list->GetClipRectMin(), clipMax = list->GetClipRectMax();
        for (int index : band) {
            const page::Region& region = document.regions[size_t(index)];
            if (region.kind != page::kReport || region.section != sec)
                continue;
            const ImVec2 min(origin.x + (region.textLeft - grow) * F, origin.y + region.y * F);
            const ImVec2 max(origin.x + (region.textRight + grow) * F, origin.y + (region.y + region.height) * F);
            tutorial::RecordArea("Report/multiview:" + p.forename + " " + p.surname, min, max);
            if (current) {
                if (reportWindow.startWriting) {
                    // Asked by a click on this band: a locked section says why at once
                    // rather than waiting to start in whatever section shows later.
                    reportWindow.startWriting = false;
                    if (!SectionLocked(row, sec, true))
                        editor::StartEditing(*this, sec, view.rows[size_t(row)].sections[size_t(sec)].text.size());
                }
                // The two differ only when section was out of range above; the index then moves to
                // the section found by subject, unless writing is going on.
                if (sec != section && !pageEditor.writing)
                    section = sec;
                if (!SectionLocked(row, sec, false))
                    editor::EditSectionOnPage(*this, sec, region.lines, editor::BoxOf(region), origin, F, min, max,
                        hovered);
                continue;
            }
            const ImVec2 mouse = io.MousePos;
            const bool inside = mouse.x >= std::max(min.x, clipMin.x) && mouse.x < std::min(max.x, clipMax.x)
                && mouse.y >= std::max(min.y, clipMin.y) && mouse.y < std::min(max.y, clipMax.y);
            if (!hovered || !inside)
                continue;
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            list->AddRect(min, max, Accent(0x90), 0, 0, 1.5f * dpi);
            ImGui::SetTooltip("Click to write %s's.", p.forename.c_str());
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                choose = row;
                chooseSection = sec;
            }
        }
    }
    // Pupils no longer in the view keep no pages.
    for (auto it = pageCache.begin(); it != pageCache.end();)
        it = std::find(pupils.begin(), pupils.end(), it->first) == pupils.end() ? pageCache.erase(it) : std::next(it);
    ImGui::Dummy(ImVec2(0, 16 * dpi));
    ImGui::EndChild();

    if (choose >= 0) {
        // section is set after SelectPupil so that this value stands, and it's the index in the
        // chosen pupil's own layout. startWriting is then met by that pupil's band once it's drawn
        // as the current one.
        SelectPupil(choose);
        section = chooseSection;
        reportWindow.startWriting = true;
    }
}

} // namespace qv
