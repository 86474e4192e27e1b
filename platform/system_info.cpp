/*
 * Words the system and display descriptions from values passed in, with no system calls of its
 * own, so each rule gives the same answer on every platform.
 */
#include "platform/system_info.h"

#include "core/text.h"

namespace qv::platform {

std::string WindowsDescription(uint32_t majorVersion, uint32_t build)
{
    // Windows 11 still reports major version 10, so the build decides: 22631 gives "Windows 11",
    // 19045 "Windows 10".
    const char* name = majorVersion == 10 && build >= 22000 ? "Windows 11" : majorVersion == 10 ? "Windows 10" : "Windows";
    return std::string(name) + " (build " + std::to_string(build) + ")";
}

// A value of an os-release line: the text after "=", without its quotes.
static std::string OsReleaseValue(std::string_view text, std::string_view key)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The length test comes first, so that line[key.size()] exists. Asking for "=" right after
        // the key keeps a longer key that begins alike from matching.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') continue;
        std::string value = Trim(line.substr(key.size() + 1));
        // At least two characters, or a lone quote would count as both the opening and the closing
        // one.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string LinuxDescription(std::string_view osRelease, std::string_view kernelRelease)
{
    std::string name = OsReleaseValue(osRelease, "PRETTY_NAME");
    // An empty value counts as absent, so PRETTY_NAME="" falls through to NAME as well.
    if (name.empty()) name = OsReleaseValue(osRelease, "NAME");
    if (name.empty()) name = "Linux";
    if (!kernelRelease.empty()) name += " (kernel " + std::string(kernelRelease) + ")";
    return name;
}

std::string DisplayModeText(int width, int height, int refreshHz)
{
    return std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(refreshHz) + "Hz";
}

} // namespace qv::platform
