// Reading requests from a byte stream and writing answers, fed from memory
// in pieces of chosen sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mcp/http_message.h"

namespace {

using qv::platform::FormatResponse;
using qv::platform::HttpRequest;
using qv::platform::HttpResponse;
using qv::platform::SocketReader;

// Hands out the bytes piece bytes at a time, then reports the peer closed.
SocketReader ReaderOf(const std::string& bytes, size_t piece = 7)
{
    // Copies of the lambda share this position, so the stream moves on correctly even if the
    // callable is copied. The bytes are captured by value because callers pass temporaries.
    auto at = std::make_shared<size_t>(0);
    return SocketReader([bytes, piece, at](char* buffer, size_t size) -> long {
        // At the end the remainder is 0, which stands for a closed peer. With pieces of 7, a
        // stream of 18 bytes comes as 7, 7, 4 and then 0.
        size_t n = std::min({piece, size, bytes.size() - *at});
        bytes.copy(buffer, n, *at);
        *at += n;
        return long(n);
    });
}

TEST(HttpMessage, AHeadIsParsedIntoMethodTargetAndTrimmedHeadersInOrder)
{
    SocketReader reader = ReaderOf("post /mcp?x=1 y HTTP/1.1\r\nHost: 127.0.0.1:8656\r\nno colon here\r\n"
                                   "X-A:  one \t\r\nx-a: two\r\nEmpty:\r\n\r\nrest");
    std::string head;
    ASSERT_TRUE(reader.ReadHead(head));
    // How much of the rest has arrived depends on where the pieces fall. The head is 96 bytes, so
    // with seven bytes taken each time, 14 receives bring 98 and "re" is left over.
    EXPECT_EQ(reader.buffer, std::string("rest").substr(0, reader.buffer.size())); // kept for the next request
    HttpRequest request;
    // It starts as true so that the parser has to clear it for HTTP/1.1.
    bool http10 = true;
    ASSERT_TRUE(qv::platform::ParseRequestHead(head, request, http10));
    EXPECT_FALSE(http10);
    EXPECT_EQ(request.method, "post");
    EXPECT_EQ(request.target, "/mcp?x=1 y"); // between the first and the last space
    // Host, both X-A lines and Empty are kept; the line without a colon is dropped and doesn't
    // fail the head.
    ASSERT_EQ(request.headers.size(), 4u);
    EXPECT_EQ(request.Header("X-A"), "one");  // the first of two
    EXPECT_EQ(request.Header("host"), "127.0.0.1:8656");
    EXPECT_TRUE(request.HasHeader("EMPTY"));
    EXPECT_EQ(request.Header("empty"), "");
    EXPECT_FALSE(request.HasHeader("missing"));
}

// The version isn't checked beyond the exact text HTTP/1.0: lower case and HTTP/2 are accepted but
// don't set the flag.
TEST(HttpMessage, RequestLinesWithoutTwoSpacesAreRefusedAndOnlyExactHttp10Counts)
{
    struct Case {
        const char* line;
        bool ok;
        bool http10;
    };
    for (Case c : {Case{"GET /mcp", false, false}, Case{"GET", false, false}, Case{"GET /mcp HTTP/1.0", true, true},
             Case{"GET /mcp http/1.0", true, false}, Case{"GET /mcp HTTP/2", true, false}}) {
        HttpRequest request;
        bool http10 = false;
        EXPECT_EQ(qv::platform::ParseRequestHead(std::string(c.line) + "\r\n\r\n", request, http10), c.ok) << c.line;
        EXPECT_EQ(http10, c.http10) << c.line;
    }
}

TEST(HttpMessage, AHeadOverTheLimitOrCutShortFails)
{
    std::string head;
    // The first stream runs past the limit with no blank line in sight; the second ends before its
    // blank line comes.
    EXPECT_FALSE(ReaderOf(std::string(100000, 'a') + "\r\n\r\n", 16384).ReadHead(head));
    EXPECT_FALSE(ReaderOf("GET / HTTP/1.1\r\nHost: x\r\n").ReadHead(head));
    // The terminator split across two receives is still found.
    EXPECT_TRUE(ReaderOf("GET / HTTP/1.1\r\n\r\n", 17).ReadHead(head));
    // The head is 18 bytes and comes in pieces of 17, so the last line feed arrives alone. The
    // terminator stays part of the head.
    EXPECT_EQ(head, "GET / HTTP/1.1\r\n\r\n");
}

TEST(HttpMessage, BodiesAreReadByLengthOrChunksWithinTheLimit)
{
    struct Case {
        const char* name;
        qv::platform::HeaderList headers;
        std::string stream;
        int result;
        std::string body;
        std::string left; // what stays buffered for the next request
    };
    // This is 16 MiB, the largest body accepted; one byte more gives 413.
    std::string big(16777216, 'b');
    // Chunk sizes are hexadecimal: 1000001 is 16777217, one over the limit, and FFFFFF plus 2
    // makes the same sum, refused before the second chunk's data comes. An extension after the
    // semicolon is ignored, 0x3 reads as 3, and trailers are consumed up to the blank line. A size
    // that can't be read counts as 0 and ends the body.
    const Case cases[] = {
        {"length", {{"CONTENT-LENGTH", "5"}}, "helloNEXT", 0, "hello", "NEXT"},
        {"no length", {}, "NEXT", 0, "", ""}, // nothing is read
        {"length short", {{"Content-Length", "9"}}, "hello", 400, "", ""},
        {"length at the limit", {{"Content-Length", "16777216"}}, big, 0, big, ""},
        {"length over the limit", {{"Content-Length", "16777217"}}, "x", 413, "", ""},
        {"length huge", {{"Content-Length", "99999999999999999999999"}}, "x", 413, "", ""},
        {"chunked", {{"Transfer-Encoding", "gzip, Chunked"}}, "5;ext=1\r\nhello\r\n0x3\r\n, w\r\n0\r\nTrailer: x\r\n\r\nNEXT",
            0, "hello, w", "NEXT"},
        {"chunk too big", {{"Transfer-Encoding", "chunked"}}, "1000001\r\n", 413, "", ""},
        {"chunks adding up too big", {{"Transfer-Encoding", "chunked"}}, "FFFFFF\r\n" + std::string(0xFFFFFF, 'c') + "\r\n2\r\n", 413, "", ""},
        {"chunk cut short", {{"Transfer-Encoding", "chunked"}}, "5\r\nhel", 400, "", ""},
        {"chunk size unreadable", {{"Transfer-Encoding", "chunked"}}, "zz\r\n\r\nNEXT", 0, "", "NEXT"},
    };
    for (const Case& c : cases) {
        // Pieces this large bring a short stream in one receive, so bytes after the body reach the
        // reader and must be kept.
        SocketReader reader = ReaderOf(c.stream, 65536);
        std::string body;
        int result = qv::platform::ReadBody(reader, c.headers, body);
        EXPECT_EQ(result, c.result) << c.name;
        // After a refusal the body and the buffer aren't compared, as the connection has no
        // further use for them.
        if (result == 0) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing 16 MiB of text.
            EXPECT_TRUE(body == c.body) << c.name << ": " << body.size() << " bytes";
            EXPECT_EQ(reader.buffer, c.left) << c.name;
            // A large body comes straight into its string: the connection's
            // buffer never holds it as well, nor keeps its size afterwards.
            EXPECT_LE(reader.buffer.capacity(), size_t(65536) + qv::platform::kReceiveBlock) << c.name;
        }
    }
}

TEST(HttpMessage, AnswersAreFormattedExactly)
{
    HttpResponse ok;
    ok.body = "{}";
    ok.headers = {{"Allow", "POST"}, {"X-B", "2"}};
    EXPECT_EQ(FormatResponse(ok, true), "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                                         "Allow: POST\r\nX-B: 2\r\nConnection: keep-alive\r\n\r\n{}");
    // The 202 goes out without a Content-Type line, while the 418 below, just as empty, has one.
    HttpResponse accepted;
    accepted.status = 202;
    EXPECT_EQ(FormatResponse(accepted, false), "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    HttpResponse odd;
    odd.status = 418;
    odd.contentType = "text/plain";
    // A status without a text of its own is written as "Status". The first two lines are 21 and 26
    // characters, hence 47.
    EXPECT_EQ(FormatResponse(odd, false).substr(0, 47), "HTTP/1.1 418 Status\r\nContent-Type: text/plain\r\n");
    HttpResponse negative;
    negative.status = -5;
    EXPECT_EQ(FormatResponse(negative, false).substr(0, 20), "HTTP/1.1 -5 Status\r\n");
    EXPECT_STREQ(qv::platform::StatusText(413), "Content Too Large");
    EXPECT_STREQ(qv::platform::StatusText(421), "Misdirected Request");
}

} // namespace
