// "Layouts": the school's layouts, and the buttons that make, change, hide,
// import, export and add them from the library.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "imgui.h"
#include "layout/layout_editor.h"
#include "layout/layout_library.h"
#include "maintenance/icons.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "word/open_template.h"

namespace qv {

namespace {

// Searches from the back, so the last of several profiles with the same id is the one found. The
// pointer leads into the given vector and holds only while that vector is unchanged; it is null
// when no profile has the id.
const legacy::Profile* Chosen(const std::vector<legacy::Profile>& profiles, int32_t id)
{
    for (auto it = profiles.rbegin(); it != profiles.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

} // namespace

// The chosen layout is layoutEditor.current, an id shared with the designer, so choosing here and
// opening there work on the same state. Jobs that show a file dialog are handed to RunLater
// instead of being done in the middle of drawing.
void App::DrawLayoutsWindow()
{
    LayoutsWindowState& s = layoutsWindow;
    if (!s.open)
        return;
    // Checked on each draw, so the window also closes when the user stops being an administrator
    // while it is open.
    if (!IsAdministrator()) {
        s.open = false;
        return;
    }
    const float g = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x * 0.9f, 560 * g), std::min(viewport->Size.y * 0.9f, 460 * g)),
                             ImGuiCond_Appearing);
    bool open = true;
    if (dock::Begin("Layouts###Layouts", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("profiles", "Layouts");
        const ImGuiStyle& style = ImGui::GetStyle();
        const float buttons = 150 * g;
        const ImVec2 room = ImGui::GetContentRegionAvail();
        // Leaves one line of text under the list for the message, but keeps the list at least 60
        // units high.
        const float listHeight = std::max(room.y - ImGui::GetTextLineHeightWithSpacing() - style.ItemSpacing.y, 60 * g);
        if (ImGui::BeginChild("##layoutlist", ImVec2(std::max(room.x - buttons - style.ItemSpacing.x, 80 * g), listHeight),
                              ImGuiChildFlags_Borders)) {
            for (const legacy::Profile& p : schoolData.profiles) {
                // The id keeps two layouts with the same name apart for ImGui.
                ImGui::PushID(p.id);
                std::string label = p.hidden ? "!" : "";
                label += p.name;
                if (ImGui::Selectable(label.c_str(), layoutEditor.current == p.id, ImGuiSelectableFlags_AllowDoubleClick)) {
                    layoutEditor.current = p.id;
                    // The first click has already chosen the layout. A double click also opens it,
                    // unless that would drop unsaved changes, in which case the layout is just
                    // chosen.
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !layout::EditorUnsaved(layoutEditor))
                        layoutEditor = layout::OpenLayoutEditor(&p, p.advanced != 0);
                }
                ImGui::PopID();
            }
        }
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginGroup();
        // Looked up after the list is drawn, so a click in this frame already counts for the
        // buttons. It is null when nothing is chosen or the id is no longer in the list.
        const legacy::Profile* chosen = Chosen(schoolData.profiles, layoutEditor.current);
        const bool editing = layoutEditor.open && layout::EditorUnsaved(layoutEditor);
        // The buttons that open the designer go through here, so none of them can replace a layout
        // with unsaved changes; the user gets a message instead.
        auto openDesigner = [&](const legacy::Profile* p, bool advanced) {
            if (editing) {
                s.message = "Save or cancel the layout in the designer first.";
                return;
            }
            const int32_t current = layoutEditor.current;
            layoutEditor = layout::OpenLayoutEditor(p, advanced);
            // Opening a new layout replaces the whole editor state, the chosen id included. It is
            // put back so the list keeps its selection.
            if (!p)
                layoutEditor.current = current;
        };
        const ImVec2 size(buttons, 0);
        if (ImGui::Button("New", size))
            openDesigner(nullptr, false);
        if (ImGui::Button("New advanced", size))
            openDesigner(nullptr, true);
        ImGui::BeginDisabled(!chosen);
        // The test of chosen after the button keeps the null pointer from being read inside the
        // branch.
        if (ImGui::Button("Edit", size) && chosen)
            openDesigner(chosen, chosen->advanced != 0);
        // The text after ### alone makes the button's id, so it stays the same button when its
        // label changes.
        if (ImGui::Button(chosen && chosen->hidden ? "Unhide###hide" : "Hide###hide", size) && chosen)
            SetLayoutHidden(chosen->id, !chosen->hidden);
        ImGui::EndDisabled();
        // Takes the id of the layout to replace, or 0 to add a new one. The id is captured by
        // value and looked up again when the job runs, because the profiles may have changed by
        // then.
        auto importFile = [this](int32_t replace) {
            RunLater([this, replace] {
                const std::string path = platform::OpenFileDialog(replace ? "Replace a layout" : "Import a layout",
                                                                  "Layouts", "pfl");
                if (path.empty())
                    return;
                std::string text;
                if (platform::ReadFileUpTo(PathFromUtf8(path), layout::kMaxLayoutFileBytes, text)
                    != platform::ReadOutcome::Read) {
                    layoutsWindow.message = "Problem importing layout. That file couldn't be read.";
                    return;
                }
                std::string name;
                // The replaced layout's name is passed on with the new file. It stays empty if
                // that layout is no longer there.
                if (const legacy::Profile* old = Chosen(schoolData.profiles, replace))
                    name = old->name;
                // Set before the import starts, so that the result the callback writes is not
                // overwritten by this text.
                layoutsWindow.message = "Adding the layout...";
                ImportLayoutFile(text, [this](bool, const std::string& message) { layoutsWindow.message = message; },
                                 true, name, replace);
            });
        };
        if (ImGui::Button("Import...", size))
            importFile(0);
        ImGui::BeginDisabled(!chosen);
        if (ImGui::Button("Replace...", size) && chosen)
            importFile(chosen->id);
        if (ImGui::Button("Export...", size) && chosen) {
            // The id and the name are copied for the job, since chosen points into the profiles
            // and may not outlast this frame.
            const int32_t id = chosen->id;
            const std::string suggested = chosen->name + ".pfl";
            RunLater([this, id, suggested] {
                const std::string path = platform::SaveFileDialog("Export a layout", suggested, "Layouts", "pfl");
                // An empty path leaves the message as it was.
                if (!path.empty())
                    layoutsWindow.message = ExportLayout(id, path);
            });
        }
        ImGui::EndDisabled();
        if (ImGui::Button("Library...", size)) {
            // The library is scanned when it has not been listed yet or a reload was asked for;
            // otherwise the list at hand is shown again.
            if (!layoutLibrary.listed || layoutLibrary.reload)
                ScanLayoutLibrary();
            layoutLibrary.open = true;
        }
        if (ImGui::Button("From Word...", size))
            RunLater([this] { wordlayout::OpenTemplate(*this); });
        ImGui::EndGroup();
        if (!s.message.empty()) {
            const bool good = layout::IsGoodLayoutMessage(s.message);
            // Whatever is not recognised as good news is shown in red. The text goes through "%s"
            // below, so a percent sign in it is not read as a format.
            ImGui::PushStyleColor(ImGuiCol_Text, good ? ImGui::GetStyleColorVec4(ImGuiCol_Text) : ImVec4(0.85f, 0.1f, 0.1f, 1));
            ImGui::TextWrapped("%s", s.message.c_str());
            ImGui::PopStyleColor();
        }
    }
    dock::End();
    if (!open)
        s.open = false;
}

} // namespace qv
