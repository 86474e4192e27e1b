#include "tests/support/child_process.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/text.h"
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace qv::test {

#ifdef _WIN32

static std::wstring CommandLine(const std::vector<std::string>& args)
{
    std::wstring line;
    for (const std::string& a : args) {
        if (!line.empty()) line += L' ';
        line += L'"' + platform::ToWide(a) + L'"'; // the tests' arguments hold no quotes
    }
    return line;
}

static HANDLE Spawn(const std::vector<std::string>& args, HANDLE output)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (output) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = output;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION pi{};
    std::wstring line = CommandLine(args);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::vector<std::string>& args)
{
    HANDLE h = Spawn(args, nullptr);
    id_ = h ? (long long)(intptr_t)h : -1;
    return h != nullptr;
}

void ChildProcess::Kill()
{
    if (id_ < 0) return;
    HANDLE h = (HANDLE)(intptr_t)id_;
    TerminateProcess(h, 9);
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    id_ = -1;
}

int ChildProcess::Wait()
{
    if (id_ < 0) return -1;
    HANDLE h = (HANDLE)(intptr_t)id_;
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    id_ = -1;
    return (int)code;
}

int RunProgram(const std::vector<std::string>& args, std::string& out)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &sa, 0)) return -1;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    HANDLE h = Spawn(args, write);
    CloseHandle(write);
    if (!h) {
        CloseHandle(read);
        return -1;
    }
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    CloseHandle(read);
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    return (int)code;
}

#else

static std::vector<char*> Argv(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::vector<std::string>& args)
{
    pid_t pid = -1;
    std::vector<char*> argv = Argv(args);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    id_ = pid;
    return true;
}

void ChildProcess::Kill()
{
    if (id_ < 0) return;
    ::kill((pid_t)id_, SIGKILL);
    Wait();
}

int ChildProcess::Wait()
{
    if (id_ < 0) return -1;
    int status = 0;
    while (waitpid((pid_t)id_, &status, 0) < 0 && errno == EINTR) {
    }
    id_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunProgram(const std::vector<std::string>& args, std::string& out)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    std::vector<char*> argv = Argv(args);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, (size_t)n);
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

} // namespace qv::test
