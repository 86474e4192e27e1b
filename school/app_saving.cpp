// Saving the open class one section at a time: each step sends the first
// changed section from the top, and its reply either stores what the
// server now holds and goes on, asks for it again, or stops for the teacher
// to choose between their version and another teacher's.
#include "app/app.h"

#include "editor/styled_runs.h"
#include "server/fields.h"
#include "server/readers.h"

namespace qv {

namespace {
constexpr const char* kDamagedTwice = "the section didn't reach the school server whole, twice in a row.";
}

bool App::HasUnsavedSections() const
{
    // The demonstration school and past report sets are never saved.
    if (!signedIn || view.past)
        return false;
    for (const ReportRow& row : view.rows)
        for (const Section& s : row.sections)
            if (s.IsDirty())
                return true;
    return false;
}

void App::SaveThen(std::function<void()> then, bool closing)
{
    // Behind the ones already waiting, so each runs, in the order asked.
    if (HasUnsavedSections() || saving || (signedIn && !afterSave.empty())) {
        afterSave.push_back({std::move(then), closing});
        SaveNext();
        return;
    }
    then();
}

void App::QueueSaveWaiters()
{
    for (SaveWaiter& waiter : afterSave)
        RunLater(std::move(waiter.then));
    afterSave.clear();
}

void App::SaveNext()
{
    lastSaveTime = SteadySeconds();
    if (!signedIn || saving || conflict)
        return;
    if (offline) {
        RebuildPending();
        QueueSaveWaiters();
        return;
    }
    int row = 0, column = 0;
    if (!view.past && FirstDirtySection(view, row, column)) {
        SaveSection(row, column);
        return;
    }
    saveError.clear();
    if (pendingWriteHeld)
        WritePending(); // the walk is over: the file as the list now is
    SaveKeptUndo();
    if (copyDue) {
        copyDue = false;
        WriteOfflineCopy();
    }
    QueueSaveWaiters();
}

void App::SaveSection(int row, int column)
{
    KeepSectionCopy(row, column);
    saving = true;
    if (!client)
        StartServer();
    int32_t student = view.pupils[size_t(row)].student;
    int32_t subject = SectionSubject(view, row, column);
    if (view.rows[size_t(row)].document == 0) {
        client->Send("downloaddocument", DownloadDocumentBody(LoginRequest(), view, row), 1,
            [this, student, subject](const legacy::Reply& reply) { OnNewDocumentReply(student, subject, reply); });
        return;
    }
    SentSection sent = CaptureSent(view, row, column);
    int words = 0;
    if (!view.IsGridSection(row, column))
        words = markup::CountWords(markup::BuildRuns(sent.text, MakeMarkupContext(row, column)));
    std::string body = SaveParagraphBody(LoginRequest(), view, row, column, sent, words);
    client->Send("saveparagraph", body, 1,
        [this, sent = std::move(sent)](const legacy::Reply& reply) { OnSaveReply(sent, reply); });
}

void App::OnNewDocumentReply(int32_t student, int32_t subject, const legacy::Reply& reply)
{
    if (!reply.ok) {
        SaveFailed(reply.message);
        return;
    }
    std::vector<legacy::Document> made = legacy::ReadDocuments(reply.json, "document");
    int row = 0, column = 0;
    if (made.empty() || made[0].id == 0 || !LocateSection(view, student, subject, row, column)) {
        SaveFailed("the school server didn't create the report.");
        return;
    }
    view.rows[size_t(row)].document = made[0].id;
    schoolData.documents.push_back(made[0]);
    saving = false;
    SaveSection(row, column);
}

void App::OnSaveReply(const SentSection& sent, const legacy::Reply& reply)
{
    if (!reply.ok) {
        SaveFailed(reply.message);
        return;
    }
    int row = 0, column = 0;
    if (!LocateSection(view, sent.student, sent.subject, row, column)) {
        saving = false; // another class opened meanwhile: what it kept stays in pending.dat
        SaveNext();
        return;
    }
    Section& s = view.rows[size_t(row)].sections[size_t(column)];
    if (int64_t id = reply.json.GetInt("id", 0); id != 0)
        s.paragraph = int32_t(id);
    bool unreadable = false;
    std::string theirs = legacy::UnwrapMarks(legacy::DecodeField(reply.json.GetString("body"), &unreadable));
    std::string checksum = reply.json.GetString("checksum");

    switch (JudgeSaveReply(sent, theirs, unreadable, checksum, reply.json.GetInt("lencheck", 0), saveRetries)) {
    case SaveVerdict::Conflict: {
        conflict = true;
        conflictStudent = sent.student;
        conflictRow = row;
        conflictColumn = column;
        theirText = std::move(theirs);
        theirChecksum = checksum;
        theirUser.clear();
        int64_t by = reply.json.GetInt("olduser", 0);
        for (const legacy::User& user : schoolData.users)
            if (user.id == by)
                theirUser = user.fullname;
        saving = false;
        return; // the walk waits for the teacher's choice
    }
    case SaveVerdict::SendAgain:
        saving = false;
        SaveNext(); // still changed, so it goes again
        return;
    case SaveVerdict::Failed:
        SaveFailed(kDamagedTwice);
        return;
    case SaveVerdict::Accepted:
        AcceptSaved(s, sent, checksum);
        saving = false;
        StoreSavedParagraph(sent.student, row, column);
        RebuildPending(true);
        SaveNext();
        return;
    }
}

void App::SaveFailed(const std::string& message)
{
    saving = false;
    saveError = message;
    saveRetries = {}; // the next try of the section starts afresh
    SetStatus("Not saved: " + message);
    // Kept on this computer at once: a crash or a power cut before the next
    // try must not lose what the server didn't take.
    RebuildPending();
    if (!afterSave.empty())
        showNotSaved = true;
}

void App::StoreSavedParagraph(int32_t student, int row, int column)
{
    const Section& s = view.rows[size_t(row)].sections[size_t(column)];
    if (qv::StoreSavedParagraph(schoolData, view, student, s, row, column, schoolData.account.id))
        copyDue = true;
}

} // namespace qv
