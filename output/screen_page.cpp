/*
 * Draws a laid-out page, and rulers over it, into an ImGui draw list. DrawPageOnScreen takes the
 * items in order, leaves out those outside the caller's clip, lets RegionClip set the clip,
 * opacity and downward shift of the item's region, and then draws by kind. Page units become
 * pixels as origin + value x scale. What an item's w and h mean depends on its kind: a size for
 * boxes, the radius in w for circles, the end point for lines. DrawPageRulers works apart from
 * this, from the paper's corners alone.
 */
#include "output/screen_page.h"

#include <algorithm>
#include <cmath>

#include "output/page_fonts.h"
#include "output/page_proportions.h"

namespace qv::editor {

namespace {

// Marks drawn beside the paper (state bars, buttons) stay visible: 12.1 mm.
constexpr float kSideMargin = 121;
// A region fading in starts this much lower (page units) and slides up.
constexpr float kRevealDrop = 60;
constexpr float kPi = 3.14159265358979f;

// Clamped first, so an opacity outside 0 to 1 can't spill into the colour bits; 0.5 gives an alpha
// of 127.
ImU32 Colour(uint32_t rgb, float opacity)
{
    const int alpha = int(std::clamp(opacity, 0.0f, 1.0f) * 255);
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// The draw list's clip for the items of one region at a time.
struct RegionClip {
    ImDrawList* list;
    const page::Document& document;
    const page::Page& page;
    ImVec2 origin;
    float scale;
    const std::vector<float>& reveal;
    bool pushed = false;
    int32_t region = 0;
    float opacity = 1;
    float offset = 0;

    // Sets the clip, opacity and offset that the caller uses for the item's drawing. Neighbouring
    // items of one region share a pushed clip; a change of region pops the old one first, so at
    // most one lies above the caller's own.
    void Enter(int32_t index)
    {
        if (pushed && index == region)
            return;
        if (pushed)
            list->PopClipRect();
        region = index;
        opacity = 1;
        offset = 0;
        const float left = origin.x - kSideMargin * scale;
        const float right = origin.x + (document.width + kSideMargin) * scale;
        float top = origin.y, bottom = origin.y + page.height * scale;
        // An index that names no region, such as -1, keeps the whole page's height at full
        // opacity. A region past the end of reveal is shown in full.
        if (index >= 0 && size_t(index) < document.regions.size()) {
            if (size_t(index) < reveal.size()) {
                opacity = reveal[size_t(index)];
                // At a reveal of 0.25 and a scale of 2 the region sits 0.75 x 60 x 2 = 90 pixels
                // lower.
                offset = (1 - opacity) * kRevealDrop * scale;
            }
            double bandTop = 0, bandBottom = 0;
            // The band moves by the same offset as the items, so they aren't cut off while they
            // slide.
            page::RegionBand(document.regions[size_t(index)], scale, double(origin.y) + offset, bandTop, bandBottom);
            top = float(bandTop);
            bottom = float(bandBottom);
        }
        // The last argument intersects with the clip in force, so nothing is drawn outside the
        // caller's.
        list->PushClipRect(ImVec2(left, top), ImVec2(right, bottom), true);
        pushed = true;
    }
    // Needed after the last item, or the region's clip would stay on the list for whatever is
    // drawn next.
    void Leave()
    {
        if (pushed)
            list->PopClipRect();
        pushed = false;
    }
};

void DrawRect(ImDrawList* list, const page::Item& item, ImVec2 pos, float scale, ImU32 colour)
{
    ImVec2 far(pos.x + item.w * scale, pos.y + item.h * scale);
    // A line width makes the rectangle an outline of at least one pixel; without one it is filled.
    if (item.lineWidth > 0) {
        list->AddRect(pos, far, colour, 0, 0, std::max(1.0f, item.lineWidth * scale));
        return;
    }
    if (item.w > 0 && item.h > 0) {
        // Thin rules never vanish at small zoom: at least a pixel each way.
        if (far.x - pos.x < 1) {
            // Widened about its middle so that the rule doesn't shift: 10.2 to 10.6 becomes 9.9 to
            // 10.9.
            const float middle = (pos.x + far.x) / 2;
            pos.x = middle - 0.5f;
            far.x = middle + 0.5f;
        }
        if (far.y - pos.y < 1) {
            const float middle = (pos.y + far.y) / 2;
            pos.y = middle - 0.5f;
            far.y = middle + 0.5f;
        }
    }
    list->AddRectFilled(pos, far, colour);
}

// pos is the centre and item.w the radius, unlike a rectangle's corner and width.
void DrawCircle(ImDrawList* list, const page::Item& item, ImVec2 pos, float scale, ImU32 colour)
{
    const float r = item.w * scale;
    const float thickness = std::max(1.0f, item.lineWidth * scale);
    if (item.half == 0) {
        if ((colour & IM_COL32_A_MASK) == 0 || r < 0.5f)
            return;
        if (item.lineWidth > 0)
            list->AddCircle(pos, r, colour, 0, thickness);
        else
            list->AddCircleFilled(pos, r, colour, 0);
        return;
    }
    // y runs down, so angles turn clockwise from +x.
    if (item.half == 1)
        list->PathArcTo(pos, r, kPi / 2, 3 * kPi / 2, 0);
    else
        list->PathArcTo(pos, r, -kPi / 2, kPi / 2, 0);
    // The stroke is left open, so an outlined half has no line along its flat side; the fill
    // closes itself. Both empty the list's path for the next shape.
    if (item.lineWidth > 0)
        list->PathStroke(colour, 0, thickness);
    else
        list->PathFillConvex(colour);
}

void DrawTextItem(ImDrawList* list, const page::Item& item, ImVec2 pos, float scale, ImU32 colour, PageFonts& fonts)
{
    ImFont* font = fonts.ImGuiFont(item.font);
    if (!font)
        return;
    // The library sizes fonts by ascender to descender, the page by the em.
    float k = 1;
    if (const render::FontLibrary::Font* f = fonts.FontAt(item.font))
        k = float(f->ascent - f->descent) * f->scale;
    const float pixels = scale * item.size * k;
    // Text below a pixel in size is left out along with its underline.
    if (pixels < 1)
        return;
    const bool visible = (colour & IM_COL32_A_MASK) != 0;
    if (visible && !item.text.empty()) {
        // The current clip is also given to AddText as its fine clip, which trims the letters' own
        // quads at the region's edge.
        const ImVec4 clip = list->_ClipRectStack.back();
        const char* begin = item.text.data();
        const char* end = begin + item.text.size();
        list->AddText(font, pixels, pos, colour, begin, end, 0, &clip);
        const render::FontLibrary::Font* f = fonts.FontAt(item.font);
        // A face without a true bold is drawn a second time slightly to the right, by at least a
        // pixel so that it shows at small zoom.
        if (f && f->syntheticBold)
            list->AddText(font, pixels, ImVec2(pos.x + std::max(1.0f, scale * item.size * page::kEmboldening), pos.y), colour, begin,
                          end, 0, &clip);
    }
    if (item.decoration != 0 && visible) {
        // The rasteriser's proportions, so screen and paper agree.
        const float em = item.size * scale;
        // pos.y is the top of the text, so the ascent leads down to the baseline. An underline
        // then adds to y and a strike-through subtracts; decoration 3 draws both.
        const float baseline = pos.y + fonts.Ascent(item.font) * em;
        const float thickness = std::max(1.0f, em * page::kDecorationThickness);
        const float x0 = pos.x + 0.5f, x1 = pos.x + item.w * scale + 0.5f;
        if (item.decoration & 1) {
            const float y = baseline + page::kUnderlineDrop * em + 0.5f;
            list->AddLine(ImVec2(x0, y), ImVec2(x1, y), colour, thickness);
        }
        if (item.decoration & 2) {
            const float y = baseline - page::kStrikeRise * em + 0.5f;
            list->AddLine(ImVec2(x0, y), ImVec2(x1, y), colour, thickness);
        }
    }
}

// An item's rows on the page, in page units, wide enough for what it draws
// beyond its box (line widths, a text's ascent and descent).
void ItemRows(const page::Item& item, float& top, float& bottom)
{
    const float width = item.lineWidth;
    switch (item.kind) {
    case page::kCircle:
        top = item.y - item.w - width;
        bottom = item.y + item.w + width;
        break;
    case page::kLine:
        // A line's h is the y of its other end, which may be above or below the first.
        top = std::min(item.y, item.h) - width;
        bottom = std::max(item.y, item.h) + width;
        break;
    case page::kText:
        // Two text sizes each way is a generous bound that needs no font measured.
        top = item.y - 2 * item.size;
        bottom = item.y + 2 * item.size;
        break;
    default:
        top = std::min(item.y, item.y + item.h) - width;
        bottom = std::max(item.y, item.y + item.h) + width;
        break;
    }
}

} // namespace

void DrawPageOnScreen(ImDrawList* list, const page::Document& document, const page::Page& page, ImVec2 origin,
                      float scale, const std::vector<float>& reveal, PageFonts& fonts, PageTextures* textures)
{
    if (!list || page.items.empty())
        return;
    RegionClip clip{list, document, page, origin, scale, reveal};
    // What lies wholly above or below the caller's clip is left out: a band
    // of a page, or a page scrolled half out of view, draws only its part.
    // A region's reveal only ever moves it down, by at most kRevealDrop.
    const bool cull = scale > 0;
    // With the clip's top at 500, the origin at 100 and a scale of 2, the edge is at 200 page
    // units. Items are skipped only if they end above 140, since a reveal may slide them down by
    // up to 60.
    const float above = cull ? (list->GetClipRectMin().y - origin.y) / scale - kRevealDrop : 0;
    const float below = cull ? (list->GetClipRectMax().y - origin.y) / scale : 0;
    for (const page::Item& item : page.items) {
        float top = 0, bottom = 0;
        ItemRows(item, top, bottom);
        if (cull && (bottom < above || top > below))
            continue;
        // Must come before opacity and offset are read, as they belong to the region entered last.
        clip.Enter(item.region);
        if (clip.opacity <= 0)
            continue;
        const ImVec2 pos(origin.x + item.x * scale, origin.y + item.y * scale + clip.offset);
        const ImU32 colour = Colour(item.colour, float(item.alpha) * clip.opacity / 255);
        switch (item.kind) {
        case page::kRect:
            DrawRect(list, item, pos, scale, colour);
            break;
        case page::kCircle:
            DrawCircle(list, item, pos, scale, colour);
            break;
        case page::kLine:
            if ((colour & IM_COL32_A_MASK) != 0)
                list->AddLine(ImVec2(pos.x + 0.5f, pos.y + 0.5f),
                              ImVec2(origin.x + item.w * scale + 0.5f, origin.y + item.h * scale + clip.offset + 0.5f),
                              colour, std::max(1.0f, item.lineWidth * scale));
            break;
        case page::kText:
            DrawTextItem(list, item, pos, scale, colour, fonts);
            break;
        case page::kPicture:
            if (textures) {
                // A picture's text is the name its texture is found by. The white tint leaves its
                // colours alone, and only the region's reveal fades it.
                const ImTextureID texture = textures->Texture(item.text);
                if (texture != ImTextureID_Invalid)
                    list->AddImage(texture, pos, ImVec2(pos.x + item.w * scale, pos.y + item.h * scale),
                                   ImVec2(0, 0), ImVec2(1, 1), Colour(0xFFFFFF, clip.opacity));
            }
            break;
        default:
            break;
        }
    }
    clip.Leave();
}

void DrawPageRulers(ImDrawList* list, ImVec2 topLeft, ImVec2 bottomRight, float scale, const RulerLook& look)
{
    if (!list || !(look.horizontal || look.vertical))
        return;
    const float m = 10 * scale; // a millimetre
    // Below 1.5 pixels to the millimetre the marks would run together, so no ruler is drawn.
    if (m < 1.5f)
        return;
    const float t = std::max(1.0f, 3 * scale);
    // Labels are 3.2 mm high, but not under 8 pixels nor over largestLabel; a largestLabel below 8
    // counts as 8.
    const float label = std::min(std::max(32 * scale, 8.0f), std::max(look.largestLabel, 8.0f));
    ImFont* font = look.font ? look.font : ImGui::GetFont();
    const bool numbers = (look.colour & IM_COL32_A_MASK) != 0 && font;
    const float left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    char text[16];
    auto measure = [&](const char* s) { return font->CalcTextSizeA(label, 1e9f, 0, s); };

    list->PushClipRect(topLeft, bottomRight, true);
    if (look.horizontal)
        for (int i = 0; left + float(i) * m <= right; i++) {
            // Worked out from i each time, so rounding doesn't add up along the paper.
            const float x = left + float(i) * m;
            // Each centimetre's mark is 6 mm long and the others 3 mm: 120 and 60 pixels at a
            // scale of 2.
            const float L = (i % 10 == 0 ? 60 : 30) * scale;
            list->AddRectFilled(ImVec2(x - t / 2, top), ImVec2(x + t / 2, top + L), look.colour);
            list->AddRectFilled(ImVec2(x - t / 2, bottom - L), ImVec2(x + t / 2, bottom), look.colour);
            // The 0 at the corner isn't written; mark 20 is labelled "2", in centimetres.
            if (i > 0 && i % 10 == 0 && numbers) {
                snprintf(text, sizeof text, "%d", i / 10);
                const float w = measure(text).x;
                list->AddText(font, label, ImVec2(x - w / 2, top + L + m), look.colour, text);
                // Text is placed by its top, so the lower label goes up by its own height as well
                // as the gap of a millimetre.
                list->AddText(font, label, ImVec2(x - w / 2, bottom - L - m - label), look.colour, text);
            }
        }
    if (look.vertical)
        for (int i = 0; top + float(i) * m <= bottom; i++) {
            const float y = top + float(i) * m;
            const float L = (i % 10 == 0 ? 60 : 30) * scale;
            list->AddRectFilled(ImVec2(left, y - t / 2), ImVec2(left + L, y + t / 2), look.colour);
            list->AddRectFilled(ImVec2(right - L, y - t / 2), ImVec2(right, y + t / 2), look.colour);
            if (i > 0 && i % 10 == 0 && numbers) {
                snprintf(text, sizeof text, "%d", i / 10);
                const ImVec2 size = measure(text);
                list->AddText(font, label, ImVec2(left + L + m, y - label / 2), look.colour, text);
                // Moved left by its measured width, so that the label ends a millimetre short of
                // the mark however many digits it has.
                list->AddText(font, label, ImVec2(right - L - m - size.x, y - label / 2), look.colour, text);
            }
        }
    list->PopClipRect();
}

} // namespace qv::editor
