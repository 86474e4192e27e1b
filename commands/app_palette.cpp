// The command palette: find any command by typing, fill in its parameters
// and run it, or type a whole command line and run that.
#include "app/app.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>

#include "app/icon_font.h"
#include "commands/command_line.h"
#include "commands/palette.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/host.h"

namespace qv {

namespace {

// Up and Down in the filter box move the highlighted row.
int MoveRow(ImGuiInputTextCallbackData* data)
{
    // UserData is the address of the caller's move counter, so a key press changes only that
    // number. DrawCommandPalette adds it to the selected row once the matches are known.
    auto* move = static_cast<int*>(data->UserData);
    if (data->EventKey == ImGuiKey_UpArrow)
        *move -= 1;
    else if (data->EventKey == ImGuiKey_DownArrow)
        *move += 1;
    return 0;
}

// One parameter's input in the form; value is the typed text, "" for none.
void ParamInput(const cmd::Param& param, std::string& value)
{
    // The default is shown but not stored: value stays empty until the person changes the input,
    // and empty entries are dropped before the command runs.
    const std::string& shown = value.empty() ? param.defaultText : value;
    switch (param.kind) {
    case cmd::ParamKind::Choice:
        if (ui::BeginCombo("##v", shown.empty() ? "(choose)" : shown.c_str())) {
            for (const std::string& choice : param.choices)
                if (ImGui::Selectable(choice.c_str(), choice == shown))
                    value = choice;
            ImGui::EndCombo();
        }
        break;
    case cmd::ParamKind::Bool: {
        // Unticking stores "false" rather than an empty text, so the entry outlives the removal of
        // empty ones and can override a default of "true".
        bool ticked = shown == "true";
        if (ImGui::Checkbox("##v", &ticked))
            value = ticked ? "true" : "false";
        break;
    }
    default: {
        // The box is filled from value, not from shown, so an untouched parameter is an empty box
        // with its description as the hint. At most 511 bytes are copied into the zeroed buffer,
        // which leaves the last one as the terminator.
        std::array<char, 512> buffer{};
        std::memcpy(buffer.data(), value.data(), std::min(value.size(), buffer.size() - 1));
        if (ImGui::InputTextWithHint("##v", param.description.c_str(), buffer.data(), buffer.size()))
            value = buffer.data();
        break;
    }
    }
    ui::Tooltip(param.description.c_str());
}

} // namespace

// Draws one frame. Input is read first, the matches, list and form follow from it, and a command
// runs only near the end, because until then matches and chosen refer into the registry.
void App::DrawCommandPalette()
{
    if (!palette.open) {
        palette.shown = false;
        return;
    }
    const float s = host->DpiScale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Read before shown is set: only the first frame after a closed one counts as opening. That
    // frame clears old values and the old result, places the window and takes the keyboard.
    const bool opening = !palette.shown;
    palette.shown = true;
    if (opening) {
        palette.values.clear();
        palette.result.clear();
    }

    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x - 32 * s, 620 * s), 0)); // height: its contents
    if (opening) {
        if (palette.x < 0)
            ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + 60 * s),
                ImGuiCond_Always, ImVec2(0.5f, 0));
        else
            ImGui::SetNextWindowPos(ImVec2(palette.x, palette.y));
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
        | ImGuiWindowFlags_NoSavedSettings | dock::kWindowNoDocking;
    ui::Window window{"Command palette###commandpalette", &palette.open, flags};
    if (!window)
        return;

    // At least 80 of its width, and its title bar, stay on the screen.
    ImGuiWindow* self = ImGui::GetCurrentWindow();
    ImVec2 pos = self->Pos;
    // With a screen 1000 wide starting at 0, a palette 620 wide and a scale of 1, x stays between
    // -540 and 920, so 80 pixels show at either side.
    pos.x = std::clamp(pos.x, viewport->Pos.x - self->Size.x + 80 * s, viewport->Pos.x + viewport->Size.x - 80 * s);
    pos.y = std::clamp(pos.y, viewport->Pos.y, viewport->Pos.y + viewport->Size.y - ImGui::GetFrameHeight());
    if (pos.x != self->Pos.x || pos.y != self->Pos.y)
        ImGui::SetWindowPos(pos);
    if (!opening) {
        palette.x = pos.x;
        palette.y = pos.y;
    }
    if (ImGui::Shortcut(ImGuiKey_Escape, ImGuiInputFlags_RouteGlobal)) {
        palette.open = false;
        return;
    }

    // The filter box.
    if (opening || palette.refocus) {
        // This applies to the next item, so nothing may be drawn between it and the filter box. A
        // refocus asked for after a command ran takes effect here on the following frame.
        ImGui::SetKeyboardFocusHere();
        palette.refocus = false;
    }
    std::string hint = std::string(icon::Search) + "  Type a command, or a line such as  section.finish section=2";
    int move = 0;
    ImGui::SetNextItemWidth(-FLT_MIN);
    // With EnterReturnsTrue the result tells of Enter only, so changes to the text are picked up
    // separately through IsItemEdited, which has to be asked before another item is drawn.
    bool enter = ImGui::InputTextWithHint("##find", hint.c_str(), palette.filter.data(), palette.filter.size(),
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory, MoveRow, &move);
    // Escape in the filter box, which claims the key while it has the keyboard.
    if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
        palette.open = false;
        return;
    }
    bool edited = ImGui::IsItemEdited();
    if (edited)
        palette.selected = 0;
    const std::string typed = palette.filter.data();
    const bool isLine = cmd::IsPaletteLine(typed);
    const std::vector<int> matches = cmd::PaletteMatches(commands.commands, typed);
    // Clamped after filtering, since one more letter can shorten the list below the old row. The
    // form uses this row as an index into matches without another range check, apart from the
    // empty list.
    palette.selected = cmd::ClampPaletteRow(palette.selected + move, matches.size());

    // The list of matches.
    bool runChosen = false;
    const float rowHeight = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    const float listHeight = rowHeight * static_cast<float>(cmd::PaletteRows(matches.size()));
    // NoNav keeps ImGui's own keyboard navigation out of the list, as the arrow keys are handled
    // through the filter box. EndChild is due even when BeginChild returns false.
    if (ImGui::BeginChild("##list", ImVec2(0, listHeight), ImGuiChildFlags_None, ImGuiWindowFlags_NoNav)) {
        if (matches.empty())
            ImGui::TextDisabled("%s", isLine ? "Press Enter to run the line." : "No command matches.");
        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0, 0.5f));
        for (size_t k = 0; k < matches.size(); k++) {
            const cmd::Command& c = commands.commands[size_t(matches[k])];
            const std::string reason = c.unavailable ? c.unavailable() : "";
            const bool chosen = static_cast<int>(k) == palette.selected;
            ImGui::PushID(static_cast<int>(k));
            ImGui::BeginDisabled(!reason.empty());
            if (ImGui::Selectable(c.title.c_str(), chosen, ImGuiSelectableFlags_None, ImVec2(0, ImGui::GetFrameHeight()))) {
                palette.selected = static_cast<int>(k);
                palette.values.clear();
                // A click runs a command without parameters at once. One with parameters is only
                // highlighted, and its form below waits for Run or Enter.
                runChosen = c.params.empty();
            }
            // Scrolls only when typing or an arrow key may have moved the highlight; doing it each
            // frame would undo the person's own scrolling.
            if (chosen && (edited || move != 0))
                ImGui::SetScrollHereY(0.5f);

            // The name at 55% of the row, the shortcut at its right end; the
            // one furthest right tells why the command can't run, or what it does.
            ImVec2 min = ImGui::GetItemRectMin();
            ImVec2 max = ImGui::GetItemRectMax();
            ImDrawList* list = ImGui::GetWindowDrawList();
            ImU32 dim = ImGui::GetColorU32(ImGuiCol_TextDisabled);
            float textY = std::floor((min.y + max.y - ImGui::GetFontSize()) * 0.5f);
            float nameX = min.x + (max.x - min.x) * 0.55f;
            list->AddText(ImVec2(nameX, textY), dim, c.name.c_str());
            // The tip shows from rightX onwards: the start of the shortcut if there is one, else
            // the name. In a row ending at 610, a shortcut 50 wide moves that edge to 560.
            float rightX = nameX;
            if (!c.shortcut.empty()) {
                rightX = max.x - ImGui::CalcTextSize(c.shortcut.c_str()).x;
                list->AddText(ImVec2(rightX, textY), dim, c.shortcut.c_str());
            }
            const char* tip = reason.empty() ? c.description.c_str() : reason.c_str();
            if (tip[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled)
                && ImGui::GetIO().MousePos.x >= rightX)
                ImGui::SetTooltip("%s", tip);
            ImGui::EndDisabled();
            ImGui::PopID();
        }
        ImGui::PopStyleVar();
    }
    ImGui::EndChild();

    // The form of the highlighted command.
    const cmd::Command* chosen = matches.empty() ? nullptr : &commands.commands[size_t(matches[size_t(palette.selected)])];
    if (chosen && !isLine) {
        ImGui::Separator();
        ImGui::TextWrapped("%s", chosen->description.c_str());
        for (const cmd::Param& param : chosen->params) {
            ImGui::PushID(param.name.c_str());
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(param.name.c_str());
            ImGui::SameLine(110 * s);
            ImGui::SetNextItemWidth(-FLT_MIN);
            // Indexing creates an empty entry for each parameter drawn. The erase after the loop
            // takes out those still empty, so the preview line and Run get only what was filled
            // in.
            ParamInput(param, palette.values[param.name]);
            ImGui::PopID();
        }
        // A cleared box gives the parameter its default again.
        std::erase_if(palette.values, [](const auto& entry) { return entry.second.empty(); });
        // Asked again here because the arrow keys can highlight a row that is disabled for clicks.
        // Both the button and Enter depend on it.
        const bool available = !chosen->unavailable || chosen->unavailable().empty();
        ImGui::BeginDisabled(!available);
        runChosen |= ImGui::Button("Run");
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::TextDisabled("%s", cmd::FormatLine(chosen->name, palette.values).c_str());
        if (enter && available)
            runChosen = true;
    }

    if (enter && isLine) {
        // A typed line runs whatever the list shows, and the palette stays.
        CommitTyping();
        palette.result = cmd::PaletteResultText(commands.RunLine(typed));
        palette.refocus = true;
    } else if (runChosen && chosen) {
        // The registry may change under a command that runs: copy what's needed.
        const std::string name = chosen->name;
        const bool readOnly = chosen->readOnly;
        CommitTyping();
        cmd::Result result;
        // Reached when a row is clicked while a whole line is typed: the line runs, with the
        // parameters written in it, since no form was shown for the row.
        if (isLine) {
            result = commands.RunLine(typed);
        } else {
            result = commands.Run(name, palette.values);
        }
        palette.result = cmd::PaletteResultText(result);
        // A palette that closes loses this result, as the next opening clears it; one that stays
        // open shows it below and gives the filter box the keyboard again.
        if (cmd::PaletteClosesAfter(result, readOnly))
            palette.open = false;
        else
            palette.refocus = true;
    }

    if (!palette.result.empty()) {
        ImGui::Separator();
        ImGui::TextWrapped("%s", palette.result.c_str());
    }
}

} // namespace qv
