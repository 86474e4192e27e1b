// The desktop's colour preferences, read whenever the style is rebuilt.
#pragma once
#include <cstdint>

namespace qv::platform {

// The desktop asks applications for dark colours. False when it says light,
// says nothing, or can't be asked.
bool DesktopPrefersDark();

// The desktop's accent colour as 0xRRGGBB; false when there is none to read.
bool DesktopAccentColour(uint32_t& rgb);

// Windows keeps its accent as 0xAABBGGRR: red in the lowest byte.
constexpr uint32_t RgbFromAbgr(uint32_t abgr)
{
    return ((abgr & 0xFFu) << 16) | (abgr & 0xFF00u) | ((abgr >> 16) & 0xFFu);
}

} // namespace qv::platform
