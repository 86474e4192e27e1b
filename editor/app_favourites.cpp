// The teacher's favourites in the Statements pane, and the right-click menu
// that every statement list opens: insert, add to the GroupWriter's text,
// add to or remove from the favourites (through the two commands).
#include "app/app.h"

#include <algorithm>

#include "core/text.h"
#include "core/widgets.h"
#include "editor/banks.h"
#include "editor/favourites.h"
#include "editor/styled_runs.h"
#include "imgui.h"

namespace qv {

// Lists the favourites kept for the subject in hand and gives statements their right-click menu.
// DrawFavourites parses favouritesText on each call, looks for a tab matching the subject taken
// from the current section's bank or title, and shows the group of the chosen level.
// Double-clicking or choosing Insert hands the marked-up statement to AddStatement, while adding
// and removing go through RunCommand, so the parsed copy is only ever read here.
std::string App::FavouritesSubjectText() const
{
    if (const banks::Bank* bank = BankForSection(section))
        return bank->name;
    // Has to come before the lookup below, which uses section as a subscript without another
    // check.
    if (!HasSection(pupil, section))
        return "";
    return view.LayoutForRow(pupil).sections[static_cast<size_t>(section)].title;
}

// Call this straight after drawing the statement, since ImGui ties the popup to the last item. The
// popup's name is fixed, so in a list each row needs its own PushID scope. A null level offers
// adding; otherwise the statement is removed from that level.
void App::StatementMenu(const std::string& statement, const std::string* level)
{
    if (!ImGui::BeginPopupContextItem("##stmenu"))
        return;
    if (ui::IconMenuItem(nullptr, "Insert"))
        AddStatement(statement);
    if (groupWriter.open && ui::IconMenuItem(nullptr, "Add to GroupWriter text")) {
        std::string& text = groupWriter.text;
        if (!text.empty() && text.back() != ' ')
            text += settings.two_spaces ? "  " : " ";
        text += statement;
    }
    ImGui::Separator();
    if (level) {
        if (ui::IconMenuItem(nullptr, "Remove from favourites"))
            RunCommand("favourite.remove", {{"text", statement}, {"level", *level}});
    } else if (ImGui::BeginMenu("Add to favourites")) {
        for (const std::string& name : favourites::Levels())
            if (ui::IconMenuItem(nullptr, name.c_str()))
                RunCommand("favourite.add", {{"text", statement}, {"level", name}});
        ImGui::EndMenu();
    }
    ImGui::EndPopup();
}

void App::DrawFavourites()
{
    // Local, so the pointers taken into it below stay valid even when a menu command runs in the
    // middle of the loop.
    banks::Bank kept;
    favourites::Read(favouritesText, kept);
    const std::string subject = favourites::SubjectName(FavouritesSubjectText());
    const banks::Tab* tab = nullptr;
    for (const banks::Tab& t : kept.tabs)
        if (EqualsNoCase(t.name, subject)) {
            tab = &t;
            break;
        }

    std::vector<std::string> levels = favourites::Levels();
    if (tab)
        for (const banks::Group& g : tab->groups)
            if (std::find(levels.begin(), levels.end(), g.name) == levels.end())
                levels.push_back(g.name);
    // Subjects can differ in their number of levels: index 5 becomes 3 when only four exist. The
    // list must not be empty, as clamp needs an upper bound of at least 0.
    favouritesLevel = std::clamp(favouritesLevel, 0, static_cast<int32_t>(levels.size()) - 1);

    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", subject.c_str());
    for (size_t i = 0; i < levels.size(); i++) {
        ImGui::SameLine();
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::RadioButton(levels[i].c_str(), favouritesLevel == static_cast<int32_t>(i)))
            favouritesLevel = static_cast<int32_t>(i);
        ImGui::PopID();
    }

    const std::string& level = levels[static_cast<size_t>(favouritesLevel)];
    const banks::Group* shown = nullptr;
    if (tab)
        for (const banks::Group& g : tab->groups)
            if (g.name == level)
                shown = &g; // the last of that name
    // Headings are skipped when drawing, so a group holding nothing else counts as empty.
    bool any = false;
    if (shown)
        for (const banks::Item& item : shown->items)
            any |= !item.heading;

    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetColorU32(ImGuiCol_FrameBg));
    if (ImGui::BeginChild("##favourites", ImVec2(0, 0), ImGuiChildFlags_Borders)) {
        if (!any) {
            ImGui::TextWrapped("No %s favourites for %s yet. Right-click a statement (in the banks, or selected text "
                               "on the page) and choose Add to favourites.",
                level.c_str(), subject.c_str());
        } else {
            MarkupContext context = MakeMarkupContext(pupil, section);
            ImGui::PushFont(uiFonts.bold, 0);
            for (size_t i = 0; i < shown->items.size(); i++) {
                const banks::Item& item = shown->items[i];
                if (item.heading)
                    continue;
                ImGui::PushID(static_cast<int>(i));
                std::string reads = markup::PlainText(item.text, context);
                // AllowDoubleClick makes Selectable report single clicks too, hence the second
                // test. The space gives a blank statement an ID apart from its PushID scope.
                if (ImGui::Selectable(reads.empty() ? " " : reads.c_str(), false,
                        ImGuiSelectableFlags_AllowDoubleClick)
                    && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                    AddStatement(item.text);
                ui::Tooltip(item.text.c_str());
                StatementMenu(item.text, &level);
                ImGui::PopID();
            }
            ImGui::PopFont();
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

} // namespace qv
