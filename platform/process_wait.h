// Waiting for another process of ours to end (the copy that installed an update).
#pragma once
#include <cstdint>

namespace qv::platform {

// Waits until process pid ends or timeoutMs pass. A process that can't be
// opened (gone already, or not ours) isn't waited for. False when it didn't end
// in time or couldn't be watched.
bool WaitForProcessEnd(int32_t pid, int timeoutMs);

} // namespace qv::platform
