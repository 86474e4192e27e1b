// The copy for working offline on this computer: where its files live, the
// entropy that seals them, and moving them in and out of the application
// object. Everything here runs on the user-interface thread but the sealing
// and writing of copy.dat, which runs on copyWriter's thread, and a sign-in's
// reading of it, on a thread of its own (each takes a tenth of a second for
// a large school) while the window goes on drawing.
#include "app/app.h"

#include <future>
#include <map>
#include <system_error>
#include <utility>

#include "core/today.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "school/offline_files.h"
#include "server/readers.h"

namespace qv {

// How long after a failed write of pending.dat it's tried again.
static constexpr double kPendingRetrySeconds = 5.0;

std::filesystem::path App::LicenceFolder(const std::string& schoolCode) const
{
    return platform::LocalFolder() / "schools" / FolderName(schoolCode);
}

std::filesystem::path App::UserFolder() const
{
    return LicenceFolder(credentials.licence) / FolderName(credentials.login);
}

std::string App::UserDataEntropy() const
{
    return TeacherEntropy(credentials.licence, credentials.login, credentials.password);
}

void App::WriteUsersList(const std::string& schoolCode, const std::vector<legacy::UserName>& users)
{
    platform::WriteProtectedFile(LicenceFolder(schoolCode) / "users.dat", kUsersListEntropy, FormatUsersList(users));
}

bool App::ReadUsersList(const std::string& schoolCode, std::vector<legacy::UserName>& users)
{
    std::string text;
    if (!platform::ReadProtectedFile(LicenceFolder(schoolCode) / "users.dat", kUsersListEntropy, text)) return false;
    std::vector<legacy::UserName> read;
    bool ok = ParseUsersList(text, read);
    platform::WipeBytes(text);
    if (!ok) return false;
    users = std::move(read);
    return !users.empty();
}

// Touches nothing of the App, so any thread may read.
static CopyRead ReadCopyFile(const std::filesystem::path& path, const std::string& entropy, OfflineCopy& copy)
{
    copy = OfflineCopy();
    std::string text;
    if (!platform::ReadProtectedFile(path, entropy, text)) {
        std::error_code ec;
        return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found
            ? CopyRead::Missing : CopyRead::Unsealed;
    }
    bool ok = ParseOfflineCopy(text, copy);
    platform::WipeBytes(text);
    return ok && !copy.replies.empty() ? CopyRead::Read : CopyRead::Damaged;
}

bool App::ReadOfflineCopy()
{
    WaitForOfflineCopy(); // the file as last written, not the one before
    copyRead = ReadCopyFile(UserFolder() / "copy.dat", UserDataEntropy(), offlineCopy);
    return copyRead == CopyRead::Read;
}

std::shared_ptr<App::OfflineCopyRead> App::StartOfflineCopyRead()
{
    WaitForOfflineCopy(); // here, so the thread reads the file as last written
    auto read = std::make_shared<OfflineCopyRead>();
    std::error_code ec;
    read->there = std::filesystem::symlink_status(UserFolder() / "copy.dat", ec).type()
               != std::filesystem::file_type::not_found;
    // One entropy for every copy of the work, wiped once it is used.
    auto entropy = std::make_shared<std::string>(UserDataEntropy());
    // The work holds the read by its address: std::async's state keeps the
    // work as long as the read holds the future, so an owner there would
    // keep the read for ever. The read can't go first: its future, which
    // goes before the members the work fills, waits for the work.
    auto work = [into = read.get(), entropy, path = UserFolder() / "copy.dat"] {
        into->found = ReadCopyFile(path, *entropy, into->copy);
        platform::WipeBytes(*entropy);
    };
    try {
        read->done = std::async(std::launch::async, work).share();
    } catch (const std::system_error&) {
        std::promise<void> now; // no thread to be had: read here
        work();
        now.set_value();
        read->done = now.get_future().share();
    }
    return read;
}

void App::TakeOfflineCopy(OfflineCopyRead& read)
{
    read.done.wait();
    offlineCopy = std::move(read.copy);
    copyRead = read.found;
    // The copy's own details first: their stamps say which of its tables
    // still hold. This sign-in's replies then go in over the copy's.
    TakeCachedDetails();
    for (auto& [name, text] : read.fresh)
        offlineCopy.replies[name] = std::move(text);
    read.fresh.clear();
}

void App::WriteOfflineCopy()
{
    if (credentials.licence.empty()) return;
    if (schoolData.loadedReport != 0) {
        // The loaded set as it stands in memory, which saving keeps current.
        ReportSetCopy& set = offlineCopy.sets[schoolData.loadedReport];
        set.paragraphs = legacy::WriteParagraphsReply(schoolData.paragraphs);
        set.documents = legacy::WriteDocumentsReply(schoolData.documents);
    }
    QueueOfflineCopy(FormatOfflineCopy(offlineCopy, OfflineCopyTime()));
}

std::string App::OfflineCopyTime() { return LocalTimeText("%d/%m/%Y %H:%M"); }

void App::QueueOfflineCopy(std::string text)
{
    if (credentials.licence.empty()) return;
    // The text holds everything the file does, so a write still queued is
    // superseded, not lost; the writer wipes it once written.
    copyWriter.SetOnFailure([w = wake] { w.Wake(); });
    copyWriter.Write(UserFolder() / "copy.dat", UserDataEntropy(), std::move(text));
}

void App::WaitForOfflineCopy()
{
    copyWriter.Wait();
    PollOfflineCopyWrite();
}

void App::PollOfflineCopyWrite()
{
    if (copyWriter.TakeFailures() > 0) SetStatus("The copy for working offline couldn't be saved.");
}

void App::RebuildPending(bool acceptedReply)
{
    if (!signedIn || view.past || view.form == 0) return;
    bool wasEmpty = pending.empty();
    // After a reply, a section listed as it still stands had its copy kept
    // when it came into the list: only what is new or changed needs one.
    std::map<std::pair<int32_t, int32_t>, const PendingChange*> listed;
    if (acceptedReply)
        for (const PendingChange& c : pending)
            if (c.report == view.report)
                listed[{c.student, c.subject}] = &c;
    auto keep = [&](int row, int section) {
        const Section& s = view.rows[size_t(row)].sections[size_t(section)];
        const ReportLayout& layout = view.LayoutForRow(row);
        const int32_t subject = size_t(section) < layout.sections.size() ? layout.sections[size_t(section)].subject : 0;
        auto found = listed.find({view.pupils[size_t(row)].student, subject});
        if (found == listed.end() || !PendingHolds(*found->second, s))
            KeepSectionCopy(row, section);
    };
    std::vector<PendingChange> rebuilt = RebuildPendingList(pending, view, keep);
    // Sealing the whole list again for each section the server takes grows
    // with the square of the walk. A file that still lists what was taken
    // loses nothing if the program is killed: those go again, unchanged, and
    // the server takes them as they are. Anything new or changed is written
    // at once, and the walk's end writes the list as it is.
    const bool hold = acceptedReply && !rebuilt.empty() && OnlyTakenOut(pending, rebuilt);
    pending = std::move(rebuilt);
    if (hold) {
        pendingWriteHeld = true;
        return;
    }
    if (!wasEmpty || !pending.empty() || pendingWriteHeld) WritePending();
}

void App::WritePending()
{
    pendingWriteHeld = false;
    if (credentials.licence.empty()) return;
    std::filesystem::path path = UserFolder() / "pending.dat";
    if (pending.empty()) {
        pendingUnkept = false; // nothing left that isn't on the school server
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return;
    }
    std::string text = FormatPending(pending);
    bool written = platform::WriteProtectedFile(path, UserDataEntropy(), text);
    platform::WipeBytes(text);
    if (!written) {
        // Said once as it happens; the status bar's save words then say it
        // for as long as it lasts.
        if (!pendingUnkept) SetStatus("Unsaved changes couldn't be kept on this computer.");
        pendingRetryTime = SteadySeconds() + kPendingRetrySeconds;
    }
    pendingUnkept = !written;
}

bool App::HasUnkeptChanges() const
{
    return pendingUnkept && !pending.empty();
}

bool App::KeepUnkeptChanges()
{
    if (HasUnkeptChanges()) WritePending();
    return !HasUnkeptChanges();
}

void App::RetryKeepingPending()
{
    // The disk may have room again, or the folder be writable: the list as
    // last rebuilt is tried again, whatever else is going on.
    if (SteadySeconds() >= pendingRetryTime) KeepUnkeptChanges();
}

void App::ReadPending()
{
    pending.clear();
    pendingUnreadable.clear();
    const std::filesystem::path path = UserFolder() / "pending.dat";
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
    std::string text;
    bool damaged = true; // there, but it doesn't open (damaged, or sealed for another password or account)
    if (platform::ReadProtectedFile(path, UserDataEntropy(), text)) pending = ParsePending(text, &damaged);
    platform::WipeBytes(text);
    if (!damaged) return;
    // Set aside, so that the next write of the list doesn't replace what may
    // yet be recovered, and said plainly, never passed over as "All saved".
    std::filesystem::path aside = SetAside(path, LocalTimeText("%Y%m%d-%H%M%S"));
    pendingUnreadable = UnreadablePendingMessage(!pending.empty(), aside);
}

void App::ApplyPending()
{
    int count = ApplyPendingChanges(pending, view);
    if (count != 0) SetStatus(PendingAppliedMessage(count));
}

} // namespace qv
