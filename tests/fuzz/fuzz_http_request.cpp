// Random bytes into the loopback server's request reader, as one connection
// would deliver them: heads, headers and bodies, pipelined one after another,
// in receives of a size the first byte picks. Whatever is read must keep to
// the limits and consume no more than arrived; every request read then goes
// through the front checks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mcp/front_checks.h"
#include "mcp/http_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t piece = 1 + data[0] % 64;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t at = 0;
    qv::platform::SocketReader reader([&](char* buffer, size_t most) -> long {
        size_t n = std::min({piece, most, input.size() - at});
        input.copy(buffer, n, at);
        at += n;
        return long(n);
    });
    for (int requests = 0; requests < 64; requests++) {
        std::string head;
        if (!reader.ReadHead(head))
            break;
        if (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0
            || head.size() > qv::platform::kHeadLimit + qv::platform::kReceiveBlock)
            std::abort();
        qv::platform::HttpRequest request;
        bool http10 = false;
        if (!qv::platform::ParseRequestHead(head, request, http10))
            break;
        for (const auto& [name, value] : request.headers)
            if (name.find(':') != std::string::npos || value.find("\r\n") != std::string::npos)
                std::abort();
        int result = qv::platform::ReadBody(reader, request.headers, request.body);
        if (result != 0 && result != 400 && result != 413)
            std::abort();
        if (request.body.size() > qv::platform::kBodyLimit)
            std::abort();
        qv::mcp::FrontCheck check = qv::mcp::CheckHttp(request.method, request.target, request.Header("host"),
            request.Header("origin"), request.HasHeader("origin"), request.Header("authorization"), "token");
        if (check.status != 0 && check.message.empty())
            std::abort();
        if (result != 0)
            break;
    }
    if (at > input.size() || reader.buffer.size() > input.size())
        std::abort();
    return 0;
}
