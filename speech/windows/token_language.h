// The language of a SAPI voice token.
#pragma once
#include <windows.h>
#include <sapi.h>

#include <string>

namespace qv::platform {

// The locale name (such as en-GB) of the token's "Language" attribute, read
// as hexadecimal language ids of which the first counts; "" when unknown.
std::string TokenLanguage(ISpObjectToken* token);

} // namespace qv::platform
