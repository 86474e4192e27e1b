// How an HTTP answer becomes the reply a continuation reads. A reply whose
// "status" is "ok" (trimmed, any case) is ok; everything else carries a
// sentence for the teacher.
#pragma once
#include <string>
#include <string_view>

#include "server/client.h"

namespace qv::legacy {

// status 0: no answer at all (offline), with the HTTP client's sentence.
// values false: reply.json gets only the top-level members that aren't
// arrays or objects, and the text is read without building the rest.
Reply JudgeReply(int status, std::string body, std::string_view error, bool values = true);

} // namespace qv::legacy
