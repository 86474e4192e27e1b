// Crash reports as the program reads them back, shows them and sends them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::crash {

struct Report {
    std::string product, version, build, os, time, kind, code, thread;
    int64_t uptime = 0;
    std::string lastCommand, exe;
    std::vector<std::string> stack; // frames without their leading blanks
    std::string comment;            // the user's note; never in the file
};

// The name of an exception code, or "" for one not known.
const char* ExceptionName(uint32_t code);

// For display: every field as "key: value", then "stack:" and the frames.
std::string FormatReport(const Report& report);
// Reads a report file's text; true when it held a report with a product.
bool ParseReport(std::string_view text, Report& out);

// A frame as it is sent: unchanged when it has one of the two forms the
// handler writes, else "?" (nothing else that got into a file goes out).
std::string SendableFrame(std::string_view frame);
// The longest start of text no longer than maxBytes that ends at a
// character boundary.
std::string_view CutAtCharacter(std::string_view text, size_t maxBytes);
// The JSON body of one report's upload, its members in their fixed order.
std::string ReportJson(const Report& report, std::string_view minidump);

// The web API's base address: QV_WEB_SERVER when set, else the built-in
// one, without "/" at its end.
std::string ApiBase();
// Deletes a report and its minidump; missing files are no error.
void DeleteReport(const std::filesystem::path& report);

} // namespace qv::crash
