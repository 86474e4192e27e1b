// The video's title and closing cards, drawn over the whole picture, and the
// caption and chapter tracks fed once a frame.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "core/product.h"
#include "imgui.h"
#include "maintenance/icons.h"

namespace qv {

namespace {

// Draws the cards as centred lines of text over a gradient, and notes which caption and chapter
// belong to each moment of the video. DrawVideoCards reads the phase and frame count that
// CaptureVideoFrame has already moved on for this frame, and takes its time from the frames
// written. The tracks are fed before the cards are considered, because they are needed while the
// tutorial plays too. WrapLines and WithAlpha do the breaking and fading that each line of a card
// goes through.
struct CardLine {
    ImFont* font;
    float size;
    std::string text;
    // Kept at full strength; the fade is applied when the line is drawn.
    ImU32 colour;
};

// Scales the colour's own alpha instead of replacing it: an alpha of 128 faded by 127 gives 63,
// and an opaque colour gives 127. The other three bytes are kept.
ImU32 WithAlpha(ImU32 colour, int alpha)
{
    int a = static_cast<int>(((colour >> 24) & 0xFF) / 255.0 * alpha);
    return (colour & 0x00FFFFFF) | static_cast<ImU32>(a) << 24;
}

// The text broken at the wrap width, blanks at the start of later lines skipped.
std::vector<std::string> WrapLines(ImFont* font, float size, const std::string& text, float wrap)
{
    std::vector<std::string> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        const char* next = font->CalcWordWrapPosition(size, s, end, wrap);
        // Without this step forward the loop would never end on a width too small for one
        // character.
        if (next == s)
            next = s + 1; // a word wider than the line: at least one character
        // Moves past UTF-8 continuation bytes, so a character isn't cut in two: é is C3 A9, and a
        // break before A9 is moved to after it.
        while (next < end && (next[0] & 0xC0) == 0x80)
            next++;
        std::string line(s, next);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
        s = next;
        // Blanks left at the start of a line would count in its width and push the centred words
        // to the right.
        while (s < end && (*s == ' ' || *s == '\t' || *s == '\n'))
            s++;
    }
    return lines;
}

} // namespace

void App::DrawVideoCards()
{
    VideoState& v = video;
    if (!v.making || !v.writer || v.phase == -1)
        return;
    const double t = VideoSeconds();
    const bool plays = v.tutorialStarted && tutorial.playing;
    // An empty caption is set whenever the tutorial isn't playing, so none runs on over the
    // closing card.
    v.captionTrack.Set(t, plays ? tutorial.caption : std::string());
    // Until the tutorial names its first chapter, a video with cards is in "Introduction". Once
    // the tutorial has ended nothing more is set, so the last chapter runs on until FinishVideo
    // closes the track.
    if (!v.tutorialStarted) {
        if (v.cards)
            v.chapterTrack.Set(t, "Introduction");
    } else if (plays) {
        v.chapterTrack.Set(t, tutorial.chapter.empty() && v.cards ? std::string("Introduction") : tutorial.chapter);
    }
    if (!v.cards || v.phase == 1)
        return;
    const double fade = v.fps * 0.6;
    // The title fades out and the closing card fades in, each over 0.6 seconds. At 30 frames a
    // second that is 18 frames: a title of 105 is solid up to frame 87, half gone at 96 and gone
    // at 105.
    double a = v.phase == 0 ? (v.titleFrames - v.frameInPhase) / fade : v.frameInPhase / fade;
    a = std::clamp(a, 0.0, 1.0);
    if (a <= 0)
        return;
    const int alpha = static_cast<int>(a * 255);

    ImGuiViewport* vp = ImGui::GetMainViewport();
    // The foreground list is drawn over every window, which hides the tutorial starting beneath
    // the title.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImU32 top = WithAlpha(tutorial::MixColour(IM_COL32(0x12, 0x16, 0x1e, 255), IM_COL32(0x00, 0x5f, 0xb8, 255), 0.18f), alpha);
    const ImU32 bottom = WithAlpha(IM_COL32(0x0c, 0x0e, 0x14, 255), alpha);
    const ImVec2 p0 = vp->Pos, p1(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y);
    // The corners go clockwise from the top left, so the two colours blend from top to bottom.
    dl->AddRectFilledMultiColor(p0, p1, top, top, bottom, bottom);

    // Sizes are given for a picture 1080 high: the 84 of a heading becomes 56 at 720. An upright
    // picture is tall for its width, so its sizes are cut by a fifth.
    float s = vp->Size.y / 1080.0f;
    if (vp->Size.y > vp->Size.x)
        s *= 0.8f;
    // At 1920 by 1080 the limit is 1400, not the 1536 that 80% of the width allows.
    const float wrap = std::min(vp->Size.x * 0.8f, s * 1400), gap = s * 28, iconSize = s * 180;
    ImFont* fallback = ImGui::GetIO().FontDefault ? ImGui::GetIO().FontDefault : ImGui::GetFont();
    ImFont* bold = uiFonts.bold ? uiFonts.bold : fallback;
    ImFont* regular = uiFonts.regular ? uiFonts.regular : fallback;
    const ImU32 accentText = tutorial::MixColour(IM_COL32(0x00, 0x5f, 0xb8, 255), IM_COL32_WHITE, 0.45f);
    std::vector<CardLine> lines;
    if (v.phase == 0) {
        lines.push_back({bold, s * 84, v.title, IM_COL32_WHITE});
        if (!v.description.empty())
            lines.push_back({regular, s * 40, v.description, IM_COL32(0xd2, 0xd8, 0xe4, 255)});
        lines.push_back({regular, s * 32, kProductDisplayName, accentText});
    } else {
        lines.push_back({bold, s * 84, kProductDisplayName, IM_COL32_WHITE});
        lines.push_back({regular, s * 44, kWebsite, accentText});
        lines.push_back({regular, s * 32, "Thanks for watching.", IM_COL32(0xbe, 0xc4, 0xd0, 255)});
    }
    icons::Icon* icon = icons::Has("quorvale") ? icons::Texture("quorvale") : nullptr;
    // A card without its icon is still drawn, and no room is kept for it.
    const bool hasIcon = icon && icon->texture != ImTextureID_Invalid;
    float total = hasIcon ? gap + iconSize : 0;
    // The heights are added up before anything is drawn, because the first line's place depends on
    // them all.
    for (const CardLine& l : lines)
        total += gap + l.font->CalcTextSizeA(l.size, FLT_MAX, wrap, l.text.c_str()).y;
    float y = vp->Pos.y + (vp->Size.y - total) * 0.5f;
    const float centre = vp->Pos.x + vp->Size.x * 0.5f;
    if (hasIcon) {
        dl->AddImage(ImTextureRef(icon->texture), ImVec2(centre - iconSize / 2, y), ImVec2(centre + iconSize / 2, y + iconSize),
            ImVec2(0, 0), ImVec2(1, 1), IM_COL32(255, 255, 255, alpha));
        y += iconSize + gap;
    }
    for (size_t i = 0; i < lines.size(); i++) {
        const CardLine& l = lines[i];
        const ImU32 colour = WithAlpha(l.colour, alpha);
        for (const std::string& text : WrapLines(l.font, l.size, l.text, wrap)) {
            // Each wrapped line is measured by itself, since each is centred on its own width.
            const float w = l.font->CalcTextSizeA(l.size, FLT_MAX, 0, text.c_str()).x;
            if ((colour >> 24) != 0)
                dl->AddText(l.font, l.size, ImVec2(centre - w / 2, y), colour, text.c_str());
            y += l.size * 1.2f;
        }
        // Only the heading has the short bar under it, 120 by 6 at full size, with ends rounded by
        // half its height.
        if (i == 0) {
            dl->AddRectFilled(ImVec2(centre - s * 60, y + gap * 0.3f), ImVec2(centre + s * 60, y + gap * 0.3f + s * 6),
                WithAlpha(IM_COL32(0x00, 0x5f, 0xb8, 255), alpha), s * 3);
            y += gap;
        }
        y += gap * 0.6f;
    }
}

} // namespace qv
