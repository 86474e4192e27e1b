// Page pictures in tests: drawn from a laid-out report, kept in the build
// folder for a reader to look at, and compared with a golden picture with a
// tolerance (anti-aliasing may move by a grey level between machines).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "output/page_rasteriser.h"
#include "output/bitmap_png.h"
#include "tests/support/support.h"

namespace qv::test {

// Where tests leave pictures for people: <build>/artefacts/relative.
inline std::filesystem::path ArtefactPath(const std::string& relative)
{
    return std::filesystem::path(QV_ARTEFACTS) / relative;
}

// Pixels of the same size whose channels differ by more than fuzz.
inline int64_t DifferingPixels(const render::Bitmap& a, const render::Bitmap& b, int fuzz)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    int64_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 3) {
        bool differs = false;
        for (size_t k = 0; k < 3; k++)
            differs = differs || std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > fuzz;
        count += differs;
    }
    return count;
}

} // namespace qv::test
