/*
 * Compares screenshots by colour distance with a tolerance, finds ink against a background pixel,
 * and polls a window until its picture settles or passes a test.
 */
#include "tests/support/pictures.h"

#include <algorithm>
#include <cstdlib>

namespace qv::test {

namespace {

// Adds up the differences of the three channels: (10, 20, 30) against (20, 10, 40) gives 30, which
// ChangedPixelsInRows doesn't yet count as a change.
int Distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Text and icons against the background, not a shade of it.
bool Ink(const Rgb& pixel, const Rgb& background)
{
    return Distance(pixel, background) > 150;
}

} // namespace

int ChangedPixels(const Picture& a, const Picture& b)
{
    return ChangedPixelsInRows(a, b, 0, a.h);
}

int ChangedPixelsInRows(const Picture& a, const Picture& b, int top, int bottom)
{
    // Unlike sizes count the whole of a, even when only a band of rows was asked for.
    if (a.w != b.w || a.h != b.h)
        return a.w * a.h;
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, a.h); y++)
        for (int x = 0; x < a.w; x++)
            n += Distance(a.At(x, y), b.At(x, y)) > 30;
    return n;
}

bool InkInRows(const Picture& picture, int top, int bottom)
{
    // The band must lie within the picture: rows aren't clamped here as they are in
    // ChangedPixelsInRows.
    const Rgb background = picture.At(picture.w - 1, top);
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < picture.w; x++)
            if (Ink(picture.At(x, y), background))
                return true;
    return false;
}

std::vector<int> InkRuns(const Picture& picture, int top, int bottom, int gap, int minimum)
{
    const Rgb background = picture.At(picture.w - 1, top);
    std::vector<int> middles;
    int start = -1, last = -1;
    auto finish = [&] {
        if (start >= 0 && last - start >= minimum)
            middles.push_back((start + last) / 2);
    };
    for (int x = 0; x < picture.w; x++) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; y++)
            ink = Ink(picture.At(x, y), background);
        if (!ink)
            continue;
        // With a gap of 3, ink in columns 10 and 13 is one run, but in 10 and 14 it is two.
        if (start < 0 || x - last > gap) {
            finish();
            start = x;
        }
        last = x;
    }
    // No later ink closes the last run, so it is closed here.
    finish();
    return middles;
}

Picture SteadyPicture(const PictureReader& read, const Pause& pause)
{
    Picture before, now;
    for (int i = 0; i < 40; i++) {
        pause();
        // A failed read uses up a try but leaves before alone, so the comparison is with the last
        // good read.
        if (!read(now))
            continue;
        // Sizes are compared first because ChangedPixels gives 0 for unlike sizes when before has
        // no pixels.
        if (before.w == now.w && before.h == now.h && ChangedPixels(before, now) == 0)
            break;
        before = now;
    }
    return now;
}

bool WaitForPicture(const PictureReader& read, const Pause& pause, const std::function<bool(const Picture&)>& test,
    int tries)
{
    for (int i = 0; i < tries; i++) {
        Picture p;
        if (read(p) && test(p))
            return true;
        pause();
    }
    return false;
}

} // namespace qv::test
