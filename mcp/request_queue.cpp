#include "mcp/request_queue.h"

#include <algorithm>

#include "core/text.h"
#include "mcp/front_checks.h"

namespace qv::mcp {

CallContext CallContextOf(const platform::HttpRequest& request)
{
    CallContext context;
    context.overHttp = request.Header("x-qv-bridge") != "stdio";
    context.hasProtocolVersion = request.HasHeader("mcp-protocol-version");
    context.protocolVersion = request.Header("mcp-protocol-version");
    context.mcpMethod = request.Header("mcp-method");
    context.mcpName = request.Header("mcp-name");
    return context;
}

// How many headers have the name, whatever its case.
static size_t HeaderCount(const platform::HttpRequest& request, std::string_view name)
{
    size_t n = 0;
    for (const auto& header : request.headers)
        n += ToLower(header.first) == name;
    return n;
}

std::optional<platform::HttpResponse> RequestQueue::CheckHead(const platform::HttpRequest& request)
{
    std::string copy;
    {
        std::lock_guard<std::mutex> hold(lock);
        copy = token;
    }
    // Which of two Host or Origin headers counts is each reader's own choice,
    // and the second may name another site: more than one of either is
    // judged as a foreign one.
    const std::string host = HeaderCount(request, "host") == 1 ? request.Header("host") : "";
    const size_t origins = HeaderCount(request, "origin");
    FrontCheck check = CheckHttp(request.method, request.target, host, origins == 1 ? request.Header("origin") : "",
        origins > 0, request.Header("authorization"), copy);
    if (check.status == 0)
        return std::nullopt;
    return RefusalResponse(check);
}

platform::HttpResponse RequestQueue::Handle(const platform::HttpRequest& request)
{
    if (std::optional<platform::HttpResponse> refused = CheckHead(request))
        return *refused;

    auto item = std::make_shared<Item>();
    item->request = request;
    std::future<platform::HttpResponse> answer = item->reply.get_future();
    {
        std::lock_guard<std::mutex> hold(lock);
        if (closing)
            return ErrorResponse(503, refusal);
        queue.push_back(item);
    }
    if (wake)
        wake();

    auto start = std::chrono::steady_clock::now();
    while (answer.wait_for(kWaitStep) != std::future_status::ready) {
        std::lock_guard<std::mutex> hold(lock);
        if (item->taken)
            continue; // being answered now: the answer follows
        if (!closing && std::chrono::steady_clock::now() - start <= answerLimit)
            continue;
        // Given up while still queued: out of the queue, so a client that
        // retries after this 503 never has its change made twice.
        item->givenUp = true;
        queue.erase(std::remove(queue.begin(), queue.end(), item), queue.end());
        return ErrorResponse(503, kNoAnswerText);
    }
    return answer.get();
}

void RequestQueue::Pump(const Answerer& answer)
{
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard<std::mutex> hold(lock);
            while (!queue.empty() && !item) {
                item = queue.front();
                queue.pop_front();
                if (item->givenUp)
                    item.reset();
            }
            if (!item)
                return;
            item->taken = true;
        }
        platform::HttpResponse response;
        try {
            response = answer(item->request);
        } catch (...) {
            response = {500, "text/plain", "The request couldn't be handled.", {}};
        }
        item->reply.set_value(std::move(response));
    }
}

void RequestQueue::Close(const std::string& text)
{
    std::lock_guard<std::mutex> hold(lock);
    closing = true;
    refusal = text;
    for (const std::shared_ptr<Item>& item : queue) {
        item->taken = true;
        item->reply.set_value(ErrorResponse(503, text));
    }
    queue.clear();
}

void RequestQueue::Open(const std::string& newToken)
{
    std::lock_guard<std::mutex> hold(lock);
    token = newToken;
    closing = false;
}

} // namespace qv::mcp
