// The icon glyphs come from Font Awesome 4.7 (Debian's fonts-font-awesome),
// built into the program (cmake/EmbedFile.cmake). Its glyphs sit at their own
// code points, so a font loader of ours asks the stb_truetype loader for the
// Font Awesome glyph whenever the atlas wants one of our icon code points.
#include "app/icon_font.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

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
    // The named icons of the toolbar and the sign-in screens.
    {0xE700, 0xF19C}, // university
    {0xE701, 0xF187}, // archive
    {0xE702, 0xF00D}, // times
    {0xE703, 0xF144}, // play-circle
    {0xE704, 0xF019}, // download
    {0xE705, 0xF247}, // object-group
    {0xE706, 0xF0AC}, // globe
    {0xE707, 0xF060}, // arrow-left
    {0xE708, 0xF090}, // sign-in
    {0xE709, 0xF0CE}, // table
    {0xE70A, 0xF0E0}, // envelope
    {0xE70B, 0xF086}, // comments
    {0xE70C, 0xF013}, // cog
    {0xE70D, 0xF06E}, // eye
    {0xE70E, 0xF28B}, // pause-circle
    {0xE70F, 0xF02F}, // print
    {0xE710, 0xF011}, // power-off
    {0xE711, 0xF19D}, // graduation-cap
    {0xE712, 0xF021}, // refresh
    {0xE713, 0xF0C7}, // floppy-o
    {0xE714, 0xF046}, // check-square-o
    {0xE715, 0xF023}, // lock
    {0xE716, 0xF09C}, // unlock
    {0xE717, 0xF0EC}, // exchange
    {0xE718, 0xF1DE}, // sliders
    // The report editor's panes.
    {0xE719, 0xF061}, // arrow-right
    {0xE71A, 0xF067}, // plus
    {0xE71B, 0xF040}, // pencil
    {0xE71C, 0xF274}, // calendar-check-o
    {0xE71D, 0xF160}, // sort-amount-asc
    {0xE71E, 0xF005}, // star
    // The page toolbar.
    {0xE71F, 0xF07E}, // arrows-h
    {0xE720, 0xF0C4}, // scissors
    {0xE721, 0xF0C5}, // files-o
    {0xE722, 0xF0EA}, // clipboard
    {0xE723, 0xF1C2}, // file-word-o
    {0xE724, 0xF032}, // bold
    {0xE725, 0xF033}, // italic
    {0xE726, 0xF0CD}, // underline
    {0xE727, 0xF0CC}, // strikethrough
    {0xE728, 0xF1FC}, // paint-brush
    {0xE729, 0xF066}, // compress
    {0xE72A, 0xF065}, // expand
    {0xE72B, 0xF0E2}, // undo
    {0xE72C, 0xF01E}, // repeat
    {0xE72D, 0xF0D0}, // magic
    {0xE72E, 0xF24D}, // clone
};

constexpr ImWchar kIconRange[] = {kIconFirst, kIconLast, 0};

// Named icons drawn from the font while the icon registry has no picture
// of them. Sorted by name.
constexpr struct {
    std::string_view name;
    const char* glyph;
} kNamedIcons[] = {
    {"admin", "\xEE\x9C\x80"},
    {"ai", "\xEE\x9C\xAD"},
    {"attendance", "\xEE\x9C\x9C"},
    {"backup", "\xEE\x9C\x81"},
    {"bold", "\xEE\x9C\xA4"},
    {"cancel", "\xEE\x9C\x82"},
    {"copy", "\xEE\x9C\xA1"},
    {"cut", "\xEE\x9C\xA0"},
    {"demonstration", "\xEE\x9C\x83"},
    {"edit", "\xEE\x9C\x9B"},
    {"favourite1", "\xEE\x9C\x9E"},
    {"fontscolours", "\xEE\x9C\xA8"},
    {"fullpage", "\xEE\x9C\x9F"},
    {"gdprbackup", "\xEE\x9C\x84"},
    {"group", "\xEE\x9C\x85"},
    {"help", icon::Help},
    {"internet", "\xEE\x9C\x86"},
    {"italic", "\xEE\x9C\xA5"},
    {"larger", "\xEE\x9C\xAA"},
    {"left", "\xEE\x9C\x87"},
    {"login", "\xEE\x9C\x88"},
    {"management", "\xEE\x9C\x89"},
    {"messages", "\xEE\x9C\x8A"},
    {"messenger", "\xEE\x9C\x8B"},
    {"ok", icon::Done},
    {"options", "\xEE\x9C\x8C"},
    {"password", "\xEE\x9C\x8D"},
    {"paste", "\xEE\x9C\xA3"},
    {"pastemarkup", "\xEE\x9C\xA2"},
    {"paused", "\xEE\x9C\x8E"},
    {"plus", "\xEE\x9C\x9A"},
    {"print", "\xEE\x9C\x8F"},
    {"quit", "\xEE\x9C\x90"},
    {"quorvale", "\xEE\x9C\x91"},
    {"redo", "\xEE\x9C\xAC"},
    {"refresh", "\xEE\x9C\x92"},
    {"right", "\xEE\x9C\x99"},
    {"save", "\xEE\x9C\x93"},
    {"search", icon::Search},
    {"smaller", "\xEE\x9C\xA9"},
    {"sort", "\xEE\x9C\x9D"},
    {"spellcheck", "\xEE\x9C\x94"},
    {"ssl", "\xEE\x9C\x95"},
    {"ssloff", "\xEE\x9C\x96"},
    {"stack", "\xEE\x9C\xAE"},
    {"strike", "\xEE\x9C\xA7"},
    {"tunnel", "\xEE\x9C\x97"},
    {"underline", "\xEE\x9C\xA6"},
    {"undo", "\xEE\x9C\xAB"},
    {"view", "\xEE\x9C\x98"},
};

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

const char* IconGlyphForName(std::string_view name)
{
    const auto* end = std::end(kNamedIcons);
    const auto* it = std::lower_bound(std::begin(kNamedIcons), end, name,
        [](const auto& icon, std::string_view n) { return icon.name < n; });
    return it != end && it->name == name ? it->glyph : nullptr;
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
