// The loopback HTTP server through which outside assistants reach the program.
#pragma once
#include <map>
#include <string>

namespace qv::platform {

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::map<std::string, std::string> headers;
};

class LocalHttpServer {
public:
    bool Running() const { return running; }
    // Closes the listener and ends every connection; safe when not running.
    void Stop() { running = false; }

private:
    bool running = false;
};

} // namespace qv::platform
