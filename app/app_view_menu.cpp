// The View menu: the appearance settings, zoom, the panel toggles and the
// windows. A setting changed here is saved at once.
#include "app/app.h"

#include <iterator>
#include <string>

#include "app/icon_font.h"
#include "app/main_window_rules.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "editor/pane_names.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "imgui_internal.h"

namespace qv {

namespace {

// Fills the View menu's popup, which DrawToolbar opens and positions. Plain settings are changed
// in place through two local helpers, toggle and choose, which also note that something changed,
// so that one SaveSettings at the end covers them all. Settings that alter the look raise
// themeChanged as well, the flag ApplyTheme clears. The table pairs a label and tooltip with a
// pointer to a Settings member, letting one loop draw all those switches. The remaining entries
// run commands, open or close windows, or leave a request flag, and don't mark the settings as
// changed.
struct Toggle {
    const char* label;
    bool Settings::*setting;
    const char* tooltip;
};

// The rows appear in the menu in this order. A new switch needs a bool member in Settings and a
// row here; the loop in DrawViewMenu does the rest.
const Toggle kToggles[] = {
    {"Automatic page breaks", &Settings::page_breaks,
        "Show the pages as they'll print: a subject that doesn't fit moves to the next page, and a long report carries "
        "on there.\nOff: each page keeps everything, and what won't fit shows pink."},
    {"Word count", &Settings::word_count, "The number of words, down each section's status bar."},
    {"Names and pronouns", &Settings::pronouns,
        "Names and pronouns from markup in green; a name or he/she typed as a plain word in red."},
    {"Spelling mistakes", &Settings::spelling,
        "Words that aren't in the dictionary (or your words) in red. Right-click one for suggestions."},
    {"Quick replace words", &Settings::quick_replace,
        "Words with alternatives (good, excellent, outstanding...) in blue. Right-click one to swap it."},
    {"Attainment in the margin", &Settings::assessment_margin,
        "Below, at or above expectations, down each section's right margin (click it to change). Always shown when\n"
        "the school uses assessments."},
    {"Ruler across", &Settings::ruler_h, "Millimetre and centimetre marks along the top and bottom of each page."},
    {"Ruler down", &Settings::ruler_v, "Millimetre and centimetre marks down both sides of each page, from its top."},
    {"Panel tabs on several rows", &Settings::tab_rows,
        "Tabs of panels docked together (and the pupils' tabs) go onto more rows when they don't fit, so every name "
        "shows in full. Off: they shrink, then scroll."},
    {"Click sounds", &Settings::click_sounds, "A short beep when the icons beside the page are clicked."},
    {"Colourful icons", &Settings::colourful_icons,
        "Coloured icons in the menus, and coloured banners across the top of windows."},
};

} // namespace

void App::DrawViewMenu()
{
    bool changed = false; // a setting to save
    // Flips the setting before returning, so a caller that acts on a true result already sees the
    // new value.
    auto toggle = [&](const char* label, bool& setting) {
        bool chosen = ui::IconMenuItem(nullptr, label, nullptr, setting);
        if (chosen) {
            setting = !setting;
            changed = true;
        }
        return chosen;
    };
    // Choosing the value that is already ticked does nothing, so it causes no save and no
    // restyling. The theme flag is or-ed in, so a choice that doesn't affect the look can't cancel
    // a restyle already asked for.
    auto choose = [&](const char* glyph, const char* label, int& setting, int value, bool theme) {
        if (ui::IconMenuItem(glyph, label, nullptr, setting == value) && setting != value) {
            setting = value;
            changed = true;
            themeChanged |= theme;
        }
    };

    // The Ex form is used because it takes an icon beside the label.
    if (ImGui::BeginMenuEx("Theme", icon::ThemeLight)) {
        choose(icon::ThemeSystem, "Follow the system", settings.theme, 0, true);
        choose(icon::ThemeLight, "Light", settings.theme, 1, true);
        choose(icon::ThemeDark, "Dark", settings.theme, 2, true);
        ImGui::Separator();
        choose(nullptr, "Accent: brand colour", settings.accent, 0, true);
        choose(nullptr, "Accent: system colour", settings.accent, 1, true);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Text size")) {
        for (float size : TextSizes()) {
            // The size is a float, so TextSizeChosen decides which entry is ticked, and choose,
            // which works on an int, can't serve here. ApplyTheme passes ui_scale on to the style,
            // hence the theme flag.
            bool chosen = TextSizeChosen(settings.ui_scale, size);
            if (ui::IconMenuItem(nullptr, TextSizeLabel(size).c_str(), nullptr, chosen) && !chosen) {
                settings.ui_scale = size;
                changed = true;
                themeChanged = true;
            }
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Statement bank type")) {
        // Remembered so that the panel is reset only when the type really changes; picking the
        // ticked type again leaves the chosen tab and item alone.
        int before = settings.bank_type;
        choose(nullptr, "Years", settings.bank_type, 0, false);
        choose(nullptr, "Levels", settings.bank_type, 1, false);
        choose(nullptr, "Full", settings.bank_type, 2, false);
        if (settings.bank_type != before) {
            // The Statements panel goes back to its first bank tab.
            banksPane.chosenTab = 0;
            banksPane.chosenItem = 0;
        }
        ImGui::EndMenu();
    }
    toggle("List pupils by surname", settings.surname_first);
    toggle("Two spaces after a sentence", settings.two_spaces);
    ImGui::Separator();

    if (ui::IconMenuItem(icon::ZoomIn, "Zoom in", "Ctrl+="))
        RunCommand("view.zoom_in", {});
    if (ui::IconMenuItem(icon::ZoomOut, "Zoom out", "Ctrl+-"))
        RunCommand("view.zoom_out", {});
    if (ui::IconMenuItem(nullptr, "Actual size", "Ctrl+0"))
        RunCommand("view.actual_size", {});
    // The setting isn't flipped here: the command is sent the opposite of the present state, so
    // "false" while fitting is on. That is also why changed stays untouched.
    if (ui::IconMenuItem(nullptr, "Fit width", nullptr, settings.fit_width))
        RunCommand("view.fit_width", {{"on", settings.fit_width ? "false" : "true"}});
    ui::Tooltip("The page fills the report panel's width, and is fitted again whenever the panel changes size. "
                "Zooming turns it off.");

    for (const Toggle& item : kToggles) {
        // The toggle call has to come first in the condition, because it is what draws the entry.
        // The other way round, only the colourful icons row would appear. That row also passes its
        // new value on at once.
        if (toggle(item.label, settings.*item.setting) && item.setting == &Settings::colourful_icons)
            SetLabelIcons(settings.colourful_icons);
        ui::Tooltip(item.tooltip);
    }

    // The icon pack.
    int downloaded = icons::DownloadedCount();
    // The tooltip has two or three lines: the count or the note that built-in icons are used, then
    // the latest message if there is one, then the daily check.
    std::string iconsTip = downloaded > 0 ? std::to_string(downloaded) + " icons downloaded"
                                          : "Not downloaded yet: the built-in ones are used";
    if (!icons.message.empty())
        iconsTip += "\n" + icons.message;
    iconsTip += "\nThe icon pack is checked once a day, like the statement banks.";
    if (iconsDownload.busy) {
        // The part after ### alone makes the ImGui id. It stays the same while the text runs from
        // "3 of 40" to "4 of 40", and the idle label ends in it too, so ImGui sees one entry
        // throughout.
        std::string label = "Downloading icons... " + std::to_string(iconsDownload.done) + " of "
            + std::to_string(iconsDownload.total) + "###iconsdl";
        // Drawn disabled and its result ignored: during a download it only reports progress.
        ui::IconMenuItem(nullptr, label.c_str(), nullptr, false, false);
    } else if (ui::IconMenuItem(nullptr, "Download the sharper icons now###iconsdl")) {
        CheckIcons(true);
    }
    ui::Tooltip(iconsTip.c_str());
    ImGui::Separator();

    // A ticked entry closes its window by clearing the open flag directly, while opening goes
    // through the command. Assessments, GroupWriter and the AI assistant work the same way.
    if (ui::IconMenuItem(nullptr, "Manager", nullptr, managerView.open)) {
        if (managerView.open)
            managerView.open = false;
        else
            RunCommand("window.manager", {});
    }
    if (ui::IconMenuItem(nullptr, "Assessments", nullptr, assessmentsView.open)) {
        if (assessmentsView.open)
            assessmentsView.open = false;
        else
            RunCommand("window.assessment", {});
    }
    if (ui::IconMenuItem(nullptr, "Attendance", nullptr, attendance.open, signedIn)) {
        // While attendance is being saved a click does nothing, so the window can't be closed from
        // here halfway through.
        if (!attendance.open)
            OpenAttendance();
        else if (!attendance.saving)
            attendance.open = false;
    }
    if (ui::IconMenuItem(nullptr, "GroupWriter", nullptr, groupWriter.open)) {
        if (groupWriter.open)
            groupWriter.open = false;
        else
            RunCommand("window.groupwriter", {});
    }
    if (ui::IconMenuItem(icon::Search, "Command palette", "Ctrl+Shift+P"))
        RunCommand("window.palette", {});

    if (ImGui::BeginMenu("Scripts")) {
        DrawScriptsMenu();
        ImGui::EndMenu();
    }
    // With no script engine BeginMenu isn't reached, so no EndMenu is owed.
    if (scripts.engine && ImGui::BeginMenu("Plugins")) {
        DrawPluginsMenu();
        ImGui::EndMenu();
    }
    if (AiAllowed(3)) {
        if (ui::IconMenuItem(nullptr, "AI assistant", nullptr, assistant.open)) {
            if (assistant.open)
                assistant.open = false;
            else
                RunCommand("window.assistant", {});
        }
        ui::Tooltip("Ask an AI to check, write or change reports.");
    }
    // Besides the permission itself, this takes an administrator or a school that lets staff have
    // accounts of their own.
    if (AiAllowed(1) && (IsAdministrator() || SchoolAi().ownAccounts != 0)) {
        if (ui::IconMenuItem(nullptr, "AI assistants..."))
            RunCommand("window.ai_assistants", {});
        ui::Tooltip("Your own AI accounts: provider, model and key.");
    }
    if (AiAllowed(3)) {
        if (ui::IconMenuItem(nullptr, "AI access...", nullptr, settings.mcp_access > 0))
            RunCommand("window.ai_access", {});
        ui::Tooltip("Let AI programs on this computer (Claude Desktop, Claude Code...) read and write the reports.");
    }
    ImGui::Separator();

    toggle("Animations", settings.animations);
    ui::Tooltip("A pupil's report rises into place. Also off when Windows' Animation effects are off.");
    // Only sets a flag; the layout isn't touched while the menu is being drawn.
    if (ui::IconMenuItem(icon::ResetLayout, "Reset panel layout"))
        resetLayoutAsked = true;

    if (ImGui::BeginMenu("Show panel")) {
        if (ui::IconMenuItem(icon::Pupils, "Pupils"))
            dock::FocusWindow(kPupilsPane);
        if (ui::IconMenuItem(icon::Report, "Report")) {
            // The index is checked as well as the choice of pupils, since it goes into the
            // window's id: pupil 4 gives "###ReportPupil4". Otherwise the general report window is
            // brought forward.
            bool current = !ChosenPupils().empty() && pupil >= 0 && static_cast<size_t>(pupil) < view.pupils.size();
            // The joined string is a temporary that lasts until FocusWindow returns. Storing its
            // c_str() in a variable first would leave a dangling pointer.
            dock::FocusWindow(current ? ("###ReportPupil" + std::to_string(pupil)).c_str() : kReportWindow);
        }
        if (ui::IconMenuItem(icon::Banks, "Statement banks"))
            dock::FocusWindow(kBanksPane);
        if (ui::IconMenuItem(icon::Banks, "Statements"))
            dock::FocusWindow(kStatementsPane);
        if (ui::IconMenuItem(icon::SectionText, "Section text"))
            dock::FocusWindow(kSectionPane);
        ImGui::EndMenu();
    }
    // Hiding this submenu doesn't reset its two settings; they keep their values when the advanced
    // menus are turned off.
    if (advancedMenus && ImGui::BeginMenu("Performance")) {
        toggle("Show frame times", settings.show_performance);
        toggle("Redraw continuously", settings.continuous_redraw);
        ui::Tooltip("Normally the program only redraws when something changes, to save power. Turn this on to measure "
                    "how fast it can draw.");
        ImGui::EndMenu();
    }

    // Has to stay below the last toggle: a setting changed after this point would take effect but
    // not be saved by this call.
    if (changed)
        SaveSettings();
}

} // namespace qv
