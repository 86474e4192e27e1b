// Every measure page layout takes of text and pictures. Widths, line heights
// and ascents are in em: the caller multiplies by the size in page units.
#pragma once
#include <string>
#include <string_view>

namespace qv::page {

class Metrics {
public:
    virtual ~Metrics() = default;
    // The id of a loaded font for a face and style; ask once per style.
    virtual int FontId(const std::string& face, bool bold, bool italic) = 0;
    virtual float TextWidth(int font, std::string_view utf8) = 0;
    virtual float LineHeight(int font) = 0;
    virtual float Ascent(int font) = 0;
    // A picture's natural size in page units; false when it isn't known.
    virtual bool PictureSize(const std::string& name, float& width, float& height) = 0;
    // Where a picture is drawn inside its box; 0, 0 when nothing is stored.
    virtual void PictureOffset(const std::string& name, float& x, float& y) = 0;
    // Told after a font has been loaded.
    virtual void FontAdded(int font) = 0;
};

} // namespace qv::page
