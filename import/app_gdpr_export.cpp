// The GDPR export: everything the school has on the server in one .gdpr
// file, downloaded one request at a time when the server allows a full
// download, else collected at once from the copy on this computer.
#include "app/app.h"

#include <ctime>

#include "core/deflate.h"
#include "core/file_names.h"
#include "core/text.h"
#include "core/today.h"
#include "core/zip.h"
#include "import/gdpr_archive.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/protect.h"
#include "school/load_steps.h"
#include "server/readers.h"
#include "server/request.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

// Each name is both the request sent and, with .json added, the member its reply is stored as;
// CollectGdprCopy also looks the offline replies up by it. A new entry must begin with three
// letters that can be cut off for the log, as "getusers" is shown as "users".
const char* const kTables[] = {"getdetails", "getusers", "getforms", "getprofiles",
                               "getstudents", "getsubjects", "getreports", "getimages"};
// Gives text such as "2024-05-03 14:07:09". StartGdprExport shows the first ten characters of a
// stored date, so the date has to stay in front at that length.
const char* const kTimeFormat = "%Y-%m-%d %H:%M:%S";

std::string FileNamePart(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The member a table reply is kept as; the details leave out what opens
// other services.
std::string TableMember(const std::string& name, const std::string& reply)
{
    return name == "getdetails" ? legacy::GdprDetailsWithoutSecrets(reply) : reply;
}

void AddParagraphMembers(std::vector<std::pair<std::string, std::string>>& files, const json::Value& reply)
{
    // One getparagraphs reply becomes several members, one for each text: a text with id 812 is
    // stored as paragraph812.txt. Tables, documents and pictures are stored as .json instead.
    for (const legacy::Paragraph& p : legacy::ReadParagraphs(reply))
        files.emplace_back("paragraph" + std::to_string(p.id) + ".txt", legacy::FormatParagraphText(p));
}

} // namespace

void App::GdprExport()
{
    if (!IsAdministrator()) {
        SetStatus("Only the school's administrator can do that.");
        return;
    }
    // The check for a running export sits inside the deferred call, so it sees the state at the
    // moment the dialog would open. A second start would clear the files and the queue the first
    // is still filling.
    RunLater([this] {
        if (gdpr.exporting)
            return;
        // The licence in lower case names the file, and the import later works out the licence
        // from that name. With no licence the name offered is school.gdpr.
        const std::string code = ToLower(credentials.licence);
        const std::string path = platform::SaveFileDialog("GDPR export", (code.empty() ? std::string("school") : code) + ".gdpr",
                                                          "GDPR export", "gdpr");
        if (!path.empty())
            StartGdprExport(path);
    });
}

void App::StartGdprExport(const std::string& path)
{
    // Clears what the last run logged, collected and queued before anything is asked. The
    // exporting flag stays set through the replies until WriteGdprArchive clears it.
    GdprState& s = gdpr;
    s.exportPath = path;
    s.exporting = true;
    s.full = false;
    s.log.clear();
    s.files.clear();
    s.queue.clear();
    s.message.clear();
    s.log.push_back("Asking the school server for a full download...");
    // With nobody to ask, full is still false from above, so GdprExportNext goes straight to the
    // copy and writes the file within this call.
    if (!client || offline || !signedIn) {
        s.log.push_back("The server couldn't be asked (The school server couldn't be reached.): this file has the "
                        "copy on this computer.");
        GdprExportNext();
        return;
    }
    const bool invisible = credentials.invisible;
    client->Send("allowbackup", LoginRequest().Body(), 0, [this, invisible](const legacy::Reply& reply) {
        GdprState& g = gdpr;
        // An invisible sign-in gets the full download whatever "allow" says, but the server must
        // still have answered. A failed reply falls to the last branch and the local copy.
        if (reply.ok && (reply.json.GetInt("allow", 0) == 1 || invisible)) {
            g.log.push_back("Downloading everything (allowed once every 90 days).");
            g.queue.assign(std::begin(kTables), std::end(kTables));
            g.full = true;
        } else if (reply.ok) {
            const legacy::GdprInfo& record = GdprRecord(schoolData);
            // A stored "2024-05-03 14:07:09" is shown as 2024-05-03; a record without a real date
            // is shown as "never".
            g.log.push_back("A full download was made on "
                            + (legacy::IsRealDate(record.backupDate) ? record.backupDate.substr(0, 10)
                                                                      : std::string("never"))
                            + ": one is allowed every 90 days. This file has the copy on this computer.");
            g.full = false;
        } else {
            g.log.push_back("The server couldn't be asked (" + reply.message
                            + "): this file has the copy on this computer.");
            g.full = false;
        }
        GdprExportNext();
    });
}

void App::GdprExportNext()
{
    // Each call does one step: it collects the copy, sends one request or finishes. The reply
    // handlers call it again, so there is one download under way at a time and the queue may grow
    // between calls.
    GdprState& s = gdpr;
    if (!s.full) {
        CollectGdprCopy();
        WriteGdprArchive();
        return;
    }
    // An empty queue means the downloads are over. The time of this one is then sent to the server
    // as the school's last backup.
    if (s.queue.empty()) {
        const std::string now = LocalTimeText(kTimeFormat);
        legacy::Request request = LoginRequest();
        request.AddText("gdprbackup", now);
        // An invisible sign-in doesn't record its download, so the school's own 90 days aren't
        // started by it.
        if (credentials.invisible || !client) {
            WriteGdprArchive();
            return;
        }
        client->Send("updatedetails", request.Body(), 1, [this, now](const legacy::Reply& reply) {
            // Both local records are updated only once the server has accepted the date. The
            // archive is written either way, because the downloads themselves are already done.
            if (reply.ok) {
                schoolData.account.gdpr.backupDate = now;
                schoolData.details.gdpr.backupDate = now;
            }
            WriteGdprArchive();
        });
        return;
    }

    const std::string item = s.queue.front();
    s.queue.pop_front();
    // "getdocuments:42" splits into the name "getdocuments" and the id "42". A plain "getusers"
    // has no colon, so substr takes the whole item as the name and the id stays empty.
    const size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    const std::string id = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    legacy::Request request = LoginRequest();
    std::string member;
    if (name == "getdocuments") {
        request.AddText("report", id);
        member = "documents" + id + ".json";
    } else if (name == "getparagraphs") {
        // No member name is set here: AddParagraphMembers names the texts one by one from the
        // reply.
        request.AddText("report", id);
    } else if (name == "downloadimage") {
        request.AddText("image", id);
        member = "image" + id + ".json";
    } else {
        member = name + ".json";
    }
    s.log.push_back("Downloading " + (colon != std::string::npos ? item : item.substr(3)) + "...");
    client->Send(name, request.Body(), 0, [this, name, member](legacy::Reply& reply) {
        GdprState& g = gdpr;
        // A refused part is logged and counted, and the queue goes on without it, so one failure
        // doesn't cost the rest of the export. The count ends up in the closing message.
        if (!reply.ok) {
            g.log.push_back("  not downloaded: " + reply.message);
            g.failures++;
            GdprExportNext();
            return;
        }
        if (name == "getparagraphs")
            AddParagraphMembers(g.files, reply.json);
        else
            g.files.emplace_back(member, TableMember(name, reply.text));
        // The report sets and pictures are known only from these replies, so their requests join
        // the back of the queue. With 3 sets and 2 pictures the eight table requests are followed
        // by 6 and 2 more, 16 in all.
        if (name == "getreports")
            for (const legacy::Report& report : legacy::ReadReports(reply.json)) {
                g.queue.push_back("getdocuments:" + std::to_string(report.id));
                g.queue.push_back("getparagraphs:" + std::to_string(report.id));
            }
        if (name == "getimages")
            for (const legacy::Image& image : legacy::ReadImages(reply.json))
                g.queue.push_back("downloadimage:" + std::to_string(image.id));
        GdprExportNext();
    });
}

void App::CollectGdprCopy()
{
    GdprState& s = gdpr;
    for (const char* table : kTables) {
        // A table with no stored reply is passed over, so the archive may hold fewer tables than a
        // full download.
        auto found = offlineCopy.replies.find(table);
        if (found != offlineCopy.replies.end())
            s.files.emplace_back(std::string(table) + ".json", TableMember(table, found->second));
    }
    for (const auto& [id, set] : offlineCopy.sets) {
        if (!set.documents.empty())
            s.files.emplace_back("documents" + std::to_string(id) + ".json", set.documents);
        json::Value paragraphs;
        // Stored texts that don't parse add no members; the set's documents are kept regardless.
        if (json::Parse(set.paragraphs, paragraphs))
            AddParagraphMembers(s.files, paragraphs);
    }
    for (const legacy::Image& image : schoolData.images) {
        std::string cached;
        if (!platform::ReadProtectedFile(ImageCachePath(image.id), UserDataEntropy(), cached))
            continue;
        // The decrypted cache entry is split at its first line feed, and both parts go into the
        // member. An entry without one is left out.
        const size_t lf = cached.find('\n');
        if (lf != std::string::npos)
            s.files.emplace_back("image" + std::to_string(image.id) + ".json",
                                 legacy::GdprPictureMember(image, std::string_view(cached).substr(0, lf),
                                                           std::string_view(cached).substr(lf + 1)));
        // The views passed above point into this buffer, so it may be wiped only after the member
        // has been built.
        platform::WipeBytes(cached);
    }
}

void App::WriteGdprArchive()
{
    GdprState& s = gdpr;
    archive::ZipWriter writer;
    writer.compress = archive::RawDeflate;
    // The archive's time stamp is local time. tm counts years from 1900 and months from 0, so 124
    // and 4 become 2024 and 5.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    writer.year = local.tm_year + 1900;
    writer.month = local.tm_mon + 1;
    writer.day = local.tm_mday;
    writer.hour = local.tm_hour;
    writer.minute = local.tm_min;
    writer.second = local.tm_sec;
    for (const auto& [name, content] : s.files)
        writer.Add(name, content);
    const std::string bytes = writer.Finish();
    // Cleared before the write is tried, so that a file that couldn't be written doesn't block
    // another export.
    s.exporting = false;
    // Pupils' and teachers' records: readable by the administrator alone.
    if (!platform::WriteFileSafely(PathFromUtf8(s.exportPath), bytes, platform::FileAccess::OwnerOnly)) {
        s.message = "The export file couldn't be written there.";
        return;
    }
    s.log.push_back("Completed exporting GDPR data: " + std::to_string(s.files.size()) + " files.");
    s.message = "Saved " + FileNamePart(s.exportPath);
    s.message += s.failures == 0 ? std::string(".")
                                 : " (" + std::to_string(s.failures) + " parts couldn't be downloaded).";
    // The records are dropped from memory once they are on disk; the count in the log line above
    // had to be taken first.
    s.files.clear();
    s.failures = 0;
}

} // namespace qv
