/*
 * Starts other programs for the tests, on Windows through CreateProcessW and elsewhere through
 * posix_spawn. Both ways go through TryToStart, which repeats a spawn that fails. A started
 * ChildProcess keeps its handle or process id in id_ until Kill, Wait or a WaitUpTo that answers
 * true collects the exit and sets id_ back to -1; after that these calls find nothing to do.
 * RunProgram uses no ChildProcess: it reads the child's standard output from a pipe to the end and
 * only then waits for the exit code.
 */
#include "tests/support/child_process.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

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

namespace {

// Starting a process is only the scene a test sets: a machine too busy to
// start one at once gets a few more goes, a little apart.
constexpr int kStartTries = 4;

// spawn answers true, or false with its reason in error. The pauses grow with the attempt, 250,
// 500 and 750 ms, so four failures cost 1.5 seconds of sleep; none follows the last. The reason
// kept is that of the last try.
template <typename Spawn>
bool TryToStart(const Spawn& spawn, std::string& error)
{
    for (int attempt = 1;; attempt++) {
        if (spawn(error)) {
            // An earlier try may have left its reason here.
            error.clear();
            return true;
        }
        if (attempt == kStartTries)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
    }
    error = "after " + std::to_string(kStartTries) + " tries: " + error;
    return false;
}

} // namespace

#ifdef _WIN32

// CreateProcessW takes one string, so each argument is quoted to keep a path with spaces in one
// piece.
static std::wstring CommandLine(const std::vector<std::string>& args)
{
    std::wstring line;
    for (const std::string& a : args) {
        if (!line.empty()) line += L' ';
        line += L'"' + platform::ToWide(a) + L'"'; // the tests' arguments hold no quotes
    }
    return line;
}

// The system's words for the last error, and its number.
static std::string LastErrorText()
{
    // Read before any other call, which could replace it.
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in text, hence the
    // cast; LocalFree must release it. It stays null when the system has no words for the code.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = text ? platform::ToUtf8(text) : std::string();
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) words.pop_back();
    return "CreateProcess failed: " + (words.empty() ? std::string("no description") : words) + " (error " +
           std::to_string(code) + ")";
}

// The process handle, which the caller must close, or null with the reason in error. With a null
// output the child inherits no handles.
static HANDLE Spawn(const std::vector<std::string>& args, HANDLE output, std::string& error)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (output) {
        // This flag makes all three handles count, so error and input are passed on as the test's
        // own.
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = output;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION pi{};
    std::wstring line = CommandLine(args);
    // CreateProcessW may write into the command line, so it gets the string's own buffer. Handles
    // are inherited only when there is an output to hand over.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &si, &pi)) {
        error = LastErrorText();
        return nullptr;
    }
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::vector<std::string>& args)
{
    HANDLE h = nullptr;
    TryToStart([&](std::string& error) { return (h = Spawn(args, nullptr, error)) != nullptr; }, error_);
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

bool ChildProcess::WaitUpTo(int ms, int& code)
{
    if (id_ < 0) return false;
    HANDLE h = (HANDLE)(intptr_t)id_;
    // On a timeout the handle stays open and id_ stays set, so the caller can wait again or kill.
    // Once the process has ended, Wait returns at once and closes the handle.
    if (WaitForSingleObject(h, DWORD(ms)) != WAIT_OBJECT_0) return false;
    code = Wait();
    return true;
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
    // Both ends were made inheritable; the child needs only the writing one.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    HANDLE h = nullptr;
    std::string error;
    TryToStart([&](std::string& why) { return (h = Spawn(args, write, why)) != nullptr; }, error);
    // The pipe ends only when its last write handle is closed, so with this one open the reading
    // below would never finish.
    CloseHandle(write);
    if (!h) {
        std::fprintf(stderr, "%s couldn't be started: %s\n", args[0].c_str(), error.c_str());
        CloseHandle(read);
        return -1;
    }
    // Read before waiting: a child with more output than the pipe holds stops until someone reads,
    // and would never end.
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

// The pointers lead into args, which must outlive the result and stay unchanged. The closing null
// is how posix_spawn finds the end of the list.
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
    auto spawn = [&](std::string& error) {
        // posix_spawn returns the error number itself, so strerror gets rc. argv[0] is taken as a
        // path, with no search through PATH.
        int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (rc != 0) error = std::string("posix_spawn failed: ") + std::strerror(rc);
        return rc == 0;
    };
    if (!TryToStart(spawn, error_)) return false;
    id_ = pid;
    return true;
}

void ChildProcess::Kill()
{
    if (id_ < 0) return;
    ::kill((pid_t)id_, SIGKILL);
    // Collects the killed child so that no zombie stays, and sets signal_ and id_.
    Wait();
}

int ChildProcess::Wait()
{
    if (id_ < 0) return -1;
    int status = 0;
    // A signal to the test can interrupt the wait, which is then begun again.
    while (waitpid((pid_t)id_, &status, 0) < 0 && errno == EINTR) {
    }
    id_ = -1;
    // An exit with 3 gives signal_ 0 and the answer 3; an end by SIGKILL gives signal_ 9 and the
    // answer -1.
    signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::WaitUpTo(int ms, int& code)
{
    if (id_ < 0) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        // WNOHANG makes this answer 0 at once while the child runs, so the loop looks every 10 ms.
        // The time is checked after the look, so even an ms of 0 looks once.
        pid_t done = waitpid((pid_t)id_, &status, WNOHANG);
        if (done == (pid_t)id_) {
            id_ = -1;
            signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int RunProgram(const std::vector<std::string>& args, std::string& out)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's writing end, and the reading end is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    std::vector<char*> argv = Argv(args);
    std::string error;
    bool started = TryToStart(
        [&](std::string& why) {
            int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            if (rc != 0) why = std::string("posix_spawn failed: ") + std::strerror(rc);
            return rc == 0;
        },
        error);
    posix_spawn_file_actions_destroy(&actions);
    // read reports the end only when no writing end is open, this one included.
    close(fds[1]);
    if (!started) {
        std::fprintf(stderr, "%s couldn't be started: %s\n", args[0].c_str(), error.c_str());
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
    // A program ended by a signal gives -1 too, the same as one that couldn't be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

} // namespace qv::test
