/*
 * Checks the requests built for five cloud speech services; nothing is sent. BuildSpeechRequest
 * turns an account, key, voice, text, speed and time stamp into a method, address, headers and
 * body, which the tests compare as exact text or after parsing. The remaining tests take the parts
 * on their own: signing, encoding, region names and the choice of address. Tests that expect the
 * real addresses use a fixture that clears the test address first.
 */
#include "speech/cloud_request.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/support/support.h"

using namespace qv::tts;
using qv::json::Value;

namespace {

// A fixed time makes the signed headers the same on each run. Its first eight characters are the
// date that appears in the Credential scope.
constexpr const char* kStamp = "20260105T093000Z";

// An empty model or region leaves the choice to the builder, which is how the tests below see
// gpt-4o-mini-tts, uksouth and eu-west-2. The last field is the key id that Polly's Credential
// starts with.
Account Of(Engine engine, std::string model = "", std::string region = "")
{
    return {"Mine", engine, std::move(region), std::move(model), "AKID"};
}

// Suits the services with JSON bodies; Azure's is XML and is searched as text instead. A body that
// doesn't parse fails the test but doesn't stop it.
Value Body(const CloudRequest& r)
{
    Value v;
    EXPECT_TRUE(qv::json::Parse(r.body, v)) << r.body;
    return v;
}

// Keeps the order of the headers and drops the values, for requests where a value such as the
// signature isn't compared whole.
std::vector<std::string> HeaderNames(const CloudRequest& r)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : r.headers) names.push_back(name);
    return names;
}

// Real addresses only: the test address is for the stand-in services.
class CloudRequests : public testing::Test {
protected:
    // As a member it is set before the test body starts and lasts until the body ends, so a
    // variable set in the shell can't change the expected addresses.
    qv::test::ScopedEnv noTestAddress{"QV_VOICE_SERVICES_URL", nullptr};
};

} // namespace

TEST_F(CloudRequests, EachServiceGetsItsAddressHeadersAndBody)
{
    CloudRequest openai = BuildSpeechRequest(Of(Engine::OpenAi), "sk-1", "nova", "Hi \"there\"", 1, kStamp);
    EXPECT_EQ(openai.method, "POST");
    EXPECT_EQ(openai.url, "https://api.openai.com/v1/audio/speech");
    EXPECT_EQ(openai.headers, (decltype(openai.headers){{"Authorization", "Bearer sk-1"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(openai.body, R"({"model":"gpt-4o-mini-tts","voice":"nova","input":"Hi \"there\"","response_format":"pcm",)"
                           R"("speed":1,"instructions":"Speak clearly and warmly, at an even pace, like a friendly teacher )"
                           R"(showing someone a computer program."})");
    // These two models must get no instructions member, unlike the default model above.
    for (const char* model : {"tts-1", "tts-1-hd"})
        EXPECT_FALSE(Body(BuildSpeechRequest(Of(Engine::OpenAi, model), "k", "nova", "x", 1.25, kStamp)).Find("instructions"))
            << model;

    // The slash and the space in the voice id are escaped, so the id stays a single part of the
    // path.
    CloudRequest eleven = BuildSpeechRequest(Of(Engine::ElevenLabs), "xi", "a/b c", "Hi", 1, kStamp);
    EXPECT_EQ(eleven.url, "https://api.elevenlabs.io/v1/text-to-speech/a%2Fb%20c?output_format=pcm_22050");
    EXPECT_EQ(eleven.headers, (decltype(eleven.headers){{"xi-api-key", "xi"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(eleven.body, R"({"text":"Hi","model_id":"eleven_multilingual_v2","voice_settings":{"speed":1}})");

    // The text goes inside XML, so its special characters are escaped. The language is the front
    // of the voice name, en-US here; a name without one, such as Sonia below, gets en-GB.
    CloudRequest azure = BuildSpeechRequest(Of(Engine::Azure), "az", "en-US-JennyNeural", "Tom & <Jo>", 1, kStamp);
    EXPECT_EQ(azure.url, "https://uksouth.tts.speech.microsoft.com/cognitiveservices/v1");
    EXPECT_EQ(HeaderNames(azure), (std::vector<std::string>{"Ocp-Apim-Subscription-Key", "Content-Type",
                                      "X-Microsoft-OutputFormat", "User-Agent"}));
    // The format has to agree with the 24000 that ReadSpeechReply gives Azure's sound, because raw
    // samples don't carry a rate.
    EXPECT_EQ(azure.headers[2].second, "raw-24khz-16bit-mono-pcm");
    EXPECT_EQ(azure.body, "<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='en-US'>"
                          "<voice name='en-US-JennyNeural'><prosody rate='+0%'>Tom &amp; &lt;Jo&gt;</prosody></voice></speak>");
    EXPECT_NE(BuildSpeechRequest(Of(Engine::Azure), "az", "Sonia", "x", 1, kStamp).body.find("xml:lang='en-GB'"),
        std::string::npos);
    EXPECT_EQ(BuildSpeechRequest(Of(Engine::Azure, "", "westeurope"), "az", "v", "x", 1, kStamp).url,
        "https://westeurope.tts.speech.microsoft.com/cognitiveservices/v1");

    CloudRequest google = BuildSpeechRequest(Of(Engine::Google), "g", "en-GB-Neural2-A", "Hi", 1, kStamp);
    EXPECT_EQ(google.url, "https://texttospeech.googleapis.com/v1/text:synthesize");
    EXPECT_EQ(google.headers, (decltype(google.headers){{"X-Goog-Api-Key", "g"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(google.body, R"({"input":{"text":"Hi"},"voice":{"languageCode":"en-GB","name":"en-GB-Neural2-A"},)"
                           R"("audioConfig":{"audioEncoding":"LINEAR16","sampleRateHertz":24000}})");

    // The host is signed although it isn't in the header list, since an HTTP client sends it from
    // the address. The check stops short of the signature, which has its own test below.
    CloudRequest polly = BuildSpeechRequest(Of(Engine::Polly), "secret", "Amy", "Hi", 1, kStamp);
    EXPECT_EQ(polly.url, "https://polly.eu-west-2.amazonaws.com/v1/speech");
    EXPECT_EQ(polly.body, R"({"Engine":"neural","OutputFormat":"pcm","SampleRate":"16000","Text":"Hi","TextType":"text","VoiceId":"Amy"})");
    EXPECT_EQ(HeaderNames(polly), (std::vector<std::string>{"X-Amz-Date", "Content-Type", "Authorization"}));
    EXPECT_EQ(polly.headers[0].second, kStamp);
    EXPECT_TRUE(polly.headers[2].second.starts_with(
        "AWS4-HMAC-SHA256 Credential=AKID/20260105/eu-west-2/polly/aws4_request, SignedHeaders=content-type;host;x-amz-date, Signature="));
    // The part after the @ picks the engine and the part before it is the voice. A speed other
    // than 1 is carried by markup, so the text becomes SSML and its < must be escaped; at speed 1
    // it goes as plain text.
    Value brian = Body(BuildSpeechRequest(Of(Engine::Polly), "s", "Brian@standard", "a<b", 1.5, kStamp));
    EXPECT_EQ(brian.GetString("Engine"), "standard");
    EXPECT_EQ(brian.GetString("VoiceId"), "Brian");
    EXPECT_EQ(brian.GetString("Text"), "<speak><prosody rate='150%'>a&lt;b</prosody></speak>");
    EXPECT_EQ(brian.GetString("TextType"), "ssml");
}

TEST_F(CloudRequests, SpeedsAreLimitedForEachService)
{
    // Each service has its own range: 3 becomes 2 for OpenAI but 1.2 for ElevenLabs. Azure takes
    // the change from normal speed and Polly the share of it, so 1.25 is +25% for one and 125% for
    // the other.
    struct Case {
        double speed;
        const char* openai;
        const char* eleven;
        const char* azure;
        const char* google; // "" for none
        const char* polly;
    } cases[] = {
        {3, "2", "1.2", "+100%", "2", "200%"},
        {0.2, "0.5", "0.7", "-50%", "0.5", "50%"},
        {1.25, "1.25", "1.2", "+25%", "1.25", "125%"},
        {1, "1", "1", "+0%", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Body(BuildSpeechRequest(Of(Engine::OpenAi), "k", "v", "x", c.speed, kStamp)).GetString("speed"), c.openai);
        EXPECT_EQ(Body(BuildSpeechRequest(Of(Engine::ElevenLabs), "k", "v", "x", c.speed, kStamp))
                      .Get("voice_settings")
                      .GetString("speed"),
            c.eleven);
        EXPECT_NE(BuildSpeechRequest(Of(Engine::Azure), "k", "v", "x", c.speed, kStamp)
                      .body.find(std::string("rate='") + c.azure + "'"),
            std::string::npos);
        const Value audio = Body(BuildSpeechRequest(Of(Engine::Google), "k", "v", "x", c.speed, kStamp)).Get("audioConfig");
        EXPECT_EQ(audio.GetString("speakingRate"), c.google);
        // GetString gives an empty text for a missing member as well, so Find is needed to show
        // that at normal speed the member is left out altogether.
        EXPECT_EQ(audio.Find("speakingRate") != nullptr, *c.google != 0);
        const Value polly = Body(BuildSpeechRequest(Of(Engine::Polly), "k", "v", "x", c.speed, kStamp));
        if (*c.polly)
            EXPECT_EQ(polly.GetString("Text"), std::string("<speak><prosody rate='") + c.polly + "'>x</prosody></speak>");
        else
            EXPECT_EQ(polly.GetString("TextType"), "text");
    }
}

TEST_F(CloudRequests, SigningAGetAddsTwoHeaders)
{
    CloudRequest r;
    r.method = "GET";
    r.url = "https://polly.eu-west-1.amazonaws.com/v1/voices";
    // No Content-Type has been added, so the signature covers just the host and the date.
    r.SignAws(Of(Engine::Polly, "", "eu-west-1"), "s", "/v1/voices", "", kStamp);
    ASSERT_EQ(HeaderNames(r), (std::vector<std::string>{"X-Amz-Date", "Authorization"}));
    EXPECT_NE(r.headers[1].second.find("/eu-west-1/polly/aws4_request, SignedHeaders=host;x-amz-date, "), std::string::npos);
}

TEST(CloudEncoders, HexPercentAndXml)
{
    EXPECT_EQ(HexLower(std::string("\x00\x7f\xab\xff", 4)), "007fabff");
    // With false a slash is escaped, and with true it is kept, as a path needs. The accented
    // letter is escaped as its two UTF-8 bytes.
    EXPECT_EQ(PercentEncode("a-z_0.9~/ \xC3\xA9", false), "a-z_0.9~%2F%20%C3%A9");
    EXPECT_EQ(PercentEncode("a/b", true), "a/b");
    EXPECT_EQ(XmlEscape("\"&'<>x"), "&quot;&amp;&apos;&lt;&gt;x");
    // The stamp comes from the clock, so the test checks its shape and not its value.
    const std::string stamp = AwsTimestamp();
    ASSERT_EQ(stamp.size(), 16u);
    EXPECT_EQ(stamp[8], 'T');
    EXPECT_EQ(stamp[15], 'Z');
}

TEST(CloudRegions, OnlyARegionNameMayStandInAHost)
{
    // The region becomes part of a host name, so a slash, colon or @ in it would change where the
    // address points. The longest good name has 40 characters and the last bad one 41.
    for (const char* good : {"uksouth", "eu-west-2", "A1-b2", "a234567890123456789012345678901234567890"})
        EXPECT_TRUE(IsRegionName(good)) << good;
    for (const char* bad : {"", "evil.example/x", "a b", "uk:south", "x@y", "a2345678901234567890123456789012345678901"})
        EXPECT_FALSE(IsRegionName(bad)) << bad;
}

TEST(CloudRegions, TheTestAddressIsHonouredOnlyForThisComputer)
{
    {
        // The final slash is dropped, so adding a path that starts with one doesn't double it.
        qv::test::ScopedEnv local("QV_VOICE_SERVICES_URL", "http://127.0.0.1:8091/");
        EXPECT_EQ(ServiceAddress(Engine::OpenAi, ""), "http://127.0.0.1:8091");
        EXPECT_EQ(BuildSpeechRequest(Of(Engine::Polly), "s", "Amy", "x", 1, kStamp).url, "http://127.0.0.1:8091/v1/speech");
    }
    // The second address begins like this computer's, but in a URL the text before the @ is user
    // information and the host comes after it.
    for (const char* elsewhere : {"http://example.org", "http://localhost:80@evil.example", "http://10.0.0.1:8091"}) {
        qv::test::ScopedEnv away("QV_VOICE_SERVICES_URL", elsewhere);
        EXPECT_EQ(ServiceAddress(Engine::Google, ""), "https://texttospeech.googleapis.com") << elsewhere;
    }
}

TEST(CloudSigning, TheCanonicalQueryIsSortedAndComplete)
{
    // The value python3-botocore's SigV4Auth gives for the same request
    // (tests/speech/linux checks it against botocore itself).
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"Host", "polly.eu-west-2.amazonaws.com"}, {"X-Amz-Date", " 20260105T093000Z\t"}};
    const std::string expected = "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260105/eu-west-2/polly/aws4_request, "
                                 "SignedHeaders=host;x-amz-date, "
                                 "Signature=465c0465a7366b0cef86e550f8c132cd0f6adc7baa52ca9521a8205e00760594";
    // Both spellings reduce to a=1&b=2&c=, as the parts are sorted, the empty one is dropped and a
    // bare c gets its equals sign. The space and tab around the date header's value don't count
    // either.
    for (const char* query : {"b=2&a=1&&c", "a=1&b=2&c="})
        EXPECT_EQ(AwsAuthorization("GET", "/v1/voices", query, headers, "", "AKIDEXAMPLE",
                      "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "eu-west-2", "polly", kStamp),
            expected)
            << query;
}
