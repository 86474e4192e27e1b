// The crash folder as the program finds it at start-up, and the sending of
// its reports, without the application object.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace qv::crash {

struct FolderScan {
    std::vector<std::filesystem::path> waiting; // ".txt", oldest first, at most five
    std::vector<std::filesystem::path> resend;  // ".send": agreed to before
};
// Lists the folder (nothing when it is missing); deletes minidumps whose
// report is gone and the waiting reports beyond the five newest.
FolderScan ScanFolder(const std::filesystem::path& folder);

// Moves each report not already ending ".send" to that extension; a report
// whose move failed keeps its old name in the list.
std::vector<std::filesystem::path> MoveToSend(std::vector<std::filesystem::path> reports);

struct Upload {
    std::vector<std::filesystem::path> reports;
    std::string address; // the API base and "/crash-reports"
    std::string comment; // goes with the last report only
    platform::HttpProxy proxy;
    // Ends the upload from another thread (the program closing): the report
    // in hand and those after it stay to be sent next time.
    std::shared_ptr<platform::HttpCancel> cancel;
};
// Posts each report with its minidump; deletes the ones accepted (2xx) and
// the ones that aren't reports. The number accepted.
int SendReports(const Upload& upload);

// Size of a report's minidump in KiB, rounded up; 0 when there is none.
int DumpKb(const std::filesystem::path& report);

} // namespace qv::crash
