// One request to an AI service, as a conversation or a model listing makes
// it and an AI job sends it.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace qv::ai {

struct HttpCall {
    std::string method = "POST";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // sent in this order
    std::string body;
};

// Overwrites the bytes of a copy of a key before it goes, so that no freed
// memory (a crash report's dump included) keeps it.
void WipeSecret(std::string& secret);
// Every header value of the call, the key header's included.
void WipeHeaders(HttpCall& call);

} // namespace qv::ai
