// The one application object. All application-wide state lives here; each
// subsystem owns some of its members and defines its own methods in its own
// folder's app_*.cpp files, one file for each window or pane as it is built
// (editor/app_pupils_pane.cpp, admin/app_classes_window.cpp ...), so this
// header is the one map of the whole: each group of methods names its files,
// each run of members its owner.
// Everything here belongs to the user-interface thread; other threads reach
// only the records held through shared pointers, which carry their own locks.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/fonts.h"
#include "app/settings.h"
#include "app/start_options.h"
#include "app/undo_history.h"
#include "core/controls_map.h"
#include "core/json.h"
#include "core/product.h"

#include "admin/admin_state.h"
#include "ai/ai_state.h"
#include "ai/school_credits.h"
#include "commands/palette_state.h"
#include "commands/registry.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/markup_context.h"
#include "import/import_state.h"
#include "layout/layout_state.h"
#include "layout/page_style.h"
#include "maintenance/asset_downloader.h"
#include "maintenance/maintenance_state.h"
#include "maintenance/updater.h"
#include "mcp/local_http_server.h"
#include "mcp/protocol_server.h"
#include "output/output_state.h"
#include "output/page_document.h"
#include "platform/host.h"
#include "platform/protected_writer.h"
#include "school/rights.h"
#include "school/save_dialogs.h"
#include "school/save_walk.h"
#include "school/school_data.h"
#include "school/session.h"
#include "school/unreadable_files.h"
#include "script/script_state.h"
#include "server/client.h"
#include "server/records.h"
#include "server/request.h"
#include "speech/speaker.h"
#include "speech/speech_state.h"
#include "tutorial/tutorial_state.h"
#include "word/word_state.h"

namespace qv {

inline constexpr int kLayoutVersion = 3; // layout.ini older than this is thrown away

class TextEditor;

namespace page {
struct Input;
}

// A section's undo scope: row and section in decimal joined by ":".
std::string SectionUndoKey(int row, int section);

class App {
public:
    struct McpState; // the bridge's queue, shared with the server's threads (mcp/app_mcp_state.h)
    // One line of the AI log: a tool call an AI made.
    struct McpLogLine {
        std::string time; // local, "%H:%M:%S"
        std::string program;
        std::string call;
        std::string result;
        bool ok = false;
    };

    // Files dropped on the window, waiting for a window to take them.
    struct Drop {
        std::vector<std::string> files; // UTF-8
        float x = 0;                     // client pixels
        float y = 0;
        int32_t frames = 0;              // frames they stayed unclaimed
    };

    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- Start-up and shut-down (app/app.cpp) ----
    bool Init(Host* host); // false only when the host's backends don't start
    void Shutdown();
    void SaveSettings();   // not as the tutorial window
    bool AnimationsOn();
    bool IsGuest() const { return startOptions.guest; }

    // ---- Frame (app/app_frame.cpp, app/app_idle.cpp) ----
    void Frame();
    void RunLater(std::function<void()> call); // UI thread only: no lock
    void PumpBackground();
    void UpdateTitle();
    std::string MakeTitle() const;
    // The automatic save is due: signed in, nothing saving, and more than
    // 60 s since the last saving step.
    bool AutoSaveDue(double now) const;
    // The main loop's idle policy (app/app_idle.cpp). IsBusy: something
    // animates or runs, so the loop must not sleep (the host's window
    // animation included). IdleTimeoutMs: the longest idle wait.
    // InputHeldBack: the UI library still holds input for later frames (it
    // takes a press and its release a frame each), which counts as input.
    bool IsBusy() const;
    int IdleTimeoutMs() const;
    bool InputHeldBack() const;

    // ---- The data folder's files at start-up (app/app_files.cpp) ----
    // settings.ini into settings, from settingsPath; a file that is there
    // but refused is noted and never written over in this run.
    void LoadSettings();
    // layout.ini, checked, into the UI library before its first frame; and
    // the library's layout back through the safe writer (whenever it asks,
    // and at shut-down; never as the tutorial window).
    void LoadLayoutIni();
    void SaveLayoutIni();
    // A problem with the data folder's files, told to the user once, in a
    // popup at the next frame; the program carries on.
    void ReportFileProblem(const std::string& text);
    void ReportCantSave(); // the settings folder can't be written
    void DrawFileProblems();

    // ---- Status (app/app_status.cpp) ----
    void SetStatus(std::string text);
    // A message that stays until the teacher's next click or key press,
    // rather than for its usual few seconds.
    void KeepStatus(std::string text);

    // ---- Pupils and sections (app/app_pupils.cpp) ----
    std::vector<int> PupilOrder() const;
    void SelectPupil(int n);
    bool HasSection(int row, int section) const;
    int ReportSectionIndex(int row, int section) const;

    // ---- Section edits (app/app_section_edits.cpp) ----
    // Each refuses a locked section, treats an unchanged value as no change
    // and records one undo step. size: text-size steps, clamped to +-100.
    // SetSectionText also refuses a text longer than a section may grow to
    // (SectionTextTooLong); it gives why it refused, "" when the section
    // holds the text.
    std::string SetSectionText(int row, int section, const std::string& text, const char* label);
    // The one rule for a section's length, kept by every way of writing in
    // one: why a text of newBytes can't replace one of oldBytes, or "".
    static std::string SectionTextTooLong(size_t oldBytes, size_t newBytes);
    void SetSectionState(int row, int section, SectionState state);
    void SetAssessment(int row, int section, Assessment assessment);
    void SetAssessResult(int row, int section, const std::string& result);
    void SetTextSize(int row, int section, int size);
    // Field scale (0 to 48) of the grade text of the section and of every
    // section of the pupil's layout with the same non-zero subject.
    void SetGrade(int row, int section, int scale, const std::string& value);

    // ---- Window close (app/app_close.cpp) ----
    // The window asks to close; true when it may be destroyed now. The window
    // side stores the main window's placement in the settings first (signed
    // in only): only it knows the normal rectangle.
    bool RequestClose();
    // The desktop is ending the session (SIGTERM, Windows logging off): every
    // unsaved change goes into pending.dat now and the program closes without
    // asking or waiting for the school server.
    void CloseForSessionEnd();
    // Closing now would lose changes the school server hasn't taken that
    // couldn't be kept on this computer either: they're tried once more,
    // and when they still can't be kept the close dialog asks first. True
    // when the program may close now.
    bool CloseUnlessUnkept();
    // The process's exit code once the program has shut down: 1 when such
    // changes were lost, else 0.
    int ExitCode() const;

    // ---- Fonts and theme (app/app_theme.cpp) ----
    void ApplyTheme();

    // ---- Toolbar, status bar, shortcuts, dock layout, About (app/app_toolbar.cpp,
    // app/app_view_menu.cpp, app/app_status_bar.cpp, app/app_shortcuts.cpp,
    // app/app_main_window.cpp, app/app_about.cpp) ----
    void DrawToolbar();
    void DrawStatusBar();
    // The school server the status bar names: the one that last answered.
    std::string ServerHostName() const;
    void HandleShortcuts();
    ImGuiID DrawDockSpace(); // the dock space's id
    void DrawAbout();
    bool ToolbarButton(const char* id, const char* icon, const char* label, bool enabled, const char* tooltip,
        ImFont* labelFont, float scale, bool selected);
    void DrawBackupsMenu();
    void DrawHelpMenu();
    void DrawViewMenu();

    // ---- Commands (commands/app_commands.cpp; each group's runs in commands/app_<group>_commands.cpp) ----
    // RunCommand: the menus' way in (ends the typing run, notes the name for
    // crash reports). RegisterCommands fills the registry in its fixed order
    // and runs again whenever a class is opened, for the ranges of "pupil"
    // and "section".
    cmd::Result RunCommand(const std::string& name, const cmd::Pairs& pairs);
    // The same, its success kept off the status line (a failure still shows):
    // the page's controls show their result on the page itself.
    cmd::Result RunCommandQuietly(const std::string& name, const cmd::Pairs& pairs);
    void RegisterCommands();
    void AddMainCommand(cmd::Command command);
    std::string SignedInCheck() const;
    std::string ClassReadyCheck() const;
    std::string PupilRightsCheck(PupilEdit right) const;
    std::string CurrentSetCheck() const;
    static const std::array<const char*, 10> NeedsClassPrefixes;
    static const std::array<const char*, 10> CurrentSetPrefixes;
    static const std::array<const char*, 6> UnrecordedPrefixes;
    static const std::array<const char*, 6> WindowPrefixes;
    // The 0-based pupil row and section a command works on: the caller's
    // 1-based number, else the selection.
    int PupilArgument(const cmd::Args& args) const;
    int SectionArgument(const cmd::Args& args) const;
    std::string SectionRangeError(int row) const;
    // Why that section can't be changed now ("" when it can): not in the
    // pupil's report, or locked, in the user's words.
    std::string SectionChangeRefusal(int row, int section) const;
    void ShowCommandResult(const std::string& line, const cmd::Result& result);
    bool quietCommand = false; // RunCommandQuietly is running one
    struct SharedParams {
        cmd::Param pupil;
        cmd::Param section;
    };
    void AddPupilCommands(std::vector<cmd::Command>& out, const SharedParams& shared);
    void AddGridCommands(std::vector<cmd::Command>& out, const SharedParams& shared);
    void AddGroupWriterCommands(std::vector<cmd::Command>& out, const SharedParams& shared);
    void AddUndoCommands(std::vector<cmd::Command>& out);
    void AddInfoCommands(std::vector<cmd::Command>& out, const SharedParams& shared);
    void AddViewCommands(std::vector<cmd::Command>& out);
    cmd::Result StepPupil(int step);
    void DrawCommandPalette();

    // ---- Other subsystems' commands (their folders' app_*_commands.cpp) ----
    void RegisterScriptCommands();
    void RegisterPluginCommands();
    void RegisterMcpCommands();
    void RegisterAssistantCommands();
    void RegisterTutorialCommands();
    void RegisterVoiceCommands();
    void RegisterWatchCommands();
    void RegisterFollowCommands();

    // ---- Rights and section locks (school/app_rights.cpp) ----
    // True when the section may not be changed; with show, the reason goes
    // to the status bar (none for an index out of range).
    bool SectionLocked(int row, int section, bool show);
    bool IsHeadOrAdministrator() const;
    bool SchoolFlag(const std::string& key) const; // key in lower case
    bool MayEditPupils(PupilEdit kind) const;
    bool MayOpenClass(int32_t form, int32_t report) const;

    // ---- Class lists (school/app_class_lists.cpp) ----
    // The open class opened again after the tables changed, keeping the
    // selected pupil and section.
    void RebuildClassLists();

    // ---- Sign-in screens (school/app_sign_in_screen.cpp, school/app_teacher_login.cpp) ----
    void DrawSignIn();
    void SetSignInScreen(SignInScreen screen);
    void DrawFirstScreen();
    void DrawSchoolCodeScreen();
    void ContinueWithSchoolCode();
    void FinishSignIn();
    void DrawTeacherLogin();
    void DrawConnectionOptions(float scale);
    void DrawLoginButtons(float scale);
    void LogIn();

    // ---- Signing in and loading (school/app_server.cpp, school/app_teacher_list.cpp,
    // school/app_sign_in_chain.cpp, school/app_report_set_load.cpp, school/app_after_load.cpp) ----
    // The client made on first use, given the connection settings, started.
    void StartServer();
    bool IsWebSchool(const std::string& schoolCode) const;
    // The signed-in teacher's login fields: the start of every table request.
    legacy::Request LoginRequest() const;
    void FetchUsernames();
    void OnUsernamesReply(const std::string& code, bool web, const legacy::Reply& reply);
    void OnWebUsernamesReply(const std::string& code, const legacy::Reply& reply);
    void StartServerSignIn(const std::string& login);
    void OnValidateReply(const legacy::Reply& reply);
    void SignInFailed(const std::string& message, bool offerOfflineWork);
    // The teacher's way out of a sign-in that takes too long.
    void CancelSignIn();
    void LoadStep(int step); // 0..7 a table, 8 the report set
    void OnLoadStepReply(int step, const legacy::Reply& reply);
    void TakeCachedDetails(); // the copy's details, whose stamps the fresh ones meet
    void ApplyTableReply(int step, const json::Value& reply);
    // Loads the report set's documents and sections, then calls then.
    void LoadReportSet(int32_t report, std::function<void()> then);
    // While signing in, the section texts are asked for as soon as the
    // report set is known, and read beside the copy on this computer.
    void RequestParagraphsAhead(int32_t report);
    void RequestParagraphs(int32_t report, const std::string& stamp, std::function<void()> then,
        std::string documents);
    // copyText: copy.dat's text with these texts in it, when it was made
    // beside reading them; else it is made here.
    void OnParagraphsReply(int32_t report, const std::string& stamp, const std::function<void()>& then,
        std::string& documents, ReportSetTables& tables, std::string copyText, legacy::Reply& reply);
    void UseReportSetTables(int32_t report, ReportSetTables& tables, const std::function<void()>& then);
    void ReportSetLoadFailed(const std::string& message);
    void AfterLoad();

    // ---- Opening a class and signing out (school/app_open_class.cpp, school/app_sign_out.cpp) ----
    void OpenClass(int32_t form, int32_t report);
    void ChooseClass(int32_t form);
    void SignOut();
    void EndSession(); // the sign-out itself, once saving is over
    // Every window holding the school's or a teacher's data closed, nothing
    // left waiting on a reply (school/app_school_windows.cpp).
    void CloseSchoolWindows();

    // ---- Working offline (school/app_offline_mode.cpp) ----
    void StartOffline();
    void GoOnline();

    // ---- The report and class pickers (school/app_report_class_pickers.cpp) ----
    void DrawReportAndClassPickers(float x);
    void ChooseReportSet(int32_t report);

    // ---- Saving sections (school/app_saving.cpp; the dialogs in
    // school/app_conflict_dialog.cpp, school/app_not_saved_dialog.cpp, school/app_close_dialog.cpp) ----
    bool HasUnsavedSections() const;
    // Runs then once every changed section is saved or kept; closing marks
    // the close request's, which "Don't close" drops.
    void SaveThen(std::function<void()> then, bool closing = false);
    void SaveNext();
    void SaveSection(int row, int column);
    void OnNewDocumentReply(int32_t student, int32_t subject, const legacy::Reply& reply);
    void OnSaveReply(const SentSection& sent, const legacy::Reply& reply);
    void SaveFailed(const std::string& message);
    void StoreSavedParagraph(int32_t student, int row, int column);
    void QueueSaveWaiters(); // what waits for saving goes ahead at the next frame
    void DrawConflictDialog();
    void KeepMyVersion();
    void UseTheirVersion();
    void DrawNotSavedDialog();
    void DrawCloseDialog();
    // Whether this dialog is the one to show now (school/app_save_dialog_turn.cpp).
    bool SaveDialogTurn(SaveDialog dialog);

    // ---- Offline copy files (school/app_offline_copy.cpp) ----
    std::filesystem::path LicenceFolder(const std::string& schoolCode) const;
    std::filesystem::path UserFolder() const;
    std::string UserDataEntropy() const;
    void WriteUsersList(const std::string& schoolCode, const std::vector<legacy::UserName>& users);
    bool ReadUsersList(const std::string& schoolCode, std::vector<legacy::UserName>& users);
    bool ReadOfflineCopy();
    // ReadOfflineCopy in two halves, for a sign-in: the read runs on a
    // thread of its own (a large school's copy takes it a tenth of a second)
    // beside the sign-in's requests, and the window's thread puts what it
    // read in place. fresh: this sign-in's replies, put in over the copy's.
    struct OfflineCopyRead {
        OfflineCopy copy;
        CopyRead found = CopyRead::Missing;
        std::shared_future<void> done;
        std::map<std::string, std::string> fresh;
        bool there = false; // a file to read when the read started
    };
    std::shared_ptr<OfflineCopyRead> StartOfflineCopyRead();
    void TakeOfflineCopy(OfflineCopyRead& read);
    void WriteOfflineCopy();
    // copy.dat's text as FormatOfflineCopy made it from offlineCopy, put
    // together elsewhere (a sign-in's, on the request worker), to be written.
    void QueueOfflineCopy(std::string text);
    static std::string OfflineCopyTime(); // the copy's "saved" time, now; any thread
    // Waits until copy.dat is on disk; whatever reads or removes it calls this first.
    void WaitForOfflineCopy();
    void PollOfflineCopyWrite(); // each frame: says when a write on the worker failed
    // acceptedReply: rebuilt after the server took a section, when a list that
    // only lost entries may wait in the file until the walk ends.
    void RebuildPending(bool acceptedReply = false);
    void WritePending();
    void ReadPending();
    void ApplyPending();
    // Changes the school server hasn't taken are in memory alone: the last
    // write of pending.dat failed.
    bool HasUnkeptChanges() const;
    // Writes pending.dat again when they are; true when none are left so.
    bool KeepUnkeptChanges();
    void RetryKeepingPending(); // each frame: KeepUnkeptChanges a while after a failed write

    // ---- Report editor (editor/app_markup.cpp, editor/app_pupil_click.cpp;
    // the panes and windows still to come in editor/app_editor.cpp) ----
    MarkupContext MakeMarkupContext(int row, int column) const;
    void ClickPupil(int row, bool ctrl, bool shift);
    // The panes (editor/app_pupils_pane.cpp, editor/app_banks_pane.cpp,
    // editor/app_statements_pane.cpp, editor/app_section_pane.cpp).
    void DrawPupilsPane();
    void DrawSortMenu(bool withRecords);
    void DrawPupilMenu();
    // Pupils' own layouts (editor/app_pupil_layouts.cpp): the pupil menu's
    // items, their confirmation, and the runs that send each pupil's or
    // report's change to the school server one at a time.
    void DrawLayoutItems();
    void DrawLayoutConfirm();
    void SetPupilsLayout(const std::vector<int>& pupils, int layout);
    void ForcePastLayout(const std::vector<int>& pupils, int layout);
    void DrawBanksPane();
    void RunBankSearch();
    void DrawStatementsPane();
    void DrawSectionPane();
    // Stores the Section pane's open edit as one undo step on its own section.
    void EndSectionPaneEdit();
    // The report window, or one for each chosen pupil docked as tabs
    // (editor/app_report_windows.cpp); a chosen pupil's pages, read-only
    // (editor/app_pupil_pages.cpp); one section for every chosen pupil
    // (editor/app_multi_view.cpp); a section as it would look with another
    // text (editor/app_section_preview.cpp).
    void DrawReportWindow();
    void DrawPupilPages(int row);
    void DrawMultiView();
    void DrawSectionPreview(int row, int section, const std::string& text, const std::string& grade);
    // The report page panel (editor/app_report_page.cpp): the current
    // pupil's report laid out afresh every frame and drawn as its pages.
    void DrawReportPage();
    // The row of buttons above the pages (editor/app_page_toolbar.cpp).
    void DrawPageToolbar();
    // The page input of one pupil's report as the editor shows it.
    page::Input ReportInput(int row, bool noPageBreaks) const;
    // The texture of a picture item on a page of row's report: a school
    // picture for that pupil, else an icon (output/app_page_pictures.cpp).
    ImTextureID PagePictureTexture(const std::string& key, int row);
    void DrawManager();
    void DrawAssessments();
    void DrawGroupWriter();
    void DrawHistoryWindow();
    // The typing run stored as one undo step; writing on the page ends
    // (editor/app_section_editor.cpp).
    void CommitTyping();
    void StopEditing();
    // Keeps a text change for after the program closes, when asked to.
    void KeepUndoStep(int row, int section, const std::string& before, const std::string& after);
    void SaveKeptUndo();
    // Spelling (editor/app_dictionaries.cpp, editor/app_spell_menu.cpp,
    // editor/app_spellchecker.cpp).
    void LoadDictionaries();
    void DownloadDictionaries(bool asked);
    // True when the right-clicked word [begin, end) of the section's text
    // gets the spelling menu (alternatives or suggestions).
    bool PrepareSpellMenu(const std::string& text, uint64_t begin, uint64_t end);
    void DrawSpellMenu();
    void ApplySpellChoice(const std::string& choice);
    // Finds, selects on the page and takes up the next unknown word of the
    // Spellchecker's scope; false when there is none.
    bool FindNextMisspelling(bool fromStart);
    void DrawSpellchecker();
    // The pupils an action applies to: the chosen ones when two or more are,
    // else the current pupil (editor/app_chosen_pupils.cpp).
    std::vector<int> ChosenPupils() const;
    // Banks and statements (editor/app_banks.cpp).
    void LoadBanks();
    void LoadBankFolder(const std::filesystem::path& folder, bool own);
    bool BankAllowed(const std::string& name) const;
    std::string SectionSubjectKey(int section) const;
    const banks::Bank* BankForSection(int section) const;
    // Why the statement couldn't be added (the section's length), or "".
    std::string AddStatement(const std::string& statement);
    // True, with the reason on the status line, when the section is a grid
    // (editor/app_section_controls.cpp): no statements, no typing there.
    bool TellGridSection(int row, int section);
    // Favourites (editor/app_teacher_texts.cpp, editor/app_favourites.cpp):
    // the right-click menu of a statement just drawn (level: the favourites
    // level it is shown under, or null), and the Favourites tab's content.
    void LoadFavourites();
    void SaveFavourites();
    void StatementMenu(const std::string& statement, const std::string* level);
    // The current section's bank name, else its title: favourites are kept
    // under it, reduced.
    std::string FavouritesSubjectText() const;
    void DrawFavourites();
    // Own words (editor/app_teacher_texts.cpp).
    void LoadOwnWords();
    void SaveOwnWords();
    // Why the word wasn't added (empty, already there, "#" first), or "".
    std::string AddOwnWord(const std::string& word);
    // Local history and kept undo steps (editor/app_history.cpp), all of
    // the signed-in teacher's folder.
    std::filesystem::path HistoryFolder() const;
    std::filesystem::path SectionCopiesFile(int32_t report, int32_t student, int32_t subject) const;
    std::vector<history::Copy> LoadSectionCopies(int32_t report, int32_t student, int32_t subject) const;
    void KeepSectionCopy(int row, int section);
    void LoadKeptUndo();
    // At sign-out: the teacher's steps written to their own file and dropped,
    // so the next teacher's are read afresh; what keeping copies knew too.
    void ForgetKeptUndo();
    void ClearUndoForClass();
    // A re-added step's action: the sections of that pupil and subject whose
    // text is still expected become text; a locked one says why and stays.
    void SetKeptStepText(int32_t student, int32_t subject, const std::string& expected, const std::string& text);
    // The undo scope of the section written in on the page; "" none.
    std::string EditedSectionKey() const;
    // A text put back into a section as one undo step with that label,
    // writing on the page ended first (editor/app_restore.cpp).
    void RestoreSectionText(int row, int section, const std::string& text, const std::string& label);
    // The history items at the top of a section's "Restore" submenu, and
    // the copies it lists, read again whenever their file changed.
    void DrawRestoreItems(int section);
    const std::vector<history::Copy>& MenuSectionCopies(int32_t report, int32_t student, int32_t subject);
    // Refreshing everyone's reports (editor/app_refresh.cpp).
    void RefreshReports();
    // The History window (editor/app_history_window.cpp).
    void OpenHistoryWindow(int32_t report, int32_t student, int32_t subject);
    std::string HistoryPupilName(int32_t id) const;

    // ---- Layouts (layout/app_layout.cpp: the administrator, the library and
    // the writes; app_layouts_window.cpp, app_layout_editor.cpp,
    // app_layout_preview.cpp, app_style_window.cpp, app_layout_library.cpp) ----
    bool IsAdministrator() const;
    void CheckLayoutLibrary(bool asked);
    void DrawLayoutsWindow();
    void DrawLayoutEditor();
    void DrawStyleWindow();
    void DrawLayoutLibrary();
    // The style window on the school's style with the edited layout's own
    // settings applied; OK writes the differences back into the layout.
    // false when the window holds edits not yet saved or applied: it asks
    // before replacing them, and stays as it is meanwhile.
    bool OpenLayoutPageSettings();
    // The style window on the school's own settings (Admin > Fonts, colours
    // and page settings); over a layout's edits not yet applied it asks first.
    void OpenSchoolStyle();
    // The style window's OK in layout mode: the settings that differ from the
    // school's go into the layout's first Header (or its page-settings entry).
    void ApplyLayoutPageSettings();
    // Lists the layout files of this computer into layoutLibrary.items.
    void ScanLayoutLibrary();
    // Adds a ".pfl" file's layout to the school (its missing subjects first)
    // under name (cleaned), or over the school's layout replace when not 0;
    // then hears whether it went in, and the message line's words.
    void ImportLayoutFile(const std::string& text, std::function<void(bool ok, const std::string& message)> then,
                          bool keepFrontPage, const std::string& name, int32_t replace = 0);
    // Sends the designer's layout and reloads the layouts; then as above.
    void SaveLayoutEditor(std::function<void(bool ok, const std::string& message)> then);
    // Writes the school's layout id to path as a layout file; the message line's words.
    std::string ExportLayout(int32_t id, const std::string& path);
    void SetLayoutHidden(int32_t id, bool hidden);
    void SaveSchoolStyle();
    // The designer's preview: the layout being designed laid out with sample
    // sections and the hit areas of its surfaces, and drawn with dragging.
    page::Document LayOutLayoutPreview(const std::vector<page::Part>& parts, const page::Style& style);
    void DrawLayoutPreview(const std::vector<page::Part>& parts, const page::Style& style);
    void DrawLayoutEntryFields(layout::Entry& entry);

    // ---- Pages and output (output/app_output.cpp; starting output in
    // output/app_output_start.cpp, its progress in output/app_output_progress.cpp,
    // the school pictures in output/app_picture_cache.cpp) ----
    void StartOutput(bool pdf, bool all, bool booklet);
    OutputRequest MakeOutputRequest(bool all);
    std::filesystem::path ImageCachePath(int id) const;
    void WantImage(int id);
    bool MakeImage(int id, const std::string& bytes);
    void ImageArrived(int id, const std::string& checksum, const legacy::Reply& reply);
    void PrepareImages(render::FontLibrary& fonts, int pupil);
    void ClearImages();
    void DrawPreview();
    // The page input of row's report as the print preview lays it out
    // (output/app_print_preview.cpp).
    page::Input PreviewInput(int row) const;
    void DrawOutputProgress();
    void DrawBookletPopup();
    void DrawPagesToPrint();
    // E-mailing reports (output/app_email_start.cpp, the window in
    // output/app_email_window.cpp).
    void OpenEmailWindow();
    void DrawEmailWindow();
    void StartEmail(bool test);
    std::vector<EmailRecipient> EmailRecipients(bool wholeClass) const;
    void SaveEmailLog(const std::string& log);
    void ForgetEmailPassword(); // zeroed: at sign-out, and for another school
    void DrawSignatureTidy();
    void DrawSignatureCanvas(float scale);
    void DrawSignaturePanel(float scale);
    // Shrinks, encodes and sends the pixels as a new school picture of that
    // kind and name; done gets its id (the highest of that name after the
    // reload) or 0 and why not (output/app_picture_upload.cpp).
    void UploadPicturePixels(std::vector<uint8_t> rgba, int width, int height, int kind, const std::string& name,
        std::function<void(int32_t id, const std::string& error)> done);
    // The signature tidying: mode 0 for a teacher's id, 1 for a picture's.
    void OpenSignatureTidy(int mode, int32_t id, const std::string& name);
    // A new source picture for it; a file's is cut down to the writing first.
    void StartSignatureTidy(render::Image picture, bool fromFile);
    void RecomputeSignatureTidy();
    // A picture file or a scanner's PDF into the tidying window; false with
    // its error text set when it can't be read (output/app_picture_import.cpp).
    bool ImportPictureFile(const std::string& path);
    void SignatureDone();
    // The cache entry dropped (its texture released) and its file deleted.
    void ForgetImage(int32_t id);
    // A cached school picture's texture, made on first drawing; invalid
    // until the picture is ready (output/app_page_pictures.cpp).
    ImTextureID SchoolPictureTexture(int32_t id);
    void DrawPrintMenu();
    void DrawPdfMenu();

    // ---- Word and RTF (word/app_word.cpp; export and merge in word/app_word_rtf.cpp) ----
    void DrawWordTemplateWindow();
    // The steps after "Open in the layout designer", each started by the
    // last one's reply: the ticked new subjects added from first on, their
    // numbers found, the ticked pictures sent from first on, the hand-over.
    void WordTemplateAddSubjects(uint64_t first, std::vector<int> numbers);
    void WordTemplateMatchSubjects(std::vector<int> numbers);
    void WordTemplateUploadPictures(uint64_t first, std::vector<layout::Entry> entries);
    void WordTemplateOpenDesigner(std::vector<layout::Entry> entries);
    void WordExport(bool allListed, bool documentEach);
    void WordMerge(bool allListed);
    // The school's subjects by id; without any, the open report set's.
    std::map<int, std::string> SubjectNames() const;

    // ---- Administration (admin/app_admin.cpp; the Admin menu and pages in
    // admin/app_admin_menu.cpp, reloading and writing in admin/app_reload_tables.cpp,
    // the pages' status line and combos in admin/app_admin_form.cpp, dropped
    // pictures in admin/app_dropped_pictures.cpp, the Pictures window in
    // admin/app_pictures_window.cpp and admin/app_pictures_actions.cpp) ----
    // A fresh form holding that page, replacing whatever page was open.
    void OpenAdminPage(AdminPage page);
    // Sends the write, reloads tables when it was taken, then done: ok false
    // with the server's words when refused; ok true with an error text when
    // written but not reloaded (the form's message says so then). Neither
    // the form nor done is touched when the form was replaced meanwhile,
    // unless forPage is false (a window other than the page asked): then
    // done always hears the end.
    void AdminWrite(const std::string& request, const legacy::Request& fields, std::vector<std::string> tables,
        std::function<void(bool ok, const std::string& error)> done, bool forPage = true);
    void DrawAdminStatus(const std::string& message, bool busy);
    // kind -1: every kind of picture.
    bool PictureCombo(const char* label, int32_t* id, int kind);
    bool ClassCombo(const char* label, int32_t* id, const char* firstItem);
    bool LayoutCombo(const char* label, int32_t* id, const char* firstItem);
    bool TeacherCombo(const char* label, int32_t* id);
    // The first file dropped inside the window being drawn: path set, every
    // dropped file claimed.
    bool TakeDroppedFile(std::string& path);
    // Reads, decodes and sends a picture file as a new school picture; done
    // gets its id, or 0 and why not.
    void UploadPictureFile(const std::string& path, int kind, const std::string& name,
        std::function<void(int32_t id, const std::string& error)> done);
    void OpenPicturesAdmin();
    void LoadPictureFile(); // run it through RunLater: it opens a dialog
    void SavePicture();
    void DeleteNextPicture();
    std::string PictureUsedBy(int32_t id) const;
    void ForgetLoadedPicture();
    void DrawPictureList();
    void DrawPictureForm();
    void DrawPicturesDeletePopup();
    void DrawSchoolDetails();
    void DrawReportSetsAdmin();
    void DrawClassesAdmin();
    void DrawSubjectsAdmin();
    void DrawTeachersAdmin();
    void DrawPupilsAdmin();
    void DrawPicturesAdmin();
    void DrawBanksAdmin();
    void DrawQuickstartWindow();
    void DrawPupilDialog();
    void DrawAdminMenu();
    // The Support submenu and its questions (admin/app_support_menu.cpp), the
    // support package (admin/app_support_package.cpp), clearing this
    // computer's data and loading recovery data (admin/app_local_data.cpp).
    void DrawSupportMenu();
    void DrawSupportQuestions();
    void SaveSupportPackage(bool readable); // run it through RunLater: it opens a dialog
    void WriteSupportPackage(const std::string& path, bool readable);
    std::string ReadableReports() const;    // reports-readable.json, "" when nobody is signed in
    void LoadRecoveryData();                // run it through RunLater: it opens a dialog
    void LoadRecoveryFile(const std::string& path);
    void ClearLocalData(bool everything);
    void TestCrash();
    // What the pages' buttons write (admin/app_report_sets.cpp, app_classes.cpp,
    // app_subjects.cpp, app_school_details.cpp): the form's record, or a copy
    // of it hidden (fromPopup) or with hidden flipped.
    void SaveReportSet();
    void HideReportSet(bool fromPopup);
    void DeleteReportSet(int32_t id);
    void SaveClass();
    void HideClass(bool fromPopup);
    void DeleteClass(int32_t id);
    void DropClassPhoto(const std::string& path);
    void SaveSubject();
    void HideSubject(bool fromPopup);
    void DeleteSubject(int32_t id);
    // The school's layouts whose Report or Grid parts use the subject, joined by ", ".
    std::string LayoutsUsingSubject(int32_t id) const;
    void SaveSchoolDetails();
    void DropSchoolLogo(const std::string& path);
    // The Statement banks window's save (admin/app_banks_window.cpp).
    void SaveBanks();
    // The wizard (admin/app_quickstart.cpp): a fresh form unless it is open,
    // the checks, its steps one request at a time, and the new class opened.
    void OpenQuickstart();
    void StartQuickstart(bool confirmed);
    void QuickstartStep();
    void NextQuickstartStep();
    void FailQuickstart(const std::string& message);
    void FinishQuickstart();
    // The Teachers window (admin/app_teachers_window.cpp).
    std::string ServerTimeText(const std::string& text) const; // "Never" or the time in words
    bool TeacherIsEverything() const; // the form's teacher has every right
    bool ShowPasswordsInClear() const; // not while anything is recorded or filmed
    void ForgetTeacherPassword();
    void DropTeacherSignature();
    void DrawTeachersTable();
    void DrawTeacherForm();
    void DrawTeacherDetails();
    void DrawSignaturePreview(int32_t imageId, float scale);
    void DrawTeacherClasses();
    void DrawTeacherSubjects(legacy::User& record, bool everything, float labelWidth);
    void SaveTeacher();
    void DrawDeleteTeacherPopup();
    // The All pupils window and the pupil form (admin/app_pupils_window.cpp,
    // admin/app_pupil_form.cpp) and the pupil dialog (admin/app_pupil_dialog.cpp).
    bool DrawPupilForm(legacy::Student& record, float labelWidth, bool adding);
    void DropPupilPortrait();
    void DrawPupilsTable(const std::vector<const legacy::Student*>& listed);
    void DrawPupilRowMenu(const legacy::Student& row);
    void SendPupilRow(legacy::Student row, const std::string& field);
    void SavePupil();
    void RemovePupil();
    void DrawDeletePupilPopup();
    void SendPupilDialog();
    void DrawPupilDialogFull();
    void DrawPupilDialogShort();
    void AddDialogPupil();
    void ChangeDialogPupil();
    // Fetches the named tables in turn and rebuilds the school from them;
    // then hears whether every one arrived, tableReload why not
    // (admin/app_reload_tables.cpp).
    void ReloadTables(std::vector<std::string> requests, std::function<void(bool ok)> then);

    // ---- Import, attendance, GDPR (import/app_import.cpp; the pupil import
    // in import/app_pupil_import.cpp, the CSV wizard in import/app_csv_wizard.cpp,
    // attendance in import/app_attendance.cpp and import/app_attendance_save.cpp,
    // the assessments in import/app_assessments_import.cpp) ----
    void DrawAttendanceWindow();
    std::vector<const legacy::Student*> AttendancePupils() const;
    void ImportAttendanceCsv(); // run it through RunLater: it opens a dialog
    void ReadAttendanceBytes(const std::string& bytes);
    void ApplyAttendanceRows(const std::vector<imports::AttendanceRow>& rows, const std::string& error);
    void SaveAttendance();
    void SaveAttendanceNext();
    void SkipAttendancePupil(const std::string& failure);
    void FinishAttendanceSave();
    void OpenPupilImport();
    void DrawImportPupils();
    // 0 the clipboard, 1 a text file, 2 a CSV file, 3 a CTF file.
    void ReadPupilsFrom(int source);
    void AddImportedPupils(imports::ImportedPupils result, const std::string& sourceName);
    const legacy::Student* FindPupilByUpn(const PupilImportRow& row) const;
    void StartPupilImport(bool withoutUpn);
    void ImportNext();
    void FinishPupilImport(bool reloaded);
    void OpenCsvWizard(std::string bytes, const std::string& fileName);
    void OpenCsvWizardOn(imports::Table withHeadings, imports::Table withoutHeadings, const std::string& fileName);
    void DrawCsvWizard();
    std::filesystem::path CsvFormatsPath() const;
    void ApplyCsvFormat();
    void RefreshCsvPreview();
    void WriteCsvFormatsFile(const char* done);
    // The GDPR window (import/app_gdpr_window.cpp), its export
    // (import/app_gdpr_export.cpp) and the import (import/app_gdpr_import.cpp,
    // its stages in import/app_gdpr_stages.cpp).
    void OpenGdprWindow(bool startExport);
    void DrawGdprWindow();
    void GdprSaveContact();
    void GdprForget();
    void SendGdprInfo(const legacy::GdprInfo& record, bool forget);
    void GdprExport();
    void StartGdprExport(const std::string& path);
    void GdprExportNext();
    void WriteGdprArchive();
    void CollectGdprCopy();
    void OpenGdprImport();
    void DrawGdprImportWindow();
    void DrawGdprImportConfirm();
    void GdprImportFile();
    void ReadGdprFile(const std::string& path); // read on importRead's thread
    void TakeGdprArchive(const std::string& fileName, std::shared_ptr<legacy::GdprArchive> archive);
    void StartGdprImport();
    void GdprImportStage();
    void QueueGdprImportStep(const std::string& name, legacy::Request fields, const std::string& logLine,
                             std::function<void(const legacy::Reply&)> onReply = {});
    void GdprImportRun();
    void GdprImportReload(std::vector<std::string> tables, std::function<void()> next);
    void GdprImportLog(const std::string& line);
    void FinishGdprImport(const std::string& error);
    int32_t MatchGdprPicture(const legacy::Image& image, const std::string& graphic) const;
    void MapGdprTeachers();
    void TakeGdprDocument(const legacy::Reply& reply, const legacy::Document& translated, int32_t fileDocument);
    void QueueGdprSubjects();
    void QueueGdprPictures();
    void QueueGdprLayouts();
    void QueueGdprClasses(bool nextClasses);
    void QueueGdprTeachers();
    void QueueGdprReportSets();
    void QueueGdprDetails();
    void QueueGdprPupils();
    void QueueGdprDocuments();
    void QueueGdprServerTexts();
    void QueueGdprTexts();
    void OpenAttendance();
    void ImportAssessments();
    // The import once the file is read: rows by UPN into the open class's sections.
    void ImportAssessmentBytes(const std::string& bytes);
    void ApplyAssessmentRows(const std::vector<imports::AssessmentRow>& rows, const std::string& error);

    // ---- AI assistant (ai/app_ai.cpp) ----
    // The school's AI settings, read again whenever the school's variables or
    // the licence code change; may the teacher use AI at that level (0 No AI
    // to 3 Everything); the accounts they may use now, the school's first
    // (ai/app_school_ai.cpp).
    const ai::SchoolAi& SchoolAi() const;
    bool AiAllowed(int level) const;
    std::vector<ai::Account> UsableAiAccounts() const;
    // AI writing (ai/app_ai_writing.cpp): the one road of every writing
    // request, to the school's credits or the teacher's own account. The
    // caller fills aiWriting's request fields first.
    bool AiReady(std::string* error, int level) const;
    bool UsesSchoolCredits() const;
    std::string CreditEstimate(int comments) const;
    bool SendAiText(const std::string& prompt, int comments);
    void PollAiWriting();
    void ReportAiTokens(int64_t tokens);
    void StopAiWriting();
    // The status line's word of the writing request in flight: shown while
    // it runs, taken back when it is stopped or forgotten.
    void SetAiAsking(std::string text);
    void ForgetAiAsking();
    // The answer into the sections (ai/app_ai_answer.cpp).
    void HandleAiAnswer(const ai::Reply& reply, const std::string& note);
    void ApplyAiAnswer(bool replace);
    // The writing request's target: set by row, found again by the pupil's
    // id in the class and report set it was asked in (false when not open).
    void AimAiWriting(int row, int section);
    bool FindAiTarget();
    // After a class opens: whole-report results, AI Copy and the assistant's
    // conversation let go of pupils that aren't open now. Signing out
    // forgets every AI text.
    void FollowAiClass();
    void ClearAiState();
    // The assistant (ai/app_assistant.cpp) and its window
    // (ai/app_assistant_window.cpp).
    void PollAssistant();
    std::string AssistantContext() const;
    void StartAssistantRequest(const std::string& text);
    void SendAssistantTurn();
    void StopAssistant();
    // Ends a conversation held with another class or report set than the open one.
    void FollowAssistantClass();
    void RunAssistantTools(const std::vector<ai::ToolCall>& calls);
    void DrawAssistantWindow();
    // The assistant's text with names back for the "Pupil N" its conversation sent.
    std::string RestoreAssistantNames(const std::string& text) const;
    // The key of a usable account: the school's, or from the credential store.
    std::string AiAccountKey(const ai::Account& account) const;
    // Model lists (ai/app_ai_models.cpp).
    void InitAiModels();
    void LoadAiModelsCache();
    void RefreshProductModels();
    bool RefreshModels(const std::string& name, bool quiet);
    void PollAiModels();
    void TakeModelListing(const AiJob& job);
    void DrawAiAccounts();
    void DrawAiCopyWindow();
    void DrawAiReportWindow();
    // The whole-report window (ai/app_ai_report_window.cpp): one request for
    // the current pupil, and the ticked answers written as one undo step.
    void StartAiReport();
    void UseAiReportSections(int row);
    void DrawAiActionsAdmin();
    // The school credits panel of the accounts window (ai/app_credits_panel.cpp).
    void DrawSchoolCreditsPanel();
    std::string CreditTierLabel(const std::string& tier) const;
    // The accounts window's test of one account, and its answer (ai/app_ai_accounts_window.cpp).
    void TestAiAccount(const ai::Account& account);
    void TakeAccountTest(const AiJob& job);
    bool DrawAiAccountDetails(std::vector<ai::Account>& accounts); // true when one changed
    void SaveSchoolAi();
    void SaveAiActions(const std::string& text);
    void DrawSchoolAiWindow();
    // Asks a web school's server for its AI credits (ai/app_credits.cpp).
    void FetchCredits();
    // Asks the AI for the text in other words for each pupil (GroupWriter).
    void AiGroupWriterVariants(const std::vector<int>& pupils, int section, const std::string& text, bool replace);
    // The "AI" menu's items for the current section, and its left-click
    // action on the page (ai/app_ai_menu.cpp).
    void DrawAiMenu();
    void AiRewriteToFitAttainment();
    void AiRewrite(const std::string& instruction, bool fitAttainment);
    void AiWriteNewText(const std::string& instruction, bool fromAttainment);
    std::string AiAssessmentText(int row, int section) const;
    // A pane's "Ask the AI assistant about this" button: its prefixes limit
    // the assistant's tools; presets are label and prompt.
    void DrawAskAssistantButton(const char* id, float size, const std::vector<std::string>& prefixes,
        const std::vector<std::pair<std::string, std::string>>& presets, bool offerWholeReport);
    // The teacher's own AI accounts in the settings (ai/app_ai_accounts.cpp).
    std::vector<ai::Account> OwnAiAccounts() const;
    void SaveOwnAiAccounts(const std::vector<ai::Account>& accounts);
    // Changes to the accounts window's copy: the new one chosen; the key moved
    // with a new name (false for an empty or taken one); the key deleted.
    void AddAiAccount(std::vector<ai::Account>& accounts);
    bool RenameAiAccount(std::vector<ai::Account>& accounts, size_t index, const std::string& name);
    void RemoveAiAccount(std::vector<ai::Account>& accounts, size_t index);
    // An AI request on its own thread, waking this window, through the
    // teacher's proxy (ai/app_ai_jobs.cpp).
    std::shared_ptr<AiJob> StartAiJob(ai::Provider provider, const ai::HttpCall& call);

    // ---- Speech (speech/app_more_voices.cpp, app_speaker.cpp, app_say.cpp,
    //      app_tutorial_voice.cpp, app_voice_menu.cpp, app_cloud_voices.cpp) ----
    using SayWork = qv::SayWork;
    using VoiceWork = qv::VoiceWork;
    // Also takes the speech workers' results, every frame, open or not.
    void DrawMoreVoicesWindow();
    void TakeSpeechResults();
    void DrawOfflineVoices();
    void DrawVoiceAccounts();
    void DrawAddVoiceAccount(std::vector<tts::Account>& accounts, bool& changed);
    void StartVoiceFetch(const tts::Account& account);
    // A preview spoken on a worker; the next frames play it or say why not.
    void StartSay(const std::string& voice, const std::string& text);
    void TakeSayResult();
    // The voices tutorials can speak in, kept until tutorialVoicesCached is cleared.
    const std::vector<tts::Voice>& TutorialVoices();
    void StartTutorialVoice(const tutorial::Run& run, const std::string& voice);
    void PrepareSpokenCaption(const std::string& text);
    void StopTutorialVoice();
    bool TutorialVoiceReady();
    bool TutorialClip(const std::string& text, tts::Clip& out);
    void DrawVoiceMenu();
    void LoadCloudVoices();
    void SaveCloudVoices();
    // The teacher's voice-service accounts, from the settings.
    std::vector<tts::Account> VoiceAccounts() const;
    // All a worker needs to speak in any voice, keys read from the
    // credential store here. User-interface thread only.
    tts::Speaker MakeSpeaker() const;

    // ---- Tutorials and videos (tutorial/app_tutorial.cpp, app_tutorial_player.cpp,
    //      app_tutorial_events.cpp, app_tutorial_camera.cpp, app_tutorial_bar.cpp,
    //      app_tutorial_window.cpp) ----
    void TutorialInput(void* window, TakenInput kind, float x, float y, int key);
    bool PlayTutorial(const std::string& text, std::string& error, bool trusted = true);
    void StopTutorial(const std::string& result);
    void StepTutorial();
    void PlayTutorialEvents(double dt);
    // Plays the current event for one frame; true when it is done.
    bool PlayTutorialEvent(tutorial::Event& e, double dt, double& hold);
    bool PlayPointerEvent(tutorial::Event& e, double dt);
    bool PlayKeyEvent(tutorial::Event& e, double dt);
    bool PlayCaptionEvent(tutorial::Event& e, double dt, double& hold);
    bool PlayCommandEvent(tutorial::Event& e);
    std::optional<tutorial::Control> FindTutorialControl(const std::string& name, double dt);
    void StopTutorialStep(const tutorial::Event& e, const std::string& message);
    void RevealReportSection(const std::string& name);
    void ResumeTutorial();
    void UpdateTutorialCamera(double dt);
    bool OpenTutorialWindow(const std::string& command, const std::map<std::string, std::string>& args);
    void RunTutorialStartHooks();
    void WriteTutorialResult(const std::string& line);
    void DumpControls();
    void RecordTutorialInput();
    void StepFollowAlong();
    void DrawTutorialForeground(ImDrawData* drawData);
    void DrawTutorialBar();
    void DrawFollowBar();
    void DrawRecorderBar();
    void DrawWatchTutorialWindow();
    void DrawTutorialsMenu();
    // An AI presenting a tutorial plan (tutorial/app_presenter.cpp,
    // app_presenter_steps.cpp). Starting fails with the message for the user.
    bool StartPresenter(const std::string& planText, const std::filesystem::path& folder, const std::string& account,
        std::string& error);
    void StepTutorialPresenter();
    void StopPresenter(const std::string& message);
    void SendPresenterTurn();
    void HandlePresenterCalls();
    void TakeLatePresenterReplies();
    void ShowPlanStep();
    void PlayFallbackStep(size_t step);
    std::string CheckPresentedStep();
    std::string NextStepMessage();
    void SavePresentedRun();
    // The names of the controls on screen, as the AI sees them.
    std::string UiMapText() const;
    // Videos (tutorial/app_video.cpp, app_video_cards.cpp, app_make_video_window.cpp)
    bool StartVideo(const std::string& runText, const tutorial::VideoSettings& settings, std::string& error);
    bool BeginVideoCapture();
    void CaptureVideoFrame();
    void FinishVideo();
    void DrawVideoCards();
    void DrawMakeVideoWindow();
    // Video time: frames written / fps (0 without a writer).
    double VideoSeconds() const;
    // The tutorial.video command's work: the run, the settings, the start.
    cmd::Result RunVideoCommand(const cmd::Args& args);
    // Follow-along (tutorial/app_follow_along.cpp, app_follow_bar.cpp)
    bool StartFollowAlong(const std::string& text, const std::filesystem::path& folder, std::string& error);
    void StopFollowAlong(const std::string& message);
    void BeginFollowStep();
    void ShowFollowStep();
    void DrawFollowAlongMenu();
    // The tutorial recorder (tutorial/app_recorder.cpp)
    bool StartRecording(std::string& error);
    std::string StopRecording(bool save);
    void AddRecordedEvent(tutorial::Event e);
    void FlushRecordedTyping();
    void RecordKeyEvent(const std::string& prefix, const std::string& name);
    void AddRecordedCaption(int kind);

    // ---- Scripting (script/app_script.cpp) ----
    void InitScripting();
    void DispatchScriptEvents();
    void DrawScriptConsole();
    void DrawPluginPanels();
    void DrawPluginsWindow();
    void DrawScriptsMenu();
    void DrawPluginsMenu();
    // measure: the width the strip of running scripts needs; else draws it.
    float DrawRunningScripts(bool measure);
    // Running scripts (script/app_script_run.cpp): a run is queued for the
    // next frame and reported to the console's output and the status line.
    void AddScriptOutput(const std::string& text);
    void RunScript(std::string text, std::string name);
    bool RunScriptFile(const std::string& nameOrPath, std::string& error);
    void ShowScriptResult(const script::RunResult& result, const std::string& name);
    // Drops the keys pressed while a script ran (Escape to stop it).
    void AfterScriptRan();
    // The Scripts menu (script/app_scripts_menu.cpp)
    void RunScriptDialog();
    // The script console (script/app_script_console.cpp)
    void OpenScriptConsole();
    void SetConsoleText(const std::string& text, const std::string& path);
    // SetConsoleText for New, Open and the like: a changed text is first kept
    // in scripts/unsaved, and the status line says so.
    void ReplaceConsoleText(const std::string& text, const std::string& path);
    // As the program closes: a changed text is kept in scripts/unsaved too,
    // and the console's next opening says so.
    void KeepConsoleTextAtClose();
    bool ConsoleChanged() const;
    bool SaveConsoleScript(bool saveAs);
    void OpenConsoleScript();
    void CheckConsoleScript();
    void RunConsoleScript();
    void DrawConsoleTab(const char* label, int tab);
    void DrawConsoleMenus(bool paused, bool busy);
    void DrawConsoleExamplesMenu();
    void HandleConsoleKeys(bool paused, bool busy, bool focused);
    void DrawConsoleOutput();
    void DrawConsoleProblems();
    std::string ConsoleScriptName() const;
    std::string ConsolePluginId() const;
    void ReloadConsolePlugin(const std::string& id);
    // Plugins (script/app_plugins.cpp; panels in app_plugin_panels.cpp, the
    // window in app_plugins_window.cpp)
    bool IsPluginOff(const std::string& id) const;
    void SetPluginOff(const std::string& id, bool off);
    // On and trusted: turned on in Manage plugins (or made by the program)
    // and unchanged outside it since.
    bool IsPluginTrusted(const script::PluginInfo& info) const;
    void TrustPlugin(const std::string& id); // records its files as they are now
    void LoadPlugin();
    void ReloadPlugin(const std::string& id);
    cmd::Result ReloadPlugins();
    void RestorePluginPanels(const std::string& id);
    void SavePluginPanels();
    void AddExamplePlugin();
    void CreateNewPlugin();
    // The console's debugger (script/app_script_debugger.cpp)
    void DebugScript(bool stopAtFirstLine);
    void ContinueScript(script::Step step);
    void StepConsoleScript(script::Step step);
    void StopDebugging();
    void SyncBreakpoints();
    void ToggleBreakpoint(int line);
    void ClearAllBreakpoints();
    void ShowScriptPause(const script::RunResult& result, const std::string& name, bool console);
    void DrawBreakpointGutter(int line, float width, float height, void* userData);
    void DrawPausedToolRow();
    void DrawDebugPane();
    // Live scripts (script/app_script_events.cpp)
    void FireKeyEvents();
    cmd::Result StopScripts();
    // Start-up files asked for by the environment (script/app_script_files.cpp)
    void WriteScriptingFiles();
    void SaveMacroDialog();        // script/app_scripts_menu.cpp
    void SaveScriptingReference(); // script/app_script_console.cpp
    // Completion and hover help (script/app_script_completion.cpp; the rules
    // are script/completion.h)
    void ScriptAutocomplete(texteditor::AutoCompleteState& state);
    void ShowScriptHelp(const texteditor::DocPos& at); // the hover popup's point

    // ---- Bridge and local server (mcp/app_mcp.cpp) ----
    void InitMcp();
    // Sets the access level from the settings and the school's AI policy,
    // makes the token when there is none, and starts, restarts or stops the
    // local server; never waits on a request.
    void ApplyMcp();
    void PumpMcp(); // answers every queued request
    void StopMcp(); // shut-down: queued requests answered 503, the server stopped
    void StopMcpServer(const std::string& refusal);
    void BeforeMcpCommand(const mcp::cmd::Command& command);
    void AfterMcpCommand(const mcp::cmd::Command& command, const mcp::cmd::Result& result);
    void LogMcp(const mcp::LogEntry& entry);
    // The AI access window (mcp/app_ai_access_window.cpp); its command opens
    // it with the port field reset to the saved port.
    void OpenAiAccess();
    void DrawAiAccessWindow();
    void DrawAiAccessContents(float scale);
    void DrawAiCopyLine(const char* label, const char* id, const std::string& text);
    // Writes this program's entry into every Claude Desktop settings file and
    // reports each in mcp.message (mcp/app_claude_desktop.cpp).
    void AddToClaudeDesktop();
    // Report pages and pupils' names for AIs (mcp/app_view_report.cpp).
    // Unless "mcp_show_names" is on, text going out has the pupils' names
    // hidden and text coming back has them restored.
    std::string TextForAi(const std::string& text) const;
    std::string TextFromAi(const std::string& text) const;
    // "pupil.select" given a pupil's hidden name selects that pupil by number.
    void ChooseHiddenPupil(const mcp::cmd::Command& command, mcp::cmd::Pairs& arguments) const;
    // One page (0-based) of one pupil's report (0-based) as it prints,
    // width pixels wide (200 to 2048), as PNG bytes and a sentence saying
    // what it is; false with error when it can't be drawn.
    bool RenderPageForAi(int pupilIndex, int page, int width, std::string& png, std::string& text, std::string& error);
    // The same, as the bitmap before it is encoded.
    bool DrawPageForAi(int pupilIndex, int page, int width, render::Bitmap& bitmap, std::string& text, std::string& error);
    mcp::Tool ViewReportToolDefinition();
    mcp::ToolOutcome ViewReportTool(const json::Value& arguments);

    // ---- Updates, crash reports, assets, help (maintenance/app_maintenance.cpp) ----
    void CheckBanks(bool asked);
    void CheckIcons(bool asked);
    void PollBanksDownload();
    // Downloads (maintenance/app_banks_download.cpp, maintenance/app_icons_download.cpp);
    // the statement banks' state, inside the Banks pane (maintenance/app_banks_status.cpp).
    void DrawBanksStatus();
    void PollIconsDownload();
    void ShowContextHelp();
    void ShowHelp(const std::string& page);
    // Updates (maintenance/app_updates.cpp, maintenance/app_updates_window.cpp):
    // quiet for the daily check, which never opens the window.
    void CheckForUpdates(bool quiet);
    void PollUpdates();
    bool UpdateAvailable() const;
    // Saves the work, then swaps the downloaded release in and starts it.
    void InstallUpdate();
    // The connection options' proxy, for every download and the school server
    // (maintenance/app_current_proxy.cpp).
    platform::HttpProxy CurrentProxy() const;
    void DrawUpdatesWindow();
    // Crash reports found at start-up, offered, sent (maintenance/app_crash_reports.cpp).
    void FindCrashReports();
    void SendCrashReports(std::vector<std::filesystem::path> reports, bool automatic);
    void DrawCrashReportsMenu();
    void DrawCrashReportPopup();
    // Help (maintenance/app_help_navigation.cpp, maintenance/app_help_window.cpp,
    // maintenance/app_help_buttons.cpp).
    const std::vector<help::Page>& LoadHelpPages();
    void FollowHelpLink(const std::string& link);
    void StepHelp(int step); // back (-1) or forward (+1) through the pages seen
    void DrawHelpWindow();
    void DrawHelpButtons();

    // ---- Pieces of the frame (app/app_frame.cpp, app/app_tutorial_finished_popup.cpp,
    // app/app_performance_overlay.cpp; SetLabelIcons in app/app.cpp) ----
    void DrawSignedInWindows();
    void DrawTutorialFinishedPopup();
    void DrawPerformanceOverlay();
    // Menus show icons beside their labels while colourful_icons is on.
    void SetLabelIcons(bool on);

    // ---- Members, in the object's order ----
    // Report editor (editor/): dictionaries and quick replacements
    spelling::WordSet dictionary;
    spelling::WordSet ownWords;
    spelling::TitleTranslations titleTranslations;
    spelling::QuickReplace quickReplace;
    // Updates and assets (maintenance/): the dictionaries download
    AssetDownloader dictionariesDownload;
    // Report editor
    bool dictionariesAsked = false;
    // Administration (admin/)
    BanksAdminState banksAdmin;
    PicturesAdminState picturesAdmin;
    // Import, attendance and data protection (import/)
    GdprState gdpr;
    GdprImportState gdprImport;
    FileReadJob importRead; // the import file being read, one at a time
    // Administration
    QuickstartState quickstart;
    // Scripting (script/)
    ScriptsState scripts;
    // Bridge and local server (mcp/)
    struct Mcp {
        std::shared_ptr<McpState> state;
        std::unique_ptr<platform::LocalHttpServer> server; // made when first needed
        bool accessOpen = false;
        int accessPort = 0;   // the AI access window's port field; 0 until first set
        bool showToken = false; // the window shows the token, not bullets
        std::string message;  // under the window's set-up texts
        std::map<std::string, std::string> toolNames;
        double lastChange = -100.0; // when an AI's command last changed something
        std::unique_ptr<mcp::Server> protocol; // its level is the access level in force
        std::string error;                     // the last failed start, for the AI access window
        std::deque<McpLogLine> log;            // oldest first, at most 500 lines
        uint64_t undoMark = 0;                 // the undo counter when an AI's command began
        bool pumping = false;                  // a request is being answered
        bool pending = false;                  // requests left for the next frame
    } mcp;
    // AI assistant (ai/)
    AssistantState assistant;
    ai::SchoolAi schoolAiForm;
    mutable ai::SchoolAi schoolAiCache; // SchoolAi()'s, with the texts it was read from
    mutable std::string schoolAiSource;
    ai::SchoolCredits credits; // a web school's, as last fetched; forgotten at sign-out
    // Application frame: the AI level the bridge was last set for
    bool aiLevelSeen = true;
    // AI assistant
    AiMenuState aiMenu;
    AiWritingState aiWriting;
    AiActionsForm aiActionsForm;
    SchoolAiWindowState schoolAiWindow;
    // Tutorials and videos (tutorial/)
    TutorialRecorder tutorialRecorder;
    double controlsEvery = 0; // QV_CONTROLS_EVERY seconds
    double controlsNext = 0;
    tutorial::PlayerState tutorial;
    tutorial::StartHooks tutorialStart;
    int32_t controlsCountdown = 0; // the one-off controls dump
    double controlsDue = 0;
    bool controlsEveryRead = false;
    bool cutLabelsCheck = false;   // QV_CUT_LABELS: the controls map looks for words cut short
    size_t cutLabelsWritten = 0;   // how many the map had seen when cut-labels.txt was last written
    VideoState video;
    // Speech (speech/), for tutorials and the More voices window
    TutorialVoiceState tutorialVoice;
    VoicesState voices;
    // Tutorials and videos
    bool tutorialFinishedPending = false;
    AiPresenter presenter;
    tutorial::FollowState followAlong;
    MakeVideoForm makeVideoForm;
    WatchTutorialForm watchTutorial;
    // Word and RTF (word/)
    WordTemplateWindow wordTemplate;
    // Layouts (layout/)
    LayoutImportState layoutImport;
    // Updates and assets: the layout library and icon downloads
    AssetDownloader layoutLibraryDownload;
    AssetDownloader iconsDownload;
    IconsDownloadState icons;
    // Layouts
    LayoutLibraryState layoutLibrary;
    // Report editor
    PageViewState pageView;
    SpellMenuState spellMenu;
    SpellcheckerState spellchecker;
    // Pages and output (output/)
    std::map<int32_t, SchoolPicture> pictureCache;
    PrintMenuState printMenu;
    OutputJob outputJob;
    // Updates, crash reports and help (maintenance/)
    HelpState help;
    Updater updater;
    bool updatesOpen = false;
    bool updatesFocus = false;     // bring the Updates window to the front when next drawn
    bool updateCheckQuiet = true;  // the last check was the daily one
    bool updatedNoticeShown = false;
    bool updateCheckStarted = false; // the daily check, once a run
    std::string updateMessage;     // installing's, under the window's buttons
    CrashReportsState crashReports;
    // Pages and output
    EmailWindowState email;
    OutputFlags outputFlags;
    // Layouts
    LayoutEditorState layoutEditor;
    LayoutsWindowState layoutsWindow;
    StyleWindowState styleWindow;
    page::Style schoolStyle;
    page::Style layoutStyle;
    // Administration
    AdminForm admin;
    // Import and attendance
    CsvWizard csvWizard;
    PupilImport pupilImport;
    AttendanceWindow attendance;
    // Administration: the support questions
    double supportMark = -1000.0;
    // Report editor: views, the chosen pupils, report windows
    AssessmentsView assessmentsView;
    ManagerView managerView;
    std::vector<int> selectedPupils;
    int32_t pupilAnchor = -1; // the fixed end of a Shift+click range; -1 none
    ReportWindowState reportWindow;
    bool pupilChanged = true;
    // Report editor: the report page panel
    float pageScaleSeen = 0;      // pixels per page unit in the last frame; 0 none yet
    float pageScrollAnchor = 0;   // page-unit y at the panel's top, kept across zooms
    bool pageScrollReset = false; // asked: back to the top
    int32_t pageScrollToSection = -1; // asked: bring this section into view
    std::vector<SectionReveal> sectionReveal; // one per region of the page
    int32_t revealPupil = -1;     // whose regions sectionReveal holds
    std::map<std::string, ImTextureID> pageIcons; // icons drawn on pages
    // Application frame (app/): host, settings, fonts
    Host* host = nullptr;
    // Wakes the window from the downloads' and updates' threads; switched
    // off at shut-down, before the window goes.
    WakeHandle wake;
    Settings settings;
    std::filesystem::path settingsPath;
    std::string layoutIniPath; // UTF-8
    // The data folder's files (app/app_files.cpp)
    bool settingsRefused = false;          // settings.ini wasn't read: not written over
    std::vector<std::string> fileProblems; // each told once
    size_t fileProblemsShown = 0;
    UiFonts uiFonts;
    // Pages and output
    PageFonts pageFonts;
    // Application frame: undo
    UndoHistory undo;
    // School data (school/): the school and the open class
    SchoolInfo school;
    ReportSetView view;
    std::string userName;
    // Report editor: the current pupil and section, banks, panes
    int32_t pupil = 0;
    int32_t section = 0;
    int32_t reportChoice = 0;
    StatementBanks banks;
    // Updates and assets: the statement banks download
    AssetDownloader banksDownload;
    BanksDownloadState banksCheck;
    // Report editor
    BanksPaneState banksPane;
    PupilsPaneState pupilsPane;
    SectionPaneState sectionPane;
    std::shared_ptr<TextEditor> sectionBox; // the Section pane's wrapping text box, made on first use
    bool pageFlag = false; // the current section changed
    int32_t pageIndex = -1;
    // Application frame: files dropped on the window
    Drop drop;
    // Report editor: the in-page editor and local history
    PageEditorState pageEditor;
    HistoryWindowState history;
    RestoreMenuCopies restoreMenu;
    KeptCopyFiles keptCopyFiles;
    // Report editor: the section controls' popups (editor/app_section_controls.cpp)
    int32_t gradeMenuSection = -1; // the grade box "##gradechoices" is open for
    int32_t gradeMenuColumn = -1;
    GridTextPrompt gridTextPrompt;
    editor::GradePrompt gradePrompt;
    // Report editor: the page's menus and toolbar (editor/app_page_menus.cpp,
    // editor/app_page_toolbar.cpp)
    bool resetWanted = false;  // ask to reset the section to the layout's text
    bool aiMenuWanted = false; // open the toolbar's "aimenu" at its next drawing
    bool multiView = false;    // "one part for all": a section for each chosen pupil
    // Report editor: laid-out pages of pupils who are not current, and the
    // last section preview
    std::map<int, page::CachedDocument> pageCache;
    page::CachedDocument previewCache;
    // Administration: the Support menu
    SupportState support;
    // Administration: how the last reload of the tables ended
    TableReload tableReload;
    // Pages and output
    SignatureTidyState signatureTidy;
    // Administration: the pupil dialog
    PupilDialogState pupilDialog;
    // Application frame and the report page panel: open popups
    struct PopupFlags {
        bool shortcutsOpen = false;
        bool pageMenuOpen = false;
        int index = -1;
    } popupFlags;
    // Application frame
    bool busyThisFrame = false;
    // School data: the sign-in screens
    SignInScreen signInScreen = SignInScreen::First;
    bool showConnectionOptions = false;
    bool revealPassword = false;
    int32_t selectedTeacher = -1;
    std::array<char, 64> schoolCodeInput{};
    std::array<char, 64> passwordInput{};
    std::array<char, 64> proxyPasswordInput{}; // memory only
    std::string signInMessage;
    bool focusPassword = false;
    std::string passwordFocusKey;
    bool focusSchoolCode = false;
    // Application frame: the command line
    StartOptions startOptions;
    // School data: signing in
    bool invisible = false;
    // Application frame: theme, dock layout, frame and status
    bool themeChanged = true;
    bool darkInterface = false; // the style in effect is dark
    bool rebuildDockLayout = false;
    bool resetLayoutAsked = false;
    bool advancedMenus = false; // Ctrl+D: the Support and Performance menus show
    bool aboutAsked = false;
    bool inFrame = false;
    bool showDemoWindow = false;
    std::string title;
    std::string statusText;
    double statusTime = 0;
    bool statusKept = false; // until the next click or key press (KeepStatus)
    // Commands (commands/)
    cmd::Registry commands;
    PaletteState palette;
    // Report editor: typing
    TypingState typing;
    // The clock of the typing run's rest and the refresh's minute, in
    // seconds; empty: the steady clock (tests hold their own).
    std::function<double()> clock;
    double ReadClock() const;
    // Administration: the pupil being edited
    ReportPupil pupilForm;
    // Report editor
    GroupWriterState groupWriter;
    LayoutChange layoutChange;
    // Report editor: favourites, kept undo steps, refreshing (editor/app_*.cpp).
    std::string favouritesText;
    int32_t favouritesLevel = 0;           // index of the favourites tab shown
    std::vector<history::UndoStep> keptUndo; // oldest first, every class of the teacher
    bool keptUndoLoaded = false;
    bool keptUndoChanged = false;
    std::string keptUndoOwner; // the teacher's folder the steps were read for
    double refreshTime = -1000;            // steady seconds of the last refresh
    std::string refreshedAt;               // "HH:MM" of the last one that finished
    // Macros (script/app_script_commands.cpp): the last one recorded.
    std::string lastMacro;


    // School data: the server, signing in and saving
    std::unique_ptr<legacy::Client> client;
    SchoolInfo demoSchool;
    bool signedIn = false;
    bool webSchool = false;
    Credentials credentials;
    SchoolData schoolData;
    legacy::User teacher;
    std::vector<legacy::UserName> userList;
    std::string userListCode;
    std::string userListMessage;
    bool fetchingUsers = false;
    bool signingIn = false;
    std::string signInProgress;
    // copy.dat's text made while signing in, written once the class is open:
    // the sign-in's own small writes go to disk first, not behind it.
    std::string signInCopy;
    std::shared_ptr<OfflineCopyRead> signInRead; // until the sign-in takes it
    // The texts asked for ahead, and beside them, from the copy, the set's
    // documents and copy.dat's text as they stand when the tables and the
    // documents all come from the copy (copyText empty when they can't).
    struct ParagraphsAhead {
        int32_t report = 0;
        std::string text;
        std::vector<legacy::Paragraph> rows;
        std::string stamp, documents; // the copy's set
        std::vector<legacy::Document> documentRows;
        std::string copyText;
    };
    std::shared_ptr<ParagraphsAhead> paragraphsAhead; // until the report set takes it
    bool saving = false;
    bool showNotSaved = false;
    SendAgainCount saveRetries;
    std::string saveError;
    double lastSaveTime = 0; // steady-clock seconds of the last saving step
    std::vector<SaveWaiter> afterSave;
    SaveDialog saveDialog = SaveDialog::None; // the one of the three showing
    // Application frame: deferred calls and closing
    std::vector<std::function<void()>> deferred;
    bool closeNow = false;
    bool closingSave = false;
    bool closeAskedAgain = false;
    double closingSaveStart = 0;
    // School data: the offline copy, going back online and conflicts
    OfflineCopy offlineCopy;
    CopyRead copyRead = CopyRead::Missing; // what the last ReadOfflineCopy found
    platform::ProtectedFileWriter copyWriter; // seals and writes copy.dat off the window's thread
    std::vector<PendingChange> pending;
    bool pendingWriteHeld = false; // pending.dat still lists sections the server has taken since
    std::string pendingUnreadable; // set when pending.dat couldn't be read at sign-in: what the teacher is told
    bool pendingUnkept = false;    // the last write of pending.dat failed
    double pendingRetryTime = 0;   // steady-clock seconds when it's tried again
    bool closeWhenKept = false;    // a close waits for changes to be kept here, or the teacher to let them go
    bool dataFolderShared = false; // another copy holds the data folder (this is its tutorial window): no school here
    bool offline = false;
    bool offerOffline = false;
    bool reconnecting = false;
    bool copyDue = false;
    json::Value cachedDetails;
    json::Value freshDetails;
    bool conflict = false;
    int32_t conflictStudent = 0;
    int32_t conflictRow = 0;
    int32_t conflictColumn = 0;
    std::string theirText;
    std::string theirChecksum;
    std::string theirUser;
    // School data: the tables as they were before going back online, put
    // back when that fails.
    SchoolData dataBeforeReconnect;
    OfflineCopy copyBeforeReconnect;

    // Application frame: frame times for the performance overlay, a fixed
    // ring with no allocation.
    std::array<float, 120> frameTimes{};
    uint64_t frameCount = 0;
    double lastFrameMs = 0;
};

// Steady-clock seconds, the clock of every time member above.
double SteadySeconds();

} // namespace qv
