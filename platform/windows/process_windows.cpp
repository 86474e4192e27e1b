#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/text.h"

namespace qv::platform {

std::vector<std::string> CommandLineArgs()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return args;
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
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2); // cut short: try a bigger buffer
    }
}

std::string EnvironmentVariable(const char* name)
{
    std::wstring wideName = ToWide(name);
    std::wstring value(260, L'\0');
    for (;;) {
        DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), (DWORD)value.size());
        if (n == 0) return {};
        if (n < value.size()) {
            value.resize(n);
            return ToUtf8(value);
        }
        value.resize(n); // n is the size needed, its NUL included
    }
}

} // namespace qv::platform
