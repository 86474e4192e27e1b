// The stand-in AI services under tests/ai_service, as the tests reach them:
// ctest starts one for the whole run (with the school server's fixture); a
// test program run by hand on Linux starts one itself. Each test works
// under a prefix of its own, so tests running at once never meet.
#pragma once
#include <string>
#include <vector>

#include "core/json.h"

namespace qv::test {

// "http://127.0.0.1:port"; empty when no stand-in runs (skip then).
const std::string& AiService();

class AiScript {
public:
    AiScript();

    // The account address that reaches this test's answers.
    std::string Url() const { return AiService() + prefix_; }
    const std::string& Prefix() const { return prefix_; }
    // The answers the next requests get, in order; the last one stays.
    // Members as tests/ai_service/server.py reads them.
    bool Answer(const std::vector<json::Value>& answers);
    bool Answer(const json::Value& answer) { return Answer(std::vector<json::Value>{answer}); }
    // Lets an answer marked "hold" go; until then its question waits unanswered.
    bool Release() const;
    // The requests received, oldest first: method, path, headers, body.
    std::vector<json::Value> Requests() const;
    // Those of them that are questions (POST): the day's model listings are GETs.
    std::vector<json::Value> Posts() const;

private:
    std::string prefix_;
};

// An answer of the stand-in from JSON text, for short tables of cases.
json::Value AiAnswer(const std::string& jsonText);

} // namespace qv::test
