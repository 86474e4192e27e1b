// The administrator test, the layout library on this computer, and the
// layouts' writes to the school server: imports, the designer's save,
// exports and hiding.
#include "app/app.h"

#include <algorithm>
#include <memory>

#include "core/file_names.h"
#include "core/text.h"
#include "core/today.h"
#include "layout/layout_editor.h"
#include "layout/layout_file.h"
#include "layout/layout_library.h"
#include "layout/layout_text.h"
#include "maintenance/asset_downloader.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "server/request.h"

namespace qv {

namespace {

// The last of the school's layouts with that name, case ignored; 0 for none.
int32_t LayoutNamed(const std::vector<legacy::Profile>& profiles, const std::string& name)
{
    // The loop doesn't stop at a match, so with "Maths" at id 4 and " maths" at id 9 later in the
    // list the answer is 9.
    int32_t id = 0;
    for (const legacy::Profile& p : profiles)
        if (EqualsNoCase(Trim(p.name), Trim(name)))
            id = p.id;
    return id;
}

// Searches from the back, so the last layout with this id wins. The pointer leads into the
// caller's vector and is good only until that vector changes; nothing found gives null.
const legacy::Profile* FindLayout(const std::vector<legacy::Profile>& profiles, int32_t id)
{
    for (auto it = profiles.rbegin(); it != profiles.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

// Adds the folder's .pfl files to items, which may already hold those of another folder. A name
// already there, case ignored, is skipped, so the folder scanned first wins. A missing or
// unreadable folder adds nothing, as the iterator then starts at its end.
void ScanFolder(const std::filesystem::path& folder, bool own, std::vector<layout::LibraryItem>& items)
{
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Only the folder's own files: a link could lead anywhere on the
        // computer, so it is never followed.
        std::error_code statusError;
        if (it->is_symlink(statusError) || !it->is_regular_file(statusError)
            || ToLower(Utf8FromPath(it->path().extension())) != ".pfl")
            continue;
        paths.push_back(it->path());
    }
    // Directory order isn't defined, so the paths are sorted to keep the list steady and to settle
    // which of two names differing only in case gets in.
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        const std::string name = ValidUtf8(Utf8FromPath(path.stem()));
        if (std::any_of(items.begin(), items.end(), [&](const layout::LibraryItem& i) { return EqualsNoCase(i.name, name); }))
            continue;
        std::string text;
        layout::LibraryItem item;
        // A file joins the list only once it has been read within the size limit and made into an
        // item, so a bad one doesn't keep out a good one of the same name.
        if (platform::ReadFileUpTo(path, layout::kMaxLayoutFileBytes, text) == platform::ReadOutcome::Read
            && layout::MakeLibraryItem(name, text, own, item))
            items.push_back(std::move(item));
    }
}

// The name as the school server keeps it: "!" first for a hidden layout.
std::string StoredName(const std::string& name, bool hidden)
{
    std::string stored = hidden ? "!" : "";
    stored += name;
    return stored;
}

} // namespace

// The school's own account, signed in and online.
bool App::IsAdministrator() const
{
    // The login must not be empty, or an empty login and an empty licence would compare equal and
    // pass for the school's own account.
    return signedIn && !offline && !credentials.login.empty()
        && ToLower(credentials.login) == ToLower(credentials.licence);
}

// The published layouts come into the local "layouts" folder, which the
// library lists beside the administrator's own; the frame collects the outcome.
void App::CheckLayoutLibrary(bool asked)
{
    // A running check isn't started twice. Asking during a quiet one turns it into an asked one; a
    // quiet call never undoes that.
    if (layoutLibraryDownload.Busy()) {
        layoutLibrary.asked = layoutLibrary.asked || asked; // its outcome is shown when it ends
        return;
    }
    if (!asked && Today() == settings.layouts_checked)
        return;
    layoutLibrary.asked = asked;
    layoutLibrary.busy = true;
    if (asked)
        layoutLibrary.message = "Checking for new layouts...";
    layoutLibraryDownload.Start(wake, DownloadBase(BuiltInLayoutsSite(), "QV_LAYOUTS_URL"),
        platform::LocalFolder() / "layouts", CurrentProxy(), "layouts");
}

// Reads both folders afresh. The administrator's own goes first, so it hides a published layout of
// the same name. Setting listed and clearing reload stops DrawLayoutLibrary from scanning again on
// its next frame.
void App::ScanLayoutLibrary()
{
    layoutLibrary.items.clear();
    ScanFolder(platform::SettingsFolder() / "layouts", true, layoutLibrary.items);
    ScanFolder(platform::LocalFolder() / "layouts", false, layoutLibrary.items);
    layoutLibrary.listed = true;
    layoutLibrary.reload = false;
    if (layoutLibrary.selected >= int(layoutLibrary.items.size()))
        layoutLibrary.selected = -1;
}

// Works in up to four steps: upload the missing subjects, load the subjects again, upload the
// layout, load the layouts again. A replace other than 0 is sent as the id of the layout to
// replace. A refusal made here reaches then at once, the server's answer later.
void App::ImportLayoutFile(const std::string& text, std::function<void(bool ok, const std::string& message)> then,
                           bool keepFrontPage, const std::string& name, int32_t replace)
{
    // Leaves layoutImport alone, because it also serves the refusal given while another import
    // owns that state. Failures after this import has begun clear active themselves first.
    auto fail = [then](const std::string& why) {
        if (then)
            then(false, "Problem importing layout. " + why);
    };
    layout::LayoutFile file;
    std::string error;
    if (!layout::ReadLayoutFile(text, file, error))
        return fail(error);
    const std::string cleaned = layout::CleanName(name.empty() ? file.name : name);
    if (cleaned.empty())
        return fail("It needs a name of letters and numbers.");
    if (!client || !IsAdministrator())
        return fail("Only the school's administrator, signed in, can add layouts.");
    if (layoutImport.active)
        return fail("Another layout is being added: wait for it to finish.");
    // From here until active is cleared a second import is refused, so each way out below has to
    // clear it.
    layoutImport = LayoutImportState{true, 1, text, cleaned};

    // Once the subjects are there: the layout itself, then the layouts again.
    auto sendLayout = [this, file, cleaned, keepFrontPage, replace, then, fail]() {
        // Matched again here, since subjects just uploaded get their ids only with the reloaded
        // table. The ids are remapped before the front page is taken out.
        const layout::SubjectMatch match = layout::MatchLayoutSubjects(file, schoolData.subjects);
        std::string sections = legacy::RemapLayoutSubjects(file.sectionList, file.advanced, match.ids);
        if (!keepFrontPage)
            sections = layout::DropFrontPage(sections, file.advanced);
        legacy::Request request = LoginRequest();
        if (replace != 0)
            request.AddNumber("old", replace);
        request.AddText("name", cleaned)
            .AddText("sectionlist", sections)
            .AddNumber("advanced", file.advanced ? 1 : 0)
            .AddNumber("orientation", file.landscape ? 1 : 0);
        layoutImport.step = 2;
        client->Send("uploadprofile", request.Body(), 1, [this, cleaned, replace, then, fail](const legacy::Reply& reply) {
            if (!reply.ok) {
                layoutImport.active = false;
                return fail(reply.message);
            }
            // The layout is already on the server, so a failed reload doesn't turn this into a
            // failure; current becomes 0 if the name isn't in the list.
            ReloadTables({"getprofiles"}, [this, cleaned, replace, then](bool) {
                layoutImport.active = false;
                layoutEditor.current = LayoutNamed(schoolData.profiles, cleaned);
                if (then)
                    then(true, (replace != 0 ? "Replaced " : "Imported ") + cleaned + ".");
            });
        });
    };

    const layout::SubjectMatch match = layout::MatchLayoutSubjects(file, schoolData.subjects);
    if (match.missing.empty())
        return sendLayout();
    // The missing subjects go first, in the order the layout uses them.
    auto waiting = std::make_shared<size_t>(match.missing.size());
    auto refused = std::make_shared<std::string>();
    for (const legacy::Subject& subject : match.missing) {
        legacy::Subject added;
        added.name = Trim(subject.name);
        added.bank = subject.bank;
        legacy::Request request = LoginRequest();
        request.AddSubject(added);
        client->Send("uploadsubject", request.Body(), 1,
            [this, waiting, refused, sendLayout, fail](const legacy::Reply& reply) {
                if (!reply.ok && refused->empty())
                    *refused = reply.message;
                // The count is shared by the replies: with three subjects it goes 2, 1, 0, and
                // only the reply that reaches 0 goes on.
                if (--*waiting > 0)
                    return;
                // Reloaded even after a refusal, because others of the subjects may have been
                // added.
                ReloadTables({"getsubjects"}, [this, refused, sendLayout, fail](bool reloaded) {
                    if (!refused->empty()) {
                        layoutImport.active = false;
                        return fail("Its subjects couldn't be added: " + *refused);
                    }
                    // Without the new subjects' ids its reports would name no subject.
                    if (!reloaded) {
                        layoutImport.active = false;
                        return fail("Its subjects were added, but the school's subjects couldn't be loaded again.");
                    }
                    sendLayout();
                });
            });
    }
}

void App::SaveLayoutEditor(std::function<void(bool ok, const std::string& message)> then)
{
    LayoutEditorState& e = layoutEditor;
    const std::string name = layout::CleanName(e.name);
    auto answer = [then](bool ok, const std::string& message) {
        if (then)
            then(ok, message);
    };
    if (name.empty())
        return answer(false, "Give the layout a name of letters and numbers first.");
    if (!client || !IsAdministrator())
        return answer(false, "Only the school's administrator, signed in, can save layouts.");
    // Cleaned before the form is taken below, so the copy of what was sent holds the name as sent.
    e.name = name;
    const std::string sections = layout::EditorSectionList(e);
    legacy::Request request = LoginRequest();
    if (e.number != 0)
        request.AddNumber("old", e.number);
    request.AddText("name", StoredName(name, e.hidden))
        .AddText("sectionlist", sections)
        .AddNumber("advanced", e.advanced ? 1 : 0)
        .AddNumber("orientation", e.landscape ? 1 : 0);
    e.busy = true;
    // The form as it stood when sent. It becomes openedText after the reply, so edits made while
    // waiting aren't recorded as saved.
    const std::string sent = layout::EditorSavedForm(e);
    client->Send("uploadprofile", request.Body(), 1, [this, name, sent, answer](const legacy::Reply& reply) {
        if (!reply.ok) {
            layoutEditor.busy = false;
            return answer(false, "It wasn't saved: " + reply.message);
        }
        const int32_t id = int32_t(reply.json.GetInt("id", 0));
        ReloadTables({"getprofiles"}, [this, name, sent, id, answer](bool) {
            LayoutEditorState& saved = layoutEditor;
            saved.busy = false;
            // A new layout takes the id from the reply, or failing that from the reloaded list by
            // name, so the next save replaces it instead of adding a second.
            if (saved.number == 0)
                saved.number = id != 0 ? id : LayoutNamed(schoolData.profiles, name);
            saved.current = saved.number;
            saved.openedText = sent;
            answer(true, "Saved " + name + ".");
        });
    });
}

// Either outcome comes back as the text to show; there is no separate sign of failure.
std::string App::ExportLayout(int32_t id, const std::string& path)
{
    const legacy::Profile* found = FindLayout(schoolData.profiles, id);
    if (!found)
        return "Choose a layout to export first.";
    const layout::LayoutFile file = layout::LayoutFileFor(*found, schoolData.subjects);
    if (!platform::WriteFileSafely(PathFromUtf8(path), layout::WriteLayoutFile(file)))
        return "The layout couldn't be written to " + path + ".";
    return "Exported " + found->name + " to " + path + ".";
}

// Hiding is a change of name, but the whole layout is uploaded again, with its own id as "old". An
// unknown id, no client or no administrator returns without a message.
void App::SetLayoutHidden(int32_t id, bool hidden)
{
    const legacy::Profile* found = FindLayout(schoolData.profiles, id);
    if (!found || !client || !IsAdministrator())
        return;
    legacy::Request request = LoginRequest();
    request.AddNumber("old", found->id)
        .AddText("name", StoredName(found->name, hidden))
        .AddText("sectionlist", found->sections)
        .AddNumber("advanced", found->advanced != 0 ? 1 : 0)
        .AddNumber("orientation", found->orientation != 0 ? 1 : 0);
    // Copied for the callback, as found may no longer be valid when the reply comes.
    const std::string name = found->name;
    client->Send("uploadprofile", request.Body(), 1, [this, name, hidden](const legacy::Reply& reply) {
        if (!reply.ok) {
            layoutsWindow.message = "It wasn't changed: " + reply.message;
            return;
        }
        layoutsWindow.message = (hidden ? "Hid " : "Showed ") + name + ".";
        ReloadTables({"getprofiles"}, {});
    });
}

} // namespace qv
