/*
 * Loads font files through stb_truetype and answers measuring and drawing questions from them. A
 * request for a face goes through the key cache to the loader, and the id handed back is an index
 * into the list of loaded fonts. Fonts are only ever appended, so an id keeps its meaning.
 * Measuring and drawing fill caches inside each font, so even calls that look like plain reads
 * change state without a lock. When no font can be loaded, the measures return fixed estimates so
 * that layout can still go on.
 */
#include "output/font_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/text.h"
#include "platform/files.h"

namespace qv::render {

namespace {

// Code points below this index a flat table, the rest go to a hash map. The table costs 8448
// floats for each font.
constexpr uint32_t kLowAdvances = 0x2100; // Latin, Greek, Cyrillic, punctuation

bool ReadWhole(const std::string& utf8, std::string& data)
{
    data.clear();
    if (utf8.empty())
        return false;
    // Going through char8_t makes the path be read as UTF-8. A plain string would be read in the
    // platform's narrow encoding, which can spoil non-ASCII names on Windows.
    const std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    return platform::ReadFile(path, data) && !data.empty();
}

const unsigned char* Bytes(const std::string& data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

} // namespace

FontFiles FontFiles::Installed()
{
    return {platform::FindSystemFont, platform::UiFontFile};
}

// The caller must keep at below the text's size, since the lead byte is read unchecked. For the
// bytes C3 A9 the lead gives 3, then 3 * 64 + 0x29 = 0xE9, and at moves on by 2. It moves by at
// least 1, so loops over a text end.
uint32_t NextCodePoint(std::string_view text, size_t& at)
{
    const uint8_t lead = uint8_t(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if (length == 1 || at + length > text.size()) {
        at++;
        return lead;
    }
    uint32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; k++)
        cp = (cp << 6) | (uint8_t(text[at + k]) & 0x3F); // not checked to be continuation bytes
    at += length;
    return cp;
}

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {}

const FontLibrary::Font* FontLibrary::FontAt(int font) const
{
    if (fonts_.empty())
        return nullptr;
    if (font < 0 || size_t(font) >= fonts_.size())
        font = 0;
    return fonts_[size_t(font)].get();
}

FontLibrary::Font* FontLibrary::Resolve(int font)
{
    // Casting const away is allowed because the fonts are created non-const. It keeps the rule for
    // out-of-range ids in one place.
    return const_cast<Font*>(FontAt(font));
}

bool FontLibrary::HaveFont()
{
    // Asking through FontId records a failure under its key, so a computer without fonts isn't
    // searched again for each word measured.
    if (fonts_.empty())
        FontId("Arial", false, false);
    return !fonts_.empty();
}

int FontLibrary::FontId(const std::string& face, bool bold, bool italic)
{
    // Bold italic Arial gives "arial|bi" and the plain face "arial|", so case doesn't load a face
    // twice.
    std::string key = ToLower(face) + (bold ? "|b" : "|") + (italic ? "i" : "");
    if (auto it = keys_.find(key); it != keys_.end())
        return it->second;
    int id = LoadFont(face, bold, italic);
    // A face that can't be loaded borrows font 0. With nothing loaded yet, -1 is remembered, and
    // FontAt turns that into font 0 once a font exists.
    if (id < 0 && !fonts_.empty())
        id = 0;
    keys_.emplace(std::move(key), id); // failures too, so a missing face is looked for once
    return id;
}

// Tries the face, then Arial, then the interface font, moving on only when a file can't be read or
// is empty. A file that reads but doesn't parse ends the attempt with -1.
int FontLibrary::LoadFont(const std::string& face, bool bold, bool italic)
{
    auto font = std::make_unique<Font>();
    platform::SystemFont found = files_.find ? files_.find(face, bold, italic) : platform::SystemFont{};
    if (!ReadWhole(found.path, font->data)) {
        found = files_.find ? files_.find("Arial", bold, italic) : platform::SystemFont{};
        if (!ReadWhole(found.path, font->data)) {
            found = {files_.uiFont ? files_.uiFont(bold) : std::string(), 0, false};
            if (!ReadWhole(found.path, font->data))
                return -1;
        }
    }

    // stb reads the first 12 bytes before it checks anything.
    if (font->data.size() < 12)
        return -1;
    const int offset = stbtt_GetFontOffsetForIndex(Bytes(font->data), found.faceIndex);
    // The font info keeps a pointer into data, so data must not change or move afterwards. The
    // heap-allocated Font ensures that when the list of fonts grows.
    if (offset < 0 || !stbtt_InitFont(&font->info, Bytes(font->data), offset))
        return -1;

    font->face = face;
    font->bold = bold;
    font->italic = italic;
    font->path = found.path;
    font->faceIndex = found.faceIndex;
    font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, 1.0f);
    stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
    font->displayName = face + (bold ? " Bold" : "") + (italic ? " Italic" : "") + " (" + found.path + ")";
    const std::string lowerPath = ToLower(found.path);
    // Bold is imitated only if the finder reports no exact match and the path doesn't hint at a
    // bold file, as "arialbd.ttf" does.
    font->syntheticBold = bold && !found.exact && lowerPath.find("bd") == std::string::npos
        && lowerPath.find("bold") == std::string::npos;
    // -1 marks an advance not yet measured. Zero can't serve, as it is a real advance for some
    // combining marks.
    font->lowAdvances.assign(kLowAdvances, -1.0f);

    fonts_.push_back(std::move(font));
    const int id = int(fonts_.size() - 1);
    // Called once the font is in the list, so an override can look it up by its id.
    FontAdded(id);
    return id;
}

float FontLibrary::Advance(int id, uint32_t codePoint)
{
    Font* font = Resolve(id);
    if (!font)
        return 0.5f;
    if (codePoint < kLowAdvances && font->lowAdvances[codePoint] >= 0)
        return font->lowAdvances[codePoint];
    if (codePoint >= kLowAdvances)
        if (auto it = font->advances.find(codePoint); it != font->advances.end())
            return it->second;

    // A code point the font lacks gives glyph 0, so its width is that of the missing-glyph box.
    int glyph = stbtt_FindGlyphIndex(&font->info, int(codePoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
    const float em = float(advance) * font->scale;
    if (codePoint < kLowAdvances)
        font->lowAdvances[codePoint] = em;
    else
        font->advances.emplace(codePoint, em);
    return em;
}

// Adds up advances without kerning. The estimate used without a font counts bytes, not letters, so
// a two-byte letter counts as a whole em.
float FontLibrary::TextWidth(int id, std::string_view text)
{
    if (!HaveFont())
        return 0.5f * float(text.size());
    // Every word of every layout comes here: known ASCII advances first.
    const Font* font = Resolve(id);
    // This pointer holds through the loop because Advance fills entries of the table but never
    // resizes it.
    const float* low = font->lowAdvances.data();
    float width = 0;
    for (size_t at = 0; at < text.size();) {
        const uint8_t byte = uint8_t(text[at]);
        if (byte < 0x80 && low[byte] >= 0) {
            width += low[byte];
            at++;
        } else {
            width += Advance(id, NextCodePoint(text, at));
        }
    }
    return width;
}

float FontLibrary::LineHeight(int id)
{
    if (!HaveFont())
        return 1.15f;
    const Font* font = Resolve(id);
    // stb gives the descent as a negative number, so subtracting it adds to the height. With 1500,
    // -500 and 100 at 2000 units per em the line is 2100 / 2000 = 1.05 em.
    return float(font->ascent - font->descent + font->lineGap) * font->scale;
}

float FontLibrary::Ascent(int id)
{
    if (!HaveFont())
        return 0.9f;
    const Font* font = Resolve(id);
    return float(font->ascent) * font->scale;
}

// On false, width and height are left as the caller set them.
bool FontLibrary::PictureSize(const std::string& name, float& width, float& height)
{
    if (auto it = pictureSizes.find(name); it != pictureSizes.end()) {
        width = it->second.width;
        height = it->second.height;
        return true;
    }
    // The school's own pictures are known only once registered; any other
    // name is a built-in icon.
    if (name == "logo" || name == "portrait" || name == "classphoto" || name.rfind("image:", 0) == 0
        || name.rfind("signature:", 0) == 0)
        return false;
    width = 256;
    height = 256;
    return true;
}

void FontLibrary::PictureOffset(const std::string& name, float& x, float& y)
{
    auto it = pictureOffsets.find(name);
    x = it == pictureOffsets.end() ? 0.0f : it->second.width;
    y = it == pictureOffsets.end() ? 0.0f : it->second.height;
}

const GlyphBitmap& FontLibrary::RenderGlyph(int id, uint32_t codePoint, float pixelSize, float subpixelX)
{
    static const GlyphBitmap kNothing;
    Font* font = Resolve(id);
    if (!font)
        return kNothing;

    const int quarter = std::clamp(int(subpixelX * 4), 0, 3);
    const uint64_t size64 = uint64_t(int64_t(std::round(pixelSize * 64))) & 0xFFFFF;
    // The code point fills the top 32 bits, the size in 64ths of a pixel the next field, and the
    // quarter-pixel step the lowest two bits. At 12.5 pixels the size is 800, and an x of 0.6
    // falls in step 2, drawn with a shift of 0.5.
    const uint64_t key = (uint64_t(codePoint) << 32) | (size64 << 2) | uint64_t(quarter);
    if (auto it = font->glyphs.find(key); it != font->glyphs.end())
        return it->second;

    GlyphBitmap glyph;
    const int index = stbtt_FindGlyphIndex(&font->info, int(codePoint));
    const float scale = pixelSize * font->scale;
    // A glyph the font lacks stays empty and is cached like that, so nothing is drawn although
    // Advance still gives it width.
    if (index != 0 && scale > 0) {
        const float shift = float(quarter) * 0.25f;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&font->info, index, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        glyph.xOffset = x0;
        glyph.yOffset = y0;
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box and gets no coverage. The upper limit keeps one bitmap under 17
        // million bytes.
        if (w >= 1 && h >= 1 && w <= 4095 && h <= 4095) {
            glyph.width = w;
            glyph.height = h;
            glyph.coverage.assign(size_t(w) * size_t(h), 0);
            stbtt_MakeGlyphBitmapSubpixel(&font->info, glyph.coverage.data(), w, h, w, scale, scale, shift, 0, index);
        }
    }
    // Entries of an unordered_map stay put when it rehashes, which is why the returned reference
    // outlives later insertions.
    return font->glyphs.emplace(key, std::move(glyph)).first->second;
}

} // namespace qv::render
