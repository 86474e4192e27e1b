#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/process_wait.h"

namespace qv::platform {

std::vector<std::string> CommandLineArgs()
{
    // The kernel's copy of argv: each argument ends with a NUL.
    std::string text;
    std::vector<std::string> args;
    if (!ReadFile("/proc/self/cmdline", text)) return args;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\0', pos);
        if (end == std::string::npos) end = text.size();
        if (!first) args.emplace_back(text, pos, end - pos);
        first = false;
        pos = end + 1;
    }
    return args;
}

std::filesystem::path ExePath()
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // Once an update has put a new file at the name, the link says so; the
    // program's file is still the one at that name.
    std::string text = path.string();
    const std::string deleted = " (deleted)";
    if (text.size() > deleted.size() && text.ends_with(deleted)) {
        text.resize(text.size() - deleted.size());
        return text;
    }
    return path;
}

int32_t CurrentProcessId() { return (int32_t)getpid(); }

std::string EnvironmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Running other programs: posix_spawn with the output on a pipe read through
// poll, and a process descriptor that tells when the program ends.

namespace {

constexpr const char* kNotStarted = "The program couldn't be started.";
constexpr const char* kTookTooLong = "The program took too long and was stopped.";
constexpr int kStopWaitMs = 2000;

// What posix_spawn needs: argv (program first) and the file actions and
// attributes, released together.
class Spawn {
public:
    Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments)
        : path_(std::filesystem::absolute(program).string())
    {
        strings_.push_back(path_);
        strings_.insert(strings_.end(), arguments.begin(), arguments.end());
        for (std::string& s : strings_)
            argv_.push_back(s.data());
        argv_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        // The program starts with signals as a fresh process has them, not
        // with whatever this one blocks or ignores.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        flags_ = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    }
    ~Spawn()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    Spawn(const Spawn&) = delete;
    Spawn& operator=(const Spawn&) = delete;

    posix_spawn_file_actions_t* Actions() { return &actions_; }
    void AddFlags(short flags) { flags_ |= flags; }
    const std::string& Path() const { return path_; }

    // This process's environment with entries ("NAME=value") in place of
    // the variables of their names, for the child alone.
    void SetEnvironment(const std::vector<std::string>& entries)
    {
        if (entries.empty())
            return;
        auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
        for (char** e = environ; *e; e++) {
            bool replaced = false;
            for (const std::string& entry : entries)
                replaced = replaced || name(entry) == name(*e);
            if (!replaced)
                environment_.emplace_back(*e);
        }
        environment_.insert(environment_.end(), entries.begin(), entries.end());
        for (std::string& s : environment_)
            envp_.push_back(s.data());
        envp_.push_back(nullptr);
    }

    // 0 and the child's id, or the error number.
    int Run(pid_t& pid)
    {
        // None of this program's files (sockets, the bridge's port) go with it.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        posix_spawnattr_setflags(&attr_, flags_);
        return posix_spawn(&pid, path_.c_str(), &actions_, &attr_, argv_.data(), envp_.empty() ? environ : envp_.data());
    }

private:
    std::string path_;
    std::vector<std::string> strings_;
    std::vector<char*> argv_;
    std::vector<std::string> environment_;
    std::vector<char*> envp_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
    short flags_ = 0;
};

// Collects a child nobody waits for, so it never lingers as a zombie.
void ReapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child is collected when this program ends.
    }
}

// Reads what the pipe holds, block by block, keeping blocks only while the
// output is under the limit. False once the pipe is closed.
bool DrainPipe(int fd, std::string& output)
{
    char block[4096];
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n > 0) {
            if (output.size() < kRunOutputLimit)
                output.append(block, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// The exit code as a shell reports it: a program ended by a signal gives 128
// plus the signal's number.
int ExitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    std::string& output, std::string& error, int timeLimitMs, const std::vector<std::string>& environment)
{
    output.clear();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = kNotStarted;
        return -1;
    }
    Spawn spawn(program, arguments);
    spawn.SetEnvironment(environment);
    std::string folder = std::filesystem::path(spawn.Path()).parent_path().string();
    posix_spawn_file_actions_addchdir_np(spawn.Actions(), folder.c_str());
    posix_spawn_file_actions_adddup2(spawn.Actions(), pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(spawn.Actions(), pipeFds[1], STDERR_FILENO);
    // A group of its own, so that stopping it stops what it started too.
    spawn.AddFlags(POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    int failed = spawn.Run(pid);
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        error = "The program couldn't be started (error " + std::to_string(failed) + ").";
        return -1;
    }
    int readFd = pipeFds[0];
    fcntl(readFd, F_SETFL, fcntl(readFd, F_GETFL) | O_NONBLOCK);
    // Readable the moment the child ends, so the end isn't noticed up to
    // 50 ms late; an old kernel has none, and the loop then just looks.
    int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    auto start = std::chrono::steady_clock::now();

    bool open = true;
    bool stopped = false;
    int status = 0;
    for (;;) {
        if (open)
            open = DrainPipe(readFd, output);
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (open)
                DrainPipe(readFd, output);
            break;
        }
        long long ran = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start).count();
        if (ran > timeLimitMs) {
            kill(-pid, SIGKILL);
            if (!WaitForProcessEnd(pid, kStopWaitMs) || waitpid(pid, &status, 0) != pid)
                ReapLater(pid);
            stopped = true;
            break;
        }
        pollfd waits[2];
        nfds_t count = 0;
        if (open)
            waits[count++] = {readFd, POLLIN, 0};
        if (pidfd >= 0)
            waits[count++] = {pidfd, POLLIN, 0};
        poll(waits, count, int(std::clamp<long long>(timeLimitMs - ran + 1, 0, 50)));
    }
    close(readFd);
    if (pidfd >= 0)
        close(pidfd);
    if (stopped) {
        error = kTookTooLong;
        return -1;
    }
    return ExitCode(status);
}

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    Spawn spawn(program, arguments);
    // A session of its own: it outlives this program and its terminal.
    spawn.AddFlags(POSIX_SPAWN_SETSID);
    // Nor does it hold this program's standard streams, as on Windows: the
    // pipes of an assistant that started the bridge must end with the bridge.
    posix_spawn_file_actions_addopen(spawn.Actions(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(spawn.Actions(), 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(spawn.Actions(), 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (spawn.Run(pid) != 0)
        return false;
    ReapLater(pid);
    return true;
}

} // namespace qv::platform
