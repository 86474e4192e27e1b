// The "-mcp" bridge: outside assistants that start their MCP servers as
// child processes write one JSON-RPC message a line to its standard input;
// each line is posted, on its own connection, to the running copy's local
// server with the access token, and each answer written back as one line.
// When nothing listens and no copy runs, it starts the program once and
// waits for it. It keeps no protocol state of its own.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "mcp/http_message.h"

namespace qv::mcp {

inline constexpr int kStartWaits = 60;
inline constexpr int kStartWaitMs = 500;
inline constexpr size_t kStdinBlock = 65536;

// What the bridge reads of the program's settings before every message.
struct BridgeSettings {
    int access = 0;
    int port = 8656;
    std::string token;
};

// The bridge's own JSON-RPC error (code -32000) answering a request line, or
// "" when the line is no request (notifications and responses never get one).
std::string BridgeError(const std::string& line, const std::string& message);

class StdioBridge {
public:
    std::string displayName = "Quorvale";
    // The settings file read afresh.
    std::function<BridgeSettings()> loadSettings;
    // One post to /mcp: false with error when no complete answer came.
    std::function<bool(int port, const platform::HeaderList& headers, const std::string& body, int& status,
        std::string& answer, std::string& error)> post;
    // A copy of the program with its window is running.
    std::function<bool()> programRunning;
    // Starts the program as a normal windowed process; whether it started.
    std::function<bool()> startProgram;
    std::function<void(int ms)> sleep;
    int startWaits = kStartWaits;
    bool started = false; // this bridge has started the program: never again

    // The answer line to write, "" for none.
    std::string ForwardLine(const std::string& line);

    // Reads blocks with read (bytes, 0 at the end, below 0 on failure) until
    // the input ends, forwarding every complete line and handing each
    // non-empty answer with its line feed to write. 0 at the end.
    int Run(const std::function<long(char* buffer, size_t size)>& read,
        const std::function<void(const std::string& bytes)>& write);
};

} // namespace qv::mcp
