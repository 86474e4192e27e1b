// The Statement banks pane: which bank the section uses (and another chosen
// for the subject), the Favourites, Curriculum and General buttons, and the
// search of every bank the school offers.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/widgets.h"
#include "editor/bank_lists.h"
#include "editor/styled_runs.h"
#include "editor/pane_names.h"

namespace qv {

namespace {

// A button with an icon drawn at its left, after the spaces its label starts
// with, as far down as the button's text.
bool IconLabelButton(const char* label, const char* iconName, ImVec2 size, float scale, bool chosen)
{
    // The pushes here and the pops after the button depend on the same flag, two colours and one
    // variable each way; a change to one side needs the other.
    if (chosen) {
        ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetColorU32(ImGuiCol_HeaderActive));
        ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetColorU32(ImGuiCol_CheckMark));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    }
    // Read before the button is drawn, since drawing it moves the cursor on; the icon is placed
    // from this corner.
    ImVec2 min = ImGui::GetCursorScreenPos();
    bool pressed = ImGui::Button(label, size);
    if (chosen) {
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
    }
    if (iconName) {
        float font = ImGui::GetFontSize();
        ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
        ui::DrawNamedIcon(ImGui::GetWindowDrawList(), iconName,
            ImVec2(min.x + 6 * scale, min.y + ImGui::GetStyle().FramePadding.y), font, ink, ink);
    }
    return pressed;
}

} // namespace

// Draws from the top down: the bank chooser, the three tab buttons, the search row, then a list
// that takes the height left. The bank is looked up again every frame, so a new choice or another
// section shows without a separate update.
void App::DrawBanksPane()
{
    ui::Window pane{kBanksPane};
    if (!pane)
        return;
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();

    const banks::Bank* bank = BankForSection(section);
    std::string key = editor::BankKey(bank);
    // The chosen tab and item belong to the bank shown before, so they start again at 0 when
    // another comes up.
    if (key != banksPane.bankKey) {
        banksPane.bankKey = key;
        banksPane.chosenTab = banksPane.chosenItem = 0;
    }

    // The bank chooser, and the assistant's button at the line's end.
    const bool ask = AiAllowed(3);
    const float askSize = ImGui::GetFrameHeight();
    // A negative width leaves that much free at the right: a 20 pixel button and 8 of spacing give
    // -28. -FLT_MIN runs right to the edge.
    ImGui::SetNextItemWidth(ask ? -(askSize + style.ItemSpacing.x) : -FLT_MIN);
    if (ui::BeginCombo("##bank", bank ? bank->name.c_str() : "(no bank for this section)")) {
        const std::string subject = SectionSubjectKey(section);
        bool schools = settings.subject_bank.find(subject) == settings.subject_bank.end();
        // The Selectable stands first so that it is drawn whatever the other two tests say.
        // Picking it when no other bank is set saves nothing.
        if (ImGui::Selectable("The subject's own bank", schools) && !subject.empty() && !schools) {
            settings.subject_bank.erase(subject);
            SaveSettings();
        }
        ui::Tooltip("The bank the school set for this subject. Choosing another bank below uses it for this subject "
                    "from now on.");
        ImGui::Separator();
        for (size_t i = 0; i < banks.list.size(); i++) {
            const banks::Bank& b = banks.list[i];
            if (!BankAllowed(b.name))
                continue;
            // The place in the list tells apart entries whose labels read the same.
            ImGui::PushID(static_cast<int>(i));
            std::string label = b.name + editor::BankKindSuffix(b.kind);
            // Comparing addresses works because BankForSection returns a pointer into this same
            // list. With no section the subject is empty, and a click changes nothing.
            if (ImGui::Selectable(label.c_str(), &b == bank) && !subject.empty()) {
                // The form BankForSection takes apart at the bar, such as "Maths|1".
                settings.subject_bank[subject] = b.name + "|" + std::to_string(b.kind);
                SaveSettings();
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ask) {
        ImGui::SameLine();
        DrawAskAssistantButton("banksai", askSize, {"statement.", "favourite.", "section."},
            {{"Suggest statements for this section",
                 "Suggest three statements from the statement bank that would suit the selected section for this "
                 "pupil, given what is already written. Ask before adding any."},
                {"Add the best statement to this section",
                    "Choose the statement from the bank that best suits the selected pupil's selected section, given "
                    "what is already written, and add it."},
                {"Save this section's text as a favourite",
                    "Add the selected section's text to my favourites, as a paragraph."}},
            false);
    }

    // Favourites, Curriculum, General: a third of the line each, unless a
    // word wouldn't fit its third in this font. Then the words keep one line
    // by closer sides where they can, and wrap where even that is too little.
    const char* labels[] = {"     Favourites", "Curriculum", "General"};
    const float room = ImGui::GetContentRegionAvail().x;
    const float lineEnd = ImGui::GetCursorScreenPos().x + room;
    float words = 0;
    for (const char* label : labels)
        words += std::ceil(ImGui::CalcTextSize(label, nullptr, true).x);
    // Three buttons have two gaps between them and six sides. With 316 of room, gaps of 8 and
    // words 270 wide, 300 is free and each side gets 5; the clamp keeps it between 4 (scaled) and
    // the usual padding.
    const float free = room - 2 * style.ItemSpacing.x;
    const float side = std::clamp(std::floor((free - words) / 6), 4 * scale, style.FramePadding.x);
    // style refers to the live style, so from here until the pop its FramePadding is the narrowed
    // one. The widths are measured under it because the buttons are drawn with it.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(side, style.FramePadding.y));
    float widths[3];
    for (int i = 0; i < 3; i++)
        widths[i] = ui::ButtonWidth(labels[i]);
    ui::ShareRow(widths, 3, room, style.ItemSpacing.x);
    for (int i = 0; i < 3; i++) {
        // The next button stays on this line only if it fits. With the line ending at 316 and the
        // last button at 208, a gap of 8 and a width of 100 just fit, while 101 wraps. The half
        // pixel allows for rounding.
        if (i > 0 && ImGui::GetItemRectMax().x + style.ItemSpacing.x + widths[i] <= lineEnd + 0.5f)
            ImGui::SameLine();
        const ImVec2 size(widths[i], 0);
        if (IconLabelButton(labels[i], i == 0 ? "favourite1" : nullptr, size, scale, banksPane.tab == i)) {
            banksPane.tab = i;
            banksPane.chosenTab = banksPane.chosenItem = 0;
        }
    }
    // Popped before the search row, which is measured and drawn with the usual padding.
    ImGui::PopStyleVar();

    // The search row.
    const float searchWidth = std::max(86 * scale, ui::ButtonWidth("     Search"));
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - searchWidth - style.ItemSpacing.x);
    bool run = ImGui::InputText("##search", banksPane.search.data(), banksPane.search.size(),
        ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    // As |= always evaluates its right side, the button is still drawn in the frame when Enter
    // starts the search.
    run |= IconLabelButton("     Search", "search", ImVec2(searchWidth, 0), scale, false);
    if (run)
        RunBankSearch();

    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetColorU32(ImGuiCol_FrameBg));
    if (ImGui::BeginChild("##results", ImVec2(0, 0), ImGuiChildFlags_Borders)) {
        // The last search wins over the tabs: its results stay until another is run, and running
        // an empty one brings the tab's own text back.
        if (!banksPane.lastSearch.empty()) {
            if (banksPane.results.empty())
                ImGui::TextDisabled("Nothing found for \"%s\".", banksPane.lastSearch.c_str());
            MarkupContext context = MakeMarkupContext(pupil, section);
            for (size_t i = 0; i < banksPane.results.size(); i++) {
                const std::string& text = banksPane.results[i];
                ImGui::PushID(static_cast<int>(i));
                // The row shows the statement as it reads for this pupil and section, but what is
                // added is the stored text with its markup.
                std::string reads = markup::PlainText(text, context);
                // The flag makes the row answer to both clicks of a pair, so the second test is
                // what keeps a single click from adding the statement.
                if (ui::WrappedSelectable(reads.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick)
                    && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                    AddStatement(text);
                StatementMenu(text, nullptr);
                ImGui::PopID();
            }
        } else if (banksPane.tab != 0) {
            DrawBanksStatus();
        } else {
            ImGui::TextWrapped("Your favourites for this subject are under Statements. Right-click any statement to "
                               "add it. (Signed in to a school, they're kept with your account on the server.)");
        }
    }
    // EndChild is owed even when BeginChild returns false, unlike EndCombo above, so it stands
    // outside the if.
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

// Keeps its own copy of the words, so typing on in the box changes neither the list nor the
// "Nothing found" line until the next run. Banks the school doesn't offer are kept out by the same
// test as in the chooser.
void App::RunBankSearch()
{
    banksPane.lastSearch = banksPane.search.data();
    banksPane.results = editor::SearchBanks(banks.list, banksPane.lastSearch,
        [this](const std::string& name) { return BankAllowed(name); });
}

} // namespace qv
