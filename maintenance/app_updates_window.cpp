// The Updates window: this release, what the site lists, and the buttons to
// check, download, skip, stop or install.
#include "app/app.h"

#include <algorithm>
#include <cstdio>

#include "app/fonts.h"
#include "core/product.h"
#include "imgui.h"
#include "maintenance/install_turn.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace qv {

namespace {

constexpr double kMegabyte = 1048576.0;

// Acts on the item drawn last, so it must directly follow its widget; AllowWhenDisabled keeps the
// hint for Install showing while that button is greyed out.
void Tooltip(const char* text)
{
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text);
}

} // namespace

void App::DrawUpdatesWindow()
{
    if (!updatesOpen)
        return;
    const float scale = host ? host->DpiScale() : 1.0f;
    // Inside the program's window however small it is (the first screen's is).
    const ImGuiViewport* view = ImGui::GetMainViewport();
    // The pivot of 0.5 puts the window's middle, not its corner, on the centre; FirstUseEver
    // leaves a window the user has moved where it is.
    ImGui::SetNextWindowPos(view->GetWorkCenter(), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(560 * scale, view->WorkSize.x), std::min(420 * scale, view->WorkSize.y)),
        ImGuiCond_FirstUseEver);
    if (updatesFocus) {
        ImGui::SetNextWindowFocus();
        updatesFocus = false;
    }
    // End must be called even when Begin returns false, and the early returns below call it for
    // the same reason.
    if (!ImGui::Begin("Updates###updates", &updatesOpen, ImGuiWindowFlags_NoCollapse)) {
        ImGui::End();
        return;
    }
    ImGui::Text("This is release %s of %s.", kRelease, kProductDisplayName);
    ImGui::Spacing();

    Updater::Release release = updater.GetRelease();
    // Read once for the frame: the updater's state can change meanwhile, and both switches below
    // have to choose by the same value.
    int state = updater.state.load();
    if (IsGuest()) {
        ImGui::TextWrapped("Updates aren't checked from the tutorial window.");
        ImGui::End();
        return;
    }
    if (Updater::BaseUrl().empty() || Updater::Key().empty()) {
        ImGui::TextWrapped("This copy of %s can't check for updates: it has no key to check them with. Download new "
                           "releases from %s.", kProductDisplayName, kWebsite);
        if (ImGui::Button("Open the website"))
            platform::OpenWithShell(kWebsite);
        ImGui::End();
        return;
    }

    switch (state) {
    case Updater::NotChecked: ImGui::TextWrapped("Not checked yet."); break;
    case Updater::Checking: ImGui::Text("Checking %s...", kWebsite); break;
    case Updater::UpToDate: ImGui::TextWrapped("This is the latest release."); break;
    case Updater::Failed: {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.85f, 0.2f, 0.2f, 1.0f));
        ImGui::TextWrapped("%s", updater.Message().c_str());
        ImGui::PopStyleColor();
        break;
    }
    // Reached by Available, Downloading and Downloaded alike, so the notes stay readable during
    // and after the download.
    default: {
        ImGui::PushFont(uiFonts.bold ? uiFonts.bold : ImGui::GetFont(), ImGui::GetStyle().FontSizeBase * 1.2f);
        ImGui::Text("Release %s is available", release.version.c_str());
        ImGui::PopFont();
        if (!release.date.empty()) {
            ImGui::SameLine();
            ImGui::TextDisabled("(%s)", release.date.c_str());
        }
        if (!release.notes.empty()) {
            ImGui::TextUnformatted("What's new:");
            // Keeps four rows free for what follows, but gives the notes at least 80 scaled
            // pixels: at scale 1 with 260 left and rows of 27, they get 260 - 108 = 152; with 150
            // left, 80 instead of 42.
            float left = ImGui::GetContentRegionAvail().y - 4 * ImGui::GetFrameHeightWithSpacing();
            ImGui::BeginChild("notes", ImVec2(0, std::max(80 * scale, left)), ImGuiChildFlags_Borders);
            ImGui::TextWrapped("%s", release.notes.c_str());
            ImGui::EndChild();
        }
        ImGui::TextDisabled("%.1f MB, signed by its publisher and checked before it's installed.",
            (double)release.size / kMegabyte);
        break;
    }
    }

    ImGui::Spacing();
    const float width = 170 * scale;
    switch (state) {
    case Updater::Available:
        if (ImGui::Button("Download", ImVec2(width, 0))) {
            // Removes what an earlier install attempt said, such as that the download was thrown
            // away, which also puts the state back to Available.
            updateMessage.clear();
            updater.StartDownload(wake, CurrentProxy());
        }
        Tooltip("Downloads the new release and checks it. Nothing changes until you choose Install.");
        ImGui::SameLine();
        if (ImGui::Button("Skip this release", ImVec2(width, 0))) {
            // Just this version is silenced: UpdateAvailable and the quiet notice compare with it,
            // so a different release is announced as usual.
            settings.skip_update = release.version;
            SaveSettings();
            updatesOpen = false;
        }
        Tooltip("Not mentioned again; Help > Check for updates still finds it.");
        break;
    case Updater::Downloading: {
        int64_t total = updater.total.load();
        // A total still at 0 gives 0 instead of a division by zero.
        float fraction = total < 1 ? 0.0f : (float)((double)updater.downloaded.load() / (double)total);
        char label[64];
        // The label scales the listed size by the fraction: half of 52428800 bytes reads "25 of 50
        // MB".
        std::snprintf(label, sizeof(label), "%.0f of %.0f MB", fraction * (double)release.size / kMegabyte,
            (double)release.size / kMegabyte);
        float barWidth = ImGui::GetContentRegionAvail().x - width - ImGui::GetStyle().ItemSpacing.x;
        ImGui::ProgressBar(fraction, ImVec2(barWidth, 0), label);
        ImGui::SameLine();
        if (ImGui::Button("Stop", ImVec2(width, 0)))
            updater.Stop();
        break;
    }
    case Updater::Downloaded:
        // Greyed out once an install has its turn or the program is closing; InstallUpdate tests
        // for both again itself.
        ImGui::BeginDisabled(InstallTurnTaken() || closeNow);
        if (ImGui::Button("Install and restart", ImVec2(width, 0)))
            InstallUpdate();
        ImGui::EndDisabled();
        Tooltip("Saves your work, puts the new release in place of this one and starts it.");
        ImGui::SameLine();
        if (ImGui::Button("Later", ImVec2(width, 0)))
            updatesOpen = false;
        Tooltip("It stays downloaded: Help > Update installs it whenever you like.");
        break;
    case Updater::Checking: break;
    // NotChecked, UpToDate and Failed come here; passing false makes it the person's own check,
    // which clears the old message and focuses this window.
    default:
        if (ImGui::Button("Check now", ImVec2(width, 0)))
            CheckForUpdates(false);
        break;
    }
    // InstallUpdate reports through this text, whether it is saving, was held back by unsaved work
    // or couldn't swap the file.
    if (!updateMessage.empty())
        ImGui::TextWrapped("%s", updateMessage.c_str());

    ImGui::Spacing();
    ImGui::Separator();
    if (ImGui::Checkbox("Check for updates once a day", &settings.check_updates))
        SaveSettings();
    Tooltip("Looks at the website quietly; a new release is mentioned, never installed without asking.");
    ImGui::End();
}

} // namespace qv
