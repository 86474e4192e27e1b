// Short descriptions of this computer for the sign-in request, crash reports
// and the support package.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::platform {

// The system and its version, such as "Windows 11 (build 22631)" or
// "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64)".
std::string OsDescription();
// The primary display's mode, such as "1920x1080 60Hz"; empty when unknown.
std::string DisplayMode();
// The user the program runs as, and the computer's name; empty when unknown.
std::string SystemUserName();
std::string ComputerName();

// The rules behind OsDescription, apart from the calls that feed them.
std::string WindowsDescription(uint32_t majorVersion, uint32_t build);
// PRETTY_NAME of an os-release text (else NAME, else "Linux"), then the
// kernel release in brackets when there is one.
std::string LinuxDescription(std::string_view osRelease, std::string_view kernelRelease);
std::string DisplayModeText(int width, int height, int refreshHz);

} // namespace qv::platform
