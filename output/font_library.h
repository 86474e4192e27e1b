// The page fonts: font files read with stb_truetype, text measured in em,
// the sizes of the report's pictures by name, and glyph coverage for the
// page rasteriser, with advances and glyphs cached per font. One library
// per thread that lays out or draws pages.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/page_metrics.h"
#include "platform/system_fonts.h"

#include "stb_truetype.h"

namespace qv::render {

// One glyph's coverage, a byte a pixel, rows top down with a stride of width.
// The offsets go from the pen on the baseline to the top-left corner, y down.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    std::vector<uint8_t> coverage;
};

// Where the library finds font files; the computer's installed fonts unless
// told otherwise (tests and tools pin the files they measure with).
struct FontFiles {
    std::function<platform::SystemFont(const std::string& face, bool bold, bool italic)> find;
    std::function<std::string(bool bold)> uiFont;

    static FontFiles Installed();
};

class FontLibrary : public page::Metrics {
public:
    struct Font {
        std::string displayName; // "Arial Bold (path)"
        std::string face;        // as asked for
        bool bold = false;
        bool italic = false;
        std::string path;
        std::string data; // the whole file
        int faceIndex = 0;
        stbtt_fontinfo info{};
        float scale = 0; // 1 / unitsPerEm
        int ascent = 0, descent = 0, lineGap = 0; // 'hhea', font units
        bool syntheticBold = false;
        // Advances by code point: a flat table for the common ones.
        std::vector<float> lowAdvances;
        std::unordered_map<uint32_t, float> advances;
        std::unordered_map<uint64_t, GlyphBitmap> glyphs;
    };

    struct PictureBox {
        float width = 0;
        float height = 0;
    };

    FontLibrary() : FontLibrary(FontFiles::Installed()) {}
    explicit FontLibrary(FontFiles files);
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    int FontId(const std::string& face, bool bold, bool italic) override;
    float TextWidth(int font, std::string_view utf8) override;
    float LineHeight(int font) override;
    float Ascent(int font) override;
    bool PictureSize(const std::string& name, float& width, float& height) override;
    void PictureOffset(const std::string& name, float& x, float& y) override;
    void FontAdded(int) override {}

    // Loads one face; its new id, or -1.
    int LoadFont(const std::string& face, bool bold, bool italic);
    // One code point's advance in em.
    float Advance(int font, uint32_t codePoint);
    // One glyph's coverage at a pixel size and a sub-pixel x; the reference
    // stays valid while the library lives.
    const GlyphBitmap& RenderGlyph(int font, uint32_t codePoint, float pixelSize, float subpixelX);

    int FontCount() const { return int(fonts_.size()); }
    // A font was asked for and none at all could be loaded (not the face,
    // not Arial, not the interface's): text is measured by the fallbacks
    // but can't be drawn.
    bool NoFontFound() const { return fonts_.empty() && !keys_.empty(); }
    // The font of an id (out of range: font 0); null when none is loaded.
    const Font* FontAt(int font) const;

    // The report's pictures, replaced before each layout.
    std::unordered_map<std::string, PictureBox> pictureSizes;
    std::unordered_map<std::string, PictureBox> pictureOffsets;

protected:
    Font* Resolve(int font);
    // Loads Arial when nothing is loaded yet; false when no font can be.
    bool HaveFont();

private:
    FontFiles files_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<std::string, int> keys_;
};

// A code point read from UTF-8 at text[at], moving at past it. A sequence
// that runs past the end leaves its lead byte alone; any other byte that
// starts nothing is a code point of its own value.
uint32_t NextCodePoint(std::string_view text, size_t& at);

} // namespace qv::render
