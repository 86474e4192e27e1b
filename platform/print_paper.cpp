// What the printer jobs of both systems share: the paper table and the
// resolution pages are drawn at.
#include "platform/print_job.h"

#include <cstdlib>

namespace qv::platform {

int PaperCodeForSize(int width, int height)
{
    struct Paper {
        int width, height, code;
    };
    static const Paper kPapers[] = {
        {2100, 2970, 9}, {1480, 2100, 11}, {2970, 4200, 8}, {2159, 2794, 1}, {2159, 3556, 5},
    };
    int code = 0;
    for (const Paper& p : kPapers)
        if (std::abs(width - p.width) <= 30 && std::abs(height - p.height) <= 30)
            code = p.code;
    return code;
}

float ClampPrinterDpi(float dpi)
{
    return dpi < 73 ? 72.0f : dpi > 300 ? 300.0f : dpi;
}

} // namespace qv::platform
