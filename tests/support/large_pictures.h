// Pictures far larger than their files, made at test time: white all over,
// so that their pixels deflate to a few hundred kilobytes, and made a row at
// a time, so that making them takes no more memory than that.
#pragma once
#include <string>

namespace qv::test {

// An 8-bit grey PNG.
std::string WhitePng(int width, int height);
// A lossless WebP of a few dozen bytes.
std::string WhiteWebp(int width, int height);
// A scanner's PDF of one 8-bit grey image, Flate-compressed.
std::string WhiteScanPdf(int width, int height);

} // namespace qv::test
