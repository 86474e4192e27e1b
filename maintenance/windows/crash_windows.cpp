// The crash handler on Windows: the unhandled-exception filter and the run
// time's four handlers, a minidump through dbghelp, and a walk of the stack
// by its unwind information. Until both files are written the path uses only
// the buffers below and plain system calls.
#include "maintenance/crash.h"

#include <windows.h>
#include <dbghelp.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>

#include "commands/last_command.h"
#include "maintenance/crash_report.h"
#include "maintenance/crash_text.h"
#include "platform/system_info.h"
#include "platform/text.h"

namespace qv::crash {

namespace {

using DumpWriter = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
    PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

constexpr int kMaxFrames = 64;
constexpr DWORD kDumpMilliseconds = 20000;

wchar_t folder[260];
wchar_t path[260];
wchar_t caption[256];
char header[1024];
char text[16384];
DWORD mainThread = 0;
ULONGLONG startTicks = 0;
DumpWriter writeDump = nullptr;
std::atomic<uint8_t> written{0};
std::atomic<DWORD> writer{0};

// Base path plus extension, as far as the buffer goes.
void SetPath(const wchar_t* base, const wchar_t* extension)
{
    size_t n = 0;
    for (; base[n] && n + 1 < std::size(path); n++)
        path[n] = base[n];
    for (size_t i = 0; extension[i] && n + 1 < std::size(path); i++)
        path[n++] = extension[i];
    path[n] = L'\0';
}

HANDLE CreateForWriting(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void AddFrames(FixedText& out, const CONTEXT& from)
{
    CONTEXT context = from;
    for (int frame = 0; frame < kMaxFrames && context.Rip != 0; frame++) {
        HMODULE module = nullptr;
        wchar_t file[260];
        char name[260];
        bool named = false;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                reinterpret_cast<LPCWSTR>(context.Rip), &module)) {
            DWORD n = GetModuleFileNameW(module, file, DWORD(std::size(file)));
            if (n > 0 && n < std::size(file)) {
                const wchar_t* last = file;
                for (const wchar_t* p = file; *p; p++)
                    if (*p == L'\\' || *p == L'/')
                        last = p + 1;
                int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, last, -1, name, int(sizeof name),
                    nullptr, nullptr);
                named = bytes > 1;
            }
        }
        if (named)
            AddFrame(out, name, context.Rip - reinterpret_cast<DWORD64>(module));
        else
            AddFrame(out, "", context.Rip);

        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (function) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                &establisher, nullptr);
        } else {
            // A leaf function: its return address is at the top of the stack.
            if (context.Rsp == 0)
                break;
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
        }
    }
}

// What the thread that writes the minidump is given, and what it says back.
struct DumpJob {
    HANDLE file;
    EXCEPTION_POINTERS* pointers;
    DWORD thread;
    BOOL written;
};

DWORD WINAPI RunDumpJob(void* data)
{
    auto* job = static_cast<DumpJob*>(data);
    MINIDUMP_EXCEPTION_INFORMATION info{job->thread, job->pointers, FALSE};
    job->written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), job->file, MINIDUMP_TYPE(0x88),
        job->pointers ? &info : nullptr, nullptr, nullptr);
    return 0;
}

// The minidump at the path, written by a thread of its own: the writer takes
// locks the failing thread may hold and may fail outright, so it gets a time
// limit, and a dump it didn't finish is removed rather than left empty. The
// text report follows either way. False when the writer had to be stopped:
// it may have died holding a lock the message box needs.
bool WriteDump(EXCEPTION_POINTERS* pointers, DWORD failing)
{
    DumpJob job{CreateForWriting(path), pointers, failing, FALSE};
    if (job.file == INVALID_HANDLE_VALUE)
        return true;
    bool settled = true;
    if (HANDLE worker = CreateThread(nullptr, 1 << 20, RunDumpJob, &job, 0, nullptr)) {
        if (WaitForSingleObject(worker, kDumpMilliseconds) != WAIT_OBJECT_0) {
            TerminateThread(worker, 1);
            WaitForSingleObject(worker, 1000);
            settled = false;
        }
        CloseHandle(worker);
    }
    CloseHandle(job.file);
    if (!job.written)
        DeleteFileW(path);
    return settled;
}

void ShowMessageBox()
{
    std::wstring message = std::wstring(caption) + platform::ToWide(MessageTail());
    MessageBoxW(nullptr, message.c_str(), caption, MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR);
}

// The text report first, then the minidump: the dump's thread may have to
// be stopped holding the loader's lock (it stops while starting up, when the
// failing thread holds the heap's lock), after which the stack walk, which
// needs that lock, would wait for ever. False when it had to be stopped: the
// process is then ended at once, for its usual end takes that lock too.
bool WriteReport(uint32_t code, const char* kind, EXCEPTION_POINTERS* pointers, const CONTEXT* context,
    DWORD self = GetCurrentThreadId())
{
    if (written.exchange(1) != 0) {
        // Another thread is writing: let it finish and end the process,
        // rather than ending it now with its files half written.
        for (int i = 0; i < 1300 && writer.load() != self; i++)
            Sleep(100);
        return true;
    }
    writer.store(self);

    SYSTEMTIME st;
    GetSystemTime(&st);
    UtcTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    char name[32];
    FixedText baseName(name, sizeof name);
    AddBaseName(baseName, t);
    wchar_t base[260];
    size_t n = 0;
    for (; folder[n] && n + 1 < std::size(base); n++)
        base[n] = folder[n];
    if (n + 1 < std::size(base))
        base[n++] = L'\\';
    for (size_t i = 0; name[i] && n + 1 < std::size(base); i++)
        base[n++] = wchar_t(name[i]);
    base[n] = L'\0';

    Failure f;
    f.code = code;
    f.kind = kind;
    if (pointers && code == 0xC0000005 && pointers->ExceptionRecord->NumberParameters >= 2) {
        ULONG_PTR access = pointers->ExceptionRecord->ExceptionInformation[0];
        f.access = access == 0 ? "reading" : access == 1 ? "writing" : "executing";
        f.address = pointers->ExceptionRecord->ExceptionInformation[1];
    }
    f.mainThread = self == mainThread;
    f.uptimeSeconds = (GetTickCount64() - startTicks) / 1000;
    FixedText out(text, sizeof text);
    AddReportLines(out, header, t, f, LastCommand);
    if (context)
        AddFrames(out, *context);

    SetPath(base, L".txt");
    HANDLE file = CreateForWriting(path);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD done = 0;
        WriteFile(file, out.Data(), DWORD(out.Size()), &done, nullptr);
        CloseHandle(file);
    }
    bool settled = true;
    if (writeDump) {
        SetPath(base, L".dmp");
        settled = WriteDump(pointers, self);
    }
    // After a writer that had to be stopped the box is left out: it could
    // wait for ever on a lock the writer held.
    if (settled)
        ShowMessageBox();
    return settled;
}

// What a stack overflow hands to the thread that writes its report.
struct Overflowed {
    EXCEPTION_POINTERS* pointers;
    DWORD thread;
};

DWORD WINAPI WriteForOverflow(void* data)
{
    auto* o = static_cast<Overflowed*>(data);
    return WriteReport(0xC00000FD, ExceptionName(0xC00000FD), o->pointers, o->pointers->ContextRecord, o->thread)
        ? 0 : 1;
}

LONG WINAPI OnException(EXCEPTION_POINTERS* pointers)
{
    uint32_t code = pointers->ExceptionRecord->ExceptionCode;
    const char* kind = *ExceptionName(code) ? ExceptionName(code) : "exception";
    if (code == 0xC00000FD) {
        // The little stack left is too little for the minidump writer: a
        // fresh thread writes the report while this one waits.
        Overflowed o{pointers, GetCurrentThreadId()};
        if (HANDLE writerThread = CreateThread(nullptr, 1 << 20, WriteForOverflow, &o, 0, nullptr)) {
            WaitForSingleObject(writerThread, INFINITE);
            DWORD stopped = 0;
            GetExitCodeThread(writerThread, &stopped);
            CloseHandle(writerThread);
            if (stopped)
                TerminateProcess(GetCurrentProcess(), code);
            return EXCEPTION_EXECUTE_HANDLER;
        }
    }
    if (!WriteReport(code, kind, pointers, pointers->ContextRecord))
        TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The handlers with no system exception describe where they are themselves.
[[noreturn]] void ReportHere(uint32_t code, const char* kind)
{
    CONTEXT context{};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = code;
    record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
    EXCEPTION_POINTERS pointers{&record, &context};
    WriteReport(code, kind, &pointers, &context);
    TerminateProcess(GetCurrentProcess(), code);
    std::_Exit(int(code));
}

void OnTerminate() { ReportHere(0xE06D7363, "uncaught C++ exception (std::terminate)"); }
void OnAbort(int) { ReportHere(0x40000015, "abort"); }
void OnPureCall() { ReportHere(0xC0000025, "pure virtual function call"); }
void OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t)
{
    ReportHere(0xC000000D, "invalid parameter to a C runtime function");
}

std::string ExeIdentity()
{
    const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    if (!image || image[0] != 'M' || image[1] != 'Z')
        return "";
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    char id[32];
    FixedText out(id, sizeof id);
    out.Unsigned(nt->FileHeader.TimeDateStamp, 16, 8, true).Add("/").Unsigned(nt->OptionalHeader.SizeOfImage, 16, 0, true);
    return id;
}

} // namespace

bool ShowBoxIfAsked(int, char**) { return false; }

void NoteLoadedModules() {}

void Install(const Config& config)
{
    if (IsDebuggerPresent())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(config.folder, ignored);
    std::wstring wideFolder = config.folder.wstring();
    wideFolder.resize(std::min<size_t>(wideFolder.size(), 259));
    std::copy(wideFolder.begin(), wideFolder.end(), folder);
    folder[wideFolder.size()] = L'\0';
    mainThread = GetCurrentThreadId();
    startTicks = GetTickCount64();
    std::wstring wideCaption = platform::ToWide(config.displayName);
    wideCaption.resize(std::min<size_t>(wideCaption.size(), std::size(caption) - 1));
    std::copy(wideCaption.begin(), wideCaption.end(), caption);
    caption[wideCaption.size()] = L'\0';

    std::string head;
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"product: ", config.product},
             {"version: ", config.version}, {"build: ", config.build}, {"os: ", platform::OsDescription()},
             {"exe: ", ExeIdentity()}}) {
        head += key;
        head += value;
        head += '\n';
    }
    FixedText(header, sizeof header).Add(head.c_str());

    if (HMODULE dbghelp = LoadLibraryW(L"dbghelp.dll"))
        writeDump = reinterpret_cast<DumpWriter>(reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));

    ULONG reserve = 65536;
    SetThreadStackGuarantee(&reserve);

    SetUnhandledExceptionFilter(OnException);
    std::set_terminate(OnTerminate);
    std::signal(SIGABRT, OnAbort);
    _set_purecall_handler(OnPureCall);
    _set_invalid_parameter_handler(OnInvalidParameter);
    // The run time this program links may lack the switch; then its abort
    // has no message or fault report of its own to switch off.
    using AbortBehaviour = unsigned int(__cdecl*)(unsigned int, unsigned int);
    for (const wchar_t* runtime : {L"ucrtbase.dll", L"msvcrt.dll"})
        if (HMODULE module = GetModuleHandleW(runtime))
            if (auto set = reinterpret_cast<AbortBehaviour>(
                    reinterpret_cast<void*>(GetProcAddress(module, "_set_abort_behavior")))) {
                set(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
                break;
            }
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
