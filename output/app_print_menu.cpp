// The toolbar's Print menu and the PDF items at the top of its Backups menu:
// they only run the output commands and change the output settings, each
// change saved at once.
#include "app/app.h"

#include <algorithm>
#include <cstring>

#include "core/widgets.h"
#include "imgui.h"
#include "output/print_menus.h"

namespace qv {

namespace {

// A setting's check item; true when it was changed (and saved).
bool SettingItem(App& app, const char* label, bool& setting, const char* tooltip)
{
    // The tooltip comes before the early return, so it belongs to this item and works without a
    // click.
    const bool chosen = ui::IconMenuItem(nullptr, label, nullptr, setting);
    ui::Tooltip(tooltip);
    if (!chosen)
        return false;
    // The reference points into the app's settings, so the change has to come before the save.
    setting = !setting;
    app.SaveSettings();
    return true;
}

// The end brings its own closing bracket: "Print selected", 3 and " pupils)" give "Print selected
// (3 pupils)".
std::string Counted(const char* text, int n, const char* end)
{
    return std::string(text) + " (" + std::to_string(n) + end;
}

} // namespace

void App::DrawPrintMenu()
{
    // Counted anew at each drawing, so the labels follow the selection.
    const int n = int(ChosenPupils().size());
    if (ui::IconMenuItem(nullptr, "Preview"))
        RunCommand("print.preview", {});
    // The label is a temporary string that lasts until the call is over, which is long enough for
    // c_str().
    if (ui::IconMenuItem(nullptr,
                         printmenu::ChosenLabel("Print selected", Counted("Print selected", n, " pupils)"), n).c_str(),
                         "Ctrl+P"))
        RunCommand("print.pupil", {});
    if (ui::IconMenuItem(nullptr, "Print all listed"))
        RunCommand("print.all", {});
    ImGui::Separator();
    // The booklet items don't print yet: they leave a note for DrawBookletPopup, the second value
    // saying whether all listed pupils are meant. ImGui ties a popup to the place in the ID stack
    // where it is opened, so it is opened there and not inside this menu.
    if (ui::IconMenuItem(nullptr,
                         printmenu::ChosenLabel("Booklet selected", Counted("Booklet selected", n, " pupils)"), n).c_str()))
        printMenu.bookletPopup = {true, false};
    if (ui::IconMenuItem(nullptr, "Booklet all listed"))
        printMenu.bookletPopup = {true, true};
    ui::Tooltip("Each pupil's report as a folded booklet: two pages on each side of a sheet.");
    ImGui::Separator();
    // These settings take effect when the next request is built; a job already running has its own
    // copy.
    SettingItem(*this, "Leave out empty subjects", settings.print_skip_blank,
                "Subjects with nothing written (and no minimum height) aren't printed.");
    SettingItem(*this, "Spare blank page for odd pages", settings.print_spare_blank,
                "For printing on both sides: each pupil starts on a new sheet.");
    SettingItem(*this, "Print each pupil's copies", settings.print_copies,
                "A pupil whose details ask for more than one copy (parents living apart, say) is printed that many "
                "times, each copy its own print job. Off: one copy of everyone.");
    SettingItem(*this, "Turn landscape pages onto portrait paper", settings.print_rotate_landscape,
                "Landscape reports are turned a quarter, every other page the other way, so they read the right way "
                "up when printed on both sides. Off: the printer is asked for landscape paper.");
    ImGui::Separator();
    if (ui::IconMenuItem(nullptr, printmenu::PagesMenuLabel(settings.print_pages).c_str())) {
        printMenu.pagesPopup = true;
        // The popup edits a copy, so the setting stays as it was until OK. Text too long for the
        // buffer is cut to leave room for the closing zero: a buffer of 64 bytes would take 63.
        const size_t bytes = std::min(settings.print_pages.size(), sizeof printMenu.pagesText - 1);
        std::memcpy(printMenu.pagesText, settings.print_pages.data(), bytes);
        printMenu.pagesText[bytes] = '\0';
    }
    ui::Tooltip("Which pages to print or save, and in what order. Applies to every pupil.");
}

// Draws items into a menu that the caller has already begun; only the options submenu is begun and
// ended here.
void App::DrawPdfMenu()
{
    const int n = int(ChosenPupils().size());
    if (ui::IconMenuItem(nullptr, printmenu::ChosenLabel("Report as PDF (selected)",
                                                         Counted("Report as PDF", n, " selected)"), n).c_str()))
        RunCommand("pdf.pupil", {});
    if (ui::IconMenuItem(nullptr, "Report as PDF (all listed)"))
        RunCommand("pdf.all", {});
    // ImGui wants EndMenu only after a BeginMenu that returned true.
    if (!ImGui::BeginMenu("PDF options"))
        return;
    // These values have to match the ones MakeOutputRequest accepts: a new one added only here
    // would be output at 254.
    for (const auto& [label, dpi] : {std::pair{"Draft (127 dpi)", 127}, {"Good (254 dpi)", 254}, {"Best (508 dpi)", 508}}) {
        // A saved value outside the three shows Good ticked, but isn't rewritten until an item is
        // chosen.
        const int current = settings.pdf_dpi == 127 || settings.pdf_dpi == 508 ? settings.pdf_dpi : 254;
        if (ui::IconMenuItem(nullptr, label, nullptr, current == dpi)) {
            settings.pdf_dpi = dpi;
            SaveSettings();
        }
    }
    ImGui::Separator();
    SettingItem(*this, "Smaller files (photocopy quality)", settings.pdf_jpeg, nullptr);
    // StartOutput follows this for two or more pupils, whether selected or all listed.
    SettingItem(*this, "One file for each pupil", settings.pdf_per_pupil,
                "All listed: a PDF for each pupil, named \"UPN - Name - Report\". Off: one PDF with a bookmark for "
                "each pupil.");
    SettingItem(*this, "Open the file afterwards (PDF and Word)", settings.pdf_open, nullptr);
    ImGui::EndMenu();
}

} // namespace qv
