// The stand-in voice services under tests/voice_service, as the tests reach
// them: ctest starts one for the whole run; a test program run by hand on
// Linux starts one itself. Each test is told apart by its key (Polly: its
// access key ID), so tests running at once never meet.
#pragma once
#include <string>
#include <vector>

#include "core/json.h"

namespace qv::test {

// "http://127.0.0.1:port"; empty when no stand-in runs (skip then).
const std::string& VoiceService();

class VoiceScript {
public:
    VoiceScript(); // a key of its own

    const std::string& Key() const { return key_; }
    // The answers the next requests with this key get, in order; the last
    // one stays. secret: Polly's secret key for Key() as access key ID.
    bool Answer(const std::vector<json::Value>& answers, const std::string& secret = "");
    bool Answer(const json::Value& answer, const std::string& secret = "")
    {
        return Answer(std::vector<json::Value>{answer}, secret);
    }
    // The requests with this key, oldest first: method, path, headers, body
    // (and Polly's region and signature).
    std::vector<json::Value> Requests() const;

private:
    std::string key_;
};

// The header's value in a logged request; empty when it has none.
std::string LoggedHeader(const json::Value& request, const std::string& name);

} // namespace qv::test
