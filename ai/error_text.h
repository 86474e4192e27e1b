// The one sentence a teacher sees when an AI request failed.
#pragma once
#include <string>

#include "ai/provider.h"

namespace qv::ai {

// status 0: no answer came, and error is the HTTP client's sentence; any
// other status: body is what the service sent.
std::string ErrorText(Provider provider, int status, const std::string& body, const std::string& error);

} // namespace qv::ai
