/*
 * Turns the school's variables into a SchoolAi and back again. ReadSchoolAi trims the texts, finds
 * the provider and unscrambles the key, while SchoolAiVariables writes the same names and
 * scrambles the key. Both directions xor the key with the bytes of SchoolKeystream, so the licence
 * and phrase used for writing must be used for reading too. SchoolAiSource joins the raw texts
 * into one that can be compared to notice a change. No state is kept between calls.
 */
#include "ai/school_ai.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ai/model_list.h"
#include "core/base64.h"
#include "core/sha.h"
#include "core/text.h"

namespace qv::ai {

namespace {

// Has to name each variable that ReadSchoolAi reads: a change in one that isn't listed wouldn't
// show in SchoolAiSource. The order fixes the places in that text.
constexpr const char* kVariables[] = {"aiprovider", "aimodel", "aiurl", "aikey", "aiown", "aidefault", "ailevels"};
constexpr std::string_view kKeyPrefix = "qv1:";

std::string TrimmedBlanks(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// What the C library's atol reads, saturated instead of undefined.
long long LeadingNumber(const std::string& text)
{
    // Reading stops at the first character that isn't a digit: "2x" gives 2 and "x" gives 0.
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Clamped before the cast, so a huge number becomes 3 instead of wrapping: 7 gives 3 and -1 gives
// 0.
int Level(long long n) { return int(std::clamp<long long>(n, 0, 3)); }

std::string Scrambled(std::string_view key, std::string_view licence, std::string_view phrase)
{
    std::string bytes(key);
    std::string stream = SchoolKeystream(licence, bytes.size(), phrase);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(bytes[i] ^ stream[i]);
    std::string out = std::string(kKeyPrefix) + Base64Encode(bytes, kBase64Standard, true);
    // Both are wiped because either gives the key away: bytes decodes to the same text as the
    // result, and stream undoes it.
    WipeSecret(bytes);
    WipeSecret(stream);
    return out;
}

} // namespace

// provider is written only on a match, so the caller's value survives an unknown name. The loop
// needs the enum to run from 0 without gaps.
bool ParseProvider(std::string_view text, Provider& provider)
{
    const std::string name = ToLower(std::string(text));
    for (int p = 0; p < kProviderCount; p++)
        if (name == ProviderTextName(Provider(p))) {
            provider = Provider(p);
            return true;
        }
    return false;
}

std::string SchoolVariable(const std::map<std::string, std::string>& variables, const std::string& name)
{
    auto it = variables.find(name);
    return it == variables.end() ? std::string() : TrimmedBlanks(it->second);
}

std::string SchoolKeystream(std::string_view licence, size_t n, std::string_view phrase)
{
    std::string out;
    if (n == 0)
        return out;
    const std::string code = ToLower(TrimmedBlanks(licence));
    for (unsigned long long counter = 0; out.size() < n; counter++) {
        // The phrase is kept without its closing space (the settings file trims values).
        const std::string hex =
            Sha256Hex(std::string(phrase) + " " + code + " " + std::to_string(counter));
        // Each hash is 64 hex digits and gives 32 bytes. For n = 40 the counters 0 and 1 give 64
        // bytes, of which the first 40 are kept.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out += char(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1]));
    }
    out.resize(n);
    return out;
}

// The same xor that scrambled the key restores it. Another licence or phrase isn't noticed here:
// the result is then different bytes of the same length.
std::string UnscrambleSchoolKey(std::string_view stored, std::string_view licence, std::string_view phrase)
{
    const std::string t = TrimmedBlanks(stored);
    if (!std::string_view(t).starts_with(kKeyPrefix))
        return {};
    std::string bytes;
    if (!Base64Decode(std::string_view(t).substr(kKeyPrefix.size()), bytes)) {
        WipeSecret(bytes);
        return {};
    }
    std::string stream = SchoolKeystream(licence, bytes.size(), phrase);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(bytes[i] ^ stream[i]);
    WipeSecret(stream);
    return bytes;
}

// An unknown or missing provider leaves the account unconfigured, but the teachers' permissions
// and levels are still read.
SchoolAi ReadSchoolAi(const std::map<std::string, std::string>& variables, std::string_view licence,
                      std::string_view phrase)
{
    SchoolAi ai;
    ai.account.name = kSchoolAiName;
    Provider p = Provider::Anthropic;
    if (ParseProvider(SchoolVariable(variables, "aiprovider"), p)) {
        ai.account.provider = p;
        ai.account.model = SchoolVariable(variables, "aimodel");
        if (ai.account.model.empty())
            ai.account.model = DefaultModel(p);
        ai.account.baseUrl = SchoolVariable(variables, "aiurl");
        std::string stored = SchoolVariable(variables, "aikey");
        ai.key = UnscrambleSchoolKey(stored, licence, phrase);
        WipeSecret(stored);
        // The local server is usable without a key.
        ai.configured = !ai.key.empty() || p == Provider::Local;
    }
    const std::string own = SchoolVariable(variables, "aiown");
    // A missing variable allows own accounts. "1" allows them too, while "0" and text without a
    // leading number, such as "yes", don't.
    ai.ownAccounts = own.empty() || LeadingNumber(own) != 0;
    const std::string level = SchoolVariable(variables, "aidefault");
    if (!level.empty())
        ai.defaultLevel = Level(LeadingNumber(level));
    const std::string levels = SchoolVariable(variables, "ailevels");
    size_t at = 0;
    // Each round sets at past the comma or past the end, which ends the loop. "12:2, 15:9,x" gives
    // 12 level 2 and 15 level 3, and skips "x" for want of a colon. Of a repeated id the last
    // level stands.
    while (at <= levels.size()) {
        size_t end = levels.find(',', at);
        if (end == std::string::npos)
            end = levels.size();
        const std::string piece = TrimmedBlanks(std::string_view(levels).substr(at, end - at));
        at = end + 1;
        const size_t colon = piece.find(':');
        if (piece.empty() || colon == std::string::npos)
            continue;
        const long long id = LeadingNumber(piece.substr(0, colon));
        if (id <= 0 || id > INT_MAX)
            continue;
        ai.levels[int(id)] = Level(LeadingNumber(piece.substr(colon + 1)));
    }
    return ai;
}

std::vector<std::pair<std::string, std::string>> SchoolAiVariables(const SchoolAi& settings, std::string_view licence,
                                                                   std::string_view phrase)
{
    // Unless the account is configured, its provider, model, address and key are written as empty
    // texts, which clears the stored ones.
    const bool on = settings.configured;
    std::string levels;
    for (const auto& [id, level] : settings.levels) {
        if (!levels.empty())
            levels += ',';
        levels += std::to_string(id) + ":" + std::to_string(level);
    }
    return {
        {"aiprovider", on ? ProviderTextName(settings.account.provider) : ""},
        {"aimodel", on ? settings.account.model : ""},
        {"aiurl", on ? settings.account.baseUrl : ""},
        {"aikey", on && !settings.key.empty() ? Scrambled(settings.key, licence, phrase) : ""},
        {"aiown", settings.ownAccounts ? "1" : "0"},
        {"aidefault", std::to_string(settings.defaultLevel)},
        {"ailevels", levels},
    };
}

std::string SchoolAiSource(const std::map<std::string, std::string>& variables, std::string_view licence)
{
    std::string source(licence);
    source += '\x1F';
    // The separator is added for a missing variable as well, so a text that moves from one
    // variable to the next still changes the result.
    for (const char* name : kVariables) {
        auto it = variables.find(name);
        if (it != variables.end())
            source += it->second;
        source += '\x1F';
    }
    return source;
}

} // namespace qv::ai
