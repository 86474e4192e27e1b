// HTTP/1.1 messages as the bridge's local server and its client read and
// write them: the request and answer records, a buffered reader over a
// connection, the head and body readers, and the exact bytes of an answer.
// Reading is pure (bytes come through a receive function), so it can be fed
// anything.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::platform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

inline constexpr size_t kReceiveBlock = 16384;
inline constexpr size_t kHeadLimit = 65536;      // a head or line without its end past this fails
inline constexpr size_t kBodyLimit = 16777216;   // inclusive
inline constexpr size_t kSendPiece = 1048576;

// The value of the first header named name (ASCII case ignored), or "".
std::string FindHeader(const HeaderList& headers, std::string_view name);
bool HasHeader(const HeaderList& headers, std::string_view name);

struct HttpRequest {
    std::string method; // as sent, case kept
    std::string target; // path and query, not decoded
    std::string body;   // after chunked decoding
    HeaderList headers; // every line holding ':', in arrival order, duplicates kept

    std::string Header(std::string_view name) const { return FindHeader(headers, name); }
    bool HasHeader(std::string_view name) const { return platform::HasHeader(headers, name); }
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    HeaderList headers; // extra lines, sent in this order
};

// Received bytes not yet consumed: what follows one request (a pipelined
// second one) stays here and is read first for the next.
class SocketReader {
public:
    // Receives up to size bytes: the count, 0 when the peer closed, below 0 on
    // an error or a time-out.
    using Receive = std::function<long(char* buffer, size_t size)>;
    explicit SocketReader(Receive receive) : receive_(std::move(receive)) {}

    // Everything up to and including the first CR LF CR LF, taken out of the
    // buffer. False when the peer stops first or kHeadLimit bytes are
    // buffered without it.
    bool ReadHead(std::string& head);
    // Bytes up to CR LF, without them; the same limit.
    bool ReadLine(std::string& line);
    // Appends exactly count bytes; a large count's bytes past those buffered
    // are received straight into out, never past them.
    bool ReadBytes(size_t count, std::string& out);

    std::string buffer;

private:
    bool ReadUntil(std::string_view end, std::string& out, bool keepEnd);
    bool Fill();
    Receive receive_;
};

// Splits a head into the method, target and header lines. False when the
// request line has no two distinct spaces. http10: the version is exactly
// "HTTP/1.0".
bool ParseRequestHead(std::string_view head, HttpRequest& request, bool& http10);
// Header lines after the first line of a head, up to the first empty one.
void ParseHeaderLines(std::string_view head, HeaderList& headers);

// The body's length as the headers announce it: Content-Length (0 without
// one), or the largest value for a chunked body, whose length isn't known.
uint64_t AnnouncedLength(const HeaderList& headers);

// Reads the body the headers announce: chunked, by Content-Length, or none.
// 0 when read, 413 when it is larger than kBodyLimit, 400 when it couldn't be
// read.
int ReadBody(SocketReader& reader, const HeaderList& headers, std::string& body);

// "OK", "Not Found" ... and "Status" for codes without a text of their own.
const char* StatusText(int status);
// The exact bytes sent for an answer.
std::string FormatResponse(const HttpResponse& response, bool keepAlive);

} // namespace qv::platform
