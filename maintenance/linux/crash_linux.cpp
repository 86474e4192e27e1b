// The crash handler on Linux: signal handlers on an alternate stack for the
// main thread, and the terminate handler. The whole path uses only the
// buffers below and plain system calls; the message box is another process's.
#include "maintenance/crash.h"

#include <SDL.h>
#include <elf.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <system_error>

#include "commands/last_command.h"
#include "maintenance/crash_report.h"
#include "maintenance/crash_text.h"
#include "platform/system_info.h"

namespace qv::crash {

namespace {

struct Module {
    uintptr_t start = 0, end = 0, base = 0;
    char name[128] = {};
};
struct ModuleTable {
    Module modules[256];
    int count = 0;
};

constexpr int kMaxFrames = 64;
// What the program is started with to show the box in a process of its own.
constexpr const char* kBoxArgument = "--crash-box";

char folder[4096];
char caption[256];
char header[1024];
char text[16384];
char path[4200];
char exeName[128];
char boxText[1024];
char* boxArgs[] = {exeName, const_cast<char*>(kBoxArgument), caption, boxText, nullptr};
pid_t mainThread = 0;
uint64_t startMs = 0;
uintptr_t mainStackTop = 0;
uint64_t mainStackLimit = 0;
std::atomic<uint8_t> written{0};
std::atomic<pid_t> writer{0};
// Two tables, so that a crash while one is being refilled reads the other.
ModuleTable tables[2];
std::atomic<int> liveTable{-1};
alignas(16) char alternateStack[65536];
int failingSignal = 0;

uint64_t NowMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

const char* BaseName(const char* p)
{
    const char* name = p;
    for (; *p; p++)
        if (*p == '/')
            name = p + 1;
    return name;
}

int AddModule(dl_phdr_info* info, size_t, void* data)
{
    auto* table = static_cast<ModuleTable*>(data);
    if (table->count >= int(std::size(table->modules)))
        return 1;
    Module m;
    m.base = info->dlpi_addr;
    bool any = false;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        uintptr_t from = info->dlpi_addr + ph.p_vaddr, to = from + ph.p_memsz;
        if (!any || from < m.start) m.start = from;
        if (!any || to > m.end) m.end = to;
        any = true;
    }
    const char* name = info->dlpi_name && *info->dlpi_name ? BaseName(info->dlpi_name) : exeName;
    FixedText(m.name, sizeof m.name).Add(name);
    if (any && *m.name)
        table->modules[table->count++] = m;
    return 0;
}

// The program's own build id, from its note segment, as readelf -n shows it.
int FindBuildId(dl_phdr_info* info, size_t, void* data)
{
    auto* out = static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof *note;
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char digits[] = "0123456789abcdef";
                for (unsigned k = 0; k < note->n_descsz; k++) {
                    unsigned char b = static_cast<unsigned char>(desc[k]);
                    *out += digits[b >> 4];
                    *out += digits[b & 15];
                }
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1; // the first object is the program itself
}

bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}

void FindMainStack()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() > 7 && line.compare(line.size() - 7, 7, "[stack]") == 0) {
            size_t dash = line.find('-');
            mainStackTop = std::strtoull(line.c_str() + dash + 1, nullptr, 16);
        }
    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    mainStackLimit = limit.rlim_cur == RLIM_INFINITY ? (uint64_t(8) << 20) : limit.rlim_cur;
}

// A fault just beyond the furthest the main stack may grow.
bool AtMainStackEnd(uintptr_t address)
{
    if (mainStackTop == 0 || address >= mainStackTop)
        return false;
    uintptr_t end = mainStackTop - mainStackLimit;
    return address + (uintptr_t(1) << 20) >= end && address < end + (uintptr_t(256) << 10);
}

void WriteFile(const char* extension, const char* bytes, size_t n)
{
    size_t base = std::strlen(path);
    FixedText(path + base, sizeof path - base).Add(extension);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    path[base] = '\0';
    if (fd < 0)
        return;
    while (n > 0) {
        ssize_t done = ::write(fd, bytes, n);
        if (done <= 0)
            break;
        bytes += done;
        n -= size_t(done);
    }
    ::close(fd);
}

void AddFrames(FixedText& out)
{
    void* frames[kMaxFrames];
    int n = backtrace(frames, kMaxFrames);
    int t = liveTable.load();
    for (int i = 0; i < n; i++) {
        uintptr_t pc = reinterpret_cast<uintptr_t>(frames[i]);
        const Module* found = nullptr;
        for (int k = 0; t >= 0 && k < tables[t].count && !found; k++)
            if (pc >= tables[t].modules[k].start && pc < tables[t].modules[k].end)
                found = &tables[t].modules[k];
        if (found)
            AddFrame(out, found->name, pc - found->base);
        else
            AddFrame(out, "", pc);
    }
}

void ResendAndEnd(int sig)
{
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig); // a signal whose default is to go on
}

// The box didn't come back in time: end as the failure would have.
void OnAlarm(int) { ResendAndEnd(failingSignal); }

// The box is drawn by a fresh copy of the program: this process may have
// failed holding a lock that drawing needs (the heap's, the display's), and
// would wait for it for ever. Only calls that take no lock are made here:
// the system's own fork (the C library's runs handlers that lock the heap),
// execve and waitpid.
void ShowMessageBox()
{
    signal(SIGALRM, OnAlarm);
    alarm(120);
    long box = syscall(SYS_fork);
    if (box == 0) {
        // The failing signal is blocked in the handler, and the box's
        // process would keep it so.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve("/proc/self/exe", boxArgs, environ);
        _exit(127);
    }
    if (box > 0)
        while (waitpid(pid_t(box), nullptr, 0) < 0 && errno == EINTR) {
        }
    alarm(0);
}

// Returns false when another failure got here first.
bool WriteReport(const Failure& failure)
{
    pid_t self = pid_t(syscall(SYS_gettid));
    if (written.exchange(1) != 0) {
        // Another thread is writing: let it finish and end the process,
        // rather than ending it now with its files half written.
        for (int i = 0; i < 1300 && writer.load() != self; i++) {
            timespec tenth{0, 100000000};
            nanosleep(&tenth, nullptr);
        }
        return false;
    }
    writer.store(self);
    UtcTime t = UtcFromUnixSeconds(int64_t(NowMs(CLOCK_REALTIME) / 1000));
    FixedText base(path, sizeof path);
    base.Add(folder).Add("/");
    AddBaseName(base, t);
    FixedText out(text, sizeof text);
    Failure f = failure;
    f.mainThread = self == mainThread;
    f.uptimeSeconds = (NowMs(CLOCK_MONOTONIC) - startMs) / 1000;
    AddReportLines(out, header, t, f, LastCommand);
    AddFrames(out);
    WriteFile(".txt", out.Data(), out.Size());
    ShowMessageBox();
    return true;
}

uint32_t CodeOf(int sig, const siginfo_t* info, Failure& f, const ucontext_t* context)
{
    switch (sig) {
    case SIGSEGV: {
        // Sent by another process (kill, sigqueue): no access to tell of,
        // and si_addr holds the sender's id, not an address.
        if (info->si_code <= 0)
            return 0xC0000005;
        uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        if (pid_t(syscall(SYS_gettid)) == mainThread && AtMainStackEnd(address))
            return 0xC00000FD;
        long error = context ? long(context->uc_mcontext.gregs[REG_ERR]) : 0;
        f.access = (error & 0x10) ? "executing" : (error & 0x2) ? "writing" : "reading";
        f.address = address;
        return 0xC0000005;
    }
    case SIGBUS: return 0xC0000006;
    case SIGILL: return 0xC000001D;
    case SIGFPE:
        if (info->si_code == FPE_FLTDIV) return 0xC000008E;
        if (info->si_code == FPE_INTOVF) return 0xC0000095;
        return 0xC0000094;
    case SIGTRAP: return 0x80000003;
    default: return 0x40000015;
    }
}

void OnSignal(int sig, siginfo_t* info, void* context)
{
    failingSignal = sig;
    Failure f;
    f.code = CodeOf(sig, info, f, static_cast<const ucontext_t*>(context));
    f.kind = sig == SIGABRT ? "abort" : *ExceptionName(f.code) ? ExceptionName(f.code) : "exception";
    WriteReport(f);
    ResendAndEnd(sig);
}

void OnTerminate()
{
    failingSignal = SIGABRT;
    Failure f;
    f.code = 0xE06D7363;
    f.kind = "uncaught C++ exception (std::terminate)";
    WriteReport(f);
    ResendAndEnd(SIGABRT);
}

} // namespace

bool ShowBoxIfAsked(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], kBoxArgument) != 0)
        return false;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[2], argv[3], nullptr);
    return true;
}

void NoteLoadedModules()
{
    if (mainThread == 0)
        return;
    int next = liveTable.load() == 0 ? 1 : 0;
    tables[next].count = 0;
    dl_iterate_phdr(AddModule, &tables[next]);
    liveTable.store(next);
}

void Install(const Config& config)
{
    if (DebuggerAttached())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(config.folder, ignored);
    FixedText(folder, sizeof folder).Add(config.folder.string().c_str());
    FixedText(caption, sizeof caption).Add(config.displayName.c_str());
    mainThread = pid_t(syscall(SYS_gettid));
    startMs = NowMs(CLOCK_MONOTONIC);
    FindMainStack();

    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    FixedText(exeName, sizeof exeName).Add(BaseName(self));
    FixedText(boxText, sizeof boxText).Add(caption).Add(MessageTail());
    std::string exe;
    dl_iterate_phdr(FindBuildId, &exe);
    std::string head;
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"product: ", config.product},
             {"version: ", config.version}, {"build: ", config.build}, {"os: ", platform::OsDescription()},
             {"exe: ", exe}}) {
        head += key;
        head += value;
        head += '\n';
    }
    FixedText(header, sizeof header).Add(head.c_str());

    // The unwinder is loaded now, not at the crash.
    void* warm[4];
    backtrace(warm, 4);
    NoteLoadedModules();

    stack_t alternate{};
    alternate.ss_sp = alternateStack;
    alternate.ss_size = sizeof alternateStack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action{};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT})
        sigaction(sig, &action, nullptr);
    std::set_terminate(OnTerminate);
}

// The sanitizer would stop the write itself; the handler must see it.
__attribute__((no_sanitize("undefined"))) void TestCrash()
{
    // A volatile write through a volatile pointer: the compiler can neither
    // see the null nor drop the write before the trap.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    __builtin_trap();
}

} // namespace qv::crash
