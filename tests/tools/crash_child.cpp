// A program that really fails, as its first argument says, with the crash
// handler installed on the folder its second argument names; or, started by
// its own crash, shows the crash's message box.
#ifdef __linux__
#include <malloc.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "commands/last_command.h"
#include "maintenance/crash.h"

namespace {

volatile int depthLimit = 1 << 30;
volatile int sink = 0;

[[gnu::noinline]] int Overflow(int depth)
{
    volatile char pad[512];
    pad[0] = char(depth);
    if (depth >= depthLimit)
        return 0;
    return Overflow(depth + 1) + pad[0];
}

[[gnu::noinline]] int Nested(int depth)
{
    if (depth == 0) {
        if (depthLimit > 0)
            qv::crash::TestCrash();
        return 0;
    }
    return Nested(depth - 1) + sink;
}

// The sanitizer would stop the read itself; the handler must see it.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) int ReadNull()
{
    int* volatile nowhere = nullptr;
    return *nowhere;
}

#ifdef __linux__
ssize_t FailingWrite(void*, const char*, size_t) { qv::crash::TestCrash(); }

// Fails while holding the heap's lock: malloc_stats holds it while it
// writes to stderr, and stderr is made a stream whose first write fails. A
// second thread runs, as the program's do: with one thread alone the C
// library's malloc takes no lock at all.
void FailHoldingHeapLock()
{
    std::thread([] {
        for (;;)
            pause();
    }).detach();
    cookie_io_functions_t io{};
    io.write = FailingWrite;
    FILE* failing = fopencookie(nullptr, "w", io);
    setvbuf(failing, nullptr, _IONBF, 0);
    stderr = failing;
    malloc_stats();
}
#else
// The process heap's lock, which the message box's allocations take.
void FailHoldingHeapLock()
{
    HeapLock(GetProcessHeap());
    qv::crash::TestCrash();
}
#endif

void Fail(const std::string& how)
{
    if (how == "test")
        qv::crash::TestCrash();
    else if (how == "read")
        sink = ReadNull();
    else if (how == "abort")
        std::abort();
    else if (how == "throw")
        throw std::runtime_error("not caught");
    else if (how == "overflow")
        sink = Overflow(0);
    else if (how == "deep")
        sink = Nested(70);
    else if (how == "heap-lock")
        FailHoldingHeapLock();
}

} // namespace

int main(int argc, char** argv)
{
    if (qv::crash::ShowBoxIfAsked(argc, argv))
        return 0;
    if (argc < 3)
        return 2;
    qv::crash::Config config;
    config.folder = argv[2];
    config.product = "Quorvale";
    // Its message box must never pass for the real program's.
    config.displayName = "Crash child";
    config.version = "0.1.0";
    config.build = "test child";
    qv::crash::Install(config);
    qv::crash::NoteLastCommand("test.child");

    // Text on the heap that must never reach a minidump, put together here
    // so that the program's own bytes don't hold it whole.
    char* marker = static_cast<char*>(std::malloc(64));
    std::strcpy(marker, "QV-HEAP-MARKER-");
    std::snprintf(marker + std::strlen(marker), 16, "%x", 0x7f3e9a);
    sink = marker[0];

    std::string how = argv[1];
    if (how == "worker") {
        std::thread([] { qv::crash::TestCrash(); }).join();
    } else if (how == "two") {
        std::atomic<int> ready{0};
        auto both = [&ready] {
            ready++;
            while (ready.load() < 2) {
            }
            qv::crash::TestCrash();
        };
        std::thread a(both), b(both);
        a.join();
        b.join();
    } else {
        Fail(how);
    }
    return 3; // it didn't fail
}
