// One section of a pupil's report drawn as it would look with another text
// (a kept copy, in the History window); the last one laid out is kept.
#include <algorithm>
#include <string>

#include "app/app.h"
#include "core/fnv1a.h"
#include "editor/app_page_cache.h"
#include "imgui.h"
#include "output/page_input.h"
#include "output/page_view.h"

namespace qv {

// Lays out the pupil's whole report from a copy of the row with the given text and grade put in,
// then draws only the band of the page that holds the section. The pupil's stored row is not
// touched. The layout is made again only when the row, section, text or grade changes.
void App::DrawSectionPreview(int row, int sectionIndex, const std::string& text, const std::string& grade)
{
    const float dpi = host ? host->DpiScale() : 1.0f;
    const std::string key = std::to_string(row) + ":" + std::to_string(sectionIndex) + ":"
        + std::to_string(Fnv1a(text + '\x1F' + grade));
    if (previewCache.key != key) {
        ReportRow copy = row >= 0 && size_t(row) < view.rows.size() ? view.rows[size_t(row)] : ReportRow{};
        if (sectionIndex >= 0 && size_t(sectionIndex) < copy.sections.size()) {
            copy.sections[size_t(sectionIndex)].text = text;
            copy.sections[size_t(sectionIndex)].grade = grade;
        }
        page::Input input = ReportInput(row, true);
        // The input only points at the copy, which lives until the end of this block, so the
        // layout has to be made inside it.
        input.sections = &copy.sections;
        PrepareImages(pageFonts, row);
        previewCache.document = page::LayOutReport(input, pageFonts);
        previewCache.key = key;
    }
    const page::Document& document = previewCache.document;
    int pageIndex = 0;
    float top = 0, bottom = 0;
    std::vector<int> band;
    if (!document.SectionBand(sectionIndex, pageIndex, top, bottom, band) || size_t(pageIndex) >= document.pages.size()) {
        ImGui::TextDisabled("Not on the page.");
        return;
    }
    const float available = std::max(ImGui::GetContentRegionAvail().x, 100.0f);
    const float scale = std::min((available - 2) / document.width, editor::PageScale(dpi, 1.5f));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The band gets 20 units of page above and below: 300 to 360 shows 280 to 380.
    const ImVec2 end(at.x + document.width * scale, at.y + (bottom - top + 40) * scale);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, end, IM_COL32_WHITE);
    list->PushClipRect(at, end, true);
    editor::PupilTextures textures(*this, row);
    editor::DrawPageOnScreen(list, document, document.pages[size_t(pageIndex)], ImVec2(at.x, at.y - (top - 20) * scale),
        scale, {}, pageFonts, &textures);
    list->PopClipRect();
    list->AddRect(ImVec2(at.x + 0.5f, at.y + 0.5f), ImVec2(end.x - 0.5f, end.y - 0.5f), IM_COL32(0xB4, 0xB4, 0xB4, 255));
    // Drawing to the list doesn't move the layout cursor; this reserves the space.
    ImGui::Dummy(ImVec2(end.x - at.x, end.y - at.y));
}

} // namespace qv
