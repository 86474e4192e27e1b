/*
 * Draws the chooser afresh each frame from the state in FileChooser and turns clicks and keys into
 * calls on it. DrawFileChooser lays out the window from top to bottom: the path, the places beside
 * the entries, the message, the name field, then the file type and buttons. Cancel or Accept is
 * called near the end, and DrawQuestion comes last, so a question raised by Accept can open in the
 * same frame. DrawReplaceQuestion puts the same Yes and No in a window of their own, for use
 * without a chooser. Closing is left to the caller, as nothing here tests Finished.
 */
#include "core/file_chooser_window.h"

#include <chrono>
#include <ctime>

#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"

namespace qv::ui {

std::string FileSizeText(uintmax_t bytes)
{
    // Whole kilobytes, rounded up, as file lists give them.
    uintmax_t kb = (bytes + 1023) / 1024;
    // 1 byte gives 1 KB and 1025 bytes give 2 KB. From 10000 KB the text moves to megabytes,
    // rounded up again: 10000 KB gives 10 MB.
    if (kb < 10000)
        return std::to_string(kb) + " KB";
    return std::to_string((kb + 1023) / 1024) + " MB";
}

static std::string ModifiedText(std::filesystem::file_time_type when)
{
    // A default time means none was recorded, so the cell stays blank.
    if (when == std::filesystem::file_time_type{})
        return {};
    auto system = std::chrono::file_clock::to_sys(when);
    // The file clock's ticks may differ from the system clock's, and to_time_t takes only the
    // latter, hence the cast.
    std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    char text[32] = {};
    // The UI thread alone draws, so localtime's shared result is safe here.
    if (const std::tm* local = std::localtime(&seconds))
        std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", local);
    return text;
}

static const char* ActionLabel(ChooserMode mode)
{
    switch (mode) {
    case ChooserMode::Save: return "Save";
    case ChooserMode::Folder: return "Choose folder";
    default: return "Open";
    }
}

static void DrawPlaces(FileChooser& chooser, float height)
{
    float width = ImGui::GetFontSize() * 9;
    // Open replaces the folder and entries but not the request, so the loop over its places can go
    // on after a click. EndChild is due whatever BeginChild returned, unlike EndTable, which is
    // owed only after a true BeginTable.
    if (ImGui::BeginChild("##places", ImVec2(width, height), ImGuiChildFlags_Borders))
        for (const ChooserPlace& place : chooser.Request().places)
            if (ImGui::Selectable(place.label.c_str(), chooser.Folder() == place.folder))
                chooser.Open(place.folder);
    ImGui::EndChild();
}

static void DrawEntries(FileChooser& chooser, float height)
{
    ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersOuter
        | ImGuiTableFlags_Resizable;
    if (!ImGui::BeginTable("##entries", 3, flags, ImVec2(0, height)))
        return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Size", ImGuiTableColumnFlags_WidthFixed, ImGui::GetFontSize() * 6);
    ImGui::TableSetupColumn("Modified", ImGuiTableColumnFlags_WidthFixed, ImGui::GetFontSize() * 9);
    ImGui::TableHeadersRow();
    const std::vector<ChooserEntry>& entries = chooser.Entries();
    int activated = -1, selected = -1;
    // Only the rows in view are submitted, so a folder of thousands of files costs little per
    // frame. This relies on all rows having the same height.
    ImGuiListClipper clipper;
    clipper.Begin(int(entries.size()));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
            const ChooserEntry& entry = entries[size_t(i)];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::PushID(i);
            // Without AllowDoubleClick the second click wouldn't be reported as a double one. The
            // first click of a pair selects the row and the second activates it.
            if (ImGui::Selectable(entry.name.c_str(), chooser.Selected() == i,
                    ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                    activated = i;
                else
                    selected = i;
            }
            ImGui::PopID();
            ImGui::TableNextColumn();
            // The temporary string lives until the call ends, so its c_str() is still valid inside
            // TextUnformatted.
            ImGui::TextUnformatted(entry.folder ? "Folder" : FileSizeText(entry.size).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(ModifiedText(entry.modified).c_str());
        }
    ImGui::EndTable();
    // Acted on after the loop: either may relist the folder.
    if (activated >= 0)
        chooser.Activate(activated);
    else if (selected >= 0)
        chooser.Select(selected);
}

// Yes and No under the question; true once one is chosen. Not replacing is
// the safe answer, so it is the default.
static bool QuestionButtons(const std::string& question, bool& replace)
{
    ImGui::TextUnformatted(question.c_str());
    ImGui::Spacing();
    float width = ButtonWidth("Yes", ImGui::GetFontSize() * 5);
    // The false turns key repeat off, so a key held down counts once.
    bool yes = ImGui::Button("Yes", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGuiKey_Y, false);
    ImGui::SameLine();
    ImGui::SetItemDefaultFocus();
    bool no = ImGui::Button("No", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGuiKey_N, false)
        || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    // Yes wins if both come in one frame. The value means something only when the function returns
    // true.
    replace = yes;
    return yes || no;
}

// ImGui takes the id from the part after "###", so the words before it can change without making a
// new popup.
static constexpr const char* kQuestionTitle = "Confirm Save As###qv_chooser_question";
static constexpr ImGuiWindowFlags kQuestionFlags =
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;

static void DrawQuestion(FileChooser& chooser)
{
    // The question text drives the popup: it opens, or reopens, for as long as the text is there.
    // Answer empties it, so the popup closed below isn't opened again on the next frame.
    if (!chooser.question.empty() && !ImGui::IsPopupOpen(kQuestionTitle))
        ImGui::OpenPopup(kQuestionTitle);
    if (!ImGui::BeginPopupModal(kQuestionTitle, nullptr, kQuestionFlags))
        return;
    bool replace = false;
    if (QuestionButtons(chooser.question, replace)) {
        chooser.Answer(replace);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

bool DrawReplaceQuestion(const std::string& question, bool& replace)
{
    // The pivot of one half centres the window whatever size its text gives it, and Always keeps
    // it there when the viewport changes.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ui::Window window(kQuestionTitle, nullptr, kQuestionFlags | ImGuiWindowFlags_NoMove);
    return window && QuestionButtons(question, replace);
}

void DrawFileChooser(FileChooser& chooser)
{
    const ChooserRequest& request = chooser.Request();
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImVec2 margin(ImGui::GetFontSize(), ImGui::GetFontSize());
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + margin.x, viewport->WorkPos.y + margin.y));
    ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x - margin.x * 2, viewport->WorkSize.y - margin.y * 2));
    std::string title = request.title + "###qv_file_chooser";
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize
        | ImGuiWindowFlags_NoSavedSettings;
    ui::Window window(title.c_str(), nullptr, flags);
    if (!window)
        return;
    // Read once at the top, before DrawQuestion can clear it. The Escape that answers No therefore
    // doesn't also cancel the chooser in the same frame.
    bool asking = !chooser.question.empty();
    bool popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);

    if (ImGui::Button("Up"))
        chooser.Up();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(Utf8FromPath(chooser.Folder()).c_str());

    const ImGuiStyle& style = ImGui::GetStyle();
    float row = ImGui::GetFrameHeightWithSpacing();
    // Leaves room for the three rows below the lists: message, name field, and type with buttons.
    float height = ImGui::GetContentRegionAvail().y - row * 3 - style.ItemSpacing.y;
    DrawPlaces(chooser, height);
    ImGui::SameLine();
    DrawEntries(chooser, height);

    // The empty line holds the message's place so the rows below don't jump. The "%s" keeps a
    // percent sign in a file name from being read as a format.
    if (chooser.message.empty())
        ImGui::NewLine();
    else
        ImGui::TextColored(ImVec4(0.9f, 0.3f, 0.25f, 1), "%s", chooser.message.c_str());

    // Measured from the longer label in every mode, so the name field and the file type start at
    // the same x.
    float labelWidth = ImGui::CalcTextSize("File name:").x + style.ItemSpacing.x * 2;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(request.mode == ChooserMode::Folder ? "Folder:" : "File name:");
    ImGui::SameLine(labelWidth);
    ImGui::SetNextItemWidth(-1);
    // A request for focus waits while the question is up, then is used once. Left set, it would
    // pull the keyboard back to the field on every frame.
    if (chooser.focusName && !asking) {
        ImGui::SetKeyboardFocusHere();
        chooser.focusName = false;
    }
    // Edits chooser.name in place and returns true only on Enter, not on each change.
    bool entered = ImGui::InputText("##name", &chooser.name, ImGuiInputTextFlags_EnterReturnsTrue);
    if (entered)
        ImGui::SetKeyboardFocusHere(-1); // typing can go on after a refusal

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(request.mode == ChooserMode::Folder ? "" : "Type:");
    ImGui::SameLine(labelWidth);
    const char* action = ActionLabel(request.mode);
    float actionWidth = ButtonWidth(action, ImGui::GetFontSize() * 6);
    float cancelWidth = ButtonWidth("Cancel", ImGui::GetFontSize() * 6);
    float buttons = RowWidth(actionWidth + cancelWidth, 2);
    if (request.mode != ChooserMode::Folder) {
        std::string own = request.filterLabel + " (" + ExtensionPattern(request.extensions) + ")";
        const char* all = "All files (*.*)";
        // Takes what the two buttons leave of the row, less one gap.
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - buttons - style.ItemSpacing.x);
        if (ui::BeginCombo("##type", chooser.Filter() == 1 ? all : own.c_str())) {
            if (ImGui::Selectable(own.c_str(), chooser.Filter() == 0))
                chooser.SetFilter(0);
            if (request.mode == ChooserMode::Open && ImGui::Selectable(all, chooser.Filter() == 1))
                chooser.SetFilter(1);
            ImGui::EndCombo();
        }
        ImGui::SameLine();
    }
    // Pushes the buttons to the right edge, which in Folder mode, with no type list, is what keeps
    // them in their usual place.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - buttons);
    bool accept = ImGui::Button(action, ImVec2(actionWidth, 0));
    ImGui::SameLine();
    bool cancel = ImGui::Button("Cancel", ImVec2(cancelWidth, 0));
    // Escape closes an open list (the file types) before the chooser.
    if (!asking && !popupOpen && ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        cancel = true;

    // Cancel comes before Accept if both arrive together, and Accept is held back while a question
    // is waiting, so Enter can't start a second save under it.
    if (cancel)
        chooser.Cancel();
    else if (!asking && (accept || entered))
        chooser.Accept();
    DrawQuestion(chooser);
}

} // namespace qv::ui
