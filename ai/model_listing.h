// An account's own list of models, as its service lists them: the request,
// and the reading that keeps the models that can chat, newest first.
#pragma once
#include <string>
#include <vector>

#include "ai/http_call.h"
#include "ai/provider.h"

namespace qv::ai {

// Without the key header.
HttpCall ModelListRequest(const Account& account);

// Names of models that can chat, newest first (a local server's in its own
// order), each once; empty for text that isn't JSON.
std::vector<std::string> ParseModelList(Provider provider, const std::string& text);

// False for an empty name and for embedding, speech, image and other
// models that can't chat.
bool IsChatModel(const std::string& name);

// a sorts after b in natural order: runs of digits compare by value, at any
// length.
bool NaturalGreater(const std::string& a, const std::string& b);

} // namespace qv::ai
