/*
 * Holds a fixed table of facts per AI service and answers from it: names, default address, and the
 * header a key travels in. An account is turned into JSON and back, with unset optional members
 * left out and defaults filled in on reading. For a request, CheckKeyAddress decides whether a key
 * may go to the account's address, AddKeyHeader puts the key in the call, and WipeHeaders blanks
 * the header values afterwards. The remaining functions build the short texts shown for token use,
 * test answers and new account names. Nothing here keeps changing state between calls.
 */
#include "ai/provider.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "ai/model_list.h"
#include "core/json.h"
#include "core/product.h"
#include "core/text.h"

namespace qv::ai {

namespace {

// One row per service. Rows are looked up by the number of the Provider value, so their order must
// match the enum's.
struct ProviderFacts {
    const char* textName;
    const char* displayName;
    const char* address;   // the default address
    const char* keyHeader; // and whether the key goes as a bearer token
    bool bearer;
};

// The services' public hosts live here and nowhere else.
constexpr ProviderFacts kProviders[kProviderCount] = {
    {"anthropic", "Anthropic (Claude)", "https://api.anthropic.com", "x-api-key", false},
    {"openai", "OpenAI", "https://api.openai.com/v1", "Authorization", true},
    {"google", "Google Gemini", "https://generativelanguage.googleapis.com/v1beta", "x-goog-api-key", false},
    {"local", "Local (Ollama, LM Studio...)", "http://localhost:11434/v1", "Authorization", true},
};

// A value outside the enum's range falls back to the first row, so the table is never read past
// its ends.
const ProviderFacts& Facts(Provider provider)
{
    int i = (int)provider;
    return kProviders[i >= 0 && i < kProviderCount ? i : 0];
}

// The text of a member as the account reader takes it.
std::string MemberText(const json::Value& object, std::string_view name) { return object.GetExact(name).AsString(); }

double ToDouble(const std::string& text)
{
    double value = 0;
    ReadNumberC(text, value);
    return value;
}

} // namespace

const char* ProviderTextName(Provider provider) { return Facts(provider).textName; }
const char* ProviderDisplayName(Provider provider) { return Facts(provider).displayName; }
std::string DefaultAddress(Provider provider) { return Facts(provider).address; }

std::string BaseAddress(const Account& account)
{
    return account.baseUrl.empty() ? DefaultAddress(account.provider) : account.baseUrl;
}

// Only the scheme, host and port are judged; path and query play no part. The default local
// address, for example, gives host "localhost" and port ":11434" and passes over plain http.
bool CheckKeyAddress(const Account& account, std::string* error)
{
    // The host is compared itself, as the HTTP client will read it: a prefix
    // test would let "http://localhost:80@elsewhere/" send the key elsewhere.
    const std::string address = BaseAddress(account);
    const std::string lower = ToLower(address);
    bool secure = lower.starts_with("https://");
    bool plain = lower.starts_with("http://");
    bool allowed = false;
    if (secure || plain) {
        std::string_view rest = std::string_view(lower).substr(secure ? 8 : 7);
        // The authority ends at the first slash, question mark or hash, so an '@' later in the
        // path doesn't cause a refusal.
        std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        if (authority.find('@') == std::string_view::npos) {
            if (secure) {
                allowed = true;
            } else {
                // An IPv6 host has colons of its own, so its end is the closing bracket, not the
                // first colon: "[::1]:8080" splits into "[::1]" and ":8080".
                size_t hostEnd = authority.starts_with('[') ? authority.find(']') : authority.find(':');
                if (hostEnd != std::string_view::npos && authority.starts_with('[')) hostEnd++;
                std::string_view host = authority.substr(0, hostEnd);
                std::string_view port = hostEnd == std::string_view::npos ? std::string_view() : authority.substr(hostEnd);
                // Whatever follows the host must be a colon and digits; "[::1]x" leaves "x" as the
                // port and is refused.
                bool portOk = port.empty()
                    || (port[0] == ':' && port.find_first_not_of("0123456789", 1) == std::string_view::npos);
                allowed = portOk && (host == "localhost" || host == "127.0.0.1" || host == "[::1]");
            }
        }
    }
    if (!allowed && error)
        *error = "Keys are only sent over https (or to this computer): the address " + address + " isn't.";
    return allowed;
}

// Makes no check of the address: callers ask CheckKeyAddress first. The header is appended, so a
// second call on the same HttpCall adds a second one.
void AddKeyHeader(Provider provider, const std::string& key, HttpCall& call)
{
    if (key.empty()) return;
    const ProviderFacts& facts = Facts(provider);
    // Built in place: no temporary copy of the key is left behind.
    std::string value;
    // Room for the key and the seven characters of "Bearer ", so appending never reallocates and
    // leaves part of the key in freed memory.
    value.reserve(key.size() + 7);
    if (facts.bearer) value += "Bearer ";
    value += key;
    call.headers.emplace_back(facts.keyHeader, std::move(value));
}

// Built from the account's name alone: accounts of the same name share one target, and a renamed
// account looks under a different one.
std::string CredentialName(const Account& account) { return std::string(kProductName) + " AI: " + account.name; }

// The key is no part of an Account, so it never reaches this text.
std::string AccountToJson(const Account& account)
{
    json::Value v = json::MakeObject();
    v.Set("name", json::MakeString(account.name));
    v.Set("provider", json::MakeString(ProviderTextName(account.provider)));
    v.Set("model", json::MakeString(account.model));
    if (!account.baseUrl.empty()) v.Set("baseUrl", json::MakeString(account.baseUrl));
    if (account.priceIn > 0) v.Set("priceIn", json::MakeNumber(account.priceIn));
    if (account.priceOut > 0) v.Set("priceOut", json::MakeNumber(account.priceOut));
    if (!account.models.empty()) {
        json::Value models = json::MakeArray();
        for (const std::string& m : account.models) models.Push(json::MakeString(m));
        v.Set("models", std::move(models));
    }
    if (!account.modelsChecked.empty()) v.Set("modelsChecked", json::MakeString(account.modelsChecked));
    return json::ToText(v);
}

bool AccountFromJson(const std::string& text, Account& account)
{
    json::Value v;
    if (!json::Parse(text, v) || v.type != json::TypeObject) return false;
    // From here on the caller's account is overwritten, even when a later check returns false.
    account = Account();
    account.name = MemberText(v, "name");
    account.model = MemberText(v, "model");
    account.baseUrl = MemberText(v, "baseUrl");
    account.modelsChecked = MemberText(v, "modelsChecked");
    // A provider this program doesn't know is no account: read as another
    // company's, its key would go there.
    const std::string provider = MemberText(v, "provider");
    const json::Value* named = v.FindExact("provider");
    bool known = false;
    for (int i = 0; i < kProviderCount; i++)
        if (provider == kProviders[i].textName) {
            account.provider = (Provider)i;
            known = true;
        }
    // A missing or null provider keeps the default from Account(); any other value that matches no
    // row is refused.
    if (!known && named && named->type != json::TypeNull) return false;
    account.priceIn = ToDouble(MemberText(v, "priceIn"));
    account.priceOut = ToDouble(MemberText(v, "priceOut"));
    const json::Value& models = v.GetExact("models");
    if (models.type == json::TypeArray)
        for (const json::Value& m : models.items) account.models.push_back(m.AsString());
    // Has to come after the provider is settled, since the default model depends on it.
    if (account.model.empty()) account.model = DefaultModel(account.provider);
    return !account.name.empty();
}

std::string GroupThousands(int64_t value)
{
    std::string digits = std::to_string(value);
    size_t start = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, start);
    for (size_t i = start; i < digits.size(); i++) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 becomes "1,234,567". The test against start keeps "-123" from becoming
        // "-,123".
        if (i > start && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string NewAccountName(const std::vector<Account>& accounts)
{
    auto taken = [&](const std::string& name) {
        for (const Account& account : accounts)
            if (account.name == name)
                return true;
        return false;
    };
    std::string name = "My AI";
    // Names compare exactly, letter case included. The loop ends because the list is finite: with
    // "My AI" and "My AI 2" taken, the result is "My AI 3".
    for (int n = 2; taken(name); n++) name = "My AI " + std::to_string(n);
    return name;
}

std::string TestAnswerText(const std::string& model, const std::string& text)
{
    if (text.empty())
        return model + " answered. It works.";
    size_t cut = std::min<size_t>(text.size(), 80);
    // Never half a character: back over continuation bytes.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
    std::string out = model;
    out += " answered: \"";
    out.append(text, 0, cut);
    out += "\". It works.";
    return out;
}

std::string UsageText(const Account& account, int64_t inputTokens, int64_t outputTokens)
{
    std::string text = GroupThousands(inputTokens) + " in, " + GroupThousands(outputTokens) + " out";
    if (account.priceIn > 0 || account.priceOut > 0) {
        // Prices are per million tokens: 12,345 in at 3 and 678 out at 15 give 0.037035 + 0.01017,
        // shown as 0.047. A price left at 0 adds nothing.
        double cost = (double)inputTokens * account.priceIn / 1000000.0 + (double)outputTokens * account.priceOut / 1000000.0;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " (about %.3f)", cost);
        text += buffer;
    }
    return text;
}

void WipeSecret(std::string& secret)
{
    // Written through volatile so the compiler can't drop the zeroing as dead stores. It must
    // precede clear(), after which size() is 0 and the loop would touch nothing.
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); i++) bytes[i] = 0;
    secret.clear();
}

void WipeHeaders(HttpCall& call)
{
    // Blanks every value, as nothing marks which header holds the key.
    for (auto& header : call.headers) WipeSecret(header.second);
    call.headers.clear();
}

} // namespace qv::ai
