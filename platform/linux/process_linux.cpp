#include "platform/process.h"

#include <cstdlib>
#include <system_error>

#include "platform/files.h"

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
    return ec ? std::filesystem::path() : path;
}

std::string EnvironmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace qv::platform
