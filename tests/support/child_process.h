// Other programs started by a test: tools of ours that check files, and
// writers that a test ends at a moment of its choosing.
#pragma once
#include <string>
#include <vector>

namespace qv::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess(); // kills it when it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // args[0] is the program's path; its output goes to the test's. A start
    // that fails is tried again a few times (a busy machine, Wine slow to
    // make a process) before it answers false, with the reason in Error().
    bool Start(const std::vector<std::string>& args);
    const std::string& Error() const { return error_; }
    // Ends it at once (SIGKILL, TerminateProcess) and waits for it.
    void Kill();
    // Waits for it to end; its exit code, or -1.
    int Wait();
    // Waits at most ms for it to end: true with its exit code (-1 when a
    // signal ended it, which Signal() then gives), false while it runs.
    bool WaitUpTo(int ms, int& code);
    int Signal() const { return signal_; }

private:
    long long id_ = -1; // the process id, or the Windows process handle
    std::string error_;
    int signal_ = 0;
};

// Runs a program to its end, its standard output into out; the exit code, or
// -1 when it couldn't be started (tried a few times, the reason on standard
// error).
int RunProgram(const std::vector<std::string>& args, std::string& out);

} // namespace qv::test
