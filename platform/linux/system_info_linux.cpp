/*
 * Describes the machine, its desktop mode and its user from system files, C library calls and SDL,
 * each function standing alone.
 */
#include "platform/system_info.h"

#include <SDL.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"

namespace qv::platform {

std::string OsDescription()
{
    std::string release;
    if (!ReadFile("/etc/os-release", release)) ReadFile("/usr/lib/os-release", release);
    utsname names {};
    return LinuxDescription(release, ::uname(&names) == 0 ? names.release : "");
}

// Known only while the window's video system runs.
std::string DisplayMode()
{
    SDL_DisplayMode mode {};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return DisplayModeText(mode.w, mode.h, mode.refresh_rate);
}

std::string SystemUserName()
{
    // The effective user's account entry comes first; USER, which the environment can set freely,
    // serves only when there is none.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return EnvironmentVariable("USER");
}

std::string ComputerName()
{
    char name[256] = {};
    // One byte less than the buffer, so a name cut short still ends in a zero.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

} // namespace qv::platform
