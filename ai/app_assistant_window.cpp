// The assistant's window: the account, the conversation and the answer as
// it streams in, the ask box and its buttons.
#include <algorithm>

#include "app/app.h"
#include "core/widgets.h"
#include "imgui.h"
#include "misc/cpp/imgui_stdlib.h"

namespace qv {

namespace {

// These show only while the conversation is empty and there is an account to ask with. Picking one
// copies it into the ask box and sends nothing, so it can be changed first.
constexpr const char* kIdeas[] = {
    "Check the selected section's spelling, grammar and punctuation, and correct it.",
    "Make the selected section a little more formal.",
    "Shorten the selected section to about 60 words, keeping what matters.",
    "Suggest a closing sentence for the selected section, then add it.",
    "Which sections of this report still need writing?",
    "Which pupils have sections that aren't started?",
};
const ImVec4 kYouColour(1.00f, 0.43f, 0.35f, 1.00f);
const ImVec4 kErrorColour(0.86f, 0.30f, 0.30f, 1.00f);
constexpr const char* kToolWorked = "\xee\x86\xbb"; // U+E1BB of the icon font
constexpr const char* kToolFailed = "\xee\x86\xb2"; // U+E1B2
// A page 900 pixels wide, as the services count a picture: 900 x 1272 / 750.
constexpr long long kPictureTokens = 1526;

// A null colour leaves the current text colour alone. The text is drawn unformatted, so a percent
// sign in an answer is shown as it is and not read as a format.
void Wrapped(const ImVec4* colour, const std::string& text)
{
    if (colour)
        ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopTextWrapPos();
    if (colour)
        ImGui::PopStyleColor();
}

} // namespace

// Runs once a frame and keeps nothing of its own: what must last until the next frame is in the
// assistant state or the settings. The buttons hand the work to StartAssistantRequest and
// StopAssistant, and the answer is read from the job while it grows.
void App::DrawAssistantWindow()
{
    AssistantState& a = assistant;
    // The assistant needs the highest level, 3. It is asked each frame, so the window disappears
    // as soon as the level drops, while a.open stays set.
    if (!a.open || !AiAllowed(3))
        return;
    const float dpi = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextWindowSize(ImVec2(420 * dpi, 560 * dpi), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(280 * dpi, 300 * dpi), ImVec2(FLT_MAX, FLT_MAX));
    // A request to come forward counts once. The focus call applies to the next window begun, so
    // it must stand before Begin.
    if (a.raise) {
        a.raise = false;
        ImGui::SetNextWindowFocus();
    }
    const bool shown = ImGui::Begin("AI assistant###assistant", &a.open);
    // ImGui wants End after every Begin, even when Begin returns false for a collapsed window.
    if (!shown) {
        ImGui::End();
        return;
    }
    const std::vector<ai::Account> accounts = UsableAiAccounts();
    // Read once, so the account row, the conversation and the ask button agree on it for the whole
    // frame.
    const bool busy = a.job != nullptr;
    const ImVec4 disabled = style.Colors[ImGuiCol_TextDisabled];

    // The account row.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Account");
    ImGui::SameLine();
    const float accountsButton = ui::ButtonWidth("Accounts...");
    // The list takes what the button and one gap leave, but at least 120 scaled pixels: with 400
    // free, a 90 pixel button and a gap of 8 it is 302 wide.
    ImGui::SetNextItemWidth(
        std::max(ImGui::GetContentRegionAvail().x - accountsButton - style.ItemSpacing.x, 120 * dpi));
    // The account can't be switched while an answer is still coming.
    ImGui::BeginDisabled(busy);
    if (ui::BeginCombo("##account", a.account.empty() ? "(none yet)" : a.account.c_str())) {
        for (size_t i = 0; i < accounts.size(); i++) {
            ImGui::PushID(int(i));
            const std::string label = accounts[i].name + "  -  " + accounts[i].model;
            if (ImGui::Selectable(label.c_str(), accounts[i].name == a.account)) {
                a.account = accounts[i].name;
                // The lines on the screen stay; only the exchange behind them is dropped.
                a.conversation.reset(); // any pick starts a new conversation
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Accounts..."))
        RunCommand("window.ai_assistants", {});

    // The conversation.
    const float frameRow = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    const float textRow = ImGui::GetFontSize() + style.ItemSpacing.y;
    // The height kept free under the conversation for the ask box and the rows after it. With
    // frames 19 high, 13 pixel text and gaps of 4 that is 4.6 x 23 + 2 x 17, about 140 pixels. A
    // new row below needs a larger figure here.
    const float below = 4.6f * frameRow + 2 * textRow;
    if (ImGui::BeginChild("##talk", ImVec2(-FLT_MIN, ImGui::GetContentRegionAvail().y - below),
                          ImGuiChildFlags_Borders)) {
        if (accounts.empty()) {
            Wrapped(nullptr, "The assistant uses your own account with an AI company (Anthropic, OpenAI, "
                                   "Google) or an AI running on this computer. Add one with Accounts...");
        } else if (a.lines.empty()) {
            Wrapped(&disabled, "Ask it to check, write or change reports. It works with what you see, through "
                                     "the program's own commands, and everything it changes can be undone in one step.");
            ImGui::Spacing();
            ImGui::TextUnformatted("Ideas:");
            for (int i = 0; i < int(std::size(kIdeas)); i++) {
                ImGui::PushID(i);
                if (ui::WrappedSelectable(kIdeas[i])) {
                    a.ask = kIdeas[i];
                    a.focusAsk = true;
                }
                ImGui::PopID();
            }
        }
        for (const AssistantLine& line : a.lines) {
            switch (line.kind) {
            case AssistantLine::You:
                ImGui::Spacing();
                Wrapped(&kYouColour, "You: " + line.text);
                break;
            case AssistantLine::Answer: Wrapped(nullptr, line.text); break;
            case AssistantLine::Tool:
                // A step that worked is greyed as a side matter; one that failed stands out in the
                // error colour.
                Wrapped(line.ok ? &disabled : &kErrorColour,
                        std::string(line.ok ? kToolWorked : kToolFailed) + " " + line.text);
                break;
            case AssistantLine::Note: ImGui::TextDisabled("%s", line.text.c_str()); break;
            default: Wrapped(&kErrorColour, line.text); break;
            }
        }
        if (busy) {
            std::string sofar = a.job->TextSoFar();
            if (!sofar.empty()) {
                // The whole text so far is converted again each frame, as TextSoFar hands it over
                // without the names restored.
                sofar = RestoreAssistantNames(sofar);
                Wrapped(nullptr, sofar);
            }
            // Counts 0 to 3 and starts again, three steps a second: at 0.7 seconds 2.1 is cut to
            // 2, and the precision in the format prints two of the three dots.
            const int dots = int(ImGui::GetTime() * 3) % 4;
            ImGui::TextDisabled("Thinking%.*s", dots, "...");
            busyThisFrame = true; // the dots move
        }
        // Scrolls to the end after everything is drawn. The flag lasts while a job runs, and the
        // first frame without one scrolls a last time and clears it, after which the teacher can
        // scroll back undisturbed.
        if (a.follow) {
            ImGui::SetScrollHereY(1.0f);
            a.follow = busy;
        }
    }
    ImGui::EndChild();

    // The ask box.
    if (a.focusAsk) {
        // Gives the focus to the next control drawn, so it must come directly before the ask box.
        ImGui::SetKeyboardFocusHere();
        a.focusAsk = false;
    }
    const bool entered = ImGui::InputTextMultiline("##ask", &a.ask, ImVec2(-FLT_MIN, 3.2f * ImGui::GetFontSize()),
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CtrlEnterForNewLine);
    ui::Tooltip("What should it do? Enter asks; Ctrl+Enter starts a new line.");
    if (ImGui::Checkbox("Show it the page", &settings.ai_picture))
        SaveSettings();
    ui::Tooltip("Sends a picture of the selected pupil's first page with each request (and after it changes "
                "something),\nso it can see how the report looks. Costs more.");
    ImGui::SameLine();
    // Counted in bytes, the question together with the context AssistantContext gives for it.
    const long long length = static_cast<long long>(a.ask.size() + AssistantContext().size());
    // Four bytes are taken as a token, rounded up: 1001 bytes give 1004 / 4 = 251, and 1777 with
    // the picture.
    ImGui::TextDisabled("about %lld tokens", (length + 3) / 4 + (settings.ai_picture ? kPictureTokens : 0));
    ui::Tooltip("Roughly what this message adds, with what's in front of you. The conversation so far is sent again "
                "each time.");

    ImGui::BeginDisabled(accounts.empty());
    bool ask = entered;
    if (busy) {
        if (ImGui::Button("Stop"))
            StopAssistant();
    } else if (ImGui::Button("Ask")) {
        ask = true;
    }
    ImGui::EndDisabled();
    // Enter in the box gets here without passing the buttons, so their conditions are tested
    // again. Pressed while an answer is coming, it sends nothing and the question isn't cleared.
    if (ask && !busy && !accounts.empty() && !a.ask.empty()) {
        // Taken out of the box first. A string moved from has no certain content, hence the clear
        // after it.
        const std::string text = std::move(a.ask);
        a.ask.clear();
        StartAssistantRequest(text);
        a.focusAsk = true;
    }
    ImGui::SameLine();
    // The job is looked at again instead of using busy, since Ask or Stop just above may have
    // changed it in this frame.
    ImGui::BeginDisabled(a.job != nullptr || a.lines.empty());
    if (ImGui::Button("New conversation")) {
        StopAssistant();
        a.conversation.reset();
        a.lines.clear();
        a.usageIn = a.usageOut = 0;
    }
    ImGui::EndDisabled();
    // Found by name in this frame's usable accounts. If the account chosen is no longer among
    // them, the usage is left out.
    auto picked = std::find_if(accounts.begin(), accounts.end(), [&](const ai::Account& x) { return x.name == a.account; });
    if (picked != accounts.end()) {
        ImGui::TextDisabled("This conversation: %s", ai::UsageText(*picked, a.usageIn, a.usageOut).c_str());
        ui::Tooltip("Tokens sent and received, and the cost from the prices in the account (if set).");
    }
    ImGui::End();
}

} // namespace qv
