// What a large request to the bridge costs in memory at its peak, from the
// loopback server reading its body to the answer going back: the body, the
// value it is read into, and any copies on the way. Each request has a
// process of its own (this program run again for it), so that memory freed
// by one can't hide the next's; curl posts it, so the client's own copy isn't
// counted. The requests are the largest the server takes (16 MB), in the
// shapes that cost most once read: many small values. Aim: at most 5 times
// the body's size for every shape.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "commands/registry.h"
#include "mcp/local_http_server.h"
#include "mcp/protocol_server.h"
#include "mcp/request_queue.h"

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr size_t kBody = size_t(16) << 20;
constexpr double kAim = 5.0;

// A request whose arguments hold `piece`, repeated up to the body limit.
std::string Request(const std::string& piece)
{
    const std::string head = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"info_class\","
                             "\"arguments\":{\"many\":[";
    const std::string tail = "0]}}}";
    std::string body = head;
    body.reserve(kBody);
    while (body.size() + piece.size() + tail.size() <= kBody)
        body += piece;
    body += tail;
    return body;
}

struct Shape {
    const char* name;
    std::string piece;
};

const Shape kShapes[] = {
    {"numbers", "0,"},
    {"empty arrays", "[],"},
    {"empty objects", "{},"},
    {"one-member objects", "{\"a\":0},"},
    {"short strings", "\"\","},
    {"strings past the inline size", "\"abcdefghijklmnop\","},
    {"text of a report", "\"" + std::string(4000, 'x') + "\","},
};

// The kernel's high-water mark of resident memory ("VmHWM"), in bytes.
uint64_t Peak()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

int FreePort()
{
    for (int port = 29656; port < 30656; port++) {
        qv::platform::LocalHttpServer probe;
        std::string error;
        if (probe.Start(port, [](const qv::platform::HttpRequest&) { return qv::platform::HttpResponse{}; }, error))
            return port;
    }
    return 0;
}

// One request, in this process: the growth of its peak while it was read and
// answered, in bytes; 0 when it couldn't be measured.
uint64_t Measure(const Shape& shape, const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "body.json";
    {
        std::ofstream(file, std::ios::binary) << Request(shape.piece);
    }
    auto queue = std::make_shared<qv::mcp::RequestQueue>();
    queue->Open(kToken);
    qv::cmd::Registry registry;
    qv::mcp::Server server(&registry, "quorvale", "Quorvale", "0.1.0");
    qv::platform::LocalHttpServer http;
    const int port = FreePort();
    std::string error;
    if (port == 0
        || !http.Start(port, [queue](auto& request) { return queue->Handle(request); }, error,
            [queue](const qv::platform::HttpRequest& request) { return queue->CheckHead(request); }))
        return 0;
    std::atomic<bool> done{false};
    // The user-interface thread's part: every queued request answered.
    std::thread answering([&] {
        while (!done) {
            queue->Pump([&](qv::mcp::RequestQueue::Item& item) -> std::optional<qv::mcp::Reply> {
                if (!item.exchange->Step(server))
                    return std::nullopt;
                return qv::mcp::ReplyOf(std::move(item.exchange->answer));
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
    const uint64_t before = Peak();
    const std::string command = "curl -s -o /dev/null -H 'Authorization: Bearer " + kToken
        + "' -H 'Content-Type: application/json' --data-binary @'" + file.string() + "' http://127.0.0.1:"
        + std::to_string(port) + "/mcp";
    const bool posted = std::system(command.c_str()) == 0;
    const uint64_t after = Peak();
    done = true;
    answering.join();
    http.Stop();
    return posted && after > before ? after - before : 0;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc == 3 && std::string(argv[1]) == "--shape") {
        const fs::path folder = fs::temp_directory_path() / ("qv_bench_mcp_memory_" + std::string(argv[2]));
        fs::create_directories(folder);
        const uint64_t grown = Measure(kShapes[std::atoi(argv[2])], folder);
        fs::remove_all(folder);
        std::printf("%llu\n", (unsigned long long)grown);
        return grown > 0 ? 0 : 1;
    }
    int missed = 0;
    std::printf("a 16 MB request at its peak, from the body read to the answer sent (aim: within %.0f times its size)\n",
        kAim);
    for (size_t i = 0; i < std::size(kShapes); i++) {
        const std::string command = std::string(argv[0]) + " --shape " + std::to_string(i);
        unsigned long long grown = 0;
        FILE* child = popen(command.c_str(), "r");
        const bool read = child && std::fscanf(child, "%llu", &grown) == 1;
        const bool ok = child && pclose(child) == 0 && read;
        const double times = double(grown) / double(kBody);
        std::printf("%-32s %8.1f MB  %5.1f times%s\n", kShapes[i].name, double(grown) / 1e6, times,
            !ok ? "  (not measured)" : times > kAim ? "  (over the aim)" : "");
        missed += !ok || times > kAim;
    }
    return missed ? 1 : 0;
}
