// One frame: hand finished background work back to the UI thread, let every
// window draw in a fixed order (which decides what lies over what), present.
#include "app/app.h"

#include <algorithm>
#include <system_error>

#include "app/theme.h"
#include "core/tab_rows.h"
#include "core/today.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "maintenance/icons.h"
#include "platform/host.h"

namespace qv {

// Frame drives everything here. Background results are taken in before ImGui::NewFrame, so the
// windows draw from data that is already up to date, and a due automatic save starts at that point
// too. Requests travel as flags in App: one frame sets them and a later step or frame acts on
// them. Which windows are drawn depends on the sign-in state, with a last group drawn in either
// state. Timing is recorded before presenting.
static constexpr double kAutoSaveSeconds = 60.0;

void App::RunLater(std::function<void()> call)
{
    // The list has no lock, so this must be called on the thread that runs Frame.
    deferred.push_back(std::move(call));
}

bool App::AutoSaveDue(double now) const
{
    // The time passed in must come from the same clock as lastSaveTime. The limit itself isn't due
    // yet: after a save at 100.0, 160.0 is too early and 160.1 is due. A save under way holds back
    // the next.
    return signedIn && signInScreen == SignInScreen::SignedIn && !saving
        && now - lastSaveTime > kAutoSaveSeconds;
}

void App::PumpBackground()
{
    // Calls queued by these calls wait for the next frame.
    std::vector<std::function<void()>> calls;
    // Swapping first also keeps the loop valid: a call that uses RunLater appends to the emptied
    // member, not to the vector being walked, which could move its elements.
    calls.swap(deferred);
    for (auto& call : calls)
        if (call)
            call();

    if (client)
        client->DeliverReplies();
    PollOfflineCopyWrite();
    RetryKeepingPending();

    PollBanksDownload();
    importRead.Poll();

    AssetDownloader::Result dictionaries = dictionariesDownload.Poll();
    if (dictionaries.done) {
        if (dictionaries.ok) {
            settings.dictionary_checked = Today();
            SaveSettings();
        }
        // Files that did arrive are loaded even when the download as a whole failed, while the
        // date above needs full success. A check the user didn't ask for that brought nothing
        // passes without a message.
        if (dictionaries.files > 0 || dictionariesAsked) {
            LoadDictionaries();
            SetStatus(dictionaries.message);
        }
        dictionariesAsked = false;
    }

    AssetDownloader::Result library = layoutLibraryDownload.Poll();
    if (library.done) {
        if (library.ok) {
            settings.layouts_checked = Today();
            SaveSettings();
        }
        // The list is reloaded after a failure as well, but the message is replaced only if the
        // user asked for the download.
        layoutLibrary.reload = true;
        layoutLibrary.busy = false;
        if (layoutLibrary.asked)
            layoutLibrary.message = library.message;
        layoutLibrary.asked = false;
    }

    PollIconsDownload();

    if (AutoSaveDue(SteadySeconds()))
        SaveNext();
    // calls (the swapped-out deferred calls) are destroyed here.
}

std::string App::MakeTitle() const
{
    std::string text = std::string(kProductDisplayName) + " (release " + kRelease + ")";
    if (signInScreen == SignInScreen::SignedIn)
        text += " - " + school.licence + " - Logged in as " + userName;
    if (IsGuest())
        text += " - tutorial window (nothing here is kept)";
    return text;
}

void App::UpdateTitle()
{
    if (video.making)
        return;
    std::string text = MakeTitle();
    // This runs every frame, so the host is called only when the text has really changed.
    if (text == title)
        return;
    title = text;
    if (host)
        host->SetTitle(title);
}

void App::DrawSignedInWindows()
{
    DispatchScriptEvents();
    HandleShortcuts();
    DrawToolbar();
    DrawStatusBar();
    DrawDockSpace();
    DrawPupilsPane();
    DrawBanksPane();
    DrawReportWindow();
    DrawSectionPane();
    DrawStatementsPane();
    DrawManager();
    DrawAssessments();
    DrawGroupWriter();
    DrawPreview();
    DrawOutputProgress();
    DrawBookletPopup();
    DrawPagesToPrint();
    DrawSpellchecker();
    DrawLayoutsWindow();
    DrawLayoutEditor();
    DrawWordTemplateWindow();
    DrawStyleWindow();
    if (admin.page != AdminPage::None) {
        // Checked in every frame, so a page left open when the user stops being an administrator
        // is closed before it's drawn again.
        if (!IsAdministrator()) {
            admin.page = AdminPage::None;
        } else {
            switch (admin.page) {
            case AdminPage::SchoolDetails: DrawSchoolDetails(); break;
            case AdminPage::ReportSets: DrawReportSetsAdmin(); break;
            case AdminPage::Classes: DrawClassesAdmin(); break;
            case AdminPage::Subjects: DrawSubjectsAdmin(); break;
            case AdminPage::Teachers: DrawTeachersAdmin(); break;
            case AdminPage::Pupils: DrawPupilsAdmin(); break;
            case AdminPage::None: break;
            }
        }
    }
    DrawAttendanceWindow();
    DrawImportPupils();
    DrawCsvWizard();
    DrawLayoutLibrary();
    DrawGdprWindow();
    DrawPicturesAdmin();
    DrawBanksAdmin();
    DrawGdprImportWindow();
    DrawQuickstartWindow();
    DrawScriptConsole();
    DrawPluginPanels();
    DrawPluginsWindow();
    DrawAiAccessWindow();
    DrawAssistantWindow();
    DrawAiAccounts();
    DrawAiCopyWindow();
    DrawAiReportWindow();
    DrawAiActionsAdmin();
    DrawSchoolAiWindow();
    DrawEmailWindow();
    DrawMoreVoicesWindow();
    DrawTutorialFinishedPopup();
    DrawPupilDialog();
    DrawCommandPalette();
    DrawConflictDialog();
    DrawNotSavedDialog();
    DrawMakeVideoWindow();
    DrawWatchTutorialWindow();
}

void App::Frame()
{
    // A call from inside a running frame, say from a host that handles window messages meanwhile,
    // must do nothing, as ImGui can't start a frame within a frame. Any return added further down
    // has to clear inFrame, or no later frame would run.
    if (inFrame)
        return;
    inFrame = true;
    double start = SteadySeconds();

    PumpBackground();
    PumpMcp();
    PollAssistant();
    PollUpdates();

    bool aiLevel = AiAllowed(3);
    // Compared with the last seen answer so that ApplyMcp runs on a change, not in every frame.
    if (aiLevel != aiLevelSeen) {
        aiLevelSeen = aiLevel;
        ApplyMcp();
    }
    if (themeChanged)
        ApplyTheme();

    // The first frame shows the window without icons; the next makes them.
    if (frameCount == 0)
        icons::HoldTextures(true);
    host->BeginFrame();
    CaptureVideoFrame();

    // Both copies of the layout go, the one in memory and the one on disk, before the new frame
    // starts. The error code keeps a file that doesn't exist from throwing. DrawDockSpace acts on
    // the rebuild flag, so during sign-in it waits until the signed-in windows are drawn.
    if (resetLayoutAsked) {
        resetLayoutAsked = false;
        ImGui::ClearIniSettings();
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(std::u8string(layoutIniPath.begin(), layoutIniPath.end())), ignored);
        rebuildDockLayout = true;
    }

    StepTutorial();
    StepTutorialPresenter();
    DumpControls();

    // The library would look for its file here; ours is checked first.
    if (!ImGui::GetCurrentContext()->SettingsLoaded)
        LoadLayoutIni();
    ui::wrapTabRows = settings.tab_rows;
    ImGui::NewFrame();

    RecordTutorialInput();
    StepFollowAlong();

    // Cleared before the windows draw, so that any of them can set it again and IsBusy sees the
    // answer after the frame.
    busyThisFrame = false;

    ImGuiIO& io = ImGui::GetIO();
    if (pageEditor.writing || typing.open) // the arrow keys are the page editor's
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    else
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;

    if (signInScreen == SignInScreen::SignedIn) {
        DrawSignedInWindows();
    } else {
        if (ImGui::IsKeyPressed(ImGuiKey_F1, false))
            ShowContextHelp();
        DrawSignIn();
    }

    DrawAbout();
    DrawUpdatesWindow();
    DrawCrashReportPopup();
    DrawCloseDialog();
    DrawFileProblems();
    DrawSignatureTidy();
    DrawHistoryWindow();
    DrawSupportQuestions();

    if (settings.show_performance)
        DrawPerformanceOverlay();
    if (showDemoWindow)
        ImGui::ShowDemoWindow(&showDemoWindow);

    if (!drop.files.empty()) {
        drop.frames++;
        // Dropped files stay on offer for three drawn frames: the count reaches 3 in the third,
        // and files that are still there are then discarded with a hint.
        if (drop.frames > 2) {
            SetStatus("Drop a picture onto a pupil's details, a teacher or class in Admin, or School details, to use it there.");
            drop.files.clear();
            drop.frames = 0;
        }
    }

    DrawHelpWindow();
    DrawHelpButtons();
    DrawRecorderBar();
    DrawTutorialBar();
    DrawFollowBar();
    DrawVideoCards();

    ImGui::Render();
    DrawTutorialForeground(ImGui::GetDrawData());
    if (io.WantSaveIniSettings)
        SaveLayoutIni();

    float grey = (uiDark ? 32.0f : 243.0f) / 255.0f;
    const float clear[4] = {grey, grey, grey, 1.0f};

    // Measured before Present, so waiting for the display isn't counted. The slot is chosen before
    // frameCount goes up, which leaves the oldest entry at the new frameCount % size, where the
    // performance overlay starts its plot. With 120 slots, frame 120 overwrites slot 0 and slot 1
    // is then the oldest.
    lastFrameMs = (SteadySeconds() - start) * 1000.0;
    frameTimes[frameCount % frameTimes.size()] = static_cast<float>(lastFrameMs);
    frameCount++;

    host->Present(clear);
    // The count has already gone up, so 1 means the very first frame has just been presented.
    if (frameCount == 1) {
        icons::HoldTextures(false);
        busyThisFrame = true; // so that the next frame comes at once
    }
    UpdateTitle();
    inFrame = false;
}

} // namespace qv
