// The toolbar along the top of the main window: the buttons that open the
// main working windows, and the Print, Backups, Admin, View and Help menus.
#include "app/app.h"
#include "core/controls_map.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string_view>

#include "app/icon_font.h"
#include "app/main_window_rules.h"
#include "core/product.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace qv {

namespace {

// Lays out the top bar from the ToolbarItems table and acts on what is clicked: a command is run,
// a menu popup is opened or the window is asked to close. ToolbarButton paints and hit-tests one
// button, and DrawToolbar remembers where each menu button ended up so that its popup can open
// beneath it. The popups are drawn after the row, in the same window, by one App method per menu;
// the Backups and Help ones are here. A menu works only if its target in the table is also one of
// the names passed to the menu helper.
constexpr ImGuiWindowFlags kBarFlags =
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings;
constexpr ImGuiWindowFlags kMenuFlags =
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings;

} // namespace

// An invisible button takes the mouse while fill, icon and label are painted over its rectangle. A
// disabled button is still a real item, so it can be hovered for its tooltip, but its clicks come
// back as false. DrawToolbar reads the item rectangle after the call, so the button must remain
// the last item added.
bool App::ToolbarButton(const char* id, const char* icon, const char* label, bool enabled, const char* tooltip,
    ImFont* labelFont, float scale, bool selected)
{
    // Measuring and drawing use this same font and size; otherwise the label would sit off centre.
    ImFont* font = labelFont ? labelFont : ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    const ImVec2 text = font->CalcTextSizeA(fontSize, FLT_MAX, 0, label);
    const ImVec2 size = ToolbarButtonSize(text, scale);

    // Every button is called "##b", so the pushed id is what tells them apart. It is popped before
    // returning, which keeps the popup calls in DrawToolbar at the window's own id level.
    ImGui::PushID(id);
    tutorial::NameNextControl(label);
    bool clicked = ImGui::InvisibleButton("##b", size);
    bool hovered = ImGui::IsItemHovered();
    bool held = ImGui::IsItemActive();
    ImGui::PopID();

    ImVec2 min = ImGui::GetItemRectMin();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float alpha = (enabled ? 1.0f : 0.35f) * ImGui::GetStyle().Alpha;
    if (enabled && (hovered || selected)) {
        // An open menu or window looks the same as a button held down. Disabled buttons get no
        // fill, even under the pointer.
        ImGuiCol fill = held || selected ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered;
        list->AddRectFilled(min, ImGui::GetItemRectMax(), ImGui::GetColorU32(fill), 4 * scale);
    }
    ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text, alpha);
    float iconSize = 32 * scale;
    // Rounded down to a whole pixel across, so the icon isn't smeared over two columns: a 61 wide
    // button at x 100 gives 114.5, drawn at 114. At scale 1 the icon covers 3 to 35 from the top
    // and the label starts at 37.
    ui::DrawNamedIcon(list, icon, ImVec2(std::floor(min.x + (size.x - iconSize) * 0.5f), min.y + 3 * scale), iconSize,
        ImGui::GetColorU32(ImVec4(1, 1, 1, alpha)), ink);
    list->AddText(font, fontSize, ImVec2(std::floor(min.x + (size.x - text.x) * 0.5f), min.y + 37 * scale), ink, label);

    ui::Tooltip(tooltip);
    return clicked && enabled;
}

void App::DrawToolbar()
{
    const float scale = host->DpiScale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = ToolbarHeight(scale, ImGui::GetFontSize(), style.WindowPadding.y);

    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4 * scale, 3 * scale));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, style.Colors[ImGuiCol_MenuBarBg]);
    bool shown = ImGui::BeginViewportSideBar("##toolbar", ImGui::GetMainViewport(), ImGuiDir_Up, height, kBarFlags);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (!shown) {
        ImGui::End();
        return;
    }

    // Each menu opens under its button.
    std::map<std::string_view, ImVec2> menuAt;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2 * scale, 0));
    const float rowTop = ImGui::GetCursorScreenPos().y;
    // Only the height is used, so a label width of 0 will do. Dividers are made as tall as the
    // buttons with it.
    const float buttonHeight = ToolbarButtonSize(ImVec2(0, ImGui::GetFontSize()), scale).y;
    bool first = true;
    for (const ToolbarItem& item : ToolbarItems()) {
        if (!first)
            ImGui::SameLine();
        first = false;
        if (item.action == ToolbarAction::Divider) {
            ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::Dummy(ImVec2(kToolbarDividerWidth * scale, buttonHeight));
            // At scale 1 the line is 2 pixels wide, from 4 to 6, and stops 6 short of the row's
            // top and bottom.
            ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x + 4 * scale, rowTop + 6 * scale),
                ImVec2(at.x + 6 * scale, rowTop + buttonHeight - 6 * scale), ImGui::GetColorU32(ImGuiCol_Separator));
            continue;
        }
        // Items tied to the current set are greyed while a past set is open, and an item with a
        // tooltip for that case shows it instead of the usual one.
        const bool enabled = !(item.currentSetOnly && view.past);
        const char* tooltip = view.past && item.pastTooltip ? item.pastTooltip : item.tooltip;
        std::string_view id = item.id;
        bool selected = false;
        if (item.action == ToolbarAction::Menu)
            selected = ImGui::IsPopupOpen(item.target);
        else if (id == "manager")
            selected = managerView.open;
        else if (id == "group")
            selected = groupWriter.open;
        else if (id == "spell")
            selected = spellchecker.open;

        bool clicked = ToolbarButton(item.id, item.icon, item.label, enabled, tooltip, uiFonts.regular, scale, selected);
        // Noted in every frame, clicked or not, and before the early continue, because the popups
        // look their place up each time. The point is the button's bottom left corner.
        if (item.action == ToolbarAction::Menu)
            menuAt[item.target] = ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
        if (!clicked)
            continue;
        switch (item.action) {
        case ToolbarAction::Command: RunCommand(item.target, {}); break;
        case ToolbarAction::Menu: ImGui::OpenPopup(item.target); break;
        case ToolbarAction::Quit: host->RequestClose(); break;
        case ToolbarAction::Divider: break;
        }
    }
    ImGui::PopStyleVar();

    // The position counts only as the popup appears. EndPopup is owed only when BeginPopup
    // returned true. A name missing from menuAt would get 0,0, the corner of the screen
    // coordinates.
    auto menu = [&](const char* name, auto draw) {
        ImGui::SetNextWindowPos(menuAt[name], ImGuiCond_Appearing);
        if (ImGui::BeginPopup(name, kMenuFlags)) {
            draw();
            ImGui::EndPopup();
        }
    };
    menu("PrintMenu", [this] { DrawPrintMenu(); });
    menu("BackupsMenu", [this] { DrawBackupsMenu(); });
    menu("AdminMenu", [this] { DrawAdminMenu(); });
    menu("ViewMenu", [this] { DrawViewMenu(); });
    menu("HelpMenu", [this] { DrawHelpMenu(); });
    ImGui::End();
}

void App::DrawBackupsMenu()
{
    DrawPdfMenu();
    ImGui::Separator();
    // The first flag takes all listed pupils instead of the selected ones, the second gives each a
    // document of its own.
    if (ui::IconMenuItem(nullptr, "Text to Word (selected)"))
        WordExport(false, false);
    if (ui::IconMenuItem(nullptr, "Text to Word (all listed, one document)"))
        WordExport(true, false);
    if (ui::IconMenuItem(nullptr, "Text to Word (all listed, a document each)"))
        WordExport(true, true);
    ui::Tooltip("Each report's titles and text, ready to edit in Word, saved as RTF.");
    if (ui::IconMenuItem(nullptr, "Merge with RTF (selected)..."))
        WordMerge(false);
    if (ui::IconMenuItem(nullptr, "Merge with RTF (all listed)..."))
        WordMerge(true);
    ui::Tooltip("Fills in your own RTF document for each pupil: [forename], [he/she], [attended]... and a subject's "
                "name,\nsuch as [English], for that subject's text. One document for each pupil.");
    ImGui::Separator();

    const bool administrator = IsAdministrator();
    if (ui::IconMenuItem(nullptr, "GDPR export...", nullptr, false, administrator))
        OpenGdprWindow(true);
    // Importing needs a signed-in administrator, while exporting needs only the administrator.
    if (ui::IconMenuItem(nullptr, "GDPR import...", nullptr, gdprImport.open, administrator && signedIn))
        OpenGdprImport();
    if (!administrator)
        ui::Tooltip("The school's administrator exports the school's data (Admin > GDPR information).");
    ImGui::Separator();

    if (ui::IconMenuItem(nullptr, "History...", nullptr, history.open)) {
        // Without a current section both ids stay 0 and the window opens all the same. HasSection
        // must come first, as it guards the indexing below.
        int32_t student = 0, subject = 0;
        if (HasSection(pupil, section)) {
            student = view.pupils[size_t(pupil)].student;
            subject = view.LayoutForRow(pupil).sections[size_t(section)].subject;
        }
        OpenHistoryWindow(view.report, student, subject);
    }
    ui::Tooltip("Copies of your reports kept on this computer: see them, restore one, and choose how many are kept.");
    if (advancedMenus)
        DrawSupportMenu();
}

void App::DrawHelpMenu()
{
    if (ui::IconMenuItem(icon::Help, "Help", "F1"))
        RunCommand("help.open", {});
    if (ui::IconMenuItem(nullptr, "Help on the website"))
        platform::OpenWithShell(kHelpWebsite);
    if (!IsGuest()) {
        // Read once, so the label, the colour push and its pop all go by the same answer. Asking
        // again at the pop could leave ImGui's colour stack unbalanced.
        bool update = UpdateAvailable();
        std::string label = update ? "Update to release " + updater.GetRelease().version + "..." : "Check for updates...";
        if (update)
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_PlotHistogram]);
        bool chosen = ui::IconMenuItem(nullptr, label.c_str());
        if (update)
            ImGui::PopStyleColor();
        // Acted on after the pop, so nothing the command draws takes the highlight colour. Both
        // labels run the same command.
        if (chosen)
            RunCommand("help.check_updates", {});
        DrawCrashReportsMenu();
    }
    if (ImGui::BeginMenu("Tutorials")) {
        DrawTutorialsMenu();
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (ui::IconMenuItem(nullptr, "Sign out"))
        SignOut();
    std::string about = std::string("About ") + kProductDisplayName;
    // Just leaves a request. A popup opened at this point would belong to this menu, which closes
    // once an entry is chosen.
    if (ui::IconMenuItem(nullptr, about.c_str()))
        aboutAsked = true;
}

} // namespace qv
