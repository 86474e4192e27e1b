// The status bar along the bottom of the main window: the current pupil's
// word counts, the class's finished sections, whether changes are saved (or
// the latest message), and the connection.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "app/main_window_rules.h"
#include "core/widgets.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "output/report_output.h"
#include "platform/host.h"

namespace qv {

namespace {

// Builds the bottom bar from App's state each time DrawStatusBar runs inside an ImGui frame. It
// counts words and finished sections, settles on one message, measures the connection and the
// running scripts, and only then shares out the row, because the progress bar takes what the
// others leave. The message comes from statusText, statusTime and statusKept, which SetStatus and
// KeepStatus write. This code writes back too: it drops statusKept once TeacherActed sees input,
// and a click on the connection can call GoOnline.
constexpr ImGuiWindowFlags kBarFlags =
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings;

// A click or a key (not a modifier alone) this frame: the teacher's next action.
bool TeacherActed()
{
    for (int button = 0; button < ImGuiMouseButton_COUNT; button++)
        if (ImGui::IsMouseClicked(button))
            return true;
    // The range runs over ImGui's named keyboard keys and stops before the gamepad and mouse ones.
    // Modifiers are skipped, so Ctrl+S counts when S goes down, not at Ctrl. Passing false ignores
    // auto-repeat, so a key held down counts once.
    for (int key = ImGuiKey_Tab; key <= ImGuiKey_Oem102; key++) {
        const bool modifier = key >= ImGuiKey_LeftCtrl && key <= ImGuiKey_RightSuper;
        if (!modifier && ImGui::IsKeyPressed(static_cast<ImGuiKey>(key), false))
            return true;
    }
    return false;
}

} // namespace

std::string App::ServerHostName() const
{
    // With no client, or one that has no answering host to give, the name falls back to the main
    // host, so the result isn't empty just because nothing has answered yet.
    std::string answered = client ? client->AnsweredBy() : std::string();
    return answered.empty() ? std::string(legacy::kMainHost) : answered;
}

void App::DrawStatusBar()
{
    const float scale = host->DpiScale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frameHeight = ImGui::GetFrameHeight();

    // ImGui reads the padding and background when the window begins, so both are popped straight
    // after it. That also keeps them off the tooltips and balances the early return, which still
    // owes an End.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8 * scale, 3 * scale));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, style.Colors[ImGuiCol_MenuBarBg]);
    bool shown = ImGui::BeginViewportSideBar("##statusbar", ImGui::GetMainViewport(), ImGuiDir_Down,
        StatusBarHeight(frameHeight, scale), kBarFlags);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (!shown) {
        ImGui::End();
        return;
    }

    // Word counts of the current pupil, grids left out.
    int sectionWords = 0, pupilWords = 0;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // With no valid pupil both counts stay 0.
    if (pupil >= 0 && static_cast<size_t>(pupil) < view.rows.size()) {
        const ReportRow& row = view.rows[size_t(pupil)];
        for (size_t s = 0; s < row.sections.size(); s++) {
            if (view.IsGridSection(pupil, static_cast<int>(s)))
                continue;
            MarkupContext context = MakeMarkupContext(pupil, static_cast<int>(s));
            // Counts the runs built for this pupil and section, not the raw text. Sections of 40,
            // 60 and 50 words with the second one current show as 60/150; a current grid section
            // shows 0 before the slash.
            int words = markup::CountWords(markup::BuildRuns(row.sections[s].text, context));
            pupilWords += words;
            if (static_cast<int>(s) == section)
                sectionWords = words;
        }
    }
    // Taken before anything is drawn, while the cursor is still at the left edge. The SameLine
    // that places the connection needs this window-relative figure.
    const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x; // window coordinates
    ImGui::AlignTextToFramePadding();
    ImGui::Text("%d/%d words", sectionWords, pupilWords);
    ImGui::SameLine(0, 24 * scale);

    // Covers every pupil's sections, grids included, unlike the word counts above.
    int finished = 0, total = 0;
    for (const ReportRow& row : view.rows)
        for (const Section& s : row.sections) {
            total++;
            finished += s.state == SectionState::Finished;
        }

    // Cleared before StatusFresh is called, so this frame is already judged without the hold.
    if (statusKept && TeacherActed())
        statusKept = false;
    const bool fresh = StatusFresh(statusText, statusTime, SteadySeconds(), statusKept);
    // Changes kept nowhere, then pages drawn without their words, say so
    // for as long as it holds.
    const bool unkept = !fresh && HasUnkeptChanges();
    // Each flag rules out the later ones, so at most one of fresh, unkept and noFont is true. The
    // text and the tooltip below both depend on that order; unkept changes also push aside the
    // macro notice and reach SaveText.
    const bool noFont = !fresh && !unkept && pageFonts.NoFontFound();
    std::string text;
    if (fresh) {
        text = statusText;
    } else if (noFont) {
        text = kNoFontForText;
    } else if (commands.recording && !unkept) {
        text = "Recording a macro (View > Scripts > Stop recording)";
    } else {
        SaveState save;
        save.signedIn = signedIn;
        save.offline = offline;
        save.pending = !pending.empty();
        save.saving = saving;
        save.saveFailed = !saveError.empty();
        save.unsaved = HasUnsavedSections();
        save.keptUnreadable = !pendingUnreadable.empty();
        save.unkept = unkept;
        text = SaveText(save);
    }

    ConnectionState link;
    link.signedIn = signedIn;
    link.offline = offline;
    link.signingIn = signingIn;
    link.pastSet = view.past;
    link.invisible = credentials.invisible;
    link.host = ServerHostName();
    link.login = teacher.login.empty() ? credentials.login : teacher.login;
    ConnectionText connection = Connection(link);

    const float iconSize = 0.8f * frameHeight;
    const float connectionText = ImGui::CalcTextSize(connection.text.c_str()).x;
    // With a scale of 1, a 20 pixel frame, 8 of spacing and 60 of text this is 16 + 8 + 60 + 8 =
    // 92. The last 8 is a margin: the button itself is 84 wide.
    const float connectionWidth = iconSize + style.ItemSpacing.x + connectionText + 8 * scale;
    // This call is made for the width alone; the one after the progress bar does the drawing. A
    // fresh message takes the scripts' room.
    const float scriptsWidth = fresh ? 0 : DrawRunningScripts(true);
    const float available = ImGui::GetContentRegionAvail().x;
    // The message gets at most half the row: with 600 left, a 400 wide text is cut to 300, and
    // hovering shows a fresh one in full.
    const float textWidth = std::min(available * 0.5f, ImGui::CalcTextSize(text.c_str()).x);

    char overlay[64];
    std::snprintf(overlay, sizeof overlay, "%d of %d sections finished", finished, total);
    ImGui::ProgressBar(FinishedFraction(finished, total),
        ImVec2(ProgressBarWidth(available, scale, textWidth, connectionWidth, scriptsWidth), 0), overlay);
    ImGui::SameLine(0, 16 * scale);
    if (scriptsWidth > 0) {
        DrawRunningScripts(false);
        ImGui::SameLine(0, 16 * scale);
    }

    // Kept because Dummy moves the cursor on. Dummy reserves the space and takes the hover, and
    // the text is then drawn over it, clipped to textWidth.
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(textWidth, frameHeight));
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip) && (fresh || unkept || noFont || !pendingUnreadable.empty()))
        ImGui::SetTooltip("%s", fresh    ? text.c_str()
                                : unkept ? kUnkeptTooltip
                                : noFont ? "The report's words can't be shown, printed or saved as PDF. Install a font "
                                           "such as Arial, then start the program again."
                                         : pendingUnreadable.c_str());
    float textY = at.y + style.FramePadding.y;
    ImGui::RenderTextClipped(ImVec2(at.x, textY), ImVec2(at.x + textWidth, textY + ImGui::GetFontSize()),
        text.c_str(), nullptr, nullptr);

    // The connection at the right end; offline, a click goes back online.
    ImGui::SameLine(right - (iconSize + style.ItemSpacing.x + connectionText));
    ImVec2 start = ImGui::GetCursorScreenPos();
    // One invisible button spans icon, gap and text, so they act as a single target. The tooltip
    // call has to follow it directly, as it goes with the last item.
    bool clicked = ImGui::InvisibleButton("##connection", ImVec2(iconSize + style.ItemSpacing.x + connectionText,
        frameHeight));
    ui::Tooltip(connection.tooltip.c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    ui::DrawNamedIcon(list, "internet", ImVec2(start.x, start.y + (frameHeight - iconSize) * 0.5f), iconSize,
        IM_COL32_WHITE, ink);
    list->AddText(ImVec2(start.x + iconSize + style.ItemSpacing.x, textY), ink, connection.text.c_str());
    if (clicked && connection.connectOnClick)
        GoOnline();

    ImGui::End();
}

} // namespace qv
