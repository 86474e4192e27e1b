/*
 * Turns a failed request into the message shown for it: who said what, and what to do next. Status
 * 0 has a path of its own, built from the client's sentence. For any other status, Detail pulls
 * the service's own words out of the body, Advice picks a hint, and ErrorText joins the two.
 * Detail has to run first, because a 400 is told apart only by those words.
 */
#include "ai/error_text.h"

#include "core/json.h"
#include "core/text.h"

namespace qv::ai {

namespace {

const char* ServiceName(Provider provider)
{
    switch (provider) {
    case Provider::Anthropic: return "Anthropic";
    case Provider::OpenAI: return "OpenAI";
    case Provider::Google: return "Gemini";
    default: return "The local server";
    }
}

std::string Detail(const std::string& body)
{
    json::Value v;
    if (json::Parse(body, v)) {
        // Three shapes are read: an "error" object with a "message", an "error" that is itself the
        // text, and a "message" at the top, which is tried when the other two give nothing.
        const json::Value& error = v.GetExact("error");
        std::string detail;
        if (error.type == json::TypeObject) detail = error.GetExact("message").AsString();
        else if (error.type == json::TypeString) detail = error.text;
        if (detail.empty()) detail = v.GetExact("message").AsString();
        if (!detail.empty()) return detail;
    }
    // A short body without a readable message is quoted whole; a longer one, such as an HTML page,
    // gives "" and ErrorText says "an error" instead.
    return body.size() <= 299 ? body : std::string();
}

std::string Advice(int status, const std::string& detail)
{
    switch (status) {
    case 401:
    case 403: return "Check the key in View > AI assistants (it may be wrong, revoked, or not allowed this model).";
    case 404: return "Check the model's name (Refresh models gives the ones this key can use) and the address.";
    case 402: return "The account has no credit left: add some with the provider.";
    case 429: return "Too many requests, or no credit left: wait a minute, or check the account's credit and limits.";
    case 500:
    case 502:
    case 503:
    case 529: return "The provider is busy or having problems: try again shortly.";
    case 400: {
        std::string lower = ToLower(detail);
        // Credit is looked for before model, so a message that mentions both gets the credit
        // advice.
        if (lower.find("credit") != std::string::npos) return "Check the account's credit.";
        if (lower.find("model") != std::string::npos) return "Check the model's name.";
        return {};
    }
    default: return {};
    }
}

} // namespace

std::string ErrorText(Provider provider, int status, const std::string& body, const std::string& error)
{
    if (status == 0) {
        bool local = provider == Provider::Local;
        // The client's sentence ends in its own full stop; the tail adds one.
        std::string said = error;
        while (!said.empty() && said.back() == '.') said.pop_back();
        // A sentence ending in a question keeps its own mark, never "?.".
        const bool asks = !said.empty() && (said.back() == '?' || said.back() == '!');
        std::string tail = said.empty() ? "." : ": " + said + (asks ? "" : ".");
        // ServiceName's text for a local server starts with a capital, to open a sentence, so its
        // small-letter form is written here.
        return std::string("Couldn't reach ") + (local ? "the local server" : ServiceName(provider)) + tail
            + (local ? " Check it's running and the address is right." : " Check the internet connection.");
    }
    std::string detail = Detail(body);
    std::string advice = Advice(status, detail);
    std::string text = std::string(ServiceName(provider)) + " said: " + (detail.empty() ? "an error" : detail) + " ("
        + std::to_string(status) + ").";
    if (!advice.empty()) text += " " + advice;
    return text;
}

} // namespace qv::ai
