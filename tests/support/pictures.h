// What the window tests read from a screenshot without comparing it pixel
// by pixel (fonts differ between machines): how much changed, whether a
// band holds anything drawn, and where the runs of ink along a band lie.
#pragma once
#include <functional>
#include <vector>

#include "tests/support/support.h"

namespace qv::test {

// How many pixels of two pictures of one size differ clearly; every pixel
// when their sizes differ.
int ChangedPixels(const Picture& a, const Picture& b);
// The same, counting only rows top to bottom (half-open).
int ChangedPixelsInRows(const Picture& a, const Picture& b, int top, int bottom);
// Some pixel of the rows [top, bottom) stands out from the band's
// right-most pixel of its first row (its background).
bool InkInRows(const Picture& picture, int top, int bottom);
// The middles of the runs of columns with ink within the rows [top,
// bottom), left to right: runs more than gap apart are separate; runs no
// wider than minimum are left out.
std::vector<int> InkRuns(const Picture& picture, int top, int bottom, int gap, int minimum);

// A window's picture as read (read gives false when it couldn't be), with a
// pause of about a tenth of a second between tries.
using PictureReader = std::function<bool(Picture& into)>;
using Pause = std::function<void()>;
// The picture once two reads in a row are the same (or after four seconds).
Picture SteadyPicture(const PictureReader& read, const Pause& pause);
// Reads until a picture passes the test, for up to tries reads.
bool WaitForPicture(const PictureReader& read, const Pause& pause, const std::function<bool(const Picture&)>& test,
    int tries = 150);

} // namespace qv::test
