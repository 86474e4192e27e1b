// Putting a text back into a section (a reset, a local copy, the school
// server's copy) as one undo step, and the undo scope of the section being
// written in on the page.
#include "app/app.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/widgets.h"
#include "editor/styled_runs.h"
#include "imgui.h"
#include "school/save_walk.h"

namespace qv {

namespace {

int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A restore chosen in the menu runs at the next frame for the pupil (by
// student id) and subject it was chosen for, whoever is current by then.
void QueueRestore(App& app, int row, int column, std::string text, const char* label)
{
    // The row is used only here, to look up the pupil, and must be valid. Rows and columns can
    // change before the queued work runs, so the student and subject are kept instead, with the
    // lambda's own copy of the text.
    const int32_t student = app.view.pupils[size_t(row)].student;
    const int32_t subject = SectionSubject(app.view, row, column);
    app.RunLater([&app, student, subject, column, text = std::move(text), label = std::string(label)] {
        int r = -1, c = column;
        for (size_t i = 0; i < app.view.pupils.size() && r < 0; i++)
            if (app.view.pupils[i].student == student)
                r = int(i);
        // The old column is kept if it still holds the same subject, as when two sections share
        // one. Otherwise LocateSection searches, and if that fails nothing is restored. The r < 0
        // test comes first so that a missing pupil is never looked up.
        if (r < 0 || !app.HasSection(r, c) || SectionSubject(app.view, r, c) != subject)
            if (!LocateSection(app.view, student, subject, r, c))
                return;
        app.RestoreSectionText(r, c, text, label);
    });
}

void WrappedTooltip(const std::string& text)
{
    // Disabled items count too, since the copy that matches the present text is greyed out but can
    // still be read. EndTooltip is due only when BeginTooltip returned true.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) || !ImGui::BeginTooltip())
        return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

} // namespace

// An empty key means that no section is being written in, or that the one noted no longer exists
// for this pupil.
std::string App::EditedSectionKey() const
{
    if (!pageEditor.writing || !HasSection(pupil, pageEditor.section))
        return "";
    return SectionUndoKey(pupil, pageEditor.section);
}

// The lock is checked before anything is touched, so a refused restore doesn't end the user's
// typing. SetSectionText returns an empty string on success.
void App::RestoreSectionText(int row, int sectionIndex, const std::string& text, const std::string& label)
{
    if (SectionLocked(row, sectionIndex, true))
        return;
    if (pageEditor.writing)
        StopEditing(); // commits the typing run first
    if (!SetSectionText(row, sectionIndex, text, label.c_str()).empty())
        return; // refused, and the reason shows
    SetStatus(label + ": Ctrl+Z puts it back as it was.");
}

// The menu asks on every frame it's drawn, so the last list read is kept and the file is read
// again only when its key, size or time stamp differs. There is one list for all sections: the
// returned reference shows another section's copies after a call for that one.
const std::vector<history::Copy>& App::MenuSectionCopies(int32_t report, int32_t student, int32_t subject)
{
    RestoreMenuCopies& m = restoreMenu;
    const std::filesystem::path path = SectionCopiesFile(report, student, subject);
    std::string file = path.string();
    // The newline keeps the path and the entropy apart in the key. A change in either one forces a
    // fresh read.
    file += '\n';
    file += UserDataEntropy();
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    int64_t stamp = 0;
    // A missing file counts as size 0 and stamp 0, so that result is kept too and isn't looked up
    // again each frame. The `read` flag tells it from a list never loaded.
    if (ec)
        size = 0;
    else
        stamp = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    if (!m.read || m.file != file || m.size != size || m.stamp != stamp) {
        m.copies = LoadSectionCopies(report, student, subject);
        m.file = std::move(file);
        m.size = size;
        m.stamp = stamp;
        m.read = true;
    }
    return m.copies;
}

void App::DrawRestoreItems(int column)
{
    const int row = pupil;
    if (!HasSection(row, column))
        return;
    const bool locked = SectionLocked(row, column, false);
    const Section& s = view.rows[size_t(row)].sections[size_t(column)];

    // Offered only when the text differs from the saved one, so choosing it always has something
    // to change.
    if (ui::IconMenuItem(nullptr, "Restore the school server's copy", nullptr, false,
            !locked && signedIn && s.text != s.savedText))
        QueueRestore(*this, row, column, s.savedText, "Restored the server's copy");
    ui::Tooltip("The section as the school server last had it (before the changes since).");

    const int32_t student = view.pupils[size_t(row)].student;
    // A lasting empty list gives the reference below something to refer to when there is no class
    // or student, without copying the other list.
    static const std::vector<history::Copy> none;
    const std::vector<history::Copy>& copies = view.form != 0 && student != 0
        ? MenuSectionCopies(view.report, student, SectionSubject(view, row, column))
        : none;
    if (ImGui::BeginMenu("Local history", !locked && !copies.empty())) {
        const int64_t now = Now();
        const bool grid = view.IsGridSection(row, column);
        for (size_t i = 0; i < copies.size() && i < history::kMenuCopies; i++) {
            // Two copies may get the same label, so the index after ## keeps their IDs apart
            // without showing in the menu.
            const std::string label = history::MenuCopyLabel(copies, i, now) + "##c" + std::to_string(i);
            const bool current = copies[i].text == s.text;
            if (ui::IconMenuItem(nullptr, label.c_str(), nullptr, current, !current))
                QueueRestore(*this, row, column, copies[i].text, "Restored a local copy");
            if (grid) {
                WrappedTooltip("(a grid)");
            } else if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
                // The markup is turned into plain text only for the item under the pointer, not
                // for the whole list on each frame.
                std::string reads = markup::PlainText(copies[i].text, MakeMarkupContext(row, column));
                WrappedTooltip(reads.empty() ? "(empty)" : reads);
            }
        }
        ImGui::Separator();
        if (ui::IconMenuItem(nullptr, "History..."))
            OpenHistoryWindow(view.report, student, SectionSubject(view, row, column));
        ImGui::EndMenu();
    }
    // With no copies the submenu can't open, so the last item drawn is still "Local history" and
    // the tooltip belongs to it.
    if (copies.empty())
        ui::Tooltip(settings.history_copies > 0
                ? "No copies of this section on this computer yet: one is kept each time it's saved."
                : "Local copies are turned off (Backups > History...).");
}

} // namespace qv
