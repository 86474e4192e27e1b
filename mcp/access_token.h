// The bridge's access token: the secret an outside assistant must send with
// every request. Never written to a log or a status line.
#pragma once
#include <string>

namespace qv::mcp {

inline constexpr size_t kTokenLength = 48;

// 24 bytes from the system's non-deterministic random source, as 48
// lower-case hexadecimal digits.
std::string NewAccessToken();

} // namespace qv::mcp
