/*
 * Reads this process's own surroundings and starts other programs, converting between UTF-8 and
 * the wide strings of Windows at the edges. Children are started in two ways: RunProcess waits,
 * collects stdout and stderr through one pipe and enforces a time limit, while StartProcess
 * launches and returns at once. Both build their command line with the same quoting.
 */
#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "platform/text.h"

namespace qv::platform {

std::vector<std::string> CommandLineArgs()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return args;
    // Starts at 1, as entry 0 is the program itself.
    for (int i = 1; i < count; i++) args.push_back(ToUtf8(argv[i]));
    LocalFree(argv);
    return args;
}

std::filesystem::path ExePath()
{
    std::wstring buffer(260, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
        if (n == 0) return {};
        // A path that was cut short returns the full buffer size, so only a smaller n proves that
        // it fitted. The buffer grows 260, 520, 1040 and so on.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2); // cut short: try a bigger buffer
    }
}

int32_t CurrentProcessId() { return (int32_t)GetCurrentProcessId(); }

// An unset variable and an empty one both give an empty string.
std::string EnvironmentVariable(const char* name)
{
    std::wstring wideName = ToWide(name);
    std::wstring value(260, L'\0');
    for (;;) {
        DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), (DWORD)value.size());
        if (n == 0) return {};
        // On success n leaves out the NUL. A value of 300 characters first returns 301; the second
        // pass returns 300, which is below 301 and ends the loop.
        if (n < value.size()) {
            value.resize(n);
            return ToUtf8(value);
        }
        value.resize(n); // n is the size needed, its NUL included
    }
}

namespace {

constexpr const char* kNotStarted = "The program couldn't be started.";
constexpr const char* kTookTooLong = "The program took too long and was stopped.";

// The quoted program, then a blank and each quoted argument.
std::wstring CommandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::wstring line = QuoteArgument(program.wstring());
    for (const std::string& argument : arguments)
        line += L" " + QuoteArgument(ToWide(argument));
    return line;
}

// This process's environment block with entries ("NAME=value") in place of
// the variables of their names (compared without case, as Windows does);
// empty when there are no entries, so the child inherits the block as it is.
std::wstring EnvironmentBlock(const std::vector<std::string>& entries)
{
    std::wstring block;
    if (entries.empty()) return block;
    std::vector<std::wstring> ours;
    for (const std::string& entry : entries) ours.push_back(ToWide(entry));
    // The search starts at index 1 because Windows keeps entries such as "=C:=C:\dir", whose names
    // begin with an equals sign; that one yields "=C:=".
    auto name = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1) + 1); };
    wchar_t* all = GetEnvironmentStringsW();
    for (const wchar_t* e = all; e && *e; e += wcslen(e) + 1) {
        std::wstring entry = e;
        bool replaced = false;
        for (const std::wstring& o : ours) replaced = replaced || _wcsicmp(name(o).c_str(), name(entry).c_str()) == 0;
        if (!replaced) block.append(entry).push_back(L'\0');
    }
    if (all) FreeEnvironmentStringsW(all);
    for (const std::wstring& o : ours) block.append(o).push_back(L'\0');
    // Each entry has its own NUL; this extra one ends the block.
    block.push_back(L'\0');
    return block;
}

// Appends what the pipe holds, at most 4096 bytes a read, while the output
// is under the limit; what comes after the limit is read and dropped.
void DrainPipe(HANDLE pipe, std::string& output)
{
    char block[4096];
    for (;;) {
        DWORD waiting = 0;
        // Looking first keeps ReadFile from blocking on an empty pipe while the child still runs.
        // A broken pipe ends the loop here too.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0)
            return;
        DWORD got = 0;
        if (!::ReadFile(pipe, block, std::min<DWORD>(waiting, sizeof block), &got, nullptr) || got == 0)
            return;
        // The limit is tested before a whole block is added, so output can pass it by up to 4095
        // bytes. Reading on past the limit keeps the child from stalling on a full pipe.
        if (output.size() < kRunOutputLimit)
            output.append(block, got);
    }
}

} // namespace

// Returns the child's exit code, or -1 with error set if it couldn't be started or ran out of
// time. Output gathered before a timeout is kept.
int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    std::string& output, std::string& error, int timeLimitMs, const std::vector<std::string>& environment)
{
    output.clear();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        error = kNotStarted;
        return -1;
    }
    // Both ends were created inheritable, but the child needs only the writing one.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    // CreateProcessW may write into the command line, so it needs a buffer of its own that can be
    // changed.
    std::wstring line = CommandLine(program, arguments);
    std::wstring folder = program.parent_path().wstring();
    std::wstring block = EnvironmentBlock(environment);
    PROCESS_INFORMATION process{};
    // Handle inheritance must be on for the child to get the pipe, and the Unicode flag is needed
    // because the block holds wide characters.
    if (!CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE,
            CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.empty() ? nullptr : block.data(),
            folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        error = "The program couldn't be started (error " + std::to_string(GetLastError()) + ").";
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return -1;
    }
    // The child has its own copy. Keeping this one open would stop the pipe from ever reporting
    // that its writers are gone.
    CloseHandle(writeEnd);
    ULONGLONG start = GetTickCount64();

    bool stopped = false;
    for (;;) {
        DrainPipe(readEnd, output);
        // The wait of 50 ms also paces the draining. Once the process has ended, a last drain
        // picks up what it wrote since the previous one.
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            DrainPipe(readEnd, output);
            break;
        }
        if (GetTickCount64() - start > ULONGLONG(timeLimitMs)) {
            TerminateProcess(process.hProcess, 1);
            // TerminateProcess only begins the end of the process, so up to two seconds are
            // allowed for it to finish.
            WaitForSingleObject(process.hProcess, 2000);
            stopped = true;
            break;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    if (stopped) {
        error = kTookTooLong;
        return -1;
    }
    return int(code);
}

// True means only that the program was started. It inherits no handles, and its exit code isn't
// collected.
bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = CommandLine(program, arguments);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &process))
        return false;
    // Closing the handles doesn't stop the child; it only gives up this process's hold on it.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

} // namespace qv::platform
