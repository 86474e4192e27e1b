// The Support submenu of the Backups menu, shown with the advanced menu
// items (Ctrl+D), and the three questions that its entries open.
#include "app/app.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace qv {

namespace {

// Draws the submenu and, separately, the modal question that some of its entries lead to. An entry
// either queues its work with RunLater or puts a number in support.requested; DrawSupportQuestions
// turns that into an open popup and carries out the answer. The numbers are 1 for the package, 2
// for the cached data and 3 for all local data, with 0 for none. Both functions share only the
// support state, so the question can outlive the menu that asked for it.
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
constexpr ImVec4 kAmber(0.85f, 0.45f, 0.1f, 1.0f);

// Indexed by the question's number, so the order must match the numbers set in the menu and tested
// below. The same text names the popup when it is opened and when it is drawn; 0 means no question
// and is never opened.
const char* const kTitles[] = {"", "Support package", "Clear the cached data", "Clear and refresh local data"};

bool SchoolSignedIn(const App& app) { return app.signedIn && !app.credentials.licence.empty(); }

// Looks in two places: changes waiting in pending, and sections edited in the view that is now
// loaded.
bool AnythingUnsaved(const App& app)
{
    if (!app.pending.empty())
        return true;
    for (const ReportRow& row : app.view.rows)
        for (const Section& s : row.sections)
            if (s.IsDirty())
                return true;
    return false;
}

} // namespace

void App::DrawSupportMenu()
{
    if (!ImGui::BeginMenu("Support"))
        return;
    // The popup isn't opened here: ImGui ties a popup's ID to the window it is opened from, and
    // inside the menu that wouldn't match the one DrawSupportQuestions draws.
    if (ui::IconMenuItem(nullptr, "Create a support package..."))
        support.requested = 1;
    ui::Tooltip("A zip of this program's files on this computer, for Quorvale support to look into a problem.");
    // Needs a form in view as well as a signed-in school.
    if (ui::IconMenuItem(nullptr, "Load support recovery data...", nullptr, false,
            SchoolSignedIn(*this) && view.form != 0))
        RunLater([this] { LoadRecoveryData(); });
    ui::Tooltip("Text sent back by support: it's added to the sections' local history, to restore from the "
                "right-click menu.");
    if (ui::IconMenuItem(nullptr, "Open the data folder"))
        platform::OpenWithShell(Utf8FromPath(platform::LocalFolder()));
    if (ui::IconMenuItem(nullptr, "Test a crash report"))
        RunLater([this] { SaveThen([this] { TestCrash(); }); });
    ui::Tooltip("Saves, then makes the program crash on purpose, to check that crash reports are written (and "
                "sent, as you choose).");
    ImGui::Separator();
    if (ui::IconMenuItem(nullptr, "Clear the cached data...", nullptr, false, SchoolSignedIn(*this)))
        support.requested = 2;
    ui::Tooltip("The copy kept for working offline and the downloaded pictures: they're fetched again.");
    if (ui::IconMenuItem(nullptr, "Clear and refresh all local data...", nullptr, false, SchoolSignedIn(*this)))
        support.requested = 3;
    ui::Tooltip("Everything this program keeps on this computer for you at this school, history included; then it "
                "all loads again.");
    ImGui::EndMenu();
}

void App::DrawSupportQuestions()
{
    SupportState& s = support;
    // Handled once for each request. The tick for readable copies is cleared here, so it never
    // carries over from an earlier package.
    if (s.requested != 0) {
        ImGui::OpenPopup(kTitles[s.requested]);
        s.open = s.requested;
        s.requested = 0;
        s.readable = false;
    }
    if (s.open == 0)
        return;
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(kTitles[s.open], nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        s.open = 0; // closed some other way
        return;
    }
    // Kept aside because s.open is reset before the answer is acted on at the end.
    const int question = s.open;
    bool enabled = true;
    const char* action = "";
    if (question == 1) {
        ImGui::TextUnformatted("A zip of this program's settings and files on this computer, to send to Quorvale "
                               "support.");
        ImGui::TextUnformatted("Passwords, AI keys and access tokens are left out; your data stays sealed unless "
                               "you tick the box.");
        ImGui::Checkbox("Include my reports' local copies, readable (so support can recover text)", &s.readable);
        if (s.readable)
            ImGui::TextColored(kAmber, "It then holds pupils' reports: send it only to Quorvale support.");
        action = "Save as...";
    } else if (question == 2) {
        ImGui::TextUnformatted("The copy for working offline and the downloaded pictures are deleted from this "
                               "computer, and");
        ImGui::TextUnformatted("fetched from the school server again. Changes waiting to be sent and your history "
                               "are kept.");
        action = "Clear";
    } else {
        ImGui::TextUnformatted("Everything this program keeps for you at this school on this computer is deleted: "
                               "the offline copy,");
        ImGui::TextUnformatted("pictures, local history and undo. Then it all loads again from the school server.");
        // Checked again in each frame, so the button comes alive as soon as nothing is unsaved.
        // Question 2 needs no such check, as it keeps the changes that are waiting.
        enabled = !AnythingUnsaved(*this);
        if (!enabled)
            ImGui::TextColored(kRed, "Some changes haven't reached the school server yet: they'd be lost. Save "
                                     "first.");
        action = "Clear and refresh";
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    ImGui::BeginDisabled(!enabled);
    const bool act = ImGui::Button(action, ImVec2(150 * scale, 0));
    ImGui::EndDisabled();
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel", ImVec2(100 * scale, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    // Either answer closes the question; the work itself starts after EndPopup, once the popup's
    // drawing is complete.
    if (act || cancel) {
        ImGui::CloseCurrentPopup();
        s.open = 0;
    }
    ImGui::EndPopup();
    if (!act)
        return;
    if (question == 1) {
        // Copied into the queued call, which then doesn't depend on the support state at the time
        // it runs.
        const bool readable = s.readable;
        RunLater([this, readable] { SaveSupportPackage(readable); });
    } else {
        // True clears everything kept for the user at this school (question 3), false just the
        // offline copy and pictures (question 2).
        ClearLocalData(question == 3);
    }
}

} // namespace qv
