// Whether a downloaded file may be stored under the name the server gave it.
#pragma once
#include <string_view>

namespace qv {

// True only for a plain 5-200 byte name with no folder parts, no "..", no
// control bytes, not starting with "." or a space nor ending with a space,
// and ending in .txt, .pfl, .png or .dat (any case).
bool IsSafeAssetName(std::string_view name);

} // namespace qv
