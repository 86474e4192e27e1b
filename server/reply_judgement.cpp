#include "server/reply_judgement.h"

#include "core/text.h"

namespace qv::legacy {

Reply JudgeReply(int status, std::string body, std::string_view error)
{
    Reply reply;
    if (status == 0) {
        reply.offline = true;
        reply.message = error.empty() ? "No reply from the school server." : std::string(error);
        return reply;
    }
    reply.text = std::move(body);
    bool parsed = json::Parse(reply.text, reply.json);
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
    reply.ok = ToLower(Trim(reply.json.GetString("status"))) == "ok";
    if (!reply.ok) {
        reply.message = reply.json.GetString("message");
        if (reply.message.empty()) reply.message = reply.json.GetString("error");
        if (reply.message.empty()) reply.message = "The school server refused the request.";
    }
    return reply;
}

} // namespace qv::legacy
