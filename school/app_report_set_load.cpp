// Loading one report set's documents and section texts: online the
// documents come from the copy while the set's change stamp holds and the
// texts are always asked for; offline both come from the copy.
#include "app/app.h"

#include <memory>
#include <string>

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
    ReportSetTables tables;
    tables.documents = legacy::ReadDocuments(entry->second.documents, "documents");
    tables.paragraphs = legacy::ReadParagraphs(entry->second.paragraphs);
    UseReportSetTables(report, tables, then);
}

void App::RequestParagraphs(int32_t report, const std::string& stamp, std::function<void()> then,
                            std::string documents)
{
    // Both tables are read from their texts on the request worker (a large
    // school's texts take it a tenth of a second), so the window only takes
    // the rows; the texts themselves go into the copy.
    struct Read {
        std::string documents; // the text, for the copy
        ReportSetTables tables;
    };
    auto read = std::make_shared<Read>();
    read->documents = std::move(documents);
    client->SendForText("getparagraphs", LoginRequest().AddNumber("report", report).Body(), 0,
        [this, report, stamp, then = std::move(then), read](legacy::Reply& reply) {
            OnParagraphsReply(report, stamp, then, read->documents, read->tables, reply);
        },
        [read](legacy::Reply& reply, const legacy::CallCancel& cancel) {
            if (!reply.ok)
                return;
            auto stop = [&cancel] { return cancel.Cancelled(); };
            read->tables.documents = legacy::ReadDocuments(read->documents, "documents", stop);
            read->tables.paragraphs = legacy::ReadParagraphs(reply.text, stop);
        });
}

void App::OnParagraphsReply(int32_t report, const std::string& stamp, const std::function<void()>& then,
                            std::string& documents, ReportSetTables& tables, legacy::Reply& reply)
{
    if (!reply.ok) {
        ReportSetLoadFailed(reply.message);
        return;
    }
    // Writing the copy refreshes the set still loaded from memory; when that
    // is this one, the server's answer is newer and goes in instead.
    if (schoolData.loadedReport == report)
        schoolData.loadedReport = 0;
    // The texts are taken, not copied, and the rows are put in at the next
    // frame, so the window draws again between writing the copy and
    // opening the class.
    offlineCopy.sets[report] = {stamp, std::move(documents), std::move(reply.text)};
    WriteOfflineCopy();
    RunLater([this, report, then, tables = std::make_shared<ReportSetTables>(std::move(tables))] {
        if (!signingIn && !signedIn)
            return; // signed out meanwhile
        UseReportSetTables(report, *tables, then);
    });
}

void App::UseReportSetTables(int32_t report, ReportSetTables& tables, const std::function<void()>& then)
{
    schoolData.documents = std::move(tables.documents);
    schoolData.paragraphs = std::move(tables.paragraphs);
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
