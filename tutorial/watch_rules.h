// The Watch an AI present a tutorial window's rules, apart from the App: the
// rough count of tokens a presentation uses, and choices kept in range.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv::tutorial {

struct TokenEstimate {
    int64_t input = 0;
    int64_t output = 0;
};

// A rough guide for the user, not a limit: every step resends the system
// prompt and the conversation so far, a few turns a step, and the
// conversation grows by about a step's worth each step.
TokenEstimate EstimatePresenterTokens(size_t steps, size_t systemPromptBytes);

// chosen held within 0 to count - 1 (0 for an empty list).
int ClampChoice(int chosen, size_t count);

} // namespace qv::tutorial
