// Where a picture of one size goes when it is shown whole, centred, in an area
// of another: scaled to fit, with bars on the two sides it doesn't fill.
#pragma once

namespace qv {

struct FitRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// Zero sizes give an empty rectangle.
FitRect FitCentred(int pictureW, int pictureH, int areaW, int areaH);

} // namespace qv
