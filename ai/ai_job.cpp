/*
 * Runs one AI request on its own thread and hands the outcome to the thread that started it.
 * StartJob prepares the job and the request, Work sends it and stores the result under the job's
 * lock, and TakeFinished collects the job once done is set. While the worker runs, the stream and
 * result fields are shared and need the lock.
 */
#include "ai/ai_job.h"

#include <system_error>

#include "core/text.h"
#include "platform/host.h"

namespace qv {

namespace {

struct Bundle {
    AiJob* job; // the job outlives the worker: its destructor joins
    platform::HttpClientRequest request;
    Host* host;
};

// The key the request carried, as sent: a service that quotes it back in an
// error (or anywhere) has it hidden before anything shows or keeps it.
std::vector<std::string> SentSecrets(const platform::HttpClientRequest& request)
{
    std::vector<std::string> secrets;
    for (const auto& [name, value] : request.headers) {
        const std::string lower = ToLower(name);
        if (lower != "authorization" && lower.find("key") == std::string::npos)
            continue;
        std::string_view secret = value;
        // The prefix is cut off so that the key is also found where a service quotes it alone.
        if (secret.starts_with("Bearer "))
            secret.remove_prefix(7);
        if (secret.size() >= 8) // shorter would hide ordinary words
            secrets.emplace_back(secret);
    }
    return secrets;
}

void Scrub(std::string& text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets)
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "(the key)");
}

void Work(Bundle bundle)
{
    AiJob& job = *bundle.job;
    // Sent without holding the lock, because onData takes it for each piece and the mutex can't be
    // locked twice by one thread.
    platform::HttpClientResult result = platform::HttpSend(bundle.request);
    std::vector<std::string> secrets = SentSecrets(bundle.request);
    {
        std::lock_guard<std::mutex> hold(job.lock);
        job.status = result.status;
        job.body = std::move(result.body);
        job.error = std::move(result.error);
        job.certificateProblem = result.certificateProblem;
        // The order matters: an oversized answer that also has an error gets the too-large reply.
        // An error before the answer began reaches the last branch and stays in job.error.
        if (job.stream.TooLarge()) {
            // Stopped by us: the status came, the rest was refused.
            job.status = job.status ? job.status : 200;
            job.error.clear();
            job.reply = ai::kTooLargeReply;
        } else if (!job.error.empty() && job.stream.Began()) {
            // Broken off after the answer began: never read as a whole answer.
            job.status = job.status ? job.status : 200;
            job.error.clear();
            job.reply = ai::kIncompleteReply;
        } else {
            job.reply = job.stream.Finish();
        }
        job.stream.Forget();
        Scrub(job.reply, secrets);
        Scrub(job.error, secrets);
        Scrub(job.body, secrets);
        Scrub(job.stream.text, secrets);
    }
    for (std::string& secret : secrets)
        ai::WipeSecret(secret);
    // Set after the results are stored and before Wake, so the woken loop finds the job ready to
    // take.
    job.done = true;
    if (bundle.host) bundle.host->Wake();
    for (auto& header : bundle.request.headers) ai::WipeSecret(header.second);
}

} // namespace

AiJob::~AiJob()
{
    // Cancelled before the join, which would otherwise wait for the request to run its course. The
    // members still exist here, so the worker can finish using them.
    cancel->Cancel();
    if (thread.joinable()) thread.join();
}

std::string AiJob::TextSoFar()
{
    std::lock_guard<std::mutex> hold(lock);
    return stream.text;
}

std::shared_ptr<AiJob> StartJob(Host* host, ai::Provider provider, const ai::HttpCall& call,
                                const platform::HttpProxy& proxy)
{
    auto job = std::make_shared<AiJob>();
    job->stream = ai::StreamState(provider);
    platform::HttpClientRequest request;
    request.method = call.method;
    request.url = call.url;
    request.body = call.body;
    request.headers = call.headers;
    request.timeoutMs = kAiTimeoutMs;
    request.proxy = proxy;
    request.cancel = job->cancel;
    // The worker and onData get a bare pointer: a shared one would keep the job alive, and
    // dropping the last outside pointer would no longer cancel it. The host is held bare too, so
    // it must outlive the job.
    AiJob* plain = job.get();
    request.onData = [plain, host](const char* bytes, size_t count) {
        bool more;
        {
            std::lock_guard<std::mutex> hold(plain->lock);
            more = plain->stream.Feed(bytes, count);
        }
        // Woken after the lock is released, so TextSoFar needn't wait for this thread.
        if (host) host->Wake();
        return more;
    };
    job->thread = std::thread(Work, Bundle{plain, std::move(request), host});
    return job;
}

std::shared_ptr<AiJob> TakeFinished(std::shared_ptr<AiJob>& holder)
{
    if (!holder || !holder->done.load()) return nullptr;
    std::shared_ptr<AiJob> job = std::move(holder);
    holder.reset();
    // The join is short, as only the wake and the wiping of the headers can remain after done.
    if (job->thread.joinable()) job->thread.join();
    return job;
}

} // namespace qv
