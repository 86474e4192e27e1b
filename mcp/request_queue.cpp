/*
 * Carries each request from its connection thread to the user-interface thread and the reply back.
 * Handle checks the head, counts the body against a budget, reads it, queues an Item and waits on
 * its future; Pump takes items one at a time, fulfils their promises and keeps an unfinished one
 * in current. One mutex guards the shared state, and it isn't held while a body is read, a request
 * answered or a reply finished. The taken and givenUp flags, set under that mutex, settle whether
 * an item is answered or abandoned.
 */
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
    // Only the header's own name is lowered, so callers must pass name in lower case.
    for (const auto& header : request.headers)
        n += ToLower(header.first) == name;
    return n;
}

std::optional<platform::HttpResponse> RequestQueue::CheckHead(const platform::HttpRequest& request)
{
    std::string copy;
    {
        // Copied under the lock because Open may replace the token; the checks then run without
        // holding it.
        std::lock_guard<std::mutex> hold(lock);
        copy = token;
    }
    // Which of two Host or Origin headers counts is each reader's own choice,
    // and the second may name another site: more than one of either is
    // judged as a foreign one.
    const std::string host = HeaderCount(request, "host") == 1 ? request.Header("host") : "";
    const size_t origins = HeaderCount(request, "origin");
    // The count of origins goes in beside the text, so a repeated Origin, passed as empty, still
    // counts as present.
    FrontCheck check = CheckHttp(request.method, request.target, host, origins == 1 ? request.Header("origin") : "",
        origins > 0, request.Header("authorization"), copy);
    if (check.status == 0)
        return std::nullopt;
    return RefusalResponse(check);
}

platform::HttpResponse RequestQueue::Handle(platform::HttpRequest& request)
{
    if (std::optional<platform::HttpResponse> refused = CheckHead(request))
        return *refused;

    // Call with the lock held. Asked twice: on arrival, and again after the body is read, since
    // the queue may have filled or closed in between.
    auto refused = [this]() -> std::optional<platform::HttpResponse> {
        if (closing)
            return ErrorResponse(503, refusal);
        if (queue.size() >= kMaxQueued)
            return ErrorResponse(503, kBusyText);
        return std::nullopt;
    };
    // Admitted before anything is read or copied, the body's bytes held
    // against the budget until the answer goes.
    const size_t size = request.body.size();
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto busy = refused())
            return *busy;
        // With 15 MiB held, a 6 MiB body is refused, as 21 passes the limit of 20; with nothing
        // held, a 30 MiB one goes in.
        if (size > kSmallBody && heldBytes > 0 && heldBytes + size > kHeldBodyBytes)
            return ErrorResponse(503, kBusyText);
        heldBytes += size;
    }
    // Gives the bytes back on every way out, exceptions included. Its destructor takes the lock,
    // so it must outlive the guards in the inner blocks below: the mutex can't be locked twice by
    // one thread.
    struct Release {
        RequestQueue& queue;
        size_t size;
        ~Release()
        {
            std::lock_guard<std::mutex> hold(queue.lock);
            queue.heldBytes -= size;
        }
    } release{*this, size};

    auto item = std::make_shared<Item>();
    item->request.method = request.method;
    item->request.target = request.target;
    item->request.headers = request.headers;
    item->request.body = std::move(request.body);
    // Fetched before the item is queued, because the other thread may fulfil the promise as soon
    // as it can see it.
    std::future<Reply> answer = item->reply.get_future();
    // Read here, off the user-interface thread; asked again once read.
    item->exchange = std::make_unique<Exchange>(item->request.body, CallContextOf(item->request));
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto busy = refused())
            return *busy;
        queue.push_back(item);
    }
    if (wake)
        wake();

    auto start = std::chrono::steady_clock::now();
    while (answer.wait_for(kWaitStep) != std::future_status::ready) {
        std::lock_guard<std::mutex> hold(lock);
        // Once an item is taken the time limit no longer applies, since its command may already
        // have run.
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
    Reply reply = answer.get();
    // Runs on this connection thread, so making pictures doesn't hold up the window; the body's
    // bytes stay counted meanwhile.
    if (reply.finish)
        reply.finish(reply.response);
    return std::move(reply.response);
}

bool RequestQueue::Pump(const Answerer& answer, const std::function<bool()>& more)
{
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard<std::mutex> hold(lock);
            // An item left unfinished goes before the queue. Otherwise the oldest one not given up
            // is taken.
            item = current;
            while (!queue.empty() && !item) {
                item = queue.front();
                queue.pop_front();
                if (item->givenUp)
                    item.reset();
            }
            if (!item)
                return false;
            // Set under the lock Handle holds when it gives up, so an item is either taken or
            // abandoned, not both.
            item->taken = true;
            current = item;
        }
        std::optional<Reply> reply;
        try {
            reply = answer(*item);
        } catch (...) {
            reply = Reply{{500, "text/plain", "The request couldn't be handled.", {}}, {}};
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            // An empty reply leaves current set, so the next round goes on with the same item. The
            // comparison matters because a promise takes one value and a second set_value would
            // throw.
            if (reply && current == item) { // Close may have answered it meanwhile
                current.reset();
                item->reply.set_value(std::move(*reply));
            }
        }
        if (more && !more()) {
            std::lock_guard<std::mutex> hold(lock);
            return current || !queue.empty();
        }
    }
}

void RequestQueue::Close(const std::string& text)
{
    std::lock_guard<std::mutex> hold(lock);
    closing = true;
    refusal = text;
    // Moving from current empties it, which is how Pump learns that the item it is working on has
    // been answered here.
    if (current)
        queue.push_front(std::move(current));
    for (const std::shared_ptr<Item>& item : queue) {
        item->taken = true;
        item->reply.set_value({ErrorResponse(503, text), {}});
    }
    queue.clear();
}

Reply ReplyOf(Answer answer)
{
    Reply reply{{answer.status, "application/json", std::move(answer.body), {}}, {}};
    // The pictures move into the closure and out again when it runs, so finish can be called only
    // once. Without pictures it stays empty and Handle skips it.
    if (!answer.pictures.empty())
        reply.finish = [pictures = std::move(answer.pictures)](platform::HttpResponse& response) mutable {
            Answer finished{response.status, std::move(response.body), std::move(pictures)};
            FinishAnswer(finished);
            response.body = std::move(finished.body);
        };
    return reply;
}

void RequestQueue::Open(const std::string& newToken)
{
    std::lock_guard<std::mutex> hold(lock);
    // Replaced under the same lock as closing, so no request sees the queue open with the old
    // token.
    token = newToken;
    closing = false;
}

} // namespace qv::mcp
