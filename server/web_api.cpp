#include "server/web_api.h"

#include "server/address.h"
#include "server/text_helpers.h"

namespace qv::legacy {

namespace {

json::Value Parsed(std::string_view text)
{
    json::Value v;
    if (!json::Parse(text, v)) v = json::Value();
    return v;
}

// The members the school server needs to know who asks; the token does that here.
bool IsLoginMember(std::string_view key) { return key == "username" || key == "password" || key == "check"; }

std::string OkWith(std::string_view member, json::Value value)
{
    json::Value reply = json::MakeObject();
    reply.Set("status", json::MakeString("ok"));
    reply.Set(std::string(member), std::move(value));
    return json::ToText(reply);
}

} // namespace

WebCall WebCallFor(std::string_view name, std::string_view legacyBody)
{
    json::Value body = Parsed(legacyBody);
    if (name == "getusernames")
        return {"GET", "/schools/" + EscapePathSegment(body.GetString("licence")) + "/users", "", false};
    if (name == "getreports") return {"GET", "/report-sets", "", true};
    if (name == "aicredits") return {"GET", "/ai/credits", "", true};
    if (name == "aigenerate") return {"POST", "/ai/generate", std::string(legacyBody), true};
    if (name == "updatetokens") {
        json::Value usage = json::MakeObject();
        usage.Set("tokens", json::MakeInt(ToInt(body.GetString("increment"))));
        return {"POST", "/ai/usage", json::ToText(usage), true};
    }
    json::Value rest = json::MakeObject();
    if (body.type == json::TypeObject)
        for (size_t i = 0; i < body.keys.size(); i++)
            if (!IsLoginMember(body.keys[i])) {
                rest.keys.push_back(body.keys[i]);
                rest.values.push_back(body.values[i]);
            }
    return {"POST", "/legacy/" + std::string(name), json::ToText(rest), true};
}

WebCall WebSignInCall(std::string_view licence, std::string_view login, std::string_view password)
{
    json::Value body = json::MakeObject();
    body.Set("school", json::MakeString(std::string(licence)));
    body.Set("login", json::MakeString(std::string(login)));
    body.Set("password", json::MakeString(std::string(password)));
    return {"POST", "/sessions", json::ToText(body), false};
}

std::string LegacyReplyText(std::string_view name, const std::string& webBody)
{
    json::Value answer = Parsed(webBody);
    if (name == "getusernames" && answer.type == json::TypeArray) return OkWith("results", std::move(answer));
    if (name == "getreports" && answer.type == json::TypeArray) return OkWith("reports", std::move(answer));
    if (name == "updatetokens") return R"({"status":"ok"})";
    if (name == "validate" && answer.type == json::TypeObject) {
        json::Value reply = json::MakeObject();
        reply.Set("status", json::MakeString("ok"));
        reply.Set("id", answer.Get("user_id"));
        for (size_t i = 0; i < answer.keys.size(); i++)
            if (answer.keys[i] != "token" && answer.keys[i] != "user_id" && answer.keys[i] != "status") {
                reply.keys.push_back(answer.keys[i]);
                reply.values.push_back(answer.values[i]);
            }
        return json::ToText(reply);
    }
    if (answer.type == json::TypeObject && !answer.Find("status")) {
        answer.keys.insert(answer.keys.begin(), "status");
        answer.values.insert(answer.values.begin(), json::MakeString("ok"));
        return json::ToText(answer);
    }
    return webBody;
}

std::string TokenOf(const std::string& signInAnswer) { return Parsed(signInAnswer).GetString("token"); }

} // namespace qv::legacy
