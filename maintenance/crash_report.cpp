/*
 * Reads crash report files back into a Report, lays one out for display and builds the JSON for
 * its upload. ParseReport and FormatReport share one layout, a "key: value" line for each field
 * and an indented line for each frame, so a change to one needs the same change in the other.
 * ReportJson filters the frames through SendableFrame and shortens the comment with
 * CutAtCharacter. ApiBase and DeleteReport serve the code that sends.
 */
#include "maintenance/crash_report.h"

#include <system_error>

#include "core/base64.h"
#include "core/json.h"
#include "core/text.h"
#include "platform/process.h"
#include "server/hosts.h"

namespace qv::crash {

// The result is a static string and never null, so callers can test for an unknown code by its
// first character.
const char* ExceptionName(uint32_t code)
{
    switch (code) {
    case 0x80000003: return "breakpoint";
    case 0xC0000005: return "access violation";
    case 0xC0000006: return "in-page error";
    case 0xC000001D: return "illegal instruction";
    case 0xC000008C: return "array bounds exceeded";
    case 0xC000008E: return "floating-point divide by zero";
    case 0xC0000094: return "integer divide by zero";
    case 0xC0000095: return "integer overflow";
    case 0xC0000096: return "privileged instruction";
    case 0xC00000FD: return "stack overflow";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun (fast fail)";
    case 0xE06D7363: return "uncaught C++ exception";
    default: return "";
    }
}

// A line break inside a value would start a new line that could pass for another key, so each one
// becomes a space; "\r\n" gives two.
static std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::string FormatReport(const Report& r)
{
    std::string out;
    auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += ": ";
        out += OneLine(value);
        out += '\n';
    };
    line("product", r.product);
    line("version", r.version);
    line("build", r.build);
    line("os", r.os);
    line("time", r.time);
    line("kind", r.kind);
    line("code", r.code);
    line("thread", r.thread);
    line("uptime", std::to_string(r.uptime));
    line("last command", r.lastCommand);
    line("exe", r.exe);
    out += "stack:\n";
    for (const std::string& frame : r.stack) {
        // The indent is what marks a frame: ParseReport takes only lines starting with a blank or
        // tab as part of the stack.
        out += "  ";
        out += OneLine(frame);
        out += '\n';
    }
    return out;
}

// Reads an optional sign and then digits up to the first other character: "-12s" gives -12, and
// text without digits gives 0.
static int64_t SignedDecimal(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

bool ParseReport(std::string_view text, Report& out)
{
    out = Report{};
    bool inStack = false, sawKey = false;
    size_t start = 0;
    // With "<=" a last line without a newline is still read: end becomes the size, start one more,
    // and the loop stops. Text ending in a newline only adds one empty line, which does nothing.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // An empty line closes the stack, so indented lines after it are treated as ordinary key
        // lines.
        if (line.empty()) {
            inStack = false;
            continue;
        }
        // Tested before the search for a colon, so that a frame containing one isn't taken for a
        // key.
        if (inStack && (line[0] == ' ' || line[0] == '\t')) {
            std::string frame = Trim(line);
            if (!frame.empty())
                out.stack.push_back(frame);
            continue;
        }
        // Only the first colon divides the line, so a time such as 03:04:05 stays whole in the
        // value.
        size_t colon = line.find(':');
        inStack = false;
        if (colon == std::string_view::npos)
            continue;
        sawKey = true;
        std::string_view key = line.substr(0, colon);
        std::string value = Trim(line.substr(colon + 1));
        // Keys match exactly, case included. An unknown key is ignored, and a repeated one
        // replaces the earlier value.
        if (key == "product") out.product = value;
        else if (key == "version") out.version = value;
        else if (key == "build") out.build = value;
        else if (key == "os") out.os = value;
        else if (key == "time") out.time = value;
        else if (key == "kind") out.kind = value;
        else if (key == "code") out.code = value;
        else if (key == "thread") out.thread = value;
        else if (key == "last command") out.lastCommand = value;
        else if (key == "exe") out.exe = value;
        else if (key == "uptime") out.uptime = SignedDecimal(value);
        else if (key == "stack") inStack = true;
    }
    return sawKey && !out.product.empty();
}

static bool IsHex(char c) { return HexDigitValue(c) >= 0; }

// The accepted forms are an address such as "0x1f" and a module with an offset such as "qv+0x1f".
// A path, a control character, free text or more than 120 bytes makes the whole frame "?".
std::string SendableFrame(std::string_view frame)
{
    bool ok = !frame.empty() && frame.size() <= 120;
    for (char c : frame)
        if (c == '/' || c == '\\' || c == ':' || (unsigned char)c < 0x20)
            ok = false;
    if (ok) {
        bool address = frame.substr(0, 2) == "0x";
        for (size_t i = 2; address && i < frame.size(); i++)
            address = IsHex(frame[i]) || frame[i] == 'x';
        // Searching from the end lets a module name contain "+0x" itself, and the position must be
        // above 0 so that the name isn't empty. When nothing is found, module is false and the
        // loop below never uses the wrapped index.
        size_t plus = frame.rfind("+0x");
        bool module = plus != std::string_view::npos && plus > 0;
        for (size_t i = plus + 3; module && i < frame.size(); i++)
            module = IsHex(frame[i]);
        ok = address || module;
    }
    return ok ? std::string(frame) : std::string("?");
}

// Works on UTF-8 bytes without checking that they are valid. For "a" followed by a two-byte
// character and a limit of 2, the byte at index 2 is a continuation, so the cut moves back to 1
// and only "a" remains.
std::string_view CutAtCharacter(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t n = maxBytes;
    // Back over continuation bytes to the start of the character that would be cut.
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80)
        n--;
    return text.substr(0, n);
}

std::string ReportJson(const Report& r, std::string_view minidump)
{
    json::Value body = json::MakeObject();
    body.Set("product", json::MakeString(r.product));
    body.Set("version", json::MakeString(r.version));
    body.Set("build", json::MakeString(r.build));
    body.Set("os", json::MakeString(r.os));
    body.Set("time", json::MakeString(r.time));
    body.Set("kind", json::MakeString(r.kind));
    body.Set("code", json::MakeString(r.code));
    body.Set("thread", json::MakeString(r.thread));
    body.Set("uptime_seconds", json::MakeInt(r.uptime));
    body.Set("last_command", json::MakeString(r.lastCommand));
    body.Set("exe", json::MakeString(r.exe));
    json::Value stack = json::MakeArray();
    // A refused frame is replaced rather than dropped, so the other frames keep their depth in the
    // stack.
    for (const std::string& frame : r.stack)
        stack.Push(json::MakeString(SendableFrame(frame)));
    body.Set("stack", std::move(stack));
    // Cut at a character: a server may refuse broken UTF-8, and a refused
    // report would be sent again at every start.
    body.Set("comment", json::MakeString(std::string(CutAtCharacter(r.comment, 2000))));
    // The member is present even without a dump, as an empty string.
    body.Set("minidump", json::MakeString(minidump.empty() ? std::string() : Base64(minidump)));
    std::string out;
    json::Write(out, body);
    return out;
}

std::string ApiBase()
{
    std::string base = platform::EnvironmentVariable("QV_WEB_SERVER");
    if (base.empty())
        base = std::string(legacy::kWebBase);
    // Removes several slashes as well as one, so that a path starting with "/" can be appended
    // directly.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

void DeleteReport(const std::filesystem::path& report)
{
    // The report goes first: if the program ends between the two removals, the dump left behind
    // has no report and ScanFolder deletes it.
    std::error_code ignored;
    std::filesystem::remove(report, ignored);
    std::filesystem::path dump = report;
    dump.replace_extension(".dmp");
    std::filesystem::remove(dump, ignored);
}

} // namespace qv::crash
