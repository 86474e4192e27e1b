// The Print menu's two popups: which pages to print, and how to set the
// printer before a booklet.
#include "app/app.h"

#include "core/widgets.h"
#include "imgui.h"
#include "output/print_menus.h"
#include "platform/host.h"

namespace qv {

namespace {

// Centred in the main viewport when it appears, that wide, as high as it needs.
void PlacePopup(float width)
{
    // Placed only on appearing, so the user can move it afterwards. The pivot of 0.5 puts its
    // middle, not its corner, at the centre.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // A height of 0 lets ImGui fit the window to its contents.
    ImGui::SetNextWindowSize(ImVec2(width, 0));
}

} // namespace

// Has to be called in each frame while the popup is up, not just when the menu item is chosen,
// since this both opens and draws it.
void App::DrawPagesToPrint()
{
    // Opened at the same ID level as the BeginPopupModal below, which would otherwise not find it.
    // The flag is cleared so that it opens once for each request.
    if (printMenu.pagesPopup) {
        ImGui::OpenPopup("Pages to print");
        printMenu.pagesPopup = false;
    }
    const float dpi = host ? host->DpiScale() : 1.0f;
    PlacePopup(460 * dpi);
    // When this returns false nothing was begun, so EndPopup must not be called.
    if (!ImGui::BeginPopupModal("Pages to print", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextWrapped("Pages are counted from 0, the first page. Separate them with commas:");
    ImGui::BulletText("0   or   1-3   or   3-1 (backwards)");
    ImGui::BulletText("odd  or  even  (before ranges, they pick from them)");
    ImGui::BulletText("blank  for an empty page");
    ImGui::TextDisabled("Empty: every page.");
    // Sets the focus on the next widget, the text box, in the first frame only; doing so in each
    // frame would keep pulling it back from the buttons.
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    // A tiny negative width stretches the box to the right edge.
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool enter = ImGui::InputText("##pages", printMenu.pagesText, sizeof printMenu.pagesText,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
    const ImVec2 button(130 * dpi, 0);
    // Enter in the box counts as OK. The status is worded from the setting as stored, not from the
    // typed text.
    if (ImGui::Button("OK", button) || enter) {
        settings.print_pages = printmenu::PagesSetting(printMenu.pagesText);
        SaveSettings();
        SetStatus(printmenu::PagesStatus(settings.print_pages));
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("All pages", button)) {
        // An empty setting means every page, so whatever was typed is ignored.
        settings.print_pages.clear();
        SaveSettings();
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Leaves the setting alone; DrawPrintMenu fills the box from it again next time.
    if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::DrawBookletPopup()
{
    if (printMenu.bookletPopup.open) {
        ImGui::OpenPopup("Booklet printing");
        // Only open is cleared. The all flag has to last until the button is pressed, perhaps many
        // frames later.
        printMenu.bookletPopup.open = false;
    }
    const float dpi = host ? host->DpiScale() : 1.0f;
    PlacePopup(480 * dpi);
    if (!ImGui::BeginPopupModal("Booklet printing", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextWrapped("Booklet printing puts four pages on each sheet of paper: two on each side, ready to fold.");
    ImGui::Spacing();
    ImGui::BulletText("Set the printer to print on both sides (duplex).");
    ImGui::BulletText("If there's a choice, flip the paper on the long edge.");
    ImGui::BulletText("Don't use the printer's own booklet mode.");
    ImGui::Spacing();
    const ImVec2 button(130 * dpi, 0);
    if (ImGui::Button("Print booklet...", button)) {
        ImGui::CloseCurrentPopup();
        // Only now is the booklet command run: print.booklet_all if the popup came from "Booklet
        // all listed", else print.booklet for the chosen pupils.
        RunCommand(printMenu.bookletPopup.all ? "print.booklet_all" : "print.booklet", {});
    }
    ImGui::SameLine();
    // Nothing has been changed or started by this point, so closing is enough.
    if (ImGui::Button("Cancel", button) || ImGui::IsKeyPressed(ImGuiKey_Escape))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace qv
