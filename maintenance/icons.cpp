/*
 * Keeps one registry of named icons, filled from the built-in table by Init and then overlaid with
 * PNG files by LoadFolder. Init has to come first, since it empties the map. Pictures are decoded
 * and turned into textures only when Texture is first asked for them, which is how Draw and
 * DrawBanner get theirs; Pixels decodes afresh and needs no host. Shutdown hands the textures
 * back, so it must run while the host still exists.
 */
#include "maintenance/icons.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "core/decode_picture.h"
#include "platform/files.h"
#include "platform/host.h"

namespace qv::icons {

namespace {

// A picture file bigger than any icon the site publishes is not read.
constexpr uint64_t kMaxFileBytes = 16u << 20;

// Init, LoadFolder, Pixels, DownloadedCount and Shutdown take the lock. Texture, Has and Colour
// read the map without it, so they must not overlap a call that refills or empties the map.
struct Registry {
    std::unordered_map<std::string, Icon> icons;
    Host* host = nullptr;
    std::mutex lock;
    bool banners = false;
    ImFont* bold = nullptr;
    bool held = false; // HoldTextures
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Clearing tried lets the next Texture call load the picture again. It takes no lock itself:
// LoadFolder and Shutdown call it with r.lock held, and a std::mutex can't be locked twice by one
// thread.
void Forget(Registry& r, Icon& icon)
{
    if (icon.texture != ImTextureID_Invalid && r.host)
        r.host->ReleaseTexture(icon.texture);
    icon.texture = ImTextureID_Invalid;
    icon.tried = false;
}

// The picture's bytes: the file when it reads and holds something, else the
// built-in picture; false when there are neither.
bool PictureBytes(const Icon& icon, std::string& bytes)
{
    if (!icon.file.empty() && platform::ReadFileUpTo(icon.file, kMaxFileBytes, bytes) == platform::ReadOutcome::Read
        && !bytes.empty())
        return true;
    if (!icon.builtin)
        return false;
    bytes.assign(reinterpret_cast<const char*>(icon.builtin->picture), icon.builtin->size);
    return true;
}

// RGBA pixels; false when they can't be read. A picture
// whose header claims more than kMaxPictureSide either way is refused first.
bool Decode(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba)
{
    int w = 0, h = 0;
    if (bytes.size() > kMaxFileBytes || !render::MeasurePicture(bytes, w, h) || w > kMaxPictureSide
        || h > kMaxPictureSide)
        return false;
    return render::DecodeToRgba(bytes, width, height, rgba);
}

// Testing the characters directly avoids isspace, which needs a cast for the negative char values
// that UTF-8 names can hold.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// strtoul's reading of a colour word: sign, "0x", hexadecimal digits up to
// the first other character; 0 when there are none.
uint32_t HexWord(std::string_view word)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    if (word.substr(i, 2) == "0x" || word.substr(i, 2) == "0X")
        i += 2;
    uint32_t value = 0;
    for (; i < word.size(); i++) {
        char c = word[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            break;
        // Past eight digits the value wraps and keeps the low 32 bits: "1FF000000" gives
        // 0xFF000000.
        value = value * 16 + uint32_t(digit);
    }
    return negative ? uint32_t(0) - value : value;
}

} // namespace

// Each line gives a name and a hexadecimal colour, and further words are ignored: "save 3366CC"
// stores 0x3366CC under "save". A line with fewer than two words is skipped, and a repeated name
// keeps its last colour. A carriage return counts as blank, so Windows line ends do no harm.
std::map<std::string, uint32_t> ReadBannerColours(std::string_view text)
{
    std::map<std::string, uint32_t> colours;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == '#')
            continue;
        std::string_view words[2];
        size_t found = 0, i = 0;
        while (found < 2 && i < line.size()) {
            while (i < line.size() && IsBlank(line[i]))
                i++;
            size_t start = i;
            while (i < line.size() && !IsBlank(line[i]))
                i++;
            if (i > start)
                words[found++] = line.substr(start, i - start);
        }
        if (found == 2)
            colours[std::string(words[0])] = HexWord(words[1]);
    }
    return colours;
}

// Mixes the write time, in 100-nanosecond ticks, with the size, so a change in either normally
// alters the stamp. A file that can't be examined gets a fixed value instead of an error.
int64_t FileStamp(const std::filesystem::path& file)
{
    std::error_code ec;
    int64_t ticks = INT64_MIN;
    auto written = std::filesystem::last_write_time(file, ec);
    if (!ec)
        ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
            written.time_since_epoch())
                    .count();
    uintmax_t size = std::filesystem::file_size(file, ec);
    int64_t bytes = ec ? -1 : static_cast<int64_t>(size);
    // The sum is done unsigned because it may wrap, which is undefined for signed integers. With
    // both lookups failed it is 2^63 - 1000003.
    return static_cast<int64_t>(static_cast<uint64_t>(ticks) + static_cast<uint64_t>(bytes) * 1000003u);
}

void Init(Host* host)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.host = host;
    r.held = false;
    r.icons.clear();
    for (size_t i = 0; i < kBuiltinIconCount; i++) {
        Icon icon;
        icon.builtin = &kBuiltinIcons[i];
        icon.colour = kBuiltinIcons[i].colour;
        r.icons[kBuiltinIcons[i].name] = icon;
    }
}

// Brings the registry into line with the folder and returns the number of pictures found. It can
// be called again: unchanged files keep their textures. A folder that can't be opened counts as
// empty, so downloaded pictures are dropped and built-in ones return.
int LoadFolder(const std::filesystem::path& folder)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);

    std::map<std::string, std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        std::error_code typeError;
        if (path.extension() != ".png" || !std::filesystem::is_regular_file(path, typeError))
            continue;
        std::u8string stem = path.stem().u8string();
        found[std::string(stem.begin(), stem.end())] = path;
    }

    std::string banners;
    std::map<std::string, uint32_t> colours;
    if (platform::ReadFileUpTo(folder / "banners.txt", kMaxFileBytes, banners) == platform::ReadOutcome::Read)
        colours = ReadBannerColours(banners);

    for (auto it = r.icons.begin(); it != r.icons.end();) {
        Icon& icon = it->second;
        auto same = found.find(it->first);
        if (icon.file.empty() || (same != found.end() && same->second == icon.file)) {
            ++it;
            continue;
        }
        // The file has gone or moved. A built-in icon falls back to its own picture; a name known
        // only from the folder is erased, which ends any pointer Texture gave out for it.
        icon.file.clear();
        Forget(r, icon);
        if (!icon.builtin)
            it = r.icons.erase(it);
        else
            ++it;
    }

    for (const auto& [name, path] : found) {
        Icon& icon = r.icons[name]; // a new one: no built-in row, the unknown colour
        int64_t stamp = FileStamp(path);
        // Only a new path or stamp discards the texture; a changed colour below doesn't need a
        // reload.
        if (icon.file != path || icon.stamp != stamp) {
            icon.file = path;
            icon.stamp = stamp;
            Forget(r, icon);
        }
        auto colour = colours.find(name);
        if (colour != colours.end())
            icon.colour = colour->second;
    }
    return static_cast<int>(found.size());
}

// Null means an unknown name; a known icon may still come back without a texture. The pointer goes
// into the map and lasts until its entry is erased.
Icon* Texture(const std::string& name)
{
    Registry& r = TheRegistry();
    auto it = r.icons.find(name);
    if (it == r.icons.end())
        return nullptr;
    Icon& icon = it->second;
    // While textures are held, tried stays false, so the first call after the hold ends still
    // loads the picture.
    if (!icon.tried && r.host && !r.held) {
        // Set before the attempt, so a picture that fails isn't read and decoded again on every
        // frame.
        icon.tried = true;
        std::string bytes;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        if (PictureBytes(icon, bytes) && Decode(bytes, width, height, pixels))
            icon.texture = r.host->CreateTexture(pixels.data(), width, height);
    }
    return &icon;
}

void HoldTextures(bool hold) { TheRegistry().held = hold; }

bool Has(const std::string& name) { return TheRegistry().icons.count(name) > 0; }

uint32_t Colour(const std::string& name)
{
    const auto& icons = TheRegistry().icons;
    auto it = icons.find(name);
    return it == icons.end() ? kUnknownColour : it->second.colour;
}

void Draw(const std::string& name, float size, float alpha)
{
    // A record without a texture leaves its square empty, as an unknown name does.
    Icon* icon = Texture(name);
    if (!icon || icon->texture == ImTextureID_Invalid) {
        ImGui::Dummy(ImVec2(size, size));
        return;
    }
    ImGui::ImageWithBg(ImTextureRef(icon->texture), ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1),
        ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, alpha));
}

bool Pixels(const std::string& name, int& width, int& height, std::vector<uint8_t>& pixels)
{
    Registry& r = TheRegistry();
    std::string bytes;
    {
        // The lock covers fetching the bytes but not the slower decoding. Texture may load
        // meanwhile, as it changes only tried and texture, which PictureBytes doesn't read.
        std::lock_guard<std::mutex> hold(r.lock);
        auto it = r.icons.find(name);
        if (it == r.icons.end() || !PictureBytes(it->second, bytes))
            return false;
    }
    int w = 0, h = 0;
    if (!Decode(bytes, w, h, pixels))
        return false;
    width = w;
    height = h;
    return true;
}

int DownloadedCount()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return static_cast<int>(std::count_if(r.icons.begin(), r.icons.end(),
        [](const auto& entry) { return !entry.second.file.empty(); }));
}

void Shutdown()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    // Textures go back before the host pointer is cleared, because Forget releases nothing without
    // a host.
    for (auto& [name, icon] : r.icons)
        Forget(r, icon);
    r.icons.clear();
    r.host = nullptr;
    r.bold = nullptr; // the interface's, which ends with the host
}

// The font is borrowed. Shutdown clears it and Init doesn't restore it, so it must be set again
// after a restart; with null, DrawBanner uses the current font.
void SetBanners(bool on, ImFont* bold)
{
    TheRegistry().banners = on;
    TheRegistry().bold = bold;
}

void DrawBanner(const std::string& iconName, const std::string& title)
{
    Registry& r = TheRegistry();
    if (!r.banners)
        return;
    const float s = r.host ? r.host->DpiScale() : 1.0f;
    // At scale 1 the icon is 28 pixels square (34 less 3 on each side) and the title starts 40
    // from the left.
    const float height = 34 * s, pad = 3 * s;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const uint32_t rgb = Colour(iconName);
    const ImU32 black = IM_COL32(0, 0, 0, 255);
    const ImU32 colour = IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    // Corners run clockwise from the top left, so the bar fades from black on the left to the
    // icon's colour on the right.
    list->AddRectFilledMultiColor(min, ImVec2(min.x + width, min.y + height), black, colour, colour, black);
    if (Icon* icon = Texture(iconName); icon && icon->texture != ImTextureID_Invalid)
        list->AddImage(ImTextureRef(icon->texture), ImVec2(min.x + pad, min.y + pad),
            ImVec2(min.x + height - pad, min.y + height - pad));
    if (!title.empty()) {
        ImFont* font = r.bold ? r.bold : ImGui::GetFont();
        const float size = ImGui::GetFontSize() * 1.25f;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, title.c_str());
        list->AddText(font, size, ImVec2(min.x + height + 2 * pad, min.y + (height - extent.y) * 0.5f),
            IM_COL32_WHITE, title.c_str());
    }
    // Draw list calls don't move the cursor, so this reserves the banner's space in the layout.
    ImGui::Dummy(ImVec2(width, height));
}

} // namespace qv::icons
