// The print dialog on Linux, drawn by the program over its own window: the
// printer, the number of copies and whether they are collated, and printing
// on both sides when the printer can. Print (or Enter) opens the job with its
// first document; Cancel (or Escape) gives none.
#include <algorithm>

#include "core/widgets.h"
#include "imgui.h"
#include "platform/linux/cups_printers.h"
#include "platform/modal_frames.h"

namespace qv::platform {

namespace {

constexpr int kIdleWaitMs = 250;

// Lives on ShowPrintDialog's stack for the whole dialog; DrawDialog reads and changes it every
// frame. The printer list is never empty here and doesn't change, so chosen stays a valid index.
struct DialogState {
    std::vector<PrinterEntry> printers;
    int chosen = 0;
    int abilitiesOf = -1; // the printer maxCopies and twoSided were read for
    int maxCopies = 1;
    bool twoSided = false;
    PrintChoices choices;
    int count = 1;
    bool done = false;
    bool print = false;
};

void DrawDialog(DialogState& d)
{
    // PrinterAbilities opens a connection to the printer, which can take seconds, so it runs only
    // when the choice changes. The -1 matches no index, which forces a read on the first frame; a
    // choice made in the list below is picked up on the next one.
    if (d.abilitiesOf != d.chosen) {
        PrinterAbilities(d.printers[size_t(d.chosen)], d.maxCopies, d.twoSided);
        d.abilitiesOf = d.chosen;
        // With 20 copies asked for and a new limit of 5, this leaves 5; going back to the first
        // printer doesn't bring the 20 back.
        d.choices.copies = std::clamp(d.choices.copies, 1, d.maxCopies);
        // BeginJob sends any value above 0 as a "sides" option, and the disabled list would give
        // no way to take it back.
        if (!d.twoSided)
            d.choices.sides = 0;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const float em = ImGui::GetFontSize();
    ImGui::SetNextWindowSize(ImVec2(em * 30, 0));
    ui::Window window("Print###qv_print", nullptr,
                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize
                          | ImGuiWindowFlags_NoSavedSettings);
    if (!window)
        return;
    const float field = em * 18;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Printer");
    ImGui::SameLine(em * 8);
    ImGui::SetNextItemWidth(field);
    if (ui::BeginCombo("##printer", d.printers[size_t(d.chosen)].name.c_str())) {
        for (int i = 0; i < int(d.printers.size()); i++)
            if (ImGui::Selectable(d.printers[size_t(i)].name.c_str(), i == d.chosen))
                d.chosen = i;
        ImGui::EndCombo();
    }

    // The limit is also 1 when the printer couldn't be reached, so both copies and collating are
    // then greyed out.
    ImGui::BeginDisabled(d.maxCopies < 2);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Copies");
    ImGui::SameLine(em * 8);
    ImGui::SetNextItemWidth(em * 6);
    if (ImGui::InputInt("##copies", &d.choices.copies))
        d.choices.copies = std::clamp(d.choices.copies, 1, d.maxCopies);
    ImGui::SameLine();
    ImGui::Checkbox("Collate", &d.choices.collate);
    ImGui::EndDisabled();

    ImGui::BeginDisabled(!d.twoSided);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Sides");
    ImGui::SameLine(em * 8);
    ImGui::SetNextItemWidth(field);
    // The order is fixed: the index goes into choices.sides, where BeginJob takes 1 as the long
    // edge and any higher value as the short one.
    const char* sides[] = {"One side", "Both sides, flipped on the long edge", "Both sides, flipped on the short edge"};
    ui::Combo("##sides", &d.choices.sides, sides, 3);
    ImGui::EndDisabled();

    ImGui::Spacing();
    ImGui::TextDisabled(d.count == 1 ? "1 report, sent as one print job."
                                     : "%d reports, each sent as a print job of its own.",
                        d.count);
    ImGui::Spacing();
    // The false ignores key repeat, so a held key counts once.
    const bool enter = ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false);
    if (ImGui::Button("Print", ImVec2(em * 7, 0)) || enter) {
        d.print = true;
        d.done = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(em * 7, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        d.done = true;
}

} // namespace

// A null result with an empty error means the user cancelled; with a text in error, something
// failed.
std::unique_ptr<PrintJob> ShowPrintDialog(const std::string& name, int count, std::string& error)
{
    error.clear();
    DialogState d;
    d.printers = ListPrinters();
    if (d.printers.empty()) {
        error = "No printer was found. Add one in the computer's printer settings, then try again.";
        return nullptr;
    }
    // Without a default printer, the first in the list stays chosen.
    for (int i = 0; i < int(d.printers.size()); i++)
        if (d.printers[size_t(i)].isDefault)
            d.chosen = i;
    d.count = std::clamp(count, 1, 65535);
    const bool shown = RunModalFrames(
        [&d] {
            DrawDialog(d);
            return !d.done;
        },
        kIdleWaitMs);
    if (!shown) {
        error = "The print dialog couldn't open. Is a printer installed?";
        return nullptr;
    }
    if (!d.print)
        return nullptr;
    // This only connects and checks formats; the job itself is created at the first page, or when
    // a document ends without one.
    return OpenCupsJob(d.printers[size_t(d.chosen)], d.choices, name, error);
}

} // namespace qv::platform
