// One laid-out page drawn into an RGB bitmap at any resolution, in software:
// boxes, circles, lines, text from the font library's glyph cache, and
// pictures found by name.
#pragma once
#include <cstdint>
#include <string>

#include "output/font_library.h"
#include "output/page_document.h"
#include "output/raster_primitives.h"

namespace qv::render {

// Where the rasteriser finds the pictures that picture items name.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // Null when there is none.
    virtual const Image* ImageByName(const std::string& name) const = 0;
};

// However a layout overruns its paper and whatever resolution is asked for,
// a page bitmap stays below these: an A3 page at 508 dots per inch fits.
inline constexpr int kMaxPageSide = 32768;
inline constexpr int64_t kMaxPagePixels = int64_t(64) << 20;

// The page's bitmap size at scale pixels per page unit (dots per inch / 254);
// false when it would pass the bounds above.
bool PageBitmapSize(const page::Document& document, const page::Page& page, float scale, int& width, int& height);
// The largest scale, at most scale, at which the page fits the bounds (scale
// itself when it fits); 0 when none does (no finite scale given).
float FittingScale(const page::Document& document, const page::Page& page, float scale);

// Sizes out, clears it to white and draws every item of the page in order,
// each clipped to its region's band of rows. pictures may be null (picture
// items are then left out). false, with out emptied, when the page is too
// large to draw at that scale.
bool DrawPage(const page::Document& document, const page::Page& page, float scale, FontLibrary& fonts,
              const ImageSource* pictures, Bitmap& out);

// One text item, in pixels at scale; used by DrawPage.
void DrawText(Canvas& canvas, const page::Item& item, float scale, FontLibrary& fonts);

} // namespace qv::render
