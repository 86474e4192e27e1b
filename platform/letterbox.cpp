/*
 * Fits the picture by its tighter side, then splits the spare space evenly.
 */
#include "platform/letterbox.h"
#include <algorithm>

namespace qv {

FitRect FitCentred(int pictureW, int pictureH, int areaW, int areaH)
{
    if (pictureW <= 0 || pictureH <= 0 || areaW <= 0 || areaH <= 0)
        return {};
    // A 200x100 picture in a 100x100 area takes min(1, 0.5): 100x50 at y 25.
    float scale = std::min(float(areaH) / float(pictureH), float(areaW) / float(pictureW));
    FitRect r;
    r.w = float(pictureW) * scale;
    r.h = float(pictureH) * scale;
    r.x = (float(areaW) - r.w) / 2;
    r.y = (float(areaH) - r.h) / 2;
    return r;
}

} // namespace qv
