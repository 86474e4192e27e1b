// Crash reports at the next start: found in the crash folder, offered in
// the "Closed unexpectedly" popup or sent as the setting says, and the Help
// menu's choice of what to do with them.
#include "app/app.h"

#include <algorithm>
#include <thread>

#include "core/file_names.h"
#include "core/product.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/crash_folder.h"
#include "maintenance/crash_report.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace qv {

// Looks for saved crash reports, then deletes, uploads or offers them as the setting says.
// DrawCrashReportPopup drives this: it runs the scan if none has been done, picks up the result of
// a finished upload, and draws the popup while one is wanted. Uploads run on a detached thread
// that reports back through a shared status number and a wake-up, so drawing doesn't wait for the
// network. The pending list, the comment and the upload status live in crashReports, which these
// methods share.
static std::filesystem::path CrashFolder() { return platform::LocalFolder() / "crashes"; }

// The scan is marked done before anything can return, so a guest or an empty folder doesn't cause
// a new scan on the next frame. For a guest no report is sent, offered or deleted.
void App::FindCrashReports()
{
    CrashReportsState& c = crashReports;
    c.scanned = true;
    if (IsGuest())
        return;
    crash::FolderScan scan = crash::ScanFolder(CrashFolder());
    if (settings.crash_reports == 2) {
        for (const auto& report : scan.waiting)
            crash::DeleteReport(report);
        for (const auto& report : scan.resend)
            crash::DeleteReport(report);
        return;
    }
    // Goes out even when there's no new report to ask about.
    if (!scan.resend.empty())
        SendCrashReports(scan.resend, true);
    if (scan.waiting.empty())
        return;
    if (settings.crash_reports == 1) {
        SendCrashReports(scan.waiting, true);
        return;
    }
    // The last path is taken as the latest report: it alone fills the preview and the dump size,
    // though Send passes on the whole list.
    c.pending = scan.waiting;
    c.popupWanted = true;
    c.comment.fill('\0');
    std::string text;
    crash::Report newest;
    platform::ReadFile(c.pending.back(), text);
    crash::ParseReport(text, newest);
    c.preview = crash::FormatReport(newest);
    c.dumpKb = crash::DumpKb(c.pending.back());
}

// Returns without waiting for the upload. With no API base it stops before MoveToSend, so the
// files aren't touched.
void App::SendCrashReports(std::vector<std::filesystem::path> reports, bool automatic)
{
    crash::Upload upload;
    std::string base = crash::ApiBase();
    if (base.empty())
        return;
    upload.address = base + "/crash-reports";
    upload.reports = crash::MoveToSend(std::move(reports));
    upload.comment = crashReports.comment.data();
    upload.proxy = CurrentProxy();
    upload.cancel = crashReports.uploads.Join();
    // -1 means still running; the popup code waits for 0 or more. The thread shares ownership, so
    // it can still write its result after a second call has replaced uploadStatus.
    auto status = std::make_shared<std::atomic<int>>(-1);
    crashReports.uploadStatus = status;
    crashReports.automatic = automatic;
    if (host && !crashReports.wake.Active())
        crashReports.wake = WakeHandle(host);
    // Everything is captured by value because the thread outlives this call. The status is stored
    // before the wake-up, so the frame that follows finds the result.
    std::thread([upload = std::move(upload), status, wake = crashReports.wake] {
        status->store(crash::SendReports(upload));
        wake.Wake();
    }).detach();
}

void App::DrawCrashReportPopup()
{
    CrashReportsState& c = crashReports;
    if (!c.scanned)
        FindCrashReports();
    // Resetting the pointer makes a result count once. Automatic uploads end without a message;
    // for the others, 0 accepted reports is told as a failure.
    if (c.uploadStatus && c.uploadStatus->load() >= 0) {
        int accepted = c.uploadStatus->load();
        c.uploadStatus.reset();
        if (!c.automatic)
            SetStatus(accepted >= 1 ? "Thank you: the crash report was sent."
                                    : "The crash report couldn't be sent now; it'll be tried again next time.");
    }
    if (!c.popupWanted)
        return;

    const char* title = "Closed unexpectedly###crashreport";
    float scale = host ? host->DpiScale() : 1.0f;
    // Never beyond the window: the sign-in window is smaller than the popup,
    // and buttons past its edge couldn't be pressed.
    const ImGuiViewport* view = ImGui::GetMainViewport();
    float margin = 8.0f * scale;
    // At scale 1.5 in a work area 900 wide, the margin is 12 and the width is the smaller of 960
    // and 876, so 876.
    float width = std::min(640.0f * scale, view->WorkSize.x - 2 * margin);
    if (!ImGui::IsPopupOpen(title)) {
        ImGui::OpenPopup(title);
        ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
    }
    ImGui::SetNextWindowPos(view->GetWorkCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(width, view->WorkSize.y - 2 * margin));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoSavedSettings))
        return;
    ImGui::TextWrapped("%s closed unexpectedly last time, sorry. A crash report was saved. Sending it helps us "
                       "find and fix the problem.", kProductDisplayName);
    if (c.pending.size() >= 2)
        ImGui::TextWrapped("(There are %d reports: all of them are sent, the latest is shown.)", int(c.pending.size()));
    ImGui::Spacing();
    ImGui::TextWrapped("This is exactly what's sent - nothing about your school, you or your pupils:");
    float inside = ImGui::GetContentRegionAvail().x;
    if (uiFonts.mono)
        ImGui::PushFont(uiFonts.mono, 0);
    // The extra 1 covers the string's terminating null, which ImGui counts in the buffer size.
    ImGui::InputTextMultiline("##preview", c.preview.data(), c.preview.size() + 1, ImVec2(inside, 200.0f * scale),
        ImGuiInputTextFlags_ReadOnly);
    if (uiFonts.mono)
        ImGui::PopFont();
    if (c.dumpKb > 0)
        ImGui::TextWrapped("And a %d KB minidump: where in the program each part was running, with the memory "
                           "filtered out so no text from your reports is in it.", c.dumpKb);
    ImGui::Spacing();
    ImGui::TextWrapped("What were you doing when it closed? (optional)");
    ImGui::InputTextMultiline("##comment", c.comment.data(), c.comment.size(), ImVec2(inside, 60.0f * scale));
    ui::Tooltip("Sent with the report. Please don't include pupils' names.");
    ImGui::Checkbox("Always send crash reports without asking", &c.alwaysSend);
    ui::Tooltip("Change it whenever you like in Help > Crash reports.");
    ImGui::Spacing();

    float spacing = ImGui::GetStyle().ItemSpacing.x;
    // A third of the row after two gaps: 400 wide with spacing 8 gives 128, under the cap of 150
    // at scale 1.
    float button = std::min(150.0f * scale, (ImGui::GetContentRegionAvail().x - 2 * spacing) / 3);
    // Never narrower than their labels: the third goes below when the
    // window is too narrow for all three.
    const float sendWidth = ui::ButtonWidth("Send", button), dontWidth = ui::ButtonWidth("Don't send", button);
    const float folderWidth = ui::ButtonWidth("Open the folder", button);
    const float room = ImGui::GetContentRegionAvail().x;
    bool send = ImGui::Button("Send", ImVec2(sendWidth, 0));
    ImGui::SameLine();
    bool dontSend = ImGui::Button("Don't send", ImVec2(dontWidth, 0));
    if (sendWidth + dontWidth + folderWidth + 2 * spacing <= room)
        ImGui::SameLine();
    if (ImGui::Button("Open the folder", ImVec2(folderWidth, 0)))
        platform::OpenWithShell(Utf8FromPath(CrashFolder()));
    // Escape counts as "Don't send", so it deletes the pending reports rather than putting the
    // question off.
    dontSend = dontSend || ImGui::IsKeyPressed(ImGuiKey_Escape, false);

    if (send) {
        // The tick box takes effect only together with Send, and a guest's choice isn't saved.
        if (c.alwaysSend && !IsGuest()) {
            settings.crash_reports = 1;
            SaveSettings();
        }
        // Must come before pending is cleared below. Passing false makes the outcome show in the
        // status line.
        SendCrashReports(c.pending, false);
    } else if (dontSend) {
        for (const auto& report : c.pending)
            crash::DeleteReport(report);
    }
    if (send || dontSend) {
        c.popupWanted = false;
        c.pending.clear();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void App::DrawCrashReportsMenu()
{
    if (!ImGui::BeginMenu("Crash reports"))
        return;
    struct Choice {
        const char* label;
        const char* tip;
    };
    // A choice's position is the value stored in settings.crash_reports. FindCrashReports tests
    // for 1 and 2, so reordering these would change what a saved setting does.
    static constexpr Choice kChoices[] = {
        {"Ask me after a crash", "After a crash, show the report and ask whether to send it."},
        {"Always send", "Send crash reports without asking (nothing about your school or pupils is in them)."},
        {"Never send", "Don't send crash reports; delete them."},
    };
    for (int i = 0; i < 3; i++) {
        if (ImGui::MenuItem(kChoices[i].label, nullptr, settings.crash_reports == i)) {
            settings.crash_reports = i;
            SaveSettings();
        }
        ui::Tooltip(kChoices[i].tip);
    }
    ImGui::Separator();
    if (ImGui::MenuItem("What's in a crash report"))
        ShowHelp("troubleshooting#crash-reports");
    ImGui::EndMenu();
}

} // namespace qv
