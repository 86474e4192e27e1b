// The AI access window: what AIs may do, whether they see pupils' names, the
// local server's port and token, ready-made set-up lines for AI programs,
// "Add to Claude Desktop", and the log of what AIs have done. Each change is
// saved at once; level, port and token changes are applied at once.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "mcp/access_token.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/host.h"

namespace qv {

namespace {

constexpr ImU32 kRed = IM_COL32(220, 70, 70, 255);
constexpr ImU32 kOrange = IM_COL32(220, 120, 40, 255);
// A fixed number of bullets, whatever the length of the text they stand for.
constexpr const char* kBullets = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"
                                 "\xE2\x80\xA2"; // eight of U+2022

struct Level {
    const char* label;
    const char* description;
};
// The index is the level kept in settings.mcp_access, so the order matters, and the loop over
// levels 0 to 3 needs an entry for each.
constexpr Level kLevels[] = {
    {"Off", "Nothing: the program isn't listening."},
    {"Read", "Ask questions and look at the pages. Nothing can be changed."},
    {"Edit", "Also write and change reports, mark sections finished, set assessments."},
    {"Files", "Also play macros, run scripts and reload plugins."},
};

void WrappedColoured(ImU32 colour, const std::string& text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// text with every copy of secret (when there is one) shown as bullets.
std::string Masked(std::string text, const std::string& secret)
{
    // An empty secret would be found at every position and the loop below would never end.
    if (secret.empty())
        return text;
    // The search goes on from the start of the bullets just put in. That ends because a token of
    // hexadecimal digits can't be found inside them.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), kBullets);
    return text;
}

} // namespace

// Copies the saved port into the field, so a number typed earlier but never applied is dropped.
void App::OpenAiAccess()
{
    mcp.accessOpen = true;
    mcp.accessPort = settings.mcp_port;
}

void App::DrawAiAccessWindow()
{
    if (!mcp.accessOpen)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    ui::SplitPanes buttons;
    buttons.listWidth = ui::ButtonWidth("Clear the log", 80 * s);
    buttons.formWidth = 110 * s;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 820 * s), std::min(viewport->Size.y * 0.92f, 680 * s)),
        ImGuiCond_Appearing);
    // The window can't be made narrower than its wider button with the padding, even where a large
    // font makes that more than 520 scaled units.
    const float widest = std::max(buttons.listWidth, buttons.formWidth) + style.WindowPadding.x * 2;
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::max(520 * s, widest), 420 * s), ImVec2(FLT_MAX, FLT_MAX));

    // Cleared by the title bar's cross or by Close. It is acted on only after the window has
    // ended, so the frame is still drawn whole.
    bool open = true;
    if (ui::Window window{"AI access###aiaccess", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking}) {
        icons::DrawBanner("ai", "AI access");
        // The height the buttons need. Given to the child as a negative number, it leaves that
        // much free below the scrolling contents.
        const float reserve = buttons.Arrange(0);
        if (ImGui::BeginChild("##aiaccess", ImVec2(0, -reserve)))
            DrawAiAccessContents(s);
        // ImGui wants EndChild even when BeginChild returned false, so it stands outside the if.
        ImGui::EndChild();

        // The condition is read once here and EndDisabled is unconditional, so the pair stays
        // matched when the click empties the log.
        ImGui::BeginDisabled(mcp.log.empty());
        if (ImGui::Button("Clear the log", ImVec2(buttons.listWidth, 0)))
            mcp.log.clear();
        ImGui::EndDisabled();
        buttons.StartForm();
        if (ImGui::Button("Close", ImVec2(buttons.formWidth, 0)))
            open = false;
    }
    if (!open)
        mcp.accessOpen = false;
}

void App::DrawAiAccessContents(float s)
{
    // A settings value out of range is shown as the nearest level: 7 counts as 3, "Files". It is
    // read once a frame, so the parts below follow a click on another level from the next frame.
    const int access = std::clamp(settings.mcp_access, 0, 3);
    ImGui::TextWrapped("AI programs on this computer (Claude Desktop, Claude Code and others that speak MCP) can use %s: "
                       "read the reports, write and change text, and look at the pages. Everything they change shows at "
                       "once and can be undone.",
        kProductDisplayName);

    ImGui::SeparatorText("What AIs may do");
    for (int level = 0; level < 4; level++) {
        // The chosen level, even while the school's AI settings hold it at 0.
        if (ImGui::RadioButton(kLevels[level].label, access == level)) {
            settings.mcp_access = level;
            SaveSettings();
            // Level 0 stops a running server, which first answers what is queued, here in the
            // middle of the frame. Any other level that is allowed also makes a token when the
            // saved one hasn't the right length.
            ApplyMcp();
        }
        ImGui::SameLine(110 * s);
        ImGui::TextDisabled("%s", kLevels[level].description);
    }
    // Saving is enough here: ApplyMcp takes nothing from this setting.
    if (ImGui::Checkbox("Show pupils' real names to AIs", &settings.mcp_show_names))
        SaveSettings();
    ui::Tooltip("Off (recommended): AIs see \"Pupil 3\" instead of names, in text and on the page, and the portrait is "
                "left off.\nNames they write back as \"Pupil 3\" become the pupil's name again.");
    if (settings.mcp_show_names)
        WrappedColoured(kOrange, "Pupils' names and portraits will be sent to the AI company. Check your school's data "
                                 "protection policy allows it.");

    ImGui::SeparatorText("Connection");
    // Built from the saved port, not from the number being typed below, so the set-up lines never
    // show a port that hasn't been applied.
    const std::string address = "http://127.0.0.1:" + std::to_string(settings.mcp_port) + "/mcp";
    if (access != 0) {
        // The server object is made only when access is first turned on, so it may be null here.
        // The reason shown otherwise is the one ApplyMcp got from Start.
        if (mcp.server && mcp.server->running)
            ImGui::Text("Listening on %s (this computer only).", address.c_str());
        else
            WrappedColoured(kRed, "Not listening: " + mcp.error);
    } else {
        ImGui::TextDisabled("Off.");
    }

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Port");
    ImGui::SameLine();
    // 0 means the field hasn't been filled yet. A typed 0 can't be taken for it, as the clamp
    // below turns it into 1024.
    if (mcp.accessPort == 0)
        mcp.accessPort = settings.mcp_port;
    ImGui::SetNextItemWidth(90 * s);
    // Typing changes only the field's own copy, held within 1024 to 65535: 80 becomes 1024 and
    // 70000 becomes 65535. The server moves only when the button is pressed.
    if (ImGui::InputInt("##port", &mcp.accessPort, 0, 100))
        mcp.accessPort = std::clamp(mcp.accessPort, 1024, 65535);
    ImGui::SameLine();
    ImGui::BeginDisabled(mcp.accessPort == settings.mcp_port);
    if (ImGui::Button("Use this port")) {
        settings.mcp_port = mcp.accessPort;
        SaveSettings();
        ApplyMcp();
    }
    ImGui::EndDisabled();

    // A reference, not a copy: after "New token" the set-up lines further down already hold the
    // new token in the same frame. The header must therefore be built after that button.
    const std::string& token = settings.mcp_token;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Token");
    ImGui::SameLine();
    if (token.empty())
        ImGui::TextUnformatted("(made when AI access is turned on)");
    else
        ImGui::TextUnformatted(mcp.showToken ? token.c_str() : kBullets);
    ImGui::SameLine();
    ImGui::Checkbox("Show", &mcp.showToken);
    ImGui::SameLine();
    if (ImGui::Button("New token")) {
        settings.mcp_token = mcp::NewAccessToken();
        SaveSettings();
        // A server already running on this port isn't restarted; it is only given the new token.
        ApplyMcp();
        mcp.message = "A new token: AI programs set up with the old one must be set up again (Claude Desktop through the "
                      "bridge needn't).";
    }
    ui::Tooltip("AI programs must send this token. A new one shuts out everything set up with the old one.");

    ImGui::SeparatorText("Connecting");
    const std::string header = "Authorization: Bearer " + token;
    // While access is off there may be no token yet, and the lines would be of no use.
    ImGui::BeginDisabled(access == 0);
    if (ImGui::Button("Add to Claude Desktop"))
        AddToClaudeDesktop();
    ui::Tooltip("Adds this program to Claude Desktop's settings (keeping everything else, with a copy of the old file "
                "beside it).\nClaude Desktop starts the program's bridge itself, which finds the program (or starts it).");
    ImGui::SameLine();
    ImGui::TextDisabled("then quit Claude Desktop and start it again.");
    DrawAiCopyLine("Claude Code (in a terminal):", "cc",
        "claude mcp add --transport http " + ToLower(kProductName) + " " + address + " --header \"" + header + "\"");
    DrawAiCopyLine("Other MCP programs: the address, and this header:", "other", address + "   " + header);
    ImGui::EndDisabled();

    if (!mcp.message.empty())
        ImGui::TextWrapped("%s", mcp.message.c_str());

    ImGui::SeparatorText("What AIs have done");
    if (mcp.log.empty()) {
        ImGui::TextDisabled("Nothing yet.");
        return;
    }
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterV
        | ImGuiTableFlags_Resizable;
    // Takes the height that is left, but at least 120 scaled units. When there is less, the
    // surrounding child scrolls instead of the table shrinking to nothing.
    const float height = std::max(ImGui::GetContentRegionAvail().y, 120 * s);
    // Unlike EndChild, EndTable may be called only when BeginTable returned true.
    if (!ImGui::BeginTable("##log", 4, flags, ImVec2(0, height)))
        return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Time", ImGuiTableColumnFlags_WidthFixed, 70 * s);
    ImGui::TableSetupColumn("Program", ImGuiTableColumnFlags_WidthFixed, 120 * s);
    ImGui::TableSetupColumn("Call", ImGuiTableColumnFlags_WidthFixed, 160 * s);
    ImGui::TableSetupColumn("Result", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    // Only the rows in view are drawn: the log holds up to 500 lines.
    ImGuiListClipper clipper;
    clipper.Begin(int(mcp.log.size()));
    while (clipper.Step())
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++) {
            const McpLogLine& line = mcp.log[mcp.log.size() - 1 - size_t(row)]; // newest first
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(line.time.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(line.program.empty() ? "-" : line.program.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(line.call.c_str());
            ImGui::TableNextColumn();
            if (!line.ok)
                ImGui::PushStyleColor(ImGuiCol_Text, kRed);
            ImGui::TextUnformatted(line.result.c_str());
            if (!line.ok)
                ImGui::PopStyleColor();
        }
    ImGui::EndTable();
}

// A set-up line the teacher copies: the label, the line in a read-only field
// (the token as bullets unless "Show" is ticked, so the field can't give it
// away on a shared screen) and Copy, which copies it whole.
void App::DrawAiCopyLine(const char* label, const char* id, const std::string& text)
{
    ImGui::TextUnformatted(label);
    // Both set-up lines use the same "##line" and "Copy" labels; the pushed id keeps ImGui from
    // taking them for one widget.
    ImGui::PushID(id);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The button's width, its text and padding on both sides, plus the gap before it; the field
    // gets the rest of the row.
    const float copy = ImGui::CalcTextSize("Copy").x + style.FramePadding.x * 2 + style.ItemSpacing.x;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - copy);
    // Made afresh each frame, because InputText needs a string it could write to. Text selected
    // and copied from the field itself holds the bullets too.
    std::string shown = mcp.showToken ? text : Masked(text, settings.mcp_token);
    ImGui::InputText("##line", &shown, ImGuiInputTextFlags_ReadOnly);
    ImGui::SameLine();
    if (ImGui::Button("Copy")) {
        // Takes text, not shown, so the copied line works even while the token is hidden.
        ImGui::SetClipboardText(text.c_str());
        SetStatus("Copied.");
    }
    ImGui::PopID();
}

} // namespace qv
