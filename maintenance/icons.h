// The icon registry: named icons drawn in menus and buttons.
#pragma once
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {
class Host;
}

namespace qv::icons {

// Registers every built-in icon; classic picks the older look.
void Init(Host* host, bool classic);
// Every PNG in the folder becomes or replaces the icon named after it.
void LoadFolder(const std::filesystem::path& folder);
// The icon for a menu or window label, or null when none fits.
const char* ForLabel(const char* label);
bool Has(const std::string& name);
// 0xRRGGBB; 0xC0C0C0 for an unknown name.
int Colour(const std::string& name);
// An icon's RGBA pixels (rows top down) by name, read under the registry's
// own lock, so any thread may ask; false for an unknown name.
bool Pixels(const std::string& name, int& width, int& height, std::vector<uint8_t>& rgba);
// Releases every icon's texture through the host and empties the registry.
void Clear(Host* host);

} // namespace qv::icons
