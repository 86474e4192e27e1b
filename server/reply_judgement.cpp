/*
 * Decides whether a server reply counts as a success, and picks the message to show when it
 * doesn't. JudgeReply takes status 0 as no connection, then parses the body, in full or through
 * ParseTopScalars, and then tests the status code and the reply's own "status" member in that
 * order.
 */
#include "server/reply_judgement.h"

#include "core/text.h"

namespace qv::legacy {

namespace {

// The reply's top-level scalars alone, read without building the rest.
bool ParseTopScalars(std::string_view text, json::Value& out)
{
    std::vector<json::Piece> pieces;
    if (!json::Outline(text, 1, pieces)) return false;
    if (pieces[0].type != json::TypeObject) return json::Parse(text, out); // not an answer to read from its text
    out = json::MakeObject();
    for (size_t i = 1; i < pieces.size(); i++) {
        // Lists and objects are left out altogether, so a caller that asked for no values must
        // read rows from the reply's text.
        if (pieces[i].type == json::TypeArray || pieces[i].type == json::TypeObject) continue;
        json::Value v;
        json::Parse(pieces[i].text, v);
        out.keys.push_back(std::move(pieces[i].key));
        out.values.push_back(std::move(v));
    }
    return true;
}

} // namespace

Reply JudgeReply(int status, std::string body, std::string_view error, bool values)
{
    Reply reply;
    if (status == 0) {
        reply.offline = true;
        reply.message = error.empty() ? "No reply from the school server." : std::string(error);
        return reply;
    }
    reply.text = std::move(body);
    bool parsed = values ? json::Parse(reply.text, reply.json) : ParseTopScalars(reply.text, reply.json);
    // Drops whatever a failed parse left behind.
    if (!parsed) reply.json = json::Value();
    bool object = parsed && reply.json.type == json::TypeObject;
    if (status != 200) {
        std::string said = object ? reply.json.GetString("message") : std::string();
        reply.message = !said.empty() ? said : "The school server answered " + std::to_string(status) + ".";
        return reply;
    }
    if (!object) {
        reply.message = "The school server's reply couldn't be read.";
        return reply;
    }
    // Case and surrounding spaces don't matter: " OK " passes, while a missing status counts as a
    // refusal.
    reply.ok = ToLower(Trim(reply.json.GetString("status"))) == "ok";
    if (!reply.ok) {
        reply.message = reply.json.GetString("message");
        if (reply.message.empty()) reply.message = reply.json.GetString("error");
        if (reply.message.empty()) reply.message = "The school server refused the request.";
    }
    return reply;
}

} // namespace qv::legacy
