/*
 * Builds the request for an account's models and reads the reply into names that can chat.
 * ParseModelList makes an entry for each model IsChatModel lets through, keyed by the date the
 * service gave or, for Google, by the name. It then sorts the entries with NaturalGreater, unless
 * the server is local or no key was given, and drops repeated names last.
 */
#include "ai/model_listing.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "ai/conversation.h"
#include "core/json.h"

namespace qv::ai {

namespace {

// These are looked for anywhere in the lower-cased name, so a word added here must not occur
// inside a chat model's name.
constexpr const char* kNotChat[] = {"embed", "tts", "whisper", "dall-e", "image", "audio", "transcribe",
    "moderation", "realtime", "speech", "imagen", "veo", "aqa"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Entry {
    std::string key; // a date or a time stamp; "" when the service gave none
    std::string name;
};

} // namespace

HttpCall ModelListRequest(const Account& account)
{
    HttpCall call;
    call.method = "GET";
    std::string base = BaseAddress(account);
    // The paths added below start with a slash, so the base gives up its own.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    switch (account.provider) {
    case Provider::Anthropic:
        call.url = base + "/v1/models?limit=1000";
        call.headers.emplace_back("anthropic-version", "2023-06-01");
        break;
    case Provider::Google: call.url = base + "/models?pageSize=1000"; break;
    default: call.url = base + "/models"; break;
    }
    return call;
}

bool IsChatModel(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    for (const char* word : kNotChat)
        if (lower.find(word) != std::string::npos)
            return false;
    return !name.empty();
}

bool NaturalGreater(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA]))
                endA++;
            while (endB < b.size() && IsDigit(b[endB]))
                endB++;
            // By value without reading a number: past the leading zeros the
            // longer run is the greater, and runs of one length compare as text.
            size_t startA = i, startB = j;
            // The last digit is kept even when it is 0, so "000" compares as "0" and "007" equals
            // "7".
            while (startA + 1 < endA && a[startA] == '0')
                startA++;
            while (startB + 1 < endB && b[startB] == '0')
                startB++;
            const std::string_view runA(a.data() + startA, endA - startA), runB(b.data() + startB, endB - startB);
            if (runA.size() != runB.size())
                return runA.size() > runB.size();
            if (runA != runB)
                return runA > runB;
            // Equal runs can differ in length by their zeros, so each side moves on to its own
            // end.
            i = endA;
            j = endB;
            continue;
        }
        // As signed values, bytes from 0x80 up sort below the ASCII ones.
        if (a[i] != b[j])
            return static_cast<signed char>(a[i]) > static_cast<signed char>(b[j]);
        i++;
        j++;
    }
    // With one text used up, the longer is the greater: "gpt-4o" comes before "gpt-4" in the list.
    // Equal texts give false, which a sort's comparison must.
    return a.size() > b.size();
}

std::vector<std::string> ParseModelList(Provider provider, const std::string& text)
{
    json::Value root;
    if (!json::Parse(text, root))
        return {};
    std::vector<Entry> entries;
    if (provider == Provider::Google) {
        for (const json::Value& m : root.GetExact("models").items) {
            bool chats = false;
            // A model that doesn't list generateContent is left out, whatever its name.
            for (const json::Value& method : m.GetExact("supportedGenerationMethods").items)
                chats = chats || method.AsString() == "generateContent";
            std::string name = m.GetExact("name").AsString();
            if (name.starts_with("models/"))
                name.erase(0, 7);
            if (chats && IsChatModel(name))
                entries.push_back({name, name});
        }
    } else {
        // Both shapes of reply are read here: "data" with "id", then "models" with "name". A model
        // found in both is still listed once, thanks to seen below.
        for (const json::Value& m : root.GetExact("data").items) {
            std::string name = m.GetExact("id").AsString();
            std::string key = m.GetExact("created_at").AsString();
            const json::Value& created = m.GetExact("created");
            if (key.empty() && created.type == json::TypeNumber) {
                char stamp[32];
                // The stamp is padded to twenty digits: 1700000000 becomes 00000000001700000000.
                std::snprintf(stamp, sizeof stamp, "%020lld", static_cast<long long>(IntOf(created)));
                key = stamp;
            }
            if (IsChatModel(name))
                entries.push_back({key, name});
        }
        for (const json::Value& m : root.GetExact("models").items) {
            std::string name = m.GetExact("name").AsString();
            if (IsChatModel(name))
                entries.push_back({m.GetExact("modified_at").AsString(), name});
        }
    }
    const bool keyed = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.key.empty(); });
    // Greater sorts first, which puts the newest date at the top; an entry with no date has an
    // empty key and goes below the dated ones.
    if (provider != Provider::Local && keyed)
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
            return x.key != y.key ? NaturalGreater(x.key, y.key) : NaturalGreater(x.name, y.name);
        });
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Entry& e : entries)
        if (seen.insert(e.name).second)
            names.push_back(e.name);
    return names;
}

} // namespace qv::ai
