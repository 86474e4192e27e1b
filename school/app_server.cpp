// The one school-server client: made on first use, given the connection
// settings before every teacher-list fetch and every sign-in, and started
// when its worker isn't running.
#include "app/app.h"

#include "app/server_transport.h"
#include "core/text.h"
#include "platform/process.h"
#include "platform/protect.h"

namespace qv {

void App::StartServer()
{
    if (!client)
        client = std::make_unique<legacy::Client>();
    legacy::ConnectionSettings connection;
    connection.ssl = settings.use_ssl;
    platform::HttpProxy proxy = CurrentProxy();
    connection.proxy = {proxy.host, proxy.port, proxy.user, proxy.password};
    platform::WipeBytes(proxy.password);
    connection.web = webSchool;
    connection.addressOverride = platform::EnvironmentVariable(webSchool ? "QV_WEB_SERVER" : "QV_SERVER");
    client->SetConnection(connection);
    platform::WipeBytes(connection.proxy.password);
    if (!client->Running())
        client->Start(SchoolServerSender(), [wake = host] {
            if (wake)
                wake->Wake();
        });
}

bool App::IsWebSchool(const std::string& schoolCode) const
{
    std::string code = ToLower(schoolCode);
    for (const std::string& known : settings.web_school)
        if (known == code)
            return true;
    return false;
}

legacy::Request App::LoginRequest() const
{
    return legacy::Request::WithLogin(credentials);
}

} // namespace qv
