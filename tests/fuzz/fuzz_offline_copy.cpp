// Replies from an untrusted server go into the offline copy as they came:
// whatever a reply holds, the copy file stays one JSON value and reads back
// the replies it kept; the pending list and the reply judgement never fail.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json.h"
#include "school/offline_files.h"
#include "server/reply_judgement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);

    qv::OfflineCopy copy;
    copy.replies["getdetails"] = input;
    copy.replies["getusers"] = R"({"status":"ok","users":[]})";
    copy.sets[-5] = {input, input, R"({"paragraphs":[]})"};
    std::string file = qv::FormatOfflineCopy(copy, input);
    qv::OfflineCopy back;
    if (!qv::ParseOfflineCopy(file, back)) abort();
    if (back.replies.count("getusers") != 1 || back.saved != input) abort();

    qv::OfflineCopy read;
    if (qv::ParseOfflineCopy(input, read)) {
        qv::OfflineCopy again;
        if (!qv::ParseOfflineCopy(qv::FormatOfflineCopy(read, "x"), again)) abort();
        if (again.replies != read.replies) abort();
    }

    std::vector<qv::PendingChange> pending = qv::ParsePending(input);
    if (qv::ParsePending(qv::FormatPending(pending)).size() != pending.size()) abort();

    qv::legacy::Reply reply = qv::legacy::JudgeReply(200, input, "");
    if (!reply.ok && reply.message.empty()) abort();
    return 0;
}
