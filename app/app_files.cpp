// The files the program reads and writes at start-up, settings.ini and
// layout.ini, and telling the user when the data folder lets them down.
#include "app/app.h"

#include <algorithm>

#include "app/layout_ini.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/files.h"
#include "platform/host.h"

namespace qv {

// Reads both files with a size limit and turns each failure into one sentence for the user. The
// load and save methods don't show anything themselves: they pass text to ReportFileProblem, which
// queues it, and DrawFileProblems shows the queue in a popup in a later step of the frame. A
// missing file is normal and isn't reported. Paths cross between UTF-8 strings and filesystem
// paths through the two helpers here.
static std::string Utf8(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

static std::filesystem::path FromUtf8(const std::string& text)
{
    // Going through char8_t makes the path read the bytes as UTF-8; on Windows a plain char string
    // would be read in the system's code page, and accented folder names would break.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Why a file that is there wasn't read, and what that means for the user.
static std::string RefusedText(const std::filesystem::path& file, platform::ReadOutcome outcome, uint64_t limit,
                               const char* meaning)
{
    // Call this only for an outcome other than Read or Missing, since whatever isn't matched below
    // is described as unreadable. The limit is in bytes: 4194304 >> 20 gives "4 MB".
    std::string name = Utf8(file);
    std::string why = outcome == platform::ReadOutcome::NotAFile ? name + " isn't an ordinary file, so it wasn't read."
        : outcome == platform::ReadOutcome::TooLarge
            ? name + " is larger than " + std::to_string(limit >> 20) + " MB, so it wasn't read."
            : name + " couldn't be read.";
    return why + " " + meaning;
}


void App::LoadSettings()
{
    platform::ReadOutcome outcome = settings.Load(settingsPath);
    settingsRefused = outcome != platform::ReadOutcome::Read && outcome != platform::ReadOutcome::Missing;
    if (settingsRefused)
        ReportFileProblem(RefusedText(settingsPath, outcome, kMaxSettingsFileSize,
            "The program uses the usual settings this time, and won't save over the file."));
}

void App::LoadLayoutIni()
{
    std::string text;
    if (!layoutIniPath.empty()) {
        platform::ReadOutcome outcome = platform::ReadFileUpTo(FromUtf8(layoutIniPath), kMaxLayoutIniSize, text);
        if (outcome != platform::ReadOutcome::Read && outcome != platform::ReadOutcome::Missing)
            ReportFileProblem(RefusedText(FromUtf8(layoutIniPath), outcome, kMaxLayoutIniSize,
                "The windows start in their usual places."));
        // Whatever a refused read may have left in the text is dropped, so half a layout is never
        // applied.
        if (outcome != platform::ReadOutcome::Read)
            text.clear();
    }
    LoadLayoutIniText(text);
}

void App::SaveLayoutIni()
{
    // As the library does: nothing to save before anything was loaded.
    ImGuiContext* ui = ImGui::GetCurrentContext();
    if (!ui || !ui->SettingsLoaded)
        return;
    // The flag is lowered before anything can return or fail, so a guest or an unwritable folder
    // doesn't bring a new attempt every frame. ImGui raises it again after the next layout change.
    ImGui::GetIO().WantSaveIniSettings = false;
    size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    if (IsGuest() || layoutIniPath.empty())
        return;
    std::filesystem::path path = FromUtf8(layoutIniPath);
    if (!platform::WriteFileSafely(path, std::string_view(text, size)))
        ReportCantSave();
}

void App::ReportCantSave()
{
    // settings.ini and layout.ini share the folder.
    std::filesystem::path folder = !layoutIniPath.empty() ? FromUtf8(layoutIniPath).parent_path()
                                                          : settingsPath.parent_path();
    ReportFileProblem("Settings and the window layout can't be saved in " + Utf8(folder)
        + ", so changes to them will be lost when the program closes. Check that the folder exists and "
          "that you may save files in it.");
}

void App::ReportFileProblem(const std::string& text)
{
    // A save that keeps failing builds the same text each time. Dismissed texts stay in the list,
    // so the user isn't told again about a problem already seen.
    if (std::find(fileProblems.begin(), fileProblems.end(), text) == fileProblems.end())
        fileProblems.push_back(text);
}

void App::DrawFileProblems()
{
    const char* title = "A problem with your files";
    // Entries before fileProblemsShown have been dismissed. With three problems and a count of 1,
    // the last two are drawn and OK sets the count to 3. A problem added while the popup is open
    // simply joins it.
    if (fileProblemsShown < fileProblems.size() && !ImGui::IsPopupOpen(title))
        ImGui::OpenPopup(title);
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    float scale = host ? host->DpiScale() : 1.0f;
    // The window sizes itself to its content, so the text needs a wrap width of its own. At scale
    // 2 in an 800 pixel viewport that is min(920, 720) = 720; the floor of 100 below keeps it
    // usable when the viewport is tiny.
    float wrap = std::min(460.0f * scale, ImGui::GetMainViewport()->WorkSize.x - 40.0f * scale);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(wrap, 100.0f));
    for (size_t i = fileProblemsShown; i < fileProblems.size(); i++)
        ImGui::TextUnformatted(fileProblems[i].c_str());
    ImGui::PopTextWrapPos();
    if (ImGui::Button("OK", ImVec2(120.0f * scale, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
        fileProblemsShown = fileProblems.size();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace qv
