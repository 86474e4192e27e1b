/*
 * Works out the zoom, page positions and scrolling of the page panel and runs the fade-in of its
 * regions. StartReveal sets each region's progress and delay; StepReveal then advances them once
 * per frame. The caller's vector holds all the state between calls.
 */
#include "output/page_view.h"

#include <algorithm>
#include <cmath>

namespace qv::editor {

float FitWidthZoom(float width, float documentWidth, float dpi)
{
    const float zoom = width / ((documentWidth + 2 * kSideMargin) * kPixelsPerUnit * dpi);
    // A zero dpi makes the quotient infinite or NaN, and the zoom falls back to 1.
    return std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : 1.0f;
}

std::vector<float> PageTops(const page::Document& document, float scale, float& total)
{
    std::vector<float> tops;
    tops.reserve(document.pages.size());
    float y = 0;
    for (size_t i = 0; i < document.pages.size(); i++) {
        if (i > 0)
            y += kPageGap * scale;
        tops.push_back(y);
        y += document.pages[i].height * scale;
    }
    total = y;
    return tops;
}

float ScrollAfterZoom(float pointer, float scroll, float padding, float scale, float newScale)
{
    // Finds the page point under the pointer, rescales it and scrolls it back there. Pointer 100,
    // scroll 300 and padding 20, going from scale 1 to 2, give 380 * 2 + 20 - 100 = 680.
    return std::max(0.0f, (pointer + scroll - padding) / scale * newScale + padding - pointer);
}

void StartReveal(std::vector<SectionReveal>& reveal, const page::Document& document, bool newPupil, bool animate)
{
    reveal.resize(document.regions.size());
    if (!newPupil) {
        for (SectionReveal& r : reveal)
            r.progress = 1;
        return;
    }
    int shown = 0;
    for (size_t i = 0; i < reveal.size(); i++) {
        reveal[i].progress = animate ? 0.0f : 1.0f;
        // Regions without height take no turn in the stagger: heights 50, 0, 40 get delays 0, 0
        // and 0.03.
        const bool visible = document.regions[i].height > 0;
        reveal[i].delay = visible ? kRevealStagger * float(shown) : 0.0f;
        if (visible)
            shown++;
    }
}

bool StepReveal(std::vector<SectionReveal>& reveal, float dt, bool animate, std::vector<float>& eased)
{
    bool moving = false;
    eased.resize(reveal.size());
    for (size_t i = 0; i < reveal.size(); i++) {
        SectionReveal& r = reveal[i];
        if (!animate)
            r.progress = 1;
        else if (r.delay > 0)
            r.delay -= dt;
        else
            r.progress = std::min(1.0f, r.progress + dt / kRevealSeconds);
        if (r.progress < 1)
            moving = true;
        // Cubic ease-out, fast at first: progress 0.5 already gives opacity 0.875.
        const float rest = 1 - r.progress;
        eased[i] = 1 - rest * rest * rest;
    }
    return moving;
}

std::string PageStatusText(int finished, int sections, int pages, bool overflow)
{
    std::string text = std::to_string(finished) + " of " + std::to_string(sections) + " sections finished   |   "
        + std::to_string(pages) + (pages == 1 ? " page" : " pages");
    if (overflow)
        text += "   |   Runs over the page";
    return text;
}

} // namespace qv::editor
