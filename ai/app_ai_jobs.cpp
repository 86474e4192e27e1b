// Every AI request goes through the proxy the school server's requests use.
#include "app/app.h"

namespace qv {

std::shared_ptr<AiJob> App::StartAiJob(ai::Provider provider, const ai::HttpCall& call)
{
    return StartJob(host, provider, call, CurrentProxy());
}

} // namespace qv
