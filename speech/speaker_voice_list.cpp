// Fetching an account's voice list, with the speaker's key and proxy.
#include "speech/speaker.h"
#include "speech/voice_lists.h"

namespace qv::tts {

bool Speaker::FetchVoiceList(const Account& account, std::vector<Voice>& out, std::string& error) const
{
    // OpenAI's voices are a fixed list, so they're answered before the key lookup: an account with
    // no key stored still gets them, and no request is sent.
    if (account.engine == Engine::OpenAi) {
        out = OpenAiVoices(account);
        return true;
    }
    const auto key = keys.find(account.name);
    if (key == keys.end() || key->second.empty()) {
        error = "There's no key for " + account.name;
        return false;
    }
    // The region goes into the service's address, so it's checked before the request is built from
    // it.
    if (!RegionUsable(account, error)) return false;
    CloudRequest built = BuildVoiceListRequest(account, key->second, AwsTimestamp());
    platform::HttpClientRequest request;
    request.method = built.method;
    request.url = built.url;
    request.body = std::move(built.body);
    request.headers = std::move(built.headers);
    request.timeoutMs = 30000;
    request.proxy = proxy;
    request.cancel = cancel;
    platform::HttpClientResult result = platform::HttpSend(request);
    // The headers carry the account's key and the proxy its password. They're wiped as soon as the
    // send returns, ahead of the returns below, so a failed request leaves them no longer than a
    // good one.
    for (auto& [name, value] : request.headers) Wipe(value);
    for (auto& [name, value] : built.headers) Wipe(value);
    Wipe(request.proxy.password);
    if (result.status == 0) {
        error = "Couldn't reach " + EngineName(account.engine) + ": is the computer online?";
        return false;
    }
    return ParseVoiceList(account, result.status, result.body, out, error);
}

} // namespace qv::tts
