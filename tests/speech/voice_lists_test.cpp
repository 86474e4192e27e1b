// The cloud accounts' voice lists: what each service's reply keeps, their
// order, the fixed OpenAI voices, and the cache file's text.
#include "speech/voice_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv::tts;

namespace {

// Sets only what the voice lists depend on. An account without a model gets the longer OpenAI
// list, and the Polly request test fills in the key id and region itself.
Account Make(Engine engine, const std::string& name, const std::string& model = "")
{
    Account a;
    a.engine = engine;
    a.name = name;
    a.model = model;
    return a;
}

std::vector<std::string> Ids(const std::vector<Voice>& voices)
{
    std::vector<std::string> ids;
    for (const Voice& v : voices) ids.push_back(v.id);
    return ids;
}

} // namespace

TEST(CloudVoiceLists, OpenAiHasFixedVoicesByModel)
{
    // The model decides which voices are offered: nine for tts-1. An id is the engine word, a
    // colon, the account name, a slash and the service's own id for the voice.
    const std::vector<Voice> tts1 = OpenAiVoices(Make(Engine::OpenAi, "Mine", "tts-1"));
    ASSERT_EQ(tts1.size(), 9u);
    EXPECT_EQ(tts1.front().id, "openai:Mine/alloy");
    EXPECT_EQ(tts1.front().name, "Alloy");
    EXPECT_EQ(tts1.front().language, "en");
    EXPECT_EQ(tts1.front().group, "Mine, tts-1");
    EXPECT_EQ(tts1.back().id, "openai:Mine/shimmer");
    const std::vector<Voice> all = OpenAiVoices(Make(Engine::OpenAi, "Mine"));
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front().name, "Marin");
    EXPECT_EQ(all.back().name, "Verse");
    // The account names no model, yet the group shows one, so the default model is filled in
    // before the group text is made.
    EXPECT_EQ(all[3].group, "Mine, gpt-4o-mini-tts");
    // No request and no status needed.
    std::vector<Voice> parsed;
    // A status of 500 and an empty body would fail for another engine; here they must make no
    // difference.
    std::string error;
    EXPECT_TRUE(ParseVoiceList(Make(Engine::OpenAi, "Mine"), 500, "", parsed, error));
    EXPECT_EQ(parsed.size(), 13u);
}

// The bodies mix voices to keep, drop and reorder. Azure, Google and Polly lose those that aren't
// English, and Google's entry without a language goes too, while ElevenLabs keeps its Swedish
// voice and the one with null labels. Azure's member names are matched in any case. A Polly voice
// without the neural engine stays, marked "@standard" in its id.
TEST(CloudVoiceLists, EachServiceKeepsItsVoices)
{
    const struct {
        Engine engine;
        const char* body;
        std::vector<std::string> ids;
        // Runs parallel to ids, in sorted order and not in the order of the body. Parts the
        // service leaves out are skipped, so Bo without an accent gives "S, male".
        std::vector<std::string> groups;
    } cases[] = {
        {Engine::ElevenLabs,
            R"J({"voices":[{"voice_id":"a1","name":"Ann","labels":{"accent":"british","gender":"female","language":"en"}},
                {"voice_id":"b2","name":"Bo","labels":{"gender":"male","language":"sv"}},
                {"voice_id":"c3","name":"Cy","labels":null}]})J",
            {"elevenlabs:S/c3", "elevenlabs:S/a1", "elevenlabs:S/b2"}, {"S", "S, british, female", "S, male"}},
        {Engine::Azure,
            R"J([{"ShortName":"en-US-J","DisplayName":"Jenny","Locale":"en-US","LocaleName":"English (US)"},
                {"ShortName":"fr-FR-D","DisplayName":"Denise","Locale":"fr-FR","LocaleName":"French"},
                {"shortname":"en-GB-S","displayname":"Sonia","locale":"en-GB","localename":"English (UK)"}])J",
            {"azure:S/en-GB-S", "azure:S/en-US-J"}, {"S, English (UK)", "S, English (US)"}},
        {Engine::Google,
            R"J({"voices":[{"name":"x-none","languageCodes":[],"ssmlGender":"MALE"},
                {"name":"en-AU-B","languageCodes":["en-AU","en-GB"],"ssmlGender":"MALE"},
                {"name":"en-GB-A","languageCodes":["EN-gb"],"ssmlGender":"FEMALE"}]})J",
            {"google:S/en-GB-A", "google:S/en-AU-B"}, {"S, female", "S, male"}},
        {Engine::Polly,
            R"J({"Voices":[{"Id":"Brian","Name":"Brian","LanguageCode":"en-GB","LanguageName":"British English",
                "SupportedEngines":["standard"]},
                {"Id":"Amy","Name":"Amy","LanguageCode":"en-GB","LanguageName":"British English",
                "SupportedEngines":["standard","neural"]},
                {"Id":"Lea","Name":"Lea","LanguageCode":"fr-FR","SupportedEngines":["neural"]}]})J",
            {"polly:S/Amy", "polly:S/Brian@standard"}, {"S, British English", "S, British English"}},
    };
    for (const auto& c : cases) {
        std::vector<Voice> voices;
        std::string error;
        ASSERT_TRUE(ParseVoiceList(Make(c.engine, "S"), 200, c.body, voices, error)) << c.body << ": " << error;
        EXPECT_EQ(Ids(voices), c.ids) << c.body;
        // Bounded by both sizes because the comparison above doesn't stop the test: a list of the
        // wrong length is reported there and must not be indexed past its end here.
        for (size_t i = 0; i < voices.size() && i < c.groups.size(); i++) EXPECT_EQ(voices[i].group, c.groups[i]);
    }
    // The Google and Polly rows are used again through their places in the table, 2 and 3, so a
    // row added before them means changing these indexes.
    std::vector<Voice> google;
    std::string error;
    ASSERT_TRUE(ParseVoiceList(Make(Engine::Google, "S"), 200, cases[2].body, google, error));
    EXPECT_EQ(google[0].language, "EN-gb") << "the language as the service writes it";
    std::vector<Voice> polly;
    ASSERT_TRUE(ParseVoiceList(Make(Engine::Polly, "S"), 200, cases[3].body, polly, error));
    // Brian comes first in the body but second in the list, since both voices are en-GB and the
    // name decides. The name shown carries the engine as well as the id.
    EXPECT_EQ(polly[1].name, "Brian (standard)");
    EXPECT_EQ(polly[0].name, "Amy");
}

// A reply that parses but leaves no voice is a failure, not an empty success. Azure's list must be
// an array, so a lone voice object counts as no voices, while text that isn't JSON gets the other
// sentence.
TEST(CloudVoiceLists, FailuresAreOneSentence)
{
    const struct {
        Engine engine;
        int status;
        const char* body;
        const char* error;
    } cases[] = {
        {Engine::Azure, 200, R"J({"ShortName":"en-GB-S","Locale":"en-GB"})J", "The account has no English voices."},
        {Engine::Google, 200, R"J({"voices":[{"name":"fr","languageCodes":["fr-FR"]}]})J",
            "The account has no English voices."},
        {Engine::ElevenLabs, 200, "<html>", "The voice list couldn't be read."},
    };
    for (const auto& c : cases) {
        // Holds one blank voice beforehand, so the check for an empty list shows that a failure
        // clears what the caller passed in.
        std::vector<Voice> voices = {Voice{}};
        std::string error;
        EXPECT_FALSE(ParseVoiceList(Make(c.engine, "S"), c.status, c.body, voices, error)) << c.body;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(voices.empty());
    }
    std::vector<Voice> voices;
    std::string error;
    // For a refused request the service's own message has to reach the user. Only that part is
    // looked for, which leaves the wording around it free.
    EXPECT_FALSE(ParseVoiceList(Make(Engine::ElevenLabs, "S"), 401, R"J({"detail":{"message":"Invalid key"}})J", voices,
        error));
    EXPECT_NE(error.find("Invalid key"), std::string::npos) << error;
}

TEST(CloudVoiceLists, BritishFirstThenByLanguageThenName)
{
    // The ids number the input order, so the expected list below reads as a permutation of it.
    std::vector<Voice> voices = {{"1", "Zoe", "en-US", ""}, {"2", "Bob", "en-GB", ""}, {"3", "Al", "en-AU", ""},
        {"4", "Al", "en-GB", ""}, {"5", "Bob", "en-GB", ""}, {"6", "Ann", "en-US", ""}, {"7", "Cy", "EN-GB", ""}};
    // Voices 2 and 5 compare equal, and a plain sort could swap them. After the British voices
    // en-AU comes before en-US, and within en-US Ann before Zoe, which gives 3, 6, 1.
    std::stable_sort(voices.begin(), voices.end(), VoiceBefore);
    // EN-GB counts as British, and sorts before en-GB byte for byte; equal
    // names keep their order.
    EXPECT_EQ(Ids(voices), (std::vector<std::string>{"7", "4", "2", "5", "3", "6", "1"}));
    EXPECT_TRUE(IsEnglish("EN-au"));
    // Shorter than the two letters being looked for, so the check must allow for text that ends
    // early.
    EXPECT_FALSE(IsEnglish("e"));
}

TEST(CloudVoiceLists, RequestsByService)
{
    // Polly is the service here whose request is signed, so it needs a key id, a region and a time
    // besides the secret. The other three send the key itself in a header and are given an empty
    // time.
    Account polly = Make(Engine::Polly, "P");
    polly.keyId = "AKID";
    polly.region = "eu-west-2";
    const CloudRequest p = BuildVoiceListRequest(polly, "secret", "20240101T000000Z");
    EXPECT_EQ(p.method, "GET");
    EXPECT_TRUE(p.url.ends_with("/v1/voices")) << p.url;
    // Stops the test on a wrong count, because the next lines index both headers.
    ASSERT_EQ(p.headers.size(), 2u) << "no Content-Type on a GET";
    EXPECT_EQ(p.headers[0].first, "X-Amz-Date");
    EXPECT_EQ(p.headers[1].first, "Authorization");
    const CloudRequest g = BuildVoiceListRequest(Make(Engine::Google, "G"), "k", "");
    // The service is asked for English voices only, but the reply is still filtered when it is
    // read.
    EXPECT_TRUE(g.url.ends_with("/v1/voices?languageCode=en")) << g.url;
    EXPECT_EQ(g.headers.at(0), (std::pair<std::string, std::string>{"X-Goog-Api-Key", "k"}));
    const CloudRequest a = BuildVoiceListRequest(Make(Engine::Azure, "A"), "k", "");
    EXPECT_TRUE(a.url.ends_with("/cognitiveservices/voices/list")) << a.url;
    EXPECT_EQ(a.headers.at(0).first, "Ocp-Apim-Subscription-Key");
    EXPECT_EQ(BuildVoiceListRequest(Make(Engine::ElevenLabs, "E"), "k", "").headers.at(0).first, "xi-api-key");
}

TEST(CloudVoiceLists, CacheFileTextAndReading)
{
    // Zed is added before Amy, so the order checked in the text must come from sorting by account
    // name.
    CloudVoiceLists lists;
    lists["Zed"] = {{"openai:Zed/ash", "Ash", "en", "Zed, tts-1"}};
    // The quotes in the name have to survive escaping and reading back, and the second voice has
    // an empty language and group.
    lists["Amy"] = {{"azure:Amy/en-GB-S", "Sonia \"S\"", "en-GB", "Amy"}, {"azure:Amy/x", "X", "", ""}};
    const std::string text = CloudVoicesText(lists);
    EXPECT_LT(text.find("\"Amy\""), text.find("\"Zed\""));
    EXPECT_TRUE(text.ends_with("}\n"));
    // Fixes the layout as well as the content: two spaces for each level, and id written ahead of
    // name.
    EXPECT_NE(text.find("\n  \"Amy\": [\n    {\n      \"id\": \"azure:Amy/en-GB-S\",\n      \"name\""),
        std::string::npos)
        << text;
    CloudVoiceLists back;
    ReadCloudVoicesText(text, back);
    // The sizes are checked first because indexing with a name that isn't there would add an empty
    // account instead of failing.
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(back["Amy"].size(), 2u);
    EXPECT_EQ(back["Amy"][0].name, "Sonia \"S\"");
    EXPECT_EQ(back["Zed"][0].group, "Zed, tts-1");

    CloudVoiceLists none;
    ReadCloudVoicesText(R"J([{"Amy":[]}])J", none);
    EXPECT_TRUE(none.empty()) << "an array on top loads nothing";
    // An account whose value isn't an array still gets its entry, with no voices in it, so both
    // names are counted.
    ReadCloudVoicesText(R"J({"Odd": 3, "Empty": []})J", none);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_TRUE(none["Odd"].empty());
    // Text that can't be parsed leaves the lists as they were: the two accounts from the read
    // before are still there.
    ReadCloudVoicesText("not json", none);
    EXPECT_EQ(none.size(), 2u);
}
