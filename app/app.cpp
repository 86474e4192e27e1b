// Start-up and shut-down of the application object.
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "app/icon_font.h"
#include "app/layout_ini.h"
#include "core/dock.h"
#include "core/text.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/host.h"
#include "school/demo_school.h"
#include "school/save_dialogs.h"

namespace qv {

App::App() = default;
App::~App() = default;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double App::ReadClock() const
{
    return clock ? clock() : SteadySeconds();
}

static std::string PathUtf8(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The folder of settings.ini, which holds layout.ini beside it.
static std::filesystem::path SettingsFolderOf(const std::filesystem::path& settingsPath)
{
    if (!settingsPath.empty())
        return settingsPath.parent_path();
    return platform::SettingsFolder();
}

bool App::Init(Host* hostIn)
{
    host = hostIn;
    wake = WakeHandle(host);

    demoSchool = MakeDemoSchoolInfo();
    school = demoSchool;
    view = MakeDemoReportSetView();
    reportChoice = 0;

    if (!ImGui::GetCurrentContext())
        ImGui::CreateContext();
    dock::CreateContext(); // before layout.ini is read: it keeps the dock layout
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.ConfigWindowsMoveFromTitleBarOnly = true;

    // layout.ini is read (before the first frame) and written by us, never
    // by the library: see app_files.cpp. The tutorial window reads it too but
    // keeps nothing.
    std::filesystem::path layoutIni = SettingsFolderOf(settingsPath) / kLayoutIniFileName;
    layoutIniPath = PathUtf8(layoutIni);
    io.IniFilename = nullptr;
    if (!IsGuest()) {
        if (settings.layout_version != kLayoutVersion) {
            std::error_code ignored;
            std::filesystem::remove(layoutIni, ignored);
            settings.layout_version = kLayoutVersion;
        }
        // Better told now than found out at the end of the day.
        if (!settingsPath.empty() && !platform::CanWriteIn(layoutIni.parent_path()))
            ReportCantSave();
    }

    if (!host || !host->InitBackends())
        return false;

    LoadUiFonts(uiFonts);

    icons::Init(host);
    icons::LoadFolder(platform::LocalFolder() / "icons");
    SetLabelIcons(settings.colourful_icons);

    LoadBanks();
    CheckBanks(false);
    LoadDictionaries();
    DownloadDictionaries(false);
    CheckLayoutLibrary(false);
    CheckIcons(false);

    ApplyTheme();
    RegisterCommands();
    InitScripting();
    InitMcp();
    InitAiModels();
    UpdateTitle();

    // Signed in from the command line: a password, or the demonstration school.
    bool autoSignIn = !startOptions.password.empty() || startOptions.demo;
    if (autoSignIn && signInScreen == SignInScreen::TeacherLogin) {
        passwordInput.fill(0);
        size_t n = std::min(startOptions.password.size(), passwordInput.size() - 1);
        std::memcpy(passwordInput.data(), startOptions.password.data(), n);
        // Not kept in the options once it has done its job.
        std::fill(startOptions.password.begin(), startOptions.password.end(), '\0');
        startOptions.password.clear();
        selectedTeacher = -1;
        for (size_t i = 0; i < school.teachers.size(); i++) {
            const SchoolInfo::Teacher& t = school.teachers[i];
            bool match = !startOptions.userName.empty()
                ? ToLower(t.login) == ToLower(startOptions.userName)
                : t.schoolAccount;
            if (match)
                selectedTeacher = static_cast<int32_t>(i);
        }
        LogIn();
    }
    return true;
}

void App::Shutdown()
{
    StopMcp();

    // Dropping a job cancels its request and joins its thread.
    assistant.job.reset();
    assistant.accountJob.reset();
    assistant.modelsJob.reset();
    aiWriting.job.reset();

    // Crash uploads and speech run on threads nothing joins: their requests
    // end now, and they get a moment to finish before the process does.
    crashReports.uploads.CancelAll();
    voices.requests.CancelAll();
    AssetDownloader* downloads[] = {&banksDownload, &iconsDownload, &dictionariesDownload, &layoutLibraryDownload};
    for (AssetDownloader* d : downloads)
        d->Stop();

    importRead.Stop();
    if (signedIn)
        RebuildPending(); // and a last try, when pending.dat couldn't be written before
    if (HasUnkeptChanges())
        std::fprintf(stderr, "%s\n", UnkeptAtEndMessage(int(pending.size())).c_str());
    if (client)
        client->Stop();
    WaitForOfflineCopy(); // copy.dat is still being written: the program ends once it is on disk

    KeepConsoleTextAtClose();
    SaveSettings();
    crashReports.uploads.WaitForAll(2000);
    voices.requests.WaitForAll(2000);
    // A stopped download ends at once; its thread must not outlive the
    // process's own objects.
    for (AssetDownloader* d : downloads)
        d->Join();

    // A crash upload, download or update still running finds no host to wake.
    crashReports.wake.SwitchOff();
    wake.SwitchOff();
    if (host) {
        ClearImages();
        icons::Shutdown();
        host->ShutdownBackends();
    }
    if (ImGui::GetCurrentContext()) {
        SaveLayoutIni();
        ImGui::DestroyContext();
    }
}

void App::SaveSettings()
{
    if (IsGuest() || settingsPath.empty() || settingsRefused)
        return;
    if (!settings.Save(settingsPath))
        ReportCantSave();
}

void App::SetLabelIcons(bool on)
{
    ui::iconRegistry.has = icons::Has;
    ui::iconRegistry.texture = [](const std::string& name) {
        icons::Icon* icon = icons::Texture(name);
        return icon ? icon->texture : ImTextureID_Invalid;
    };
    ui::iconRegistry.colour = [](const std::string& name) { return static_cast<int>(icons::Colour(name)); };
    ui::iconRegistry.glyph = [](const std::string& name) { return IconGlyphForName(name); };
    ui::labelIcon = on ? icons::ForLabel : nullptr;
    icons::SetBanners(on, uiFonts.bold);
}

bool App::AnimationsOn()
{
    return settings.animations && !(host && host->ReducedMotion());
}

} // namespace qv
