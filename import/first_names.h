// The built-in first names the pronoun guess reads: "1name" for a boy's
// name, "2name" for a girl's, sorted byte-wise by the name (generated at
// build time from two public lists; a name on both is left out).
#pragma once
#include <cstddef>

namespace qv::imports {

extern const char* const kFirstNames[];
extern const size_t kFirstNameCount;

} // namespace qv::imports
