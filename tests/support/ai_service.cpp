/*
 * Finds the test service through the address written in a file, starts one where that is possible
 * if none answers, and keeps the result for the whole process. An AiScript picks a random path
 * prefix, and its calls carry that prefix to the service's test pages to queue answers, release a
 * held one or fetch the log of requests. AiService must therefore give an address before a script
 * is of use.
 */
#include "tests/support/ai_service.h"

#include <cstdlib>
#include <random>

#include "platform/files.h"
#include "platform/http.h"

namespace qv::test {

namespace {

std::string ReadAddress()
{
    std::string text;
    json::Value v;
    if (!platform::ReadFile(QV_AI_SERVICE_FILE, text) || !json::Parse(text, v)) return {};
    return v.GetString("http");
}

bool Answers(const std::string& site)
{
    return !site.empty() && platform::HttpGet(site + "/test/log?prefix=/-", 3000, {}).status == 200;
}

} // namespace

const std::string& AiService()
{
    // Worked out on the first call only, and a failure is kept too: a service started later isn't
    // noticed by this process.
    static const std::string site = [] {
        std::string address = ReadAddress();
#ifndef _WIN32
        if (!Answers(address)) {
            // Run by hand, outside ctest: start one that stops by itself.
            std::string command = "python3 '" QV_SOURCE_DIR "/tests/ai_service/server.py' --port 0 --daemon "
                                  "--lifetime 1800 --address-file '" QV_AI_SERVICE_FILE "'";
            // The new service is given port 0 and so takes a free port, which is known only from
            // the address file it writes.
            if (std::system(command.c_str()) == 0) address = ReadAddress();
        }
#endif
        // An address file can outlast its service, so the address is returned only if something
        // answers there now.
        return Answers(address) ? address : std::string();
    }();
    return site;
}

AiScript::AiScript()
{
    static std::mt19937 random(std::random_device{}());
    prefix_ = "/t" + std::to_string(random() % 1000000000u);
}

bool AiScript::Answer(const std::vector<json::Value>& answers)
{
    json::Value list = json::MakeArray();
    for (const json::Value& a : answers) list.Push(a);
    return platform::HttpPost(AiService() + "/test/answers?prefix=" + prefix_, json::ToText(list), "application/json",
               10000, {})
               .status
        == 200;
}

bool AiScript::Release() const
{
    return platform::HttpPost(AiService() + "/test/release?prefix=" + prefix_, "", "application/json", 10000, {}).status
        == 200;
}

std::vector<json::Value> AiScript::Requests() const
{
    json::Value log;
    platform::HttpClientResult r = platform::HttpGet(AiService() + "/test/log?prefix=" + prefix_, 10000, {});
    // An empty list can thus mean a failed fetch as well as no requests.
    if (r.status != 200 || !json::Parse(r.body, log)) return {};
    return log.items;
}

std::vector<json::Value> AiScript::Posts() const
{
    std::vector<json::Value> out;
    for (json::Value& request : Requests())
        if (request.GetString("method") == "POST")
            out.push_back(std::move(request));
    return out;
}

json::Value AiAnswer(const std::string& jsonText)
{
    json::Value v;
    json::Parse(jsonText, v);
    return v;
}

} // namespace qv::test
