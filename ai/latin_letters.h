// Precomposed Latin letters taken apart into their base letter and marks.
#pragma once
#include <cstddef>

namespace qv::ai {

// Writes the canonical decomposition of c (one to three characters) to out
// and returns how many; a character with none is written as itself.
size_t DecomposeLatin(char16_t c, char16_t out[3]);

} // namespace qv::ai
