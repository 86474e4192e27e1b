// The copy for working offline on this computer: where its files live, the
// entropy that seals them, and moving them in and out of the application
// object. Everything here runs on the user-interface thread.
#include "app/app.h"
#include "core/today.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "school/offline_files.h"
#include "server/readers.h"

namespace qv {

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

bool App::ReadOfflineCopy()
{
    offlineCopy = OfflineCopy();
    std::string text;
    if (!platform::ReadProtectedFile(UserFolder() / "copy.dat", UserDataEntropy(), text)) return false;
    bool ok = ParseOfflineCopy(text, offlineCopy);
    platform::WipeBytes(text);
    return ok && !offlineCopy.replies.empty();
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
    std::string text = FormatOfflineCopy(offlineCopy, LocalTimeText("%d/%m/%Y %H:%M"));
    bool written = platform::WriteProtectedFile(UserFolder() / "copy.dat", UserDataEntropy(), text);
    platform::WipeBytes(text);
    if (!written) SetStatus("The copy for working offline couldn't be saved.");
}

void App::RebuildPending()
{
    if (!signedIn || view.past || view.form == 0) return;
    bool wasEmpty = pending.empty();
    pending = RebuildPendingList(pending, view, [this](int row, int section) { KeepSectionCopy(row, section); });
    if (!wasEmpty || !pending.empty()) WritePending();
}

void App::WritePending()
{
    if (credentials.licence.empty()) return;
    std::filesystem::path path = UserFolder() / "pending.dat";
    if (pending.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return;
    }
    std::string text = FormatPending(pending);
    bool written = platform::WriteProtectedFile(path, UserDataEntropy(), text);
    platform::WipeBytes(text);
    if (!written) SetStatus("Unsaved changes couldn't be kept on this computer.");
}

void App::ReadPending()
{
    pending.clear();
    std::string text;
    if (!platform::ReadProtectedFile(UserFolder() / "pending.dat", UserDataEntropy(), text)) return;
    pending = ParsePending(text);
    platform::WipeBytes(text);
}

void App::ApplyPending()
{
    int count = ApplyPendingChanges(pending, view);
    if (count != 0) SetStatus(PendingAppliedMessage(count));
}

} // namespace qv
