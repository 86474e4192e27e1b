// Saving the support package: where to, who is signed in, and the readable
// copies of the teacher's local history when asked for.
#include "admin/support_package.h"
#include "app/app.h"
#include "core/file_names.h"
#include "core/json.h"
#include "core/today.h"
#include "editor/history.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "platform/system_info.h"

#include <cstdlib>

namespace qv {

namespace {

// Asks where to save, collects the facts about the program and computer, builds the zip in memory
// and writes it out. SaveSupportPackage handles the dialog and WriteSupportPackage the rest,
// calling ReadableReports only if the user asked for it and is signed in with a licence. The
// buffers that hold report text are wiped after use. Field reads one number from the time text,
// and gives 0 if there are no digits.
int Field(const std::string& text) { return std::atoi(text.c_str()); }

} // namespace

std::string App::ReadableReports() const
{
    if (credentials.licence.empty())
        return {};
    json::Value root = json::MakeObject();
    json::Value list = json::MakeArray();
    for (const history::SectionRef& ref : history::ListSections(HistoryFolder())) {
        json::Value copies;
        // The copies are written as text and parsed again so that they nest as JSON in the entry.
        // If the parsing fails, the section is still listed, with an empty array.
        std::string text = history::WriteCopies(LoadSectionCopies(ref.report, ref.student, ref.subject));
        if (!json::Parse(text, copies))
            copies = json::MakeArray();
        platform::WipeBytes(text);
        json::Value entry = json::MakeObject();
        entry.Set("report", json::MakeInt(ref.report));
        entry.Set("student", json::MakeInt(ref.student));
        entry.Set("subject", json::MakeInt(ref.subject));
        entry.Set("copies", std::move(copies));
        list.Push(std::move(entry));
    }
    root.Set("history", std::move(list));
    std::string pending;
    json::Value waiting;
    // "waiting" is added only if the protected file could be read and parsed; without it the
    // history still goes in. The plain text is wiped either way.
    if (platform::ReadProtectedFile(UserFolder() / "pending.dat", UserDataEntropy(), pending)
        && json::Parse(pending, waiting))
        root.Set("waiting", std::move(waiting));
    platform::WipeBytes(pending);
    std::string out;
    json::WritePretty(out, root);
    out += '\n';
    return out;
}

void App::SaveSupportPackage(bool readable)
{
    const std::string path = platform::SaveFileDialog("Support package", support::PackageName(Today()), "Zip files",
        "zip");
    // An empty path means that no file was chosen, so nothing is built.
    if (!path.empty())
        WriteSupportPackage(path, readable);
}

void App::WriteSupportPackage(const std::string& path, bool readable)
{
    WaitForOfflineCopy(); // copy.dat whole, not half-way through its ".new"
    support::PackageInput in;
    in.localFolder = platform::LocalFolder();
    in.settingsFolder = platform::SettingsFolder();
    // When signed out, the licence isn't filled in, and the check below then leaves the readable
    // reports out.
    if (signedIn) {
        in.licence = credentials.licence;
        in.user = credentials.login;
    }
    in.os = platform::OsDescription();
    in.display = platform::DisplayMode();
    if (readable && !in.licence.empty())
        in.readable = ReadableReports();
    // One reading of the clock gives all five fields, so they can't straddle a change of minute.
    // The widths are fixed: "2027 03 09 14 05" is cut at 0, 5, 8, 11 and 14 into 2027, 3, 9, 14
    // and 5.
    const std::string now = LocalTimeText("%Y %m %d %H %M");
    in.year = Field(now.substr(0, 4));
    in.month = Field(now.substr(5, 2));
    in.day = Field(now.substr(8, 2));
    in.hour = Field(now.substr(11, 2));
    in.minute = Field(now.substr(14, 2));
    std::string zip = support::BuildPackage(in);
    // The zip has been built by now, so this separate plain copy is no longer needed.
    platform::WipeBytes(in.readable);
    // It may hold readable reports: no one else on the computer reads it.
    const bool saved = platform::WriteFileSafely(PathFromUtf8(path), zip, platform::FileAccess::OwnerOnly);
    platform::WipeBytes(zip);
    SetStatus(saved ? "Support package saved: " + support::FileNameOf(path) + "."
                    : "The support package couldn't be saved there.");
}

} // namespace qv
