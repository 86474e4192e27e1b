// The Statements pane: the section's bank by tab and level, each statement
// shown as it reads for the pupil; a double-click adds one to the section.
#include "app/app.h"

#include "core/tab_rows.h"
#include "core/widgets.h"
#include "editor/bank_lists.h"
#include "editor/pane_names.h"
#include "editor/styled_runs.h"

namespace qv {

namespace {

const char* const kGridHint = "This section is a grid: click its boxes on the page to change them.";

// One radio button a level; each goes on the line before while it fits.
void DrawLevels(App& app, const banks::Tab& tab)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // Available width plus cursor position gives the right edge in the window's own coordinates,
    // the ones GetCursorPosX uses below.
    float right = ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX();
    for (size_t i = 0; i < tab.groups.size(); i++) {
        const banks::Group& level = tab.groups[i];
        const char* label = level.name.empty() ? "General" : level.name.c_str();
        // A radio button is a square one frame high, the inner spacing and its label.
        float width = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(label, nullptr, true).x;
        if (i > 0) {
            // SameLine comes first so that the cursor shows where the button would start; NewLine
            // takes that back. With the edge at 300, a button 70 wide starting at 250 would end at
            // 320 and goes to the next line.
            ImGui::SameLine();
            if (ImGui::GetCursorPosX() + width > right)
                ImGui::NewLine();
        }
        // The index keeps apart levels with the same label, such as two without a name that both
        // read "General".
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::RadioButton(label, app.banksPane.chosenItem == static_cast<int>(i)))
            app.banksPane.chosenItem = static_cast<int>(i);
        if (!level.description.empty())
            ui::Tooltip(level.description.c_str());
        ImGui::PopID();
    }
}

} // namespace

void App::DrawStatementsPane()
{
    ui::Window pane{kStatementsPane};
    if (!pane)
        return;
    if (view.IsGridSection(pupil, section)) {
        ui::CenteredText(kGridHint);
        return;
    }
    const banks::Bank* bank = BankForSection(section);
    if (!bank) {
        ui::CenteredText("No statement bank for this section. Choose one under Statement banks.");
        return;
    }
    // Tab 0 is the favourites and 2 the general tabs; other values show the curriculum tabs. The
    // favourites come after the bank test, so they too need a bank for the section.
    if (banksPane.tab == 0) {
        DrawFavourites();
        return;
    }
    std::vector<int> shown = editor::ShownTabs(*bank, banksPane.tab == 2);
    if (shown.empty()) {
        ui::CenteredText("This bank is empty.");
        return;
    }
    // chosenTab is a place in shown, not in bank->tabs. It is kept between frames, and another
    // bank may show fewer tabs, so it is brought into range before use.
    banksPane.chosenTab = editor::ClampIndex(banksPane.chosenTab, shown.size());

    ui::BeginTabRows("##banktabs");
    for (size_t i = 0; i < shown.size(); i++) {
        const std::string& name = bank->tabs[size_t(shown[i])].name;
        ImGui::PushID(static_cast<int>(i));
        ui::TabRowsItem(name.empty() ? "Statements" : name.c_str(), static_cast<int>(i) == banksPane.chosenTab);
        ImGui::PopID();
    }
    ui::TabRowsResult bar = ui::EndTabRows();
    // Another tab has its own levels, so the choice goes back to the first. This stands before the
    // tab is looked up, so the click takes effect in the same frame.
    if (bar.clicked >= 0 && bar.clicked != banksPane.chosenTab) {
        banksPane.chosenTab = bar.clicked;
        banksPane.chosenItem = 0;
    }

    const banks::Tab& tab = bank->tabs[size_t(shown[size_t(banksPane.chosenTab)])];
    if (tab.groups.empty())
        return;
    banksPane.chosenItem = editor::ClampIndex(banksPane.chosenItem, tab.groups.size());
    if (editor::ShowsLevels(tab))
        DrawLevels(*this, tab);

    const banks::Group& level = tab.groups[size_t(banksPane.chosenItem)];
    MarkupContext context = MakeMarkupContext(pupil, section);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetColorU32(ImGuiCol_FrameBg));
    if (ImGui::BeginChild("##statements", ImVec2(0, 0), ImGuiChildFlags_Borders)) {
        ImGui::PushFont(uiFonts.bold, 0);
        const float indent = ImGui::GetFontSize();
        for (size_t i = 0; i < level.items.size(); i++) {
            const banks::Item& item = level.items[i];
            if (item.heading) {
                ImGui::TextUnformatted(item.text.c_str());
                continue;
            }
            ImGui::PushID(static_cast<int>(i));
            std::string reads = markup::PlainText(banks::PrepareStatement(item.text, context.subject, false), context);
            // A text of nothing but line breaks finds npos and is erased whole; the label below
            // then becomes a single space.
            reads.erase(0, reads.find_first_not_of('\n')); // a bullet's line break
            ImGui::Indent(indent);
            // With AllowDoubleClick the row also reports single clicks, hence the second test. The
            // bank's own text is what gets added, not the wording worked out for this pupil.
            if (ImGui::Selectable(reads.empty() ? " " : reads.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick)
                && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                AddStatement(item.text);
            ui::Tooltip(item.text.c_str());
            StatementMenu(item.text, nullptr);
            ImGui::Unindent(indent);
            ImGui::PopID();
        }
        ImGui::PopFont();
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

} // namespace qv
