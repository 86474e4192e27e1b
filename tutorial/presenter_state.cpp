/*
 * Counts a turn against the current step and, at turnLimit, moves to the next with its counters
 * cleared.
 */
#include "tutorial/tutorial_state.h"

namespace qv::tutorial {

int PresenterState::CountTurn()
{
    if (!HasStep())
        return NoStep;
    if (++turnsOnStep < turnLimit)
        return CarryOn;
    step++;
    turnsOnStep = 0;
    failedChecks = 0;
    if (!hasFallback)
        return GivenUp;
    stepsFromFallback++;
    return GivenUpWithFallback;
}

} // namespace qv::tutorial
