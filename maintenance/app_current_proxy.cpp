// The proxy every download and the school-server client go through: the
// connection options' HTTP proxy when one is set, else the system's own.
#include "app/app.h"

namespace qv {

platform::HttpProxy App::CurrentProxy() const
{
    // Only an HTTP proxy is carried by the HTTP client itself.
    if (!settings.proxy_on || settings.proxy_host.empty() || settings.proxy_type != 0)
        return {};
    return {settings.proxy_host, settings.proxy_port, settings.proxy_user, proxyPasswordInput.data()};
}

} // namespace qv
