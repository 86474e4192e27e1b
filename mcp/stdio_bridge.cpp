/*
 * Carries messages between a client on standard input and the program's local server. Run cuts the
 * input into lines and hands them one at a time to ForwardLine, which posts the line and returns
 * the text to write back. Failures become JSON-RPC errors built by BridgeError, so a waiting
 * client still gets an answer. The started flag outlives a single line, so a later failure doesn't
 * launch the program a second time.
 */
#include "mcp/stdio_bridge.h"

#include <vector>

#include "core/json.h"

namespace qv::mcp {

std::string BridgeError(const std::string& line, const std::string& message)
{
    json::Value request;
    if (!json::Parse(line, request) || request.type != json::TypeObject)
        return "";
    const json::Value* id = request.Find("id");
    // A notification lacks the id and a response lacks the method, so either one missing means
    // there is nobody to answer.
    if (!id || !request.Find("method"))
        return "";
    return "{\"jsonrpc\":\"2.0\",\"id\":" + json::ToText(*id) + ",\"error\":{\"code\":-32000,\"message\":"
        + json::Quote(message) + "}}";
}

std::string StdioBridge::ForwardLine(const std::string& line)
{
    bool retried = false;
    for (;;) {
        // Read again on each turn, so the retry after a 401 picks up a renewed token.
        BridgeSettings settings = loadSettings();
        if (settings.access < 1)
            return BridgeError(line, "AI access is off in " + displayName
                + ": the teacher can turn it on in View > AI access.");
        platform::HeaderList headers = {{"Authorization", "Bearer " + settings.token}, {"X-QV-Bridge", "stdio"}};
        int status = 0;
        std::string answer, error;
        if (!post(settings.port, headers, line, status, answer, error)) {
            if (programRunning())
                return BridgeError(line, displayName
                    + " is running, but AI access is off (or on another port): turn it on in View > AI access.");
            // A failed start leaves started false, so the next line may try again. The wait below
            // runs either way.
            if (!started)
                started = startProgram();
            bool posted = false;
            for (int i = 0; i < startWaits && !posted; i++) {
                // Sleeping comes first, as the program needs time to listen: 60 waits of 500 ms
                // give it about 30 seconds.
                sleep(kStartWaitMs);
                // The port may only now be in the settings; the token stays as first read.
                posted = post(loadSettings().port, headers, line, status, answer, error);
            }
            if (!posted)
                return BridgeError(line, displayName + " didn't start listening: " + error);
        }
        if (status == 202)
            return "";
        if (status == 401 && !retried) {
            // The program may have just made or renewed its token.
            retried = true;
            continue;
        }
        if (answer.empty())
            return BridgeError(line, "The program answered " + std::to_string(status) + " with nothing.");
        if (answer[0] == '{' || answer[0] == '[')
            return answer;
        return BridgeError(line, "The program answered " + std::to_string(status) + ".");
    }
}

int StdioBridge::Run(const std::function<long(char*, size_t)>& read,
    const std::function<void(const std::string&)>& write)
{
    std::vector<char> block(kStdinBlock);
    std::string pending;
    for (;;) {
        long n = read(block.data(), block.size());
        if (n <= 0)
            return 0;
        pending.append(block.data(), size_t(n));
        size_t feed;
        // A block can end in mid-line; the rest stays in pending until a later block brings its
        // line feed.
        while ((feed = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, feed);
            pending.erase(0, feed + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (line.empty())
                continue;
            std::string answer = ForwardLine(line);
            if (!answer.empty())
                write(answer + "\n");
        }
    }
}

} // namespace qv::mcp
