/*
 * Keeps the state of each report in its file extension: ".txt" waits for an answer, ".send" is
 * agreed to, and ".dmp" belongs to the report of the same stem. MoveToSend renames before
 * SendReports posts, so a report that isn't accepted is found again by ScanFolder under resend.
 */
#include "maintenance/crash_folder.h"

#include <algorithm>
#include <system_error>

#include "maintenance/crash_report.h"
#include "platform/files.h"

namespace qv::crash {

namespace fs = std::filesystem;

static constexpr size_t kKeptReports = 5;
static constexpr uint64_t kLargestDump = 4194304;
static constexpr int kUploadTimeoutMs = 60000;

static fs::path WithExtension(fs::path path, const char* extension)
{
    return path.replace_extension(extension);
}

static bool Exists(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}

FolderScan ScanFolder(const fs::path& folder)
{
    FolderScan scan;
    std::vector<fs::path> dumps;
    std::error_code error;
    // The error-code forms keep a missing folder from throwing; the first error ends the listing
    // with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        std::string extension = path.extension().string();
        if (extension == ".txt")
            scan.waiting.push_back(path);
        else if (extension == ".send")
            scan.resend.push_back(path);
        else if (extension == ".dmp")
            dumps.push_back(path);
    }
    // Removal waits until the listing is over, because it is unspecified whether a running
    // directory iterator notices deleted files.
    for (const fs::path& dump : dumps)
        if (!Exists(WithExtension(dump, ".txt")) && !Exists(WithExtension(dump, ".send"))) {
            std::error_code ignored;
            fs::remove(dump, ignored);
        }
    // Report names hold the date and time with the year first, so sorting by path is sorting by
    // age.
    std::sort(scan.waiting.begin(), scan.waiting.end());
    std::sort(scan.resend.begin(), scan.resend.end());
    // With seven waiting, the two oldest go along with their dumps; the resend list has no such
    // limit.
    while (scan.waiting.size() > kKeptReports) {
        DeleteReport(scan.waiting.front());
        scan.waiting.erase(scan.waiting.begin());
    }
    return scan;
}

std::vector<fs::path> MoveToSend(std::vector<fs::path> reports)
{
    for (fs::path& report : reports) {
        if (report.extension() == ".send")
            continue;
        // The dump keeps its name and is still found, as only the report's extension changes.
        fs::path moved = WithExtension(report, ".send");
        std::error_code error;
        fs::rename(report, moved, error);
        if (!error)
            report = moved;
    }
    return reports;
}

int SendReports(const Upload& upload)
{
    int accepted = 0;
    for (size_t i = 0; i < upload.reports.size(); i++) {
        const fs::path& path = upload.reports[i];
        std::string text;
        Report report;
        if (!platform::ReadFile(path, text) || !ParseReport(text, report)) {
            DeleteReport(path);
            continue;
        }
        if (i + 1 == upload.reports.size())
            report.comment = upload.comment;
        std::string dump;
        // The report is sent even without a dump: any outcome but a full read gives an empty one.
        if (platform::ReadFileUpTo(WithExtension(path, ".dmp"), kLargestDump, dump) != platform::ReadOutcome::Read)
            dump.clear();
        if (upload.cancel && upload.cancel->cancelled.load())
            break;
        platform::HttpClientRequest request;
        request.url = upload.address;
        request.body = ReportJson(report, dump);
        request.headers.emplace_back("Content-Type", "application/json");
        request.timeoutMs = kUploadTimeoutMs;
        request.proxy = upload.proxy;
        request.cancel = upload.cancel;
        platform::HttpClientResult result = platform::HttpSend(request);
        // Any other status leaves both files in place, and the loop goes on to the next report.
        if (result.status >= 200 && result.status <= 299) {
            DeleteReport(path);
            accepted++;
        }
    }
    return accepted;
}

int DumpKb(const fs::path& report)
{
    std::error_code error;
    uintmax_t size = fs::file_size(WithExtension(report, ".dmp"), error);
    // The size is meaningless after an error, so that is tested first. 1025 bytes give 2 KiB.
    return error ? 0 : int((size + 1023) / 1024);
}

} // namespace qv::crash
