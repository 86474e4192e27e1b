// Loading one report set's documents and section texts: online the
// documents come from the copy while the set's change stamp holds and the
// texts are always asked for; offline both come from the copy.
#include "app/app.h"

#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/protect.h"
#include "school/offline_files.h"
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
    // Asked for already while signing in: the copy's documents and the
    // copy.dat made beside them serve when these documents are the copy's,
    // and otherwise only the documents are read now.
    std::shared_ptr<ParagraphsAhead> ahead = std::move(paragraphsAhead);
    if (ahead && ahead->report != report)
        ahead.reset();
    if (ahead && !ahead->copyText.empty() && stamp == ahead->stamp && documents == ahead->documents) {
        ReportSetTables tables{std::move(ahead->documentRows), std::move(ahead->rows)};
        legacy::Reply reply;
        reply.ok = true;
        reply.text = std::move(ahead->text);
        OnParagraphsReply(report, stamp, then, documents, tables, std::move(ahead->copyText), reply);
        return;
    }
    // Both tables are read from their texts on the request worker (a large
    // school's texts take it a tenth of a second), so the window only takes
    // the rows; the texts themselves go into the copy. While signing in,
    // copy.dat's text is put together there too, beside the reading, from
    // the copy as it stands now: nothing else changes it until the sign-in
    // goes on, and a large school's copy takes tens of milliseconds to make.
    struct Read {
        OfflineCopy copy; // with this set's texts in it while they are read
        ReportSetTables tables;
        bool makeCopy = false;
        std::string copyText;
    };
    auto read = std::make_shared<Read>();
    read->copy.sets[report] = {stamp, std::move(documents), {}};
    read->makeCopy = signingIn && !reconnecting && schoolData.loadedReport == 0;
    if (read->makeCopy) {
        read->copy.replies = offlineCopy.replies;
        for (const auto& [id, set] : offlineCopy.sets)
            if (id != report)
                read->copy.sets[id] = set;
    }
    if (ahead) {
        platform::WipeBytes(ahead->copyText);
        read->copy.sets[report].paragraphs = std::move(ahead->text);
        read->tables.paragraphs = std::move(ahead->rows);
    }
    auto delivered = [this, report, stamp, then = std::move(then), read](legacy::Reply& reply) {
        OnParagraphsReply(report, stamp, then, read->copy.sets[report].documents, read->tables,
                          std::move(read->copyText), reply);
    };
    auto prepare = [read, report, readTexts = !ahead](legacy::Reply& reply, const legacy::CallCancel& cancel) {
        if (!reply.ok)
            return;
        ReportSetCopy& set = read->copy.sets[report];
        if (readTexts)
            set.paragraphs = std::move(reply.text);
        // Both threads only read the texts.
        auto format = [read] { read->copyText = FormatOfflineCopy(read->copy, OfflineCopyTime()); };
        struct Joined {
            std::thread thread;
            ~Joined()
            {
                if (thread.joinable())
                    thread.join();
            }
        } formatter;
        if (read->makeCopy) {
            try {
                formatter.thread = std::thread(format);
            } catch (const std::system_error&) {
                format(); // no thread to be had: here, first
            }
        }
        auto stop = [&cancel] { return cancel.Cancelled(); };
        read->tables.documents = legacy::ReadDocuments(set.documents, "documents", stop);
        if (readTexts)
            read->tables.paragraphs = legacy::ReadParagraphs(set.paragraphs, stop);
        if (formatter.thread.joinable())
            formatter.thread.join();
        reply.text = std::move(set.paragraphs);
    };
    if (ahead)
        client->Prepare("getparagraphs", {}, std::move(delivered), std::move(prepare));
    else
        client->SendForText("getparagraphs", LoginRequest().AddNumber("report", report).Body(), 0,
                            std::move(delivered), std::move(prepare));
}

void App::OnParagraphsReply(int32_t report, const std::string& stamp, const std::function<void()>& then,
                            std::string& documents, ReportSetTables& tables, std::string copyText,
                            legacy::Reply& reply)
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
    if (copyText.empty())
        WriteOfflineCopy();
    else if (signingIn && !reconnecting)
        signInCopy = std::move(copyText); // written at the end of AfterLoad
    else
        QueueOfflineCopy(std::move(copyText));
    RunLater([this, report, then, tables = std::make_shared<ReportSetTables>(std::move(tables))] {
        if (!signingIn && !signedIn) {
            // Signed out meanwhile: nothing of it is kept.
            platform::WipeBytes(signInCopy);
            signInCopy.clear();
            return;
        }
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
