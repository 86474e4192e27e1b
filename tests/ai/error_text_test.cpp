// The one sentence for a failed AI request.
#include <gtest/gtest.h>

#include "ai/error_text.h"

namespace qv::ai {
namespace {

// A sentence is built from who answered, what they said, the status and then advice. What they
// said is taken from error.message, from error when it is plain text, from a top-level message, or
// else from the body itself, which is why "{}" is quoted as it stands.
TEST(AiErrorText, EveryStatusGetsItsSentence)
{
    // 6 bytes of opening tag, 287 letters and 7 of closing tag make 300. This body is replaced by
    // "an error", while the 299 letters at the end of the test are quoted.
    const std::string html = "<html>" + std::string(287, 'x') + "</html>"; // 300 bytes
    ASSERT_EQ(html.size(), 300u);
    // The status picks the advice, except at 400, where words in the message do, whatever their
    // case. The message naming both CREDIT and Model gets the credit advice, so credit is decided
    // before model. A status with no advice, such as 504, ends after the number.
    struct Case {
        Provider provider;
        int status;
        // The error text counts when the status is 0, meaning no reply came; the body is then left
        // out, as the row with "ignored" shows. A closing full stop or question mark isn't
        // doubled: "Stopped." is followed directly by the advice, while "Couldn't connect" gains a
        // full stop.
        std::string body, error, expected;
    } cases[] = {
        {Provider::Anthropic, 529, R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})", "",
            "Anthropic said: Overloaded (529). The provider is busy or having problems: try again shortly."},
        {Provider::OpenAI, 401, R"({"error":{"message":"Invalid API key"}})", "",
            "OpenAI said: Invalid API key (401). Check the key in View > AI assistants (it may be wrong, revoked, or not "
            "allowed this model)."},
        {Provider::Local, 404, R"({"error":"model not found"})", "",
            "The local server said: model not found (404). Check the model's name (Refresh models gives the ones this "
            "key can use) and the address."},
        {Provider::Google, 502, html, "", "Gemini said: an error (502). The provider is busy or having problems: try again shortly."},
        {Provider::Google, 403, "Forbidden, go away.", "",
            "Gemini said: Forbidden, go away. (403). Check the key in View > AI assistants (it may be wrong, revoked, or "
            "not allowed this model)."},
        {Provider::OpenAI, 402, "{}", "", "OpenAI said: {} (402). The account has no credit left: add some with the provider."},
        {Provider::OpenAI, 429, R"({"message":"Slow down"})", "",
            "OpenAI said: Slow down (429). Too many requests, or no credit left: wait a minute, or check the account's "
            "credit and limits."},
        {Provider::Anthropic, 500, "", "", "Anthropic said: an error (500). The provider is busy or having problems: try again shortly."},
        {Provider::Anthropic, 503, "", "", "Anthropic said: an error (503). The provider is busy or having problems: try again shortly."},
        {Provider::Anthropic, 504, "", "", "Anthropic said: an error (504)."},
        {Provider::OpenAI, 400, R"({"error":{"message":"Your CREDIT balance is too low for this Model"}})", "",
            "OpenAI said: Your CREDIT balance is too low for this Model (400). Check the account's credit."},
        {Provider::OpenAI, 400, R"({"error":{"message":"Unknown MODEL x"}})", "",
            "OpenAI said: Unknown MODEL x (400). Check the model's name."},
        {Provider::OpenAI, 400, R"({"error":{"message":"Bad input"}})", "", "OpenAI said: Bad input (400)."},
        {Provider::Google, 0, "", "", "Couldn't reach Gemini. Check the internet connection."},
        {Provider::Local, 0, "", "", "Couldn't reach the local server. Check it's running and the address is right."},
        {Provider::Anthropic, 0, "ignored", "Stopped.", "Couldn't reach Anthropic: Stopped. Check the internet connection."},
        {Provider::Local, 0, "", "Couldn't connect", "Couldn't reach the local server: Couldn't connect. Check it's running "
            "and the address is right."},
        // The client's question keeps its own mark.
        {Provider::OpenAI, 0, "", "The address api.openai.com couldn't be found. Is the computer online?",
            "Couldn't reach OpenAI: The address api.openai.com couldn't be found. Is the computer online? Check the "
            "internet connection."},
    };
    // Several rows share a status, so after a failure look at the two sentences printed to find
    // the row.
    for (const Case& c : cases) EXPECT_EQ(ErrorText(c.provider, c.status, c.body, c.error), c.expected) << c.status;

    // The reply the stream layer makes when an answer broke off, read as 400.
    EXPECT_EQ(ErrorText(Provider::OpenAI, 400, R"({"error":{"message":"The answer stopped before it was complete."}})", ""),
        "OpenAI said: The answer stopped before it was complete. (400).");
    // A 299-byte body is still quoted.
    std::string short299(299, 'y');
    // 418 has no advice of its own, so the sentence ends at the number, and the 299 letters must
    // come through uncut.
    EXPECT_EQ(ErrorText(Provider::OpenAI, 418, short299, ""), "OpenAI said: " + short299 + " (418).");
}

} // namespace
} // namespace qv::ai
