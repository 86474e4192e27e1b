/*
 * Checks how a cloud voice service's reply becomes a clip or an error text, without any network.
 * Most tests hand ReadSpeechReply an account, a status, a body and sometimes a content type, then
 * look at the result, the clip and the error. The last test calls ServiceErrorText directly for
 * the wording of refusals, the same wording that ReadSpeechReply gives for a status or content
 * type it won't take as sound.
 */
#include "speech/cloud_reply.h"

#include <gtest/gtest.h>

#include "core/base64.h"
#include "speech/wav.h"

using namespace qv::tts;

namespace {

Account Of(Engine engine) { return {"Mine", engine, "", "", ""}; }

} // namespace

TEST(CloudReplies, RawSoundAtEachServicesRate)
{
    struct Case {
        Engine engine;
        int32_t rate;
    } cases[] = {{Engine::OpenAi, 24000}, {Engine::ElevenLabs, 22050}, {Engine::Azure, 24000}, {Engine::Polly, 16000}};
    for (const Case& c : cases) {
        Clip clip;
        std::string error;
        // The explicit length of 7 keeps the zero bytes, which would end a plain C string early.
        // Samples are read low byte first: 01 00 is 1, ff 7f is 32767 and 00 80 is -32768, which
        // leaves 09 without a partner.
        ASSERT_TRUE(ReadSpeechReply(Of(c.engine), 200, std::string("\x01\x00\xff\x7f\x00\x80\x09", 7), clip, error,
            "application/octet-stream"));
        EXPECT_EQ(clip.rate, c.rate);
        EXPECT_EQ(clip.samples, (std::vector<int16_t>{1, 32767, -32768})) << "a last odd byte is left out";
    }
    Clip one;
    std::string error;
    // With no content type given, the body is still taken as sound, and three bytes make one whole
    // sample.
    EXPECT_TRUE(ReadSpeechReply(Of(Engine::OpenAi), 200, "abc", one, error));
    EXPECT_EQ(one.samples.size(), 1u);
    EXPECT_FALSE(ReadSpeechReply(Of(Engine::OpenAi), 200, "", one, error));
    EXPECT_EQ(error, "The voice service sent no sound.");
    EXPECT_FALSE(ReadSpeechReply(Of(Engine::Piper), 200, "abcd", one, error));
    EXPECT_EQ(error, "Not a cloud voice.");
}

TEST(CloudReplies, OnlyA200OfSoundIsSound)
{
    Clip clip;
    // None of the services uses a rate of 5, so finding it afterwards shows that the failed call
    // didn't write to the clip.
    clip.rate = 5;
    std::string error;
    EXPECT_FALSE(ReadSpeechReply(Of(Engine::OpenAi), 204, "abcd", clip, error));
    EXPECT_EQ(error, "The voice service said 204: abcd");
    EXPECT_EQ(clip.rate, 5) << "a failure leaves the clip alone";
    // A proxy's page or an error inside a 200 is never played as noise.
    EXPECT_FALSE(ReadSpeechReply(Of(Engine::Azure), 200, "<html><body>Sign in to the proxy</body></html>", clip, error,
        "text/html; charset=utf-8"));
    EXPECT_EQ(error, "The voice service said 200: <html><body>Sign in to the proxy</body></html>");
    EXPECT_FALSE(ReadSpeechReply(Of(Engine::ElevenLabs), 200, R"({"detail":{"message":"Quota used up"}})", clip, error,
        "application/json"));
    EXPECT_EQ(error, "The voice service said 200: Quota used up");
}

TEST(CloudReplies, GoogleSendsAWavFileOrPcmInBase64)
{
    Clip wav;
    wav.rate = 16000;
    wav.samples = {1, 2, 3};
    Clip clip;
    std::string error;
    ASSERT_TRUE(ReadSpeechReply(Of(Engine::Google), 200, "{\"audioContent\":\"" + qv::Base64(WavBytes(wav)) + "\"}",
        clip, error, "application/json; charset=UTF-8"));
    EXPECT_EQ(clip.rate, 16000) << "the file's own rate";
    EXPECT_EQ(clip.samples, wav.samples);
    // The member name is also accepted with a capital A. Sound without a WAV header has no rate of
    // its own, so it gets 24000.
    ASSERT_TRUE(ReadSpeechReply(Of(Engine::Google), 200, "{\"AudioContent\":\"AQACAA==\"}", clip, error));
    EXPECT_EQ(clip.rate, 24000);
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{1, 2}));
    // Text that isn't JSON and text that isn't base64 share one message, while an empty or absent
    // member counts as no sound sent. In the last case the WAV reader's own message is passed on.
    struct Case {
        const char* body;
        const char* error;
    } cases[] = {
        {"not json", "Google's reply had no sound in it."},
        {R"({"audioContent":"AQ*A"})", "Google's reply had no sound in it."},
        {R"({"audioContent":""})", "The voice service sent no sound."},
        {R"({"other":1})", "The voice service sent no sound."},
        {"{\"audioContent\":\"UklGRgAAAABXQVZF\"}", "the WAV file has no sound in it"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadSpeechReply(Of(Engine::Google), 200, c.body, clip, error)) << c.body;
        EXPECT_EQ(error, c.error) << c.body;
    }
}

TEST(CloudReplies, ErrorsSayWhatTheServiceSaid)
{
    // The quoted text is cut at 200 bytes: the 12 of the opening tags and 188 of the x's.
    const std::string page = "<html><body>" + std::string(300, 'x') + "</body></html>";
    // The message may sit in error, in detail or at the top level, and a value of the wrong type
    // or an empty one is passed over for the next place. With nothing to quote, the colon is left
    // out too.
    struct Case {
        int status;
        std::string body;
        std::string text;
    } cases[] = {
        {401, R"({"error":{"message":"Incorrect API key provided."}})",
            "The key wasn't accepted (check it, and that the account can use speech): Incorrect API key provided."},
        {403, "", "The key wasn't accepted (check it, and that the account can use speech)"},
        {429, R"({"detail":{"status":"quota_exceeded","message":"This request exceeds your quota."}})",
            "The account is over its limit or out of credit: This request exceeds your quota."},
        {400, R"({"message":"Polly says no"})", "The voice service said 400: Polly says no"},
        {400, R"({"Message":"Polly says no"})", "The voice service said 400: Polly says no"},
        {500, page, "The voice service said 500: " + page.substr(0, 200)},
        {404, "", "The voice service said 404"},
        {400, R"({"error":5,"message":"Numbers aren't messages"})", "The voice service said 400: Numbers aren't messages"},
        {400, R"({"error":{"message":""},"detail":"From detail"})", "The voice service said 400: From detail"},
        {0, "", "No reply"},
        {502, "  \r\n Bad gateway \n", "The voice service said 502: Bad gateway"},
    };
    for (const Case& c : cases) EXPECT_EQ(ServiceErrorText(c.status, c.body), c.text) << c.body;
    // The cut falls back to a whole character.
    const std::string accents = std::string(199, 'a') + "\xC3\xA9" + "zzz";
    // The accented letter takes bytes 200 and 201, so a cut at 200 would split it. The text
    // therefore ends after 199.
    EXPECT_EQ(ServiceErrorText(500, accents), "The voice service said 500: " + std::string(199, 'a'));
}
