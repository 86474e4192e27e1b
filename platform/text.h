// The one pair of conversions through which text reaches the system's wide
// calls. Invalid input becomes U+FFFD; nothing fails.
#pragma once
#include <string>

namespace qv::platform {

std::string ToUtf8(const std::wstring& wide);
std::wstring ToWide(const std::string& utf8);

} // namespace qv::platform
