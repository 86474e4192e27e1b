// Recovery data sent back by support: section texts to add to the local
// history, as JSON (the "history" array of the support package's readable
// copies, or that array alone) or as "pupil,subject,text" lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/history.h"

namespace qv::support {

struct RecoveredCopy {
    int32_t report = 0;
    int32_t student = 0;
    int32_t subject = 0;
    history::Copy copy;
};

// Every copy the text holds, in the file's order; a section without a
// report set goes to openReport. Copies of a section whose pupil or subject
// is 0 are left out: they belong to none.
std::vector<RecoveredCopy> ReadRecoveryData(std::string_view text, int32_t openReport);

// The status line after loading: added copies counted, and how many
// couldn't be written to the local history.
std::string RecoveryMessage(int added, int notWritten);

} // namespace qv::support
