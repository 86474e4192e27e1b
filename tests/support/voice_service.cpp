#include "tests/support/voice_service.h"

#include <cstdlib>
#include <random>

#include "core/text.h"
#include "platform/files.h"
#include "platform/http.h"

namespace qv::test {

namespace {

std::string ReadAddress()
{
    std::string text;
    json::Value v;
    if (!platform::ReadFile(QV_VOICE_SERVICE_FILE, text) || !json::Parse(text, v)) return {};
    return v.GetString("http");
}

bool Answers(const std::string& site)
{
    // The address file can outlive its service, so only a reply of 200 counts.
    return !site.empty() && platform::HttpGet(site + "/test/log?tag=-", 3000, {}).status == 200;
}

} // namespace

const std::string& VoiceService()
{
    // The static runs this once, even when threads call at the same time. The outcome is kept, an
    // empty one included, so a service started later isn't noticed.
    static const std::string site = [] {
        std::string address = ReadAddress();
#ifndef _WIN32
        if (!Answers(address)) {
            // Run by hand, outside ctest: start one that stops by itself.
            std::string command = "python3 '" QV_SOURCE_DIR "/tests/voice_service/server.py' --port 0 --daemon "
                                  "--lifetime 1800 --address-file '" QV_VOICE_SERVICE_FILE "'";
            // A new service may have another address, so the file is read again, and the address
            // is tested once more before it is returned.
            if (std::system(command.c_str()) == 0) address = ReadAddress();
        }
#endif
        return Answers(address) ? address : std::string();
    }();
    return site;
}

VoiceScript::VoiceScript()
{
    // Scripts in one program draw from a single sequence; the random seed sets programs running
    // side by side apart.
    static std::mt19937 random(std::random_device{}());
    key_ = "key" + std::to_string(random() % 1000000000u);
}

bool VoiceScript::Answer(const std::vector<json::Value>& answers, const std::string& secret)
{
    json::Value list = json::MakeArray();
    for (const json::Value& a : answers) list.Push(a);
    json::Value script = json::MakeObject();
    script.Set("answers", list);
    // Without a secret the key is left out of the JSON, not sent as an empty string.
    if (!secret.empty()) script.Set("secret", json::MakeString(secret));
    return platform::HttpPost(VoiceService() + "/test/answers?tag=" + key_, json::ToText(script), "application/json",
               10000, {})
               .status
        == 200;
}

std::vector<json::Value> VoiceScript::Requests() const
{
    json::Value log;
    platform::HttpClientResult r = platform::HttpGet(VoiceService() + "/test/log?tag=" + key_, 10000, {});
    // A failed request also gives an empty list, so an empty result alone doesn't prove that
    // nothing was sent.
    if (r.status != 200 || !json::Parse(r.body, log)) return {};
    return log.items;
}

std::string LoggedHeader(const json::Value& request, const std::string& name)
{
    // Headers are logged as [name, value] pairs. Case doesn't matter in header names; the first
    // match wins.
    for (const json::Value& h : request.Get("headers").items)
        if (h.items.size() == 2 && ToLower(h.items[0].text) == ToLower(name)) return h.items[1].text;
    return {};
}

} // namespace qv::test
