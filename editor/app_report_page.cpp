// The report page panel: the current pupil's report laid out afresh every
// frame and drawn as its pages, with zoom, scrolling that keeps its place,
// the frames of the sections, and a status line with the zoom controls.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "app/icon_font.h"
#include "app/theme.h"
#include "core/controls_map.h"
#include "core/widgets.h"
#include "editor/app_page_cache.h"
#include "editor/app_page_menus.h"
#include "editor/app_section_controls.h"
#include "editor/app_section_editor.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "layout/page_style.h"
#include "output/page_input.h"
#include "output/page_view.h"
#include "output/screen_page.h"
#include "school/report_set_view.h"

namespace qv {

namespace {

// The theme's accent colour with its opacity replaced. ImGui's float colours run from 0 to 1, so
// an alpha of 0xC0 becomes 192 / 255, about 0.75.
ImU32 Accent(int alpha)
{
    ImVec4 c = accentColour;
    c.w = float(alpha) / 255;
    return ImGui::GetColorU32(c);
}

// The grey round the pages, as an empty dock space shows it.
ImU32 PanelBackground()
{
    return uiDark ? IM_COL32(38, 38, 38, 255) : IM_COL32(160, 160, 160, 255);
}

} // namespace

// Gathers what the layout needs for one pupil's row. The result holds pointers into this App's
// view, dictionary and word lists, and a callback that captures `this`, so it's for use at once,
// before the view is loaded again or changed.
page::Input App::ReportInput(int row, bool noPageBreaks) const
{
    const ReportLayout& layout = view.LayoutForRow(row);
    page::Input input;
    input.style = &view.style;
    input.parts = &layout.parts;
    input.landscape = layout.landscape;
    // A row outside view.rows leaves `sections` as page::Input starts it, so the callers needn't
    // check the row first.
    if (row >= 0 && row < int(view.rows.size()))
        input.sections = &view.rows[size_t(row)].sections;
    input.context = MakeMarkupContext(row, -1);
    input.contextFor = [this, row](int section) { return MakeMarkupContext(row, section); };
    input.editor = true;
    input.outsideControls = true;
    input.aiButton = AiAllowed(1);
    // noPageBreaks can only turn automatic breaks off: with the setting off, passing false doesn't
    // bring them back.
    input.breakPages = settings.page_breaks && !noPageBreaks;
    input.readOnly = view.past;
    input.lockMode = view.LockModeForRow(row);
    input.lockedSubjects = &view.lockedSubjects;
    input.wordCounts = settings.word_count;
    input.pronouns = settings.pronouns;
    input.assessments = settings.assessment_margin;
    input.spelling = settings.spelling;
    input.quickReplace = settings.quick_replace;
    input.missingPicture = "importqv";
    input.dictionary = &dictionary;
    input.ownWords = &ownWords;
    input.translations = &titleTranslations; // as printing lays it out
    return input;
}

// One frame runs in a fixed order: layout, zoom and scroll position, the scrolling child with its
// pages, the clicks gathered from them, then the status line. The layout is fixed at the start, so
// a zoom made with the wheel shows from the next frame.
void App::DrawReportPage()
{
    // The page toolbar comes first, above the pages. With "one part for
    // all" on and several pupils chosen, the multi-pupil view draws here
    // instead of the pages.
    DrawPageToolbar();
    // This way out draws the same menus and prompts as the full page does further down, because an
    // ImGui popup shows only in frames that submit it.
    if (multiView && ChosenPupils().size() >= 2) {
        DrawMultiView();
        editor::DrawMenus(*this);
        DrawSpellMenu();
        editor::DrawGridTextPrompt(*this);
        return;
    }

    const float dpi = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const page::Input input = ReportInput(pupil, false);
    PrepareImages(pageFonts, pupil);
    const page::Document document = page::LayOutReport(input, pageFonts);
    const page::Style boxStyle = page::StyleForParts(view.style, view.LayoutForRow(pupil).parts);
    const float P = 20 * dpi;

    const ImVec2 available = ImGui::GetContentRegionAvail();
    // Worked out before F so that the fit holds in this same frame. At a dpi of 1, with 1000
    // pixels available and a 14 pixel scroll bar, the page gets 1000 - 14 - 40 = 946. While the
    // setting is on it overwrites report_zoom each frame.
    if (settings.fit_width)
        settings.report_zoom = editor::FitWidthZoom(available.x - style.ScrollbarSize - 2 * P, document.width, dpi);
    // F is screen pixels per layout unit. Positions and sizes from `document` are multiplied by it
    // before they are drawn or compared with the mouse.
    float F = editor::PageScale(dpi, settings.report_zoom);

    float total = 0;
    // The tops are already in screen pixels, so they are added to positions as they stand and
    // never multiplied by F. `total` comes back as the height of the whole stack.
    const std::vector<float> tops = editor::PageTops(document, F, total);
    // The pages go straight to the draw list, which ImGui doesn't measure, so the scrollable size
    // has to be given. Like the scroll calls below, it applies to the next window begun and must
    // come before BeginChild.
    ImGui::SetNextWindowContentSize(
        ImVec2(2 * (editor::kSideMargin * F + P) + F * document.width, 2 * P + total));
    // Keeping the place: the same page line stays at the top across zooms.
    if (pageScrollReset) {
        // A scroll of -1 leaves that axis alone, so a reset goes back to the top without moving
        // sideways.
        ImGui::SetNextWindowScroll(ImVec2(-1, 0));
        pageScrollAnchor = 0;
        pageScrollReset = false;
    } else if (pageScaleSeen > 0 && std::fabs(F - pageScaleSeen) > 0.00001f) {
        // The anchor is in layout units. With P at 20, a scroll of 420 at F = 1 gives an anchor of
        // 400, and at F = 1.5 that becomes 400 * 1.5 + 20 = 620. The clamp matters near the top,
        // where a negative result would be taken as "leave this axis alone".
        ImGui::SetNextWindowScroll(ImVec2(-1, std::max(0.0f, pageScrollAnchor * F + P)));
    }
    // Compared before pageScaleSeen is overwritten on the next line. A pageScaleSeen of 0 means
    // there is no earlier scale to compare with.
    const bool scaleChanged = pageScaleSeen > 0 && std::fabs(F - pageScaleSeen) > 0.00001f;
    pageScaleSeen = F;

    ImGui::PushStyleColor(ImGuiCol_ChildBg, PanelBackground());
    // Leaves one row under the pages for the status line. The height passed on is at least 1
    // because ImGui reads zero or less as "fill what remains".
    const float height = available.y - (ImGui::GetFrameHeight() + style.ItemSpacing.y);
    ImGui::BeginChild("##page", ImVec2(available.x, std::max(height, 1.0f)), ImGuiChildFlags_None,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const float scrollX = ImGui::GetScrollX(), scrollY = ImGui::GetScrollY();
    // The width that shows, scroll bar left out (the content region is the
    // whole scrollable width).
    const float panelWidth = ImGui::GetCurrentWindow()->InnerRect.GetWidth();
    const float panelHeight = ImGui::GetWindowHeight();
    // The frame that applies a new scale keeps the anchor it was placed by. In the others the
    // anchor follows wherever the user has scrolled.
    if (!scaleChanged)
        pageScrollAnchor = (scrollY - P) / F;
    const bool panelHovered = ImGui::IsWindowHovered();

    if (panelHovered) {
        if (io.MouseWheel != 0 && io.KeyCtrl) {
            // Each notch multiplies the zoom by 1.1, so two notches from 100% give 121%, and a
            // notch down undoes a notch up unless a limit was hit.
            const float zoom =
                std::clamp(std::pow(1.1f, io.MouseWheel) * settings.report_zoom, editor::kMinZoom, editor::kMaxZoom);
            const float newF = editor::PageScale(dpi, zoom);
            // Taken relative to the panel's corner, as the scroll offsets are, so that the spot
            // under the pointer can stay there while the scale changes.
            const ImVec2 pointer(io.MousePos.x - windowPos.x, io.MousePos.y - windowPos.y);
            const float newX = editor::ScrollAfterZoom(pointer.x, scrollX, P, F, newF);
            const float newY = editor::ScrollAfterZoom(pointer.y, scrollY, P, F, newF);
            ImGui::SetScrollX(newX);
            ImGui::SetScrollY(newY);
            settings.report_zoom = zoom;
            // Fit to width has to go off here, or the next frame would work out its own zoom and
            // throw this one away.
            settings.fit_width = false;
            // Recording the new scale and anchor now makes the next frame see no change of scale.
            // Otherwise it would put the old top line back and undo the scroll about the pointer.
            pageScaleSeen = newF;
            pageScrollAnchor = (newY - P) / newF;
        } else if (io.MouseWheel != 0) {
            ImGui::SetScrollY(scrollY - (ImGui::GetFontSize() + style.ItemSpacing.y) * io.MouseWheel * 4);
        }
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 0)) {
            ImGui::SetScrollX(scrollX - io.MouseDelta.x);
            ImGui::SetScrollY(scrollY - io.MouseDelta.y);
        }
    }

    // Centres the pages when there is room, and otherwise holds them at the side margin. In a 1000
    // pixel panel a 600 pixel page starts at 200; a 1200 pixel page would start at -100, so the
    // margin wins.
    const float pageLeft = windowPos.x - scrollX
        + std::max((panelWidth - F * document.width) / 2, editor::kSideMargin * F + P);
    const float pagesTop = windowPos.y - scrollY + P;

    // Scroll to a section asked for by the Spellchecker or a tutorial.
    if (pageScrollToSection >= 0) {
        // The first region of the section that is shown and has a page decides the position. The
        // request is cleared after the loop even when none matches, so it can't scroll the panel
        // at some later time.
        for (const page::Region& region : document.regions) {
            if (region.kind != page::kReport || region.section != pageScrollToSection || region.hidden
                || region.page < 0 || size_t(region.page) >= tops.size())
                continue;
            float y = region.y;
            // For the section being written in, the last line that begins at or before the caret
            // wins: with lines beginning at 0, 40 and 80 and the caret at 50, that's the second.
            if (pageEditor.writing && pageEditor.section == pageScrollToSection && typing.caret >= 0)
                for (const page::TextLine& line : region.lines)
                    if (line.sourceBegin <= uint64_t(typing.caret))
                        y = line.y;
            // Puts the target a third of the way down the panel, so some of the text above it
            // shows too.
            ImGui::SetScrollY(std::max(0.0f, y * F + tops[size_t(region.page)] + P - panelHeight / 3));
            break;
        }
        pageScrollToSection = -1;
    }

    // The reveal: a new pupil's regions fade in one after another.
    const bool animate = AnimationsOn();
    // The fade state goes with the regions by number, so it starts afresh when their count changes
    // as well as for another pupil. StartReveal is told which of the two happened.
    if (sectionReveal.size() != document.regions.size() || revealPupil != pupil) {
        editor::StartReveal(sectionReveal, document, revealPupil != pupil, animate);
        revealPupil = pupil;
    }
    static thread_local std::vector<float> eased;
    // The time step is capped at 0.05 seconds, so a frame that took half a second doesn't jump the
    // fade to its end.
    if (editor::StepReveal(sectionReveal, std::min(0.05f, io.DeltaTime), animate, eased))
        busyThisFrame = true; // still fading in: the loop must not sleep

    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 clipMin = list->GetClipRectMin(), clipMax = list->GetClipRectMax();
    editor::PupilTextures textures(*this, pupil);
    const int sectionCount = pupil >= 0 && pupil < int(view.rows.size())
        ? int(view.rows[size_t(pupil)].sections.size()) : 0;
    // How far a section's box reaches beyond its text on each side, in layout units. The hover
    // test and the frames both use it.
    const float grow = float(boxStyle.boxw + boxStyle.boxm);
    // Filled in as the regions are drawn and acted on once, after the loop, when all the visible
    // controls have been seen.
    editor::PageHover hover;
    using Step = editor::ControlsStep;

    for (size_t i = 0; i < document.pages.size(); i++) {
        const page::Page& pg = document.pages[i];
        const ImVec2 topLeft(pageLeft, pagesTop + tops[i]);
        const ImVec2 bottomRight(pageLeft + F * document.width, topLeft.y + F * pg.height);
        if (bottomRight.y < clipMin.y || topLeft.y > clipMax.y)
            continue;
        const float shadow = 3 * dpi;
        list->AddRectFilled(ImVec2(topLeft.x + shadow, topLeft.y + shadow),
                            ImVec2(bottomRight.x + shadow, bottomRight.y + shadow),
                            IM_COL32(0, 0, 0, uiDark ? 0x78 : 0x28));
        list->AddRectFilled(topLeft, bottomRight, IM_COL32_WHITE);
        editor::DrawPageOnScreen(list, document, pg, topLeft, F, eased, pageFonts, &textures);
        if (settings.ruler_h || settings.ruler_v) {
            editor::RulerLook look;
            look.horizontal = settings.ruler_h;
            look.vertical = settings.ruler_v;
            // The colour is packed as 0xRRGGBB and taken apart byte by byte for ImGui. Past
            // reports get a fixed grey, 0x969696, which is 150 in each channel.
            const uint32_t c = view.past ? 0x969696 : view.style.fonts[page::kRulerFont].colour;
            look.colour = IM_COL32((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255);
            look.largestLabel = ImGui::GetFontSize();
            editor::DrawPageRulers(list, topLeft, bottomRight, F, look);
        }
        list->AddRect(topLeft, bottomRight, IM_COL32(150, 150, 150, 255));

        for (int32_t index : pg.regions) {
            const page::Region& region = document.regions[size_t(index)];
            if (region.hidden || region.height <= 0)
                continue;
            const float top = topLeft.y + region.y * F, bottom = topLeft.y + (region.y + region.height) * F;
            if (bottom < clipMin.y || top > clipMax.y)
                continue;
            // Grades are tracked before the section checks and then skipped, so they get no frame
            // and no text editing.
            if (region.kind == page::kGrades) {
                editor::TrackSectionControls(*this, hover, Step::Grades, region, topLeft, F, panelHovered);
                continue;
            }
            // sectionCount is 0 for a pupil with no row, so a region can't lead to a section that
            // isn't there.
            if (!IsReportSectionKind(region.kind) || region.section < 0 || region.section >= sectionCount)
                continue;
            // The order matters: the boxes are tracked first so that BoxHovered can keep the text
            // editor below from taking a click on one of them, and the buttons come last, after
            // the frame is drawn.
            editor::TrackSectionControls(*this, hover, Step::SectionBoxes, region, topLeft, F, panelHovered);
            const ImVec2 min(topLeft.x + (region.textLeft - grow) * F, top);
            const ImVec2 max(topLeft.x + (region.textRight + grow) * F, bottom);
            const ImVec2 mouse = io.MousePos;
            // The box is cut down to the clip area, so a part scrolled out of sight doesn't count
            // as hovered.
            const bool inside = mouse.x >= std::max(min.x, clipMin.x) && mouse.x < std::min(max.x, clipMax.x)
                && mouse.y >= std::max(min.y, clipMin.y) && mouse.y < std::min(max.y, clipMax.y);
            const bool over = panelHovered && inside;
            if (tutorial::ControlsMapOn()) {
                const ReportLayout& layout = view.LayoutForRow(pupil);
                if (size_t(region.section) < layout.sections.size())
                    tutorial::RecordArea("Report/section:" + layout.sections[size_t(region.section)].title,
                        ImVec2(std::max(min.x, clipMin.x), std::max(min.y, clipMin.y)),
                        ImVec2(std::min(max.x, clipMax.x), std::min(max.y, clipMax.y)));
            }
            if (region.kind == page::kGrid)
                editor::TrackSectionControls(*this, hover, Step::GridBoxes, region, topLeft, F, panelHovered);
            else if (!hover.BoxHovered())
                editor::EditSectionOnPage(*this, region.section, region.lines, editor::BoxOf(region), topLeft, F, min,
                                          max, panelHovered);
            const float g = 2 * dpi;
            // The current section's frame is stronger and twice as thick as a hovered one's, and
            // it takes precedence when a section is both.
            if (region.section == section)
                list->AddRect(ImVec2(min.x - g, min.y - g), ImVec2(max.x + g, max.y + g), Accent(0xC0), g, 0, 2 * dpi);
            else if (over)
                list->AddRect(ImVec2(min.x - g, min.y - g), ImVec2(max.x + g, max.y + g), Accent(0x60), g, 0, dpi);
            editor::TrackSectionControls(*this, hover, Step::Buttons, region, topLeft, F, panelHovered);
            if (over)
                hover.hoveredSection = region.section;
        }
    }
    pageView.hoverSection = hover.hoveredSection;

    editor::HandleSectionControls(*this, hover);
    const int hovered = hover.hoveredSection;
    // Controls can be hovered while no section is, so they are checked apart: without this a click
    // on one would count as a click beside the pages and end the editing.
    const bool onControl = hover.BoxHovered() || hover.copySection >= 0 || hover.smallerSection >= 0
        || hover.largerSection >= 0 || hover.aiSection >= 0 || hover.gradeSection >= 0 || hover.cellSection >= 0;
    if (panelHovered && hovered >= 0 && view.IsGridSection(pupil, hovered)) {
        // A left click on a grid's cell or box is left to the section controls. A right click
        // opens the edit menu wherever it lands in the grid.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !hover.BoxHovered() && hover.cellSection < 0) {
            StopEditing();
            section = hovered;
        } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
            StopEditing();
            section = hovered;
            pageEditor.editMenuWanted = true;
        }
    } else if (panelHovered && hovered < 0 && !onControl && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        StopEditing(); // a click beside the pages
    }
    // The panel's popups: the edit and pronoun menus with the grade prompt
    // and the reset's confirmation, the spelling menu, then the section
    // controls' grid text.
    editor::DrawMenus(*this);
    DrawSpellMenu();
    editor::DrawGridTextPrompt(*this);
    // ImGui needs EndChild after each BeginChild, whatever BeginChild returned.
    ImGui::EndChild();

    // The status line, with the zoom controls at its right.
    int finished = 0;
    if (pupil >= 0 && pupil < int(view.rows.size()))
        for (const Section& s : view.rows[size_t(pupil)].sections)
            if (s.state == SectionState::Finished)
                finished++;
    const int pages = int(document.pages.size());
    // Measured before the status text is drawn, while the cursor is still at the start of the row.
    const float rightEdge = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    const std::string status = editor::PageStatusText(finished, sectionCount, pages, document.overflow);
    ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
    ImGui::TextUnformatted(status.c_str());
    ImGui::PopStyleColor();
    if (document.overflow)
        ui::Tooltip("The pink shows what won't fit on its page. Printing moves it to the next page (View > Automatic "
                    "page\nbreaks shows that here too), or shorten the text.");
    const float button = ImGui::GetFrameHeight();
    // Sized for the fixed text "400%", so the buttons don't shift as the number beside them
    // changes.
    const float controls = 2 * button + std::ceil(ImGui::CalcTextSize("400%").x) + 4 * style.ItemSpacing.x;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), rightEdge - controls));
    // Only the part from ### on makes the button's ID, so the icon's glyph has no bearing on it.
    const std::string zoomOut = std::string(icon::ZoomOut) + "###zoomout";
    const std::string zoomIn = std::string(icon::ZoomIn) + "###zoomin";
    // The glyph centred in its square: the frame's side padding would push
    // it past the square's right edge.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, style.FramePadding.y));
    const bool out = ImGui::Button(zoomOut.c_str(), ImVec2(button, button));
    ImGui::PopStyleVar();
    if (out)
        RunCommand("view.zoom_out", {});
    ui::Tooltip("Zoom out (Ctrl+-)");
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    // The cast cuts off the fraction, so adding a half rounds to the nearest: 0.909 gives 91.4,
    // shown as 91%.
    ImGui::Text("%d%%", int(settings.report_zoom * 100 + 0.5f));
    if (ImGui::IsItemClicked())
        RunCommand("view.actual_size", {});
    ui::Tooltip("Click for actual size. Ctrl+wheel zooms about the pointer.");
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, style.FramePadding.y));
    const bool in = ImGui::Button(zoomIn.c_str(), ImVec2(button, button));
    ImGui::PopStyleVar();
    if (in)
        RunCommand("view.zoom_in", {});
    ui::Tooltip("Zoom in (Ctrl+=)");
}

} // namespace qv
