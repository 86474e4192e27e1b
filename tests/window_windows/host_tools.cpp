/*
 * Runs programs of the computer beneath Wine through its shell and reads back what they leave in a
 * work folder. Each reader turns its Windows path into a quoted host path, hands a command line to
 * RunOnHost and, when that returns 0, reads words.txt from the folder. A PDF is first drawn to
 * page.png and then takes the same way as any picture. Calls given the same folder share its file
 * names, so they have to run one after the other.
 */
#include "host_tools.h"

#include <windows.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/text.h"
#include "tests/support/support.h"

namespace qvtest {

namespace {

// Single-quoted for the host's shell; a quote inside can't be, so the
// whole path is refused.
std::string Quoted(const std::string& hostPath)
{
    // Passes on the "" that HostPath gives outside Wine, so callers need one check for both cases.
    return hostPath.empty() || hostPath.find('\'') != std::string::npos ? std::string() : "'" + hostPath + "'";
}

} // namespace

std::string HostPath(const std::filesystem::path& path)
{
    using Fn = char*(CDECL*)(LPCWSTR);
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    // Only Wine's kernel32 exports this function; on Windows itself the lookup gives null and the
    // path comes back empty.
    auto fn = kernel32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")))
                       : nullptr;
    if (!fn)
        return {};
    char* host = fn(std::filesystem::absolute(path).wstring().c_str());
    if (!host)
        return {};
    std::string out = host;
    // The name was allocated on the process heap for the caller to free, hence the copy before it.
    HeapFree(GetProcessHeap(), 0, host);
    return out;
}

int RunOnHost(const std::string& command, const std::filesystem::path& work, double seconds)
{
    std::error_code ignored;
    std::filesystem::create_directories(work, ignored);
    const std::filesystem::path mark = work / "host-done";
    // A mark left by an earlier command in this folder would end the wait at once with the old
    // status; ReadPdfPageText runs two commands in one folder.
    std::filesystem::remove(mark, ignored);
    const std::string folder = Quoted(HostPath(work));
    // The script is passed between double quotes, so a double quote in the command would end it
    // early and a backslash could change how it is split.
    if (folder.empty() || command.find('"') != std::string::npos || command.find('\\') != std::string::npos)
        return -1;
    // Wine starts a host program without a handle to wait on: its end is
    // the mark it moves into place, with its exit status in it.
    const std::string script = "cd " + folder + " && { " + command + "; } >host.txt 2>&1; echo $? >host-done.new; "
        + "/bin/mv host-done.new host-done";
    std::wstring line = L"/bin/sh -c \"" + qv::platform::ToWide(script) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer.
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    if (info.hProcess)
        CloseHandle(info.hProcess);
    if (info.hThread)
        CloseHandle(info.hThread);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(mark, ignored)) {
            // After a command that exits with 1 the mark holds "1" and a line end, which atoi
            // reads as 1.
            const std::string status = qv::test::FileText(mark);
            return status.empty() ? -1 : std::atoi(status.c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

std::string ReadPictureText(const std::filesystem::path& png, const std::filesystem::path& work)
{
    const std::string picture = Quoted(HostPath(png));
    // One thread: OpenMP's spinning workers take minutes on a busy machine.
    if (picture.empty() || RunOnHost("OMP_THREAD_LIMIT=1 /usr/bin/tesseract " + picture + " words -l eng", work, 300) != 0)
        return {};
    return qv::test::FileText(work / "words.txt");
}

std::string ReadScreenshotWords(const std::filesystem::path& png, int left, int top, int right, int bottom,
    const std::filesystem::path& work)
{
    const std::string picture = Quoted(HostPath(png));
    // This redirection is nearer the command than RunOnHost's own, so the words go to words.txt
    // and only errors to host.txt.
    const std::string command = "/usr/bin/python3 " QV_SOURCE_DIR "/tests/window/ocr_words.py " + picture + " "
        + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " + std::to_string(bottom)
        + " >words.txt";
    if (picture.empty() || RunOnHost(command, work, 300) != 0)
        return {};
    // Each line: left, top, width, height, then the word.
    std::istringstream lines(qv::test::FileText(work / "words.txt"));
    std::string words;
    int x = 0, y = 0, w = 0, h = 0;
    std::string word;
    // The rest of the line is one word entry, spaces included: "10 20 30 12 End of" adds "End of",
    // and the four numbers are dropped.
    while (lines >> x >> y >> w >> h && std::getline(lines >> std::ws, word))
        words += (words.empty() ? "" : " ") + word;
    return words;
}

std::string ReadPdfPageText(const std::filesystem::path& pdf, const std::filesystem::path& work)
{
    const std::string file = Quoted(HostPath(pdf));
    // With -singlefile the picture is named page.png, without a page number.
    if (file.empty() || RunOnHost("/usr/bin/pdftoppm -r 150 -f 1 -l 1 -gray -png -singlefile " + file + " page", work, 300) != 0)
        return {};
    return ReadPictureText(work / "page.png", work);
}

} // namespace qvtest
