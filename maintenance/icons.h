// The icon registry: every named picture of the program (toolbar, menus,
// panes, banners, the buttons beside the page, the status bar, About, and the
// symbols layouts place on pages) in one process-wide table. Built-in icons
// are replaced or joined by the PNG files of the downloaded "icons" folder.
// Pictures are decoded and uploaded only when first drawn.
// Everything but Pixels and DownloadedCount runs on the user-interface
// thread; Pixels may run on any (an output job asks from its worker).
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "maintenance/builtin_icons.h"

namespace qv {
class Host;
}

namespace qv::icons {

inline constexpr uint32_t kUnknownColour = 0xC0C0C0;
// The largest picture decoded: a file that says it is bigger is refused
// before any pixel memory is taken.
inline constexpr int kMaxPictureSide = 1024;

struct Icon {
    const BuiltinIcon* builtin = nullptr; // null for an icon known only from a file
    std::filesystem::path file;           // used before the built-in picture; empty when none
    int64_t stamp = 0;                    // the file's signature when registered
    ImTextureID texture = ImTextureID_Invalid;
    bool tried = false;                   // the first use tried to make the texture
    uint32_t colour = kUnknownColour;     // the banner colour, 0xRRGGBB
};

// Remembers the host and registers every built-in icon.
void Init(Host* host);
// Brings the registry in line with the folder's PNG files (exact ".png") and
// its "banners.txt"; the number of PNG files registered.
int LoadFolder(const std::filesystem::path& folder);
// The name's record, its texture made on first use (which may fail: the
// record's texture then stays invalid); null for an unknown name.
Icon* Texture(const std::string& name);
// While held, Texture makes no textures (icons draw as empty squares) and
// tries again once let go. The program's first frame holds them: where the
// graphics driver makes a texture's smaller levels (the Windows host asks
// Direct3D to), a software renderer builds a pipeline for the first one,
// which would keep the window from showing. The Linux host averages the
// levels itself, so there the hold neither costs nor saves anything measurable.
void HoldTextures(bool hold);
bool Has(const std::string& name);
// 0xRRGGBB; kUnknownColour for an unknown name.
uint32_t Colour(const std::string& name);
// The icon as a square of size pixels at the cursor (an empty square for an
// unknown name).
void Draw(const std::string& name, float size, float alpha);
// The picture decoded to RGBA, rows top down, decoded afresh on each call.
bool Pixels(const std::string& name, int& width, int& height, std::vector<uint8_t>& pixels);
// How many registered icons take their picture from a file.
int DownloadedCount();
// Releases every texture through the host, empties the registry, forgets the
// host and the banners' bold font.
void Shutdown();

// "banners.txt": name and hexadecimal colour per line (a later line wins).
std::map<std::string, uint32_t> ReadBannerColours(std::string_view text);
// The folder's signature of a file: last-write ticks plus size times 1000003.
int64_t FileStamp(const std::filesystem::path& file);

// The icon of a menu label ("Print all listed (3)" gives "print"), or null.
const char* ForLabel(const char* label);

// Window banners follow the "colourful_icons" setting; bold is the
// interface's bold font (null: the current font).
void SetBanners(bool on, ImFont* bold);
// The heading strip at the cursor of the current window: a band from black
// to the icon's colour, the icon and the title; nothing while banners are off.
void DrawBanner(const std::string& icon, const std::string& title);

} // namespace qv::icons
