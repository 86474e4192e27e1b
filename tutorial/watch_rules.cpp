#include "tutorial/watch_rules.h"

#include <algorithm>

namespace qv::tutorial {

TokenEstimate EstimatePresenterTokens(size_t steps, size_t systemPromptBytes)
{
    // About four bytes a token, and the tools' schemas and the first turn besides.
    const int64_t perRequest = static_cast<int64_t>((systemPromptBytes + 3) / 4) + 3020;
    TokenEstimate e;
    for (size_t k = 0; k < steps; k++)
        e.input += 5 * (perRequest + 2750 * static_cast<int64_t>(k));
    e.output = 750 * static_cast<int64_t>(steps);
    return e;
}

int ClampChoice(int chosen, size_t count)
{
    if (count == 0)
        return 0;
    return std::clamp(chosen, 0, static_cast<int>(count) - 1);
}

} // namespace qv::tutorial
