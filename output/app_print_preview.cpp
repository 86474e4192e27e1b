// The "Print preview" window: the current pupil's report laid out afresh
// every frame as output lays it out, every page at once, scaled to the
// window, with arrows through the pupils and the print and PDF buttons.
#include "app/app.h"

#include <cmath>

#include "app/theme.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/app_page_cache.h"
#include "imgui.h"
#include "output/page_input.h"
#include "output/print_preview.h"
#include "output/screen_page.h"
#include "platform/host.h"

namespace qv {

// Builds on a copy of what ReportInput gives for this row and then overwrites fields, so a field
// not named here keeps the editor's value.
page::Input App::PreviewInput(int row) const
{
    // The editor's input with output's choices: no marks or controls, pages
    // broken as they print, nothing from the editor's own word lists.
    page::Input input = ReportInput(row, false);
    // A default-built Input supplies the neutral values, so the fields reset from it follow
    // whatever defaults the struct declares.
    const page::Input defaults;
    input.editor = false;
    input.aiButton = defaults.aiButton;
    input.breakPages = true;
    input.skipBlankSubjects = settings.print_skip_blank;
    input.readOnly = false;
    input.wordCounts = defaults.wordCounts;
    input.pronouns = defaults.pronouns;
    input.assessments = defaults.assessments;
    input.outsideControls = false;
    input.spelling = defaults.spelling;
    input.quickReplace = defaults.quickReplace;
    input.hitAreas = false;
    input.dictionary = nullptr;
    input.ownWords = nullptr;
    // Lock mode 2 is kept; any other value, 1 included, becomes 0 for the preview.
    input.lockMode = input.lockMode == 2 ? 2 : 0;
    return input;
}

// Runs every frame: lays out the whole report for the current pupil, then paints the pages that
// are in view. A press on an arrow is remembered and acted on at the very end.
void App::DrawPreview()
{
    if (!outputFlags.previewOpen)
        return;
    const float g = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Place and size are set when the window appears, not on every frame, so moving or resizing it
    // holds while it stays open.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(viewport->Size.x * 0.7f, viewport->Size.y * 0.9f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(420 * g, 300 * g), ImVec2(FLT_MAX, FLT_MAX));
    ui::Window window{"Print preview", &outputFlags.previewOpen, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking};
    // The pupil index must be checked before view.pupils is indexed below; there may be no current
    // pupil, or the list may have become shorter.
    if (!window || pupil < 0 || pupil >= int(view.pupils.size()))
        return;

    const page::Input input = PreviewInput(pupil);
    // Comes before the layout, which works from the same pageFonts.
    PrepareImages(pageFonts, pupil);
    const page::Document document = page::LayOutReport(input, pageFonts);

    const std::vector<int> chosen = ChosenPupils();
    const std::vector<int> stepped = preview::SteppedPupils(chosen, PupilOrder());
    // Stays -1 unless an arrow gives another pupil. The switch waits until the end because input,
    // document and textures all belong to the pupil being drawn.
    int next = -1;
    if (ImGui::ArrowButton("##prevpupil", ImGuiDir_Left))
        next = preview::StepPupil(stepped, pupil, -1);
    ImGui::SameLine();
    if (ImGui::ArrowButton("##nextpupil", ImGuiDir_Right))
        next = preview::StepPupil(stepped, pupil, 1);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(preview::PreviewHeader(view.pupils[size_t(pupil)], document.pages.size()).c_str());
    // The position is shown when at least two pupils are chosen and the current one is among them.
    // The offset starts at 0, so the third of five reads "(3 of 5 selected)".
    if (chosen.size() >= 2) {
        const auto at = std::find(chosen.begin(), chosen.end(), pupil);
        if (at != chosen.end()) {
            ImGui::SameLine();
            ImGui::TextDisabled("(%d of %d selected)", int(at - chosen.begin()) + 1, int(chosen.size()));
        }
    }

    const ImGuiStyle& style = ImGui::GetStyle();
    // Height kept free under the pages for the separator and the row of buttons.
    const float below = ImGui::GetFrameHeight() + 2 * style.ItemSpacing.y + 4 * g;
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Kept at 1 or more because ImGui reads a zero or negative child size as "fill what is left",
    // which would push the buttons out of a low window.
    if (ImGui::BeginChild("##previewpages", ImVec2(room.x, std::max(room.y - below, 1.0f)))) {
        const float width = ImGui::GetContentRegionAvail().x;
        const preview::PageGrid grid =
            preview::ArrangePages(width, g, document.pages.size(), document.width, document.height);
        const ImVec2 origin = ImGui::GetCursorScreenPos(); // follows the scroll
        // Drawing through the draw list takes up no layout space, so this reserves the full height
        // of all pages and gives the child its scroll range.
        ImGui::Dummy(ImVec2(width, grid.contentHeight));
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 clipMin = list->GetClipRectMin(), clipMax = list->GetClipRectMax();
        editor::PupilTextures textures(*this, pupil);
        static const std::vector<float> kShown; // no fading in here
        const ImU32 shadow = IM_COL32(0, 0, 0, uiDark ? 0x78 : 0x28);
        for (size_t i = 0; i < document.pages.size(); i++) {
            const ImVec2 min(origin.x + preview::PageX(grid, i), origin.y + preview::PageY(grid, i));
            const ImVec2 max(min.x + grid.shownWidth, min.y + grid.shownHeight);
            // Pages wholly above or below the visible strip are laid out but not painted.
            if (max.y < clipMin.y || min.y > clipMax.y)
                continue;
            // Painted before the white sheet, which covers all but a strip at the right and
            // bottom.
            list->AddRectFilled(ImVec2(min.x + 3 * g, min.y + 3 * g), ImVec2(max.x + 3 * g, max.y + 3 * g), shadow);
            list->AddRectFilled(min, max, IM_COL32_WHITE);
            editor::DrawPageOnScreen(list, document, document.pages[i], min, grid.zoom, kShown, pageFonts, &textures);
            // Half-pixel positions keep the thin border sharp: a left edge at 10.3 is drawn at
            // 10.5, a right edge at 200.7 at 199.5.
            list->AddRect(ImVec2(std::floor(min.x) + 0.5f, std::floor(min.y) + 0.5f),
                          ImVec2(std::floor(max.x) - 0.5f, std::floor(max.y) - 0.5f), IM_COL32(0x96, 0x96, 0x96, 255));
        }
    }
    // ImGui wants this call whatever BeginChild returned, so it stands outside the if.
    ImGui::EndChild();

    ImGui::Separator();
    const float button = 120 * g;
    // Pushes the three buttons to the right. With 500 free, buttons of 120 and gaps of 8 the shift
    // is 500 - 360 - 16 = 124; a narrow window gives 0, not a shift to the left.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX()
                         + std::max(0.0f, ImGui::GetContentRegionAvail().x - 3 * button - 2 * style.ItemSpacing.x));
    // Just the label depends on how many are chosen; the command run is the same.
    if (ImGui::Button(chosen.size() >= 2 ? "Print these...###Print..." : "Print...", ImVec2(button, 0)))
        RunCommand("print.pupil", {});
    ImGui::SameLine();
    if (ImGui::Button("Save as PDF...", ImVec2(button, 0)))
        RunCommand("pdf.pupil", {});
    ImGui::SameLine();
    if (ImGui::Button("Close", ImVec2(button, 0)))
        outputFlags.previewOpen = false;

    // Everything that used the old pupil's data has been drawn by now.
    if (next >= 0)
        SelectPupil(next);
}

} // namespace qv
