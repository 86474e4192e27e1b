// The icon glyphs come from Font Awesome 4.7 (Debian's fonts-font-awesome),
// built into the program (cmake/EmbedFile.cmake). Its glyphs sit at their own
// code points, so a font loader of ours asks the stb_truetype loader for the
// Font Awesome glyph whenever the atlas wants one of our icon code points.
#include "app/icon_font.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "imgui_internal.h"

namespace qv {

// Made at build time (app/CMakeLists.txt).
extern const unsigned char kIconFontData[];
extern const std::size_t kIconFontSize;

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

bool MergeIconFont(ImFontAtlas* atlas, float size)
{
    ImFontConfig cfg;
    cfg.MergeMode = true;
    // In the program image for the whole run, so the atlas need not own it.
    cfg.FontData = const_cast<unsigned char*>(kIconFontData); // never written
    cfg.FontDataSize = static_cast<int>(kIconFontSize);
    cfg.FontDataOwnedByAtlas = false;
    cfg.SizePixels = size - 2 > 0 ? size - 2 : size;
    cfg.GlyphOffset = ImVec2(0, 2);
    cfg.GlyphMinAdvanceX = size; // icons are at least as wide as the text is high
    cfg.GlyphRanges = kIconRange;
    cfg.FontLoader = IconLoader();
    ImFormatString(cfg.Name, IM_ARRAYSIZE(cfg.Name), "%s", "icons");
    return atlas->AddFont(&cfg) != nullptr;
}

} // namespace qv
