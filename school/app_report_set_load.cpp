// Loading one report set's documents and section texts: online the
// documents come from the copy while the set's change stamp holds and the
// texts are always asked for; offline both come from the copy.
#include "app/app.h"

#include <string_view>

#include "server/readers.h"
#include "server/text_helpers.h"

namespace qv {

void App::LoadReportSet(int32_t report, std::function<void()> then)
{
    signInProgress = "Loading reports...";
    std::string stamp;
    for (const legacy::Report& r : schoolData.reports)
        if (r.id == report)
            stamp = r.documents;
    auto entry = offlineCopy.sets.find(report);
    bool inCopy = entry != offlineCopy.sets.end();

    if (!offline || reconnecting) {
        if (inCopy && legacy::SameStamp(stamp, entry->second.stamp) && !entry->second.documents.empty()) {
            RequestParagraphs(report, stamp, std::move(then), entry->second.documents);
            return;
        }
        if (!client)
            StartServer();
        client->Send("getdocuments", LoginRequest().AddNumber("report", report).Body(), 0,
            [this, report, stamp, then = std::move(then)](const legacy::Reply& reply) {
                if (!reply.ok)
                    ReportSetLoadFailed(reply.message);
                else
                    RequestParagraphs(report, stamp, then, reply.text);
            });
        return;
    }

    if (!inCopy) {
        if (signingIn)
            SignInFailed("The copy on this computer doesn't have this report set.", false);
        else
            SetStatus("That report set isn't in the copy on this computer: it needs the school server.");
        return;
    }
    UseReportSetTables(report, entry->second.documents, entry->second.paragraphs, then);
}

void App::RequestParagraphs(int32_t report, const std::string& stamp, std::function<void()> then,
                            std::string documents)
{
    // Read from its text: a large school's texts would be a value apiece.
    client->SendForText("getparagraphs", LoginRequest().AddNumber("report", report).Body(), 0,
        [this, report, stamp, then = std::move(then), documents = std::move(documents)](legacy::Reply& reply) {
            OnParagraphsReply(report, stamp, then, documents, reply);
        });
}

void App::OnParagraphsReply(int32_t report, const std::string& stamp, const std::function<void()>& then,
                            const std::string& documents, legacy::Reply& reply)
{
    if (!reply.ok) {
        ReportSetLoadFailed(reply.message);
        return;
    }
    // Writing the copy refreshes the set still loaded from memory; when that
    // is this one, the server's answer is newer and goes in instead.
    if (schoolData.loadedReport == report)
        schoolData.loadedReport = 0;
    // The reply's text is taken, not copied: the tables are read from the
    // copy's own texts at the next frame, so the window draws again between
    // writing the copy and reading every section text.
    offlineCopy.sets[report] = {stamp, documents, std::move(reply.text)};
    WriteOfflineCopy();
    RunLater([this, report, then] {
        if (!signingIn && !signedIn)
            return; // signed out meanwhile
        auto set = offlineCopy.sets.find(report);
        if (set == offlineCopy.sets.end())
            ReportSetLoadFailed("The report set's section texts couldn't be kept on this computer.");
        else
            UseReportSetTables(report, set->second.documents, set->second.paragraphs, then);
    });
}

void App::UseReportSetTables(int32_t report, std::string_view documents, std::string_view paragraphs,
                             const std::function<void()>& then)
{
    schoolData.documents = legacy::ReadDocuments(documents, "documents");
    schoolData.paragraphs = legacy::ReadParagraphs(paragraphs);
    schoolData.loadedReport = report;
    size_t unreadable = 0;
    for (const legacy::Paragraph& p : schoolData.paragraphs)
        unreadable += p.unreadable ? 1 : 0;
    if (unreadable != 0)
        SetStatus(std::to_string(unreadable)
            + " section(s) are stored in a form that couldn't be read; they're left as they are.");
    if (then)
        then();
}

void App::ReportSetLoadFailed(const std::string& message)
{
    if (signingIn)
        SignInFailed(message, false);
    else
        SetStatus(message);
}

} // namespace qv
