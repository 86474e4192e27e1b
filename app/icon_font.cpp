// The icon glyphs come from Font Awesome 4.7 (Debian's fonts-font-awesome,
// shipped beside the program on Windows). Its glyphs sit at their own code
// points, so a font loader of ours asks the stb_truetype loader for the
// Font Awesome glyph whenever the atlas wants one of our icon code points.
#include "app/icon_font.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "imgui_internal.h"

namespace qv {
namespace {

struct IconGlyph {
    ImWchar codePoint; // ours
    ImWchar source;    // in the icon font file
};

// Sorted by our code point.
constexpr IconGlyph kIcons[] = {
    {0xE05F, 0xF02D}, // book
    {0xE082, 0xF059}, // question-circle
    {0xE0CC, 0xF0F6}, // file-text-o
    {0xE11D, 0xF108}, // desktop
    {0xE11E, 0xF186}, // moon-o
    {0xE12C, 0xF021}, // refresh
    {0xE151, 0xF002}, // search
    {0xE178, 0xF185}, // sun-o
    {0xE1A4, 0xF0C0}, // users
    {0xE1B2, 0xF06A}, // exclamation-circle
    {0xE1B6, 0xF00E}, // search-plus
    {0xE1B7, 0xF010}, // search-minus
    {0xE1BB, 0xF00C}, // check
    {0xE1D0, 0xF044}, // pencil-square-o
};

constexpr ImWchar kIconRange[] = {kIconFirst, kIconLast, 0};

bool IconContainsGlyph(ImFontAtlas* atlas, ImFontConfig* src, ImWchar codePoint)
{
    ImWchar source = IconSourceGlyph(codePoint);
    return source && ImFontAtlasGetFontLoaderForStbTruetype()->FontSrcContainsGlyph(atlas, src, source);
}

bool IconLoadGlyph(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void* data, ImWchar codePoint,
    ImFontGlyph* glyph, float* advance)
{
    ImWchar source = IconSourceGlyph(codePoint);
    return source
        && ImFontAtlasGetFontLoaderForStbTruetype()->FontBakedLoadGlyph(atlas, src, baked, data, source, glyph, advance);
}

const ImFontLoader* IconLoader()
{
    static const ImFontLoader loader = [] {
        ImFontLoader l = *ImFontAtlasGetFontLoaderForStbTruetype();
        l.Name = "icons";
        l.FontSrcContainsGlyph = IconContainsGlyph;
        l.FontBakedLoadGlyph = IconLoadGlyph;
        return l;
    }();
    return &loader;
}

// The icon font stays in memory for the whole run, as a font in the program
// image would, so the atlas need not own it.
const std::string* IconFontData(const std::string& utf8Path)
{
    static std::string path;
    static std::string data;
    if (path != utf8Path || data.empty()) {
        std::ifstream in(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())), std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        path = utf8Path;
    }
    return data.size() > 100 ? &data : nullptr; // ImGui refuses less outright
}

} // namespace

ImWchar IconSourceGlyph(ImWchar codePoint)
{
    const IconGlyph* end = std::end(kIcons);
    const IconGlyph* it = std::lower_bound(std::begin(kIcons), end, codePoint,
        [](const IconGlyph& g, ImWchar c) { return g.codePoint < c; });
    return it != end && it->codePoint == codePoint ? it->source : 0;
}

const ImWchar* IconCodePoints(int& count)
{
    static const auto codePoints = [] {
        std::array<ImWchar, std::size(kIcons)> list{};
        for (size_t i = 0; i < list.size(); i++)
            list[i] = kIcons[i].codePoint;
        return list;
    }();
    count = static_cast<int>(codePoints.size());
    return codePoints.data();
}

bool MergeIconFont(ImFontAtlas* atlas, const std::string& utf8Path, float size)
{
    const std::string* data = utf8Path.empty() ? nullptr : IconFontData(utf8Path);
    if (!data)
        return false;
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.FontData = const_cast<char*>(data->data());
    cfg.FontDataSize = static_cast<int>(data->size());
    cfg.FontDataOwnedByAtlas = false;
    cfg.SizePixels = size - 2 > 0 ? size - 2 : size;
    cfg.GlyphOffset = ImVec2(0, 2);
    cfg.GlyphMinAdvanceX = size; // icons are at least as wide as the text is high
    cfg.GlyphRanges = kIconRange;
    cfg.FontLoader = IconLoader();
    cfg.Flags |= ImFontFlags_NoLoadError;
    ImFormatString(cfg.Name, IM_ARRAYSIZE(cfg.Name), "%s", "icons");
    // A damaged file must not stop the program: ImGui reports it through its
    // recoverable-error path, which asserts unless told otherwise.
    ImGuiIO& io = ImGui::GetIO();
    bool asserts = io.ConfigErrorRecoveryEnableAssert;
    io.ConfigErrorRecoveryEnableAssert = false;
    ImFont* font = atlas->AddFont(&cfg);
    io.ConfigErrorRecoveryEnableAssert = asserts;
    return font != nullptr;
}

} // namespace qv
