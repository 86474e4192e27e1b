// make_icons TABLE FONT OUT.cpp: draws the built-in icons of TABLE
// (maintenance/builtin_icons.txt) from the icon font into 64 x 64 RGBA
// pictures, and writes them as PNG files inside a C++ source with their names
// and banner colours. Run when the program is built, on the machine that
// builds it, so no picture is checked in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "stb_image_write.h"
#include "stb_truetype.h"

namespace {

// Each table line becomes a Row, which Draw paints onto a transparent Rgba canvas; the canvas is
// encoded to PNG in memory and its bytes go into the C++ text as a numbered array. All painting
// ends in Rgba::Blend, whether it comes from a font glyph or from a shape's inside test, so later
// layers cover earlier ones. The output is gathered in a string and reaches the disk only after
// every row has been drawn, so a bad row ends the run with nothing written.
constexpr int kSide = 64;

// One table line. The glyph is a code point in the font; ink colours the glyph in the plain style,
// but the shape behind a white glyph in "boxed" and "logo". The banner colour isn't drawn, only
// passed on to the generated table.
struct Row {
    std::string name;
    int glyph = 0;
    uint32_t banner = 0;
    uint32_t ink = 0;
    std::string style;
};

// Rows run top down, four bytes a pixel, with colour not multiplied by alpha, as PNG stores it. A
// new canvas is fully transparent.
struct Rgba {
    std::vector<uint8_t> px = std::vector<uint8_t>(kSide * kSide * 4, 0);

    // Paints colour over what is there with coverage a (0..1).
    void Blend(int x, int y, uint32_t rgb, float a)
    {
        // Leaving at zero coverage also keeps oa above 0, which the division below relies on.
        if (a <= 0 || x < 0 || y < 0 || x >= kSide || y >= kSide)
            return;
        a = std::min(a, 1.0f);
        uint8_t* p = &px[size_t(y * kSide + x) * 4];
        float da = p[3] / 255.0f;
        // Source-over: half coverage on an empty pixel gives oa = 0.5, so the colour is stored
        // undimmed and alpha becomes 128.
        float oa = a + da * (1 - a);
        const float src[3] = {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)};
        for (int c = 0; c < 3; c++)
            p[c] = uint8_t(std::lround((src[c] * a + p[c] * da * (1 - a)) / oa));
        p[3] = uint8_t(std::lround(oa * 255));
    }
};

std::vector<unsigned char> ReadAll(const char* path)
{
    // A file that can't be opened gives an empty vector, which main tests for.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The glyph drawn to fit a box of side box centred on (cx, cy).
bool DrawGlyph(Rgba& out, const stbtt_fontinfo& font, int codePoint, float box, float cx, float cy, uint32_t rgb)
{
    int glyph = stbtt_FindGlyphIndex(&font, codePoint);
    int x0, y0, x1, y1;
    // Glyph index 0 is the font's "missing" glyph, so it counts as a failure, as does a glyph
    // without an outline.
    if (!glyph || !stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1) || x1 <= x0 || y1 <= y0)
        return false;
    // The longer side fills the box: a 1000 x 500 unit glyph in a box of 54 is scaled by 0.054 to
    // 54 x 27 pixels.
    float scale = box / float(std::max(x1 - x0, y1 - y0));
    // Where the glyph's box lands, in pixels, before the shift that centres it.
    float left = x0 * scale, top = -y1 * scale;
    float width = (x1 - x0) * scale, height = (y1 - y0) * scale;
    float shiftX = cx - width / 2 - left, shiftY = cy - height / 2 - top;
    // The shift is split into whole pixels, added when blending, and a fraction, which the
    // rasteriser applies. With a shift of 45.5, oy is 45 and 0.5 is left over. The box and bitmap
    // calls must get the same fraction, or the bitmap wouldn't match its measured size.
    int ox = int(std::floor(shiftX)), oy = int(std::floor(shiftY));
    int bx0, by0, bx1, by1;
    stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, shiftX - ox, shiftY - oy, &bx0, &by0, &bx1, &by1);
    int w = bx1 - bx0, h = by1 - by0;
    std::vector<unsigned char> coverage(size_t(w * h), 0);
    stbtt_MakeGlyphBitmapSubpixel(&font, coverage.data(), w, h, w, scale, scale, shiftX - ox, shiftY - oy, glyph);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out.Blend(ox + bx0 + x, oy + by0 + y, rgb, coverage[size_t(y * w + x)] / 255.0f);
    return true;
}

// A shape by its inside test, sampled 4 x 4 per pixel for smooth edges.
template <typename Inside>
void Fill(Rgba& out, uint32_t rgb, Inside inside)
{
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++) {
            int hits = 0;
            // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way; 8 hits of 16 give a
            // coverage of 0.5.
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
            out.Blend(x, y, rgb, hits / 16.0f);
        }
}

bool InRoundedSquare(float x, float y, float min, float max, float radius)
{
    // The nearest point of the square shrunk by the radius; the pixel is inside when no further
    // from it than the radius. For 2, 62 and 12, the point (3, 3) is measured from (14, 14): 242
    // exceeds 144, so the corner is cut, while (3, 32) gives 121 and stays.
    float cx = std::clamp(x, min + radius, max - radius), cy = std::clamp(y, min + radius, max - radius);
    return x >= min && x <= max && y >= min && y <= max && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    // Blue, green and red are mixed separately; t = 0 gives a, t = 1 gives b.
    for (int shift = 0; shift <= 16; shift += 8) {
        float c = ((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t;
        out |= uint32_t(std::lround(c)) << shift;
    }
    return out;
}

Rgba Draw(const Row& row, const stbtt_fontinfo& font, bool& drawn)
{
    Rgba out;
    const float mid = kSide / 2.0f;
    if (row.style == "boxed") {
        Fill(out, row.ink, [](float x, float y) { return InRoundedSquare(x, y, 2, 62, 12); });
        drawn = DrawGlyph(out, font, row.glyph, 38, mid, mid, 0xFFFFFF);
    } else if (row.style == "logo") {
        // A disc darkening towards its foot, a white ring inside its rim and
        // the glyph in white: the program's own mark, not a font's.
        const uint32_t dark = Mix(row.ink, 0x000000, 0.35f);
        // Fill takes a single colour, so the disc is sampled here, with a colour for each row: the
        // ink at the top, dark at the bottom.
        for (int y = 0; y < kSide; y++) {
            uint32_t rgb = Mix(row.ink, dark, y / float(kSide - 1));
            for (int x = 0; x < kSide; x++) {
                int hits = 0;
                for (int sy = 0; sy < 4; sy++)
                    for (int sx = 0; sx < 4; sx++)
                        hits += std::hypot(x + (sx + 0.5f) / 4 - mid, y + (sy + 0.5f) / 4 - mid) <= 31 ? 1 : 0;
                out.Blend(x, y, rgb, hits / 16.0f);
            }
        }
        Fill(out, 0xFFFFFF, [&](float x, float y) {
            float r = std::hypot(x - mid, y - mid);
            return r >= 25.5f && r <= 27.5f;
        });
        drawn = DrawGlyph(out, font, row.glyph, 32, mid, mid + 1, 0xFFFFFF);
    } else {
        // Any other style word gives the bare glyph in the ink colour.
        drawn = DrawGlyph(out, font, row.glyph, 54, mid, mid, row.ink);
    }
    return out;
}

// The PNG writer may hand over its output in pieces, so each is appended.
void Collect(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    bytes->insert(bytes->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: make_icons TABLE FONT OUT.cpp\n";
        return 2;
    }
    // stbtt_fontinfo points into these bytes instead of copying them, so they must outlive every
    // use of font.
    std::vector<unsigned char> fontData = ReadAll(argv[2]);
    stbtt_fontinfo font;
    if (fontData.empty() || !stbtt_InitFont(&font, fontData.data(), stbtt_GetFontOffsetForIndex(fontData.data(), 0))) {
        std::cerr << "make_icons: " << argv[2] << " isn't a font it can read\n";
        return 1;
    }

    std::vector<Row> rows;
    std::ifstream table(argv[1]);
    std::string line;
    // Skipped lines are counted too, so the number in an error message matches the table file.
    for (int number = 1; std::getline(table, line); number++) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Row row;
        std::string glyph, banner, ink;
        if (!(words >> row.name >> glyph >> banner >> ink >> row.style)) {
            std::cerr << argv[1] << ":" << number << ": five words expected\n";
            return 1;
        }
        row.glyph = int(std::stoul(glyph, nullptr, 16));
        row.banner = uint32_t(std::stoul(banner, nullptr, 16));
        row.ink = uint32_t(std::stoul(ink, nullptr, 16));
        rows.push_back(row);
    }

    std::ostringstream cpp;
    cpp << "// Made at build time by make_icons from maintenance/builtin_icons.txt and\n"
           "// the icon font; not to be edited.\n"
           "#include \"maintenance/builtin_icons.h\"\n\nnamespace qv::icons {\n\nnamespace {\n\n";
    for (size_t i = 0; i < rows.size(); i++) {
        bool drawn = false;
        Rgba picture = Draw(rows[i], font, drawn);
        if (!drawn) {
            std::cerr << "make_icons: the font has no glyph " << std::hex << rows[i].glyph << " for " << rows[i].name
                      << "\n";
            return 1;
        }
        std::vector<unsigned char> png;
        if (!stbi_write_png_to_func(Collect, &png, kSide, kSide, 4, picture.px.data(), kSide * 4)) {
            std::cerr << "make_icons: " << rows[i].name << " couldn't be written as PNG\n";
            return 1;
        }
        cpp << "const unsigned char kPicture" << i << "[] = {";
        for (size_t b = 0; b < png.size(); b++)
            cpp << (b % 24 == 0 ? "\n" : "") << int(png[b]) << ",";
        cpp << "\n};\n";
    }
    // A const at namespace scope is private to its source file unless declared extern, so the word
    // is needed for other files to link to the table. Entry i refers to kPicture i, written by the
    // loop above.
    cpp << "\n} // namespace\n\nextern const BuiltinIcon kBuiltinIcons[] = {\n";
    for (size_t i = 0; i < rows.size(); i++) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", unsigned(rows[i].banner));
        cpp << "    {\"" << rows[i].name << "\", kPicture" << i << ", sizeof kPicture" << i << ", " << colour << "},\n";
    }
    cpp << "};\nextern const size_t kBuiltinIconCount = " << rows.size() << ";\n\n} // namespace qv::icons\n";

    // Written under a temporary name and renamed last, so a failed write leaves an earlier OUT.cpp
    // as it was. The inner block closes the stream, flushing it, before the rename.
    std::string temp = std::string(argv[3]) + ".new";
    {
        std::ofstream out(temp, std::ios::binary);
        out << cpp.str();
        if (!out)
            return 1;
    }
    return std::rename(temp.c_str(), argv[3]) == 0 ? 0 : 1;
}
