/*
 * Returns a callable that performs one call and blocks until it has an answer. It copies the call
 * into a platform request, links the caller's cancel object to that request while it is being
 * sent, then turns the result into the client's answer.
 */
#include "app/server_transport.h"

#include "platform/http.h"
#include "platform/protect.h"

namespace qv {

legacy::HttpSender SchoolServerSender()
{
    return [](const legacy::HttpCall& call, legacy::CallCancel& cancel) {
        platform::HttpClientRequest request;
        request.method = call.method;
        request.url = call.url;
        request.body = call.body;
        request.headers = call.headers;
        request.timeoutMs = call.timeoutMs;
        request.deadlineMs = call.deadlineMs;
        request.proxy = {call.proxy.host, call.proxy.port, call.proxy.user, call.proxy.password};
        request.cancel = std::make_shared<platform::HttpCancel>();
        request.schoolServer = true;
        // The hook holds its own share of the cancel object, which therefore lives as long as the
        // hook does.
        cancel.OnCancel([stop = request.cancel] { stop->Cancel(); });
        platform::HttpClientResult result = platform::HttpSend(request);
        // Unhooked once the send returns, so a later cancel has no finished request to stop.
        cancel.OnCancel(nullptr);

        legacy::HttpAnswer answer;
        answer.status = result.status;
        answer.body = std::move(result.body);
        // Moved before notSent is worked out, which compares answer.error.
        answer.error = std::move(result.error);
        answer.certificateProblem = result.certificateProblem;
        // Failures before the request left this computer: a write may go again.
        answer.notSent = result.status == 0
                      && (answer.error == platform::HttpErrorText(platform::HttpFailure::NameNotFound, 0)
                          || answer.error == platform::HttpErrorText(platform::HttpFailure::CannotConnect, 0)
                          || answer.error.starts_with(platform::kHttpBadAddress));
        platform::WipeBytes(request.proxy.password);
        return answer;
    };
}

} // namespace qv
