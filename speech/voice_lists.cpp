/*
 * Gets cloud voices from the services' differing replies into one Voice form, and to and from the
 * cache text. A fetch goes through BuildVoiceListRequest, then ParseVoiceList, which reads the
 * reply by the account's engine, passes each kept voice through MakeCloudVoice and sorts the
 * result. OpenAI skips the request, as its voices are a table here. The cache functions mirror
 * each other, so a field added to one must be added to the other.
 */
#include "speech/voice_lists.h"

#include <algorithm>

#include "core/text.h"
#include "speech/cloud_reply.h"

namespace qv::tts {

namespace {

// Lets the loops below run over a reply of an unexpected shape: anything but an array is read as
// null, so its members aren't taken for voices.
const json::Value& Items(const json::Value& v) { return v.type == json::TypeArray ? v : json::Value::Null(); }

bool HasNeural(const json::Value& voice)
{
    for (const json::Value& e : voice.Get("SupportedEngines").items)
        if (e.type == json::TypeString && e.text == "neural") return true;
    return false;
}

} // namespace

bool IsEnglish(std::string_view language)
{
    // The length is tested first, so an empty or one-letter code is never read past its end.
    return language.size() >= 2 && (language[0] == 'e' || language[0] == 'E')
        && (language[1] == 'n' || language[1] == 'N');
}

// For example en-GB, en-AU, en-US. Only the British test ignores case; the rest compares bytes, so
// an empty language comes after en-GB but before "en".
bool VoiceBefore(const Voice& a, const Voice& b)
{
    const bool aGb = EqualsNoCase(a.language, "en-gb");
    const bool bGb = EqualsNoCase(b.language, "en-gb");
    if (aGb != bGb) return aGb;
    if (a.language == b.language) return a.name < b.name;
    return a.language < b.language;
}

// The id has the form that ParseVoiceId takes apart again: engine Polly, account "School" and
// voice "Amy" give "polly:School/Amy". With the note "British English" the group is "School,
// British English"; without one it's the account's name alone.
Voice MakeCloudVoice(const Account& account, const std::string& voice, const std::string& name,
    const std::string& language, const std::string& note)
{
    Voice v;
    v.id = EngineId(account.engine);
    v.id += ':';
    v.id += account.name;
    v.id += '/';
    v.id += voice;
    v.name = name;
    v.language = language;
    v.group = account.name;
    if (!note.empty()) {
        v.group += ", ";
        v.group += note;
    }
    return v;
}

std::vector<Voice> OpenAiVoices(const Account& account)
{
    static const char* const kVoices[] = {"marin", "cedar", "alloy", "ash", "coral", "echo", "fable", "nova",
        "onyx", "sage", "shimmer", "ballad", "verse"};
    const bool tts1 = account.model.starts_with("tts-1");
    // An empty model is shown as this one, and as it doesn't begin with "tts-1" it gets the full
    // list.
    const std::string note = account.model.empty() ? std::string("gpt-4o-mini-tts") : account.model;
    std::vector<Voice> voices;
    for (const char* voice : kVoices) {
        const std::string_view v = voice;
        // Any model that begins with "tts-1", "tts-1-hd" included, goes without these four, which
        // leaves nine of the thirteen.
        if (tts1 && (v == "marin" || v == "cedar" || v == "ballad" || v == "verse")) continue;
        std::string name(v);
        // The arithmetic relies on the table's names beginning with a lowercase ASCII letter:
        // "marin" becomes "Marin".
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        voices.push_back(MakeCloudVoice(account, std::string(v), name, "en", note));
    }
    return voices;
}

CloudRequest BuildVoiceListRequest(const Account& account, const std::string& key, const std::string& timestamp)
{
    CloudRequest r;
    r.method = "GET";
    const std::string region = AccountRegion(account);
    const std::string base = ServiceAddress(account.engine, region);
    switch (account.engine) {
    case Engine::ElevenLabs:
        r.url = base + "/v1/voices";
        r.headers = {{"xi-api-key", key}};
        break;
    case Engine::Azure:
        r.url = base + "/cognitiveservices/voices/list";
        r.headers = {{"Ocp-Apim-Subscription-Key", key}};
        break;
    case Engine::Google:
        r.url = base + "/v1/voices?languageCode=en";
        r.headers = {{"X-Goog-Api-Key", key}};
        break;
    case Engine::Polly:
        r.url = base + "/v1/voices";
        // AWS signatures cover the path, so the one given here must stay the same as the one in
        // the url. This is also the only service that uses the timestamp.
        r.SignAws(account, key, "/v1/voices", "", timestamp);
        break;
    default: break;
    }
    return r;
}

bool ParseVoiceList(const Account& account, int status, std::string_view body, std::vector<Voice>& out,
    std::string& error)
{
    // Emptied before any check, so a failure never leaves an earlier account's voices in out.
    out.clear();
    // Status and body aren't looked at for OpenAI, as there's no reply to read.
    if (account.engine == Engine::OpenAi) {
        out = OpenAiVoices(account);
        return true;
    }
    if (status != 200) {
        error = ServiceErrorText(status, body);
        return false;
    }
    json::Value doc;
    if (!json::Parse(body, doc)) {
        error = "The voice list couldn't be read.";
        return false;
    }
    auto keep = [&](const std::string& voice, const std::string& name, const std::string& language,
                    const std::string& note) { out.push_back(MakeCloudVoice(account, voice, name, language, note)); };
    switch (account.engine) {
    case Engine::ElevenLabs:
        for (const json::Value& v : Items(doc.Get("voices")).items) {
            const json::Value& labels = v.Get("labels");
            std::string note = labels.GetString("accent");
            const std::string gender = labels.GetString("gender");
            if (!gender.empty()) {
                // The comma is added only between two parts: "British" and "female" give "British,
                // female", and either alone stands without one.
                if (!note.empty()) note += ", ";
                note += gender;
            }
            keep(v.GetString("voice_id"), v.GetString("name"), labels.GetString("language"), note);
        }
        break;
    case Engine::Azure:
        for (const json::Value& v : Items(doc).items)
            if (IsEnglish(v.GetString("Locale")))
                keep(v.GetString("ShortName"), v.GetString("DisplayName"), v.GetString("Locale"),
                    v.GetString("LocaleName"));
        break;
    case Engine::Google:
        for (const json::Value& v : Items(doc.Get("voices")).items) {
            const json::Value& codes = v.Get("languageCodes");
            // A voice may list several languages; the first alone decides whether it's kept and
            // how it's sorted.
            const std::string language =
                codes.type == json::TypeArray && !codes.items.empty() ? codes.items[0].AsString() : std::string();
            if (IsEnglish(language))
                keep(v.GetString("name"), v.GetString("name"), language, ToLower(v.GetString("ssmlGender")));
        }
        break;
    case Engine::Polly:
        for (const json::Value& v : Items(doc.Get("Voices")).items) {
            if (!IsEnglish(v.GetString("LanguageCode"))) continue;
            const bool neural = HasNeural(v);
            std::string id = v.GetString("Id");
            std::string name = v.GetString("Name");
            // The suffix records in the id itself that the voice lacks the neural engine: "Amy"
            // becomes "Amy@standard", shown as "Amy (standard)". Voices with a neural form keep
            // the plain id.
            if (!neural) {
                id += "@standard";
                name += " (standard)";
            }
            keep(id, name, v.GetString("LanguageCode"), v.GetString("LanguageName"));
        }
        break;
    default: break;
    }
    // Stable, so voices equal in language and name stay in the order the service sent them.
    std::stable_sort(out.begin(), out.end(), VoiceBefore);
    // A readable reply with nothing kept counts as a failure too, so true means that out holds at
    // least one voice.
    if (out.empty()) {
        error = "The account has no English voices.";
        return false;
    }
    return true;
}

std::string CloudVoicesText(const CloudVoiceLists& lists)
{
    json::Value top = json::MakeObject();
    for (const auto& [account, voices] : lists) {
        json::Value list = json::MakeArray();
        for (const Voice& v : voices) {
            json::Value item = json::MakeObject();
            item.Set("id", json::MakeString(v.id));
            item.Set("name", json::MakeString(v.name));
            item.Set("language", json::MakeString(v.language));
            item.Set("note", json::MakeString(v.group));
            list.Push(std::move(item));
        }
        // Set would merge a repeated key; the map's keys never repeat.
        top.keys.push_back(account);
        // Keys and values are parallel lists, so each push here must pair with the one to keys.
        top.values.push_back(std::move(list));
    }
    std::string text;
    json::WritePretty(text, top);
    text += '\n';
    return text;
}

void ReadCloudVoicesText(std::string_view text, CloudVoiceLists& lists)
{
    json::Value doc;
    if (!json::Parse(text, doc) || doc.type != json::TypeObject) return;
    for (size_t i = 0; i < doc.keys.size(); i++) {
        // The account's entry is made before its items are read, so an account with an empty list
        // survives a write and a read. Voices are added after those already in lists: reading the
        // same text twice into one map doubles them.
        std::vector<Voice>& voices = lists[doc.keys[i]];
        for (const json::Value& item : Items(doc.values[i]).items) {
            Voice v;
            v.id = item.GetString("id");
            v.name = item.GetString("name");
            v.language = item.GetString("language");
            v.group = item.GetString("note");
            voices.push_back(std::move(v));
        }
    }
}

} // namespace qv::tts
