// A picture made smaller by averaging: each new pixel is the mean of the
// block of source pixels under it.
#pragma once
#include <cstdint>
#include <vector>

namespace qv {

enum class Rounding { Down, Nearest };

// RGBA rows top down, w x h, to newW x newH, each side between 1 and the
// source's. Along a side new pixel i covers source pixels i * w / newW up
// to (i + 1) * w / newW, so blocks differ by at most one and every source
// pixel counts once; the mean of each channel is rounded as asked.
std::vector<uint8_t> BoxAverage(const uint8_t* rgba, int w, int h, int newW, int newH, Rounding rounding);

} // namespace qv
