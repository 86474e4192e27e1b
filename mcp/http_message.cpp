/*
 * Reads HTTP/1.x messages from a byte source and writes answers. SocketReader keeps what it
 * received beyond the part asked for, so head, body and the next request on a connection must be
 * read in order through the same reader. ReadHead gives the text that ParseRequestHead splits into
 * method, target and headers; ReadBody then uses those headers to choose between chunked and
 * counted reading. ReadBody reports failure as an HTTP status, with 0 for success.
 */
#include "mcp/http_message.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/text.h"

namespace qv::platform {

// The first match wins, whatever its case. A missing header and an empty one both give "", so
// HasHeader is needed where the difference matters.
std::string FindHeader(const HeaderList& headers, std::string_view name)
{
    for (const auto& [key, value] : headers)
        if (EqualsNoCase(key, name))
            return value;
    return "";
}

bool HasHeader(const HeaderList& headers, std::string_view name)
{
    for (const auto& header : headers)
        if (EqualsNoCase(header.first, name))
            return true;
    return false;
}

bool SocketReader::Fill()
{
    char block[kReceiveBlock];
    long n = receive_(block, sizeof block);
    if (n <= 0)
        return false;
    buffer.append(block, size_t(n));
    return true;
}

bool SocketReader::ReadUntil(std::string_view end, std::string& out, bool keepEnd)
{
    // Search before the size check: an end already in the buffer is accepted even when the buffer
    // has passed kHeadLimit, as it may also hold body bytes.
    size_t searched = 0;
    for (;;) {
        size_t at = buffer.find(end, searched);
        if (at != std::string::npos) {
            out.assign(buffer, 0, keepEnd ? at + end.size() : at);
            // Removes the end marker even when it isn't returned; bytes after it stay for the next
            // read.
            buffer.erase(0, at + end.size());
            return true;
        }
        if (buffer.size() > kHeadLimit)
            return false;
        // The end may straddle the next block.
        searched = buffer.size() >= end.size() ? buffer.size() - end.size() + 1 : 0;
        if (!Fill())
            return false;
    }
}

bool SocketReader::ReadHead(std::string& head)
{
    return ReadUntil("\r\n\r\n", head, true);
}

bool SocketReader::ReadLine(std::string& line)
{
    return ReadUntil("\r\n", line, false);
}

bool SocketReader::ReadBytes(size_t count, std::string& out)
{
    // Small reads go through the buffer, which may receive more than count; the surplus stays for
    // the next call. Both paths append to out, which lets ReadBody gather chunks in one string.
    if (count <= buffer.size() + kReceiveBlock) {
        while (buffer.size() < count)
            if (!Fill())
                return false;
        out.append(buffer, 0, count);
        buffer.erase(0, count);
        return true;
    }
    // A large body goes straight into out, no further than its end: held
    // in the buffer too it would be held twice, and the buffer would keep
    // its size for the connection's life.
    size_t left = count - buffer.size();
    out += buffer;
    buffer.clear();
    bool reserved = false;
    char block[kReceiveBlock];
    while (left > 0) {
        long n = receive_(block, std::min(left, sizeof block));
        if (n <= 0)
            return false;
        // Room for the rest once it has begun to come, rather than a block
        // for each doubling.
        if (!reserved)
            out.reserve(out.size() + left);
        reserved = true;
        out.append(block, size_t(n));
        left -= size_t(n);
    }
    return true;
}

bool ParseRequestHead(std::string_view head, HttpRequest& request, bool& http10)
{
    std::string_view line = head.substr(0, head.find("\r\n"));
    // The target is what lies between the first and last space, so "GET /mcp HTTP/1.1" gives
    // "/mcp". A line with fewer than two spaces is refused.
    size_t first = line.find(' ');
    size_t last = line.rfind(' ');
    if (first == std::string_view::npos || first == last)
        return false;
    request.method = std::string(line.substr(0, first));
    request.target = std::string(line.substr(first + 1, last - first - 1));
    http10 = line.substr(last + 1) == "HTTP/1.0";
    // ParseHeaderLines appends, so headers from an earlier request must go first.
    request.headers.clear();
    ParseHeaderLines(head, request.headers);
    return true;
}

static std::string_view TrimHeaderText(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        start++;
    size_t end = text.size();
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        end--;
    return text.substr(start, end - start);
}

void ParseHeaderLines(std::string_view head, HeaderList& headers)
{
    // Starting at the first line break skips the request line. An empty line ends the headers, and
    // a line without a colon is passed over.
    size_t pos = head.find("\r\n");
    while (pos != std::string_view::npos) {
        pos += 2;
        size_t end = head.find("\r\n", pos);
        std::string_view line = head.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (line.empty())
            return;
        size_t colon = line.find(':');
        // Split at the first colon only: "Host: localhost:80" keeps "localhost:80" as its value.
        if (colon != std::string_view::npos)
            headers.emplace_back(TrimHeaderText(line.substr(0, colon)), TrimHeaderText(line.substr(colon + 1)));
        pos = end;
    }
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A chunk-size line: leading white space and "0x" allowed, up to the first
// non-digit; too large reads as the largest 32-bit value.
static uint32_t ChunkSize(std::string_view line)
{
    // Drops a chunk extension: "1A;x=1" becomes "1A", which reads as 1 * 16 + 10 = 26.
    line = line.substr(0, line.find(';'));
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        i++;
    if (i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X'))
        i += 2;
    uint64_t size = 0;
    for (; i < line.size() && HexDigit(line[i]) >= 0; i++) {
        size = size * 16 + uint64_t(HexDigit(line[i]));
        // Tested after each digit, so the 64-bit sum stays far from overflowing.
        if (size > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    return uint32_t(size);
}

// Decimal digits up to the first other character; too large reads as the
// largest 64-bit value.
static uint64_t DecimalLength(std::string_view text)
{
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        unsigned digit = unsigned(c - '0');
        // Tests before multiplying, since value * 10 + digit could wrap round to a small length.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::numeric_limits<uint64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

static bool IsChunked(const HeaderList& headers)
{
    return ToLower(FindHeader(headers, "transfer-encoding")).find("chunked") != std::string::npos;
}

uint64_t AnnouncedLength(const HeaderList& headers)
{
    // A chunked body doesn't announce its size, so it counts as the largest value; with neither
    // header the result is 0.
    return IsChunked(headers) ? std::numeric_limits<uint64_t>::max() : DecimalLength(FindHeader(headers, "content-length"));
}

int ReadBody(SocketReader& reader, const HeaderList& headers, std::string& body)
{
    body.clear();
    // Chunked coding takes precedence: a Content-Length beside it isn't used.
    if (IsChunked(headers)) {
        for (;;) {
            std::string line;
            if (!reader.ReadLine(line))
                return 400;
            uint32_t size = ChunkSize(line);
            if (size == 0) {
                // The trailer section; a failure here doesn't spoil the body.
                while (reader.ReadLine(line) && !line.empty()) {
                }
                return 0;
            }
            // Checked before the chunk is read, and summed in 64 bits so that the addition can't
            // wrap in 32.
            if (uint64_t(size) + body.size() > kBodyLimit)
                return 413;
            // The second read takes the line break that closes the chunk's data; left there, it
            // would be read as the next size line.
            if (!reader.ReadBytes(size, body) || !reader.ReadLine(line))
                return 400;
        }
    }
    std::string length = FindHeader(headers, "content-length");
    if (length.empty())
        return 0;
    uint64_t count = DecimalLength(length);
    // Must come before the cast to size_t and the read, so an oversized body is refused without
    // being received.
    if (count > kBodyLimit)
        return 413;
    return reader.ReadBytes(size_t(count), body) ? 0 : 400;
}

const char* StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Gives an unlisted status a reason phrase too, so the status line keeps its shape.
    default: return "Status";
    }
}

std::string FormatResponse(const HttpResponse& response, bool keepAlive)
{
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status) + "\r\n";
    // A 202 without a body has no content to type. Its Content-Length of 0 is still sent, which
    // tells a client on a kept connection where the answer ends.
    if (!(response.status == 202 && response.body.empty()))
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    return out;
}

} // namespace qv::platform
