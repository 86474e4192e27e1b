// Random bytes in random pieces into the streamed-answer reader of each
// dialect. The first byte picks the dialect, the second how the rest is
// cut. Whatever the pieces, the reader must end with the same reply and
// text as when fed the bytes whole; its text only grows; a stream's reply
// is JSON; and the answer reader takes whatever it gives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ai/conversation.h"
#include "ai/stream_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const auto provider = (qv::ai::Provider)(data[0] % 4);
    uint32_t cuts = data[1] * 2654435761u + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    qv::ai::StreamState whole(provider);
    whole.Feed(bytes.data(), bytes.size());

    qv::ai::StreamState pieces(provider);
    size_t at = 0;
    while (at < bytes.size()) {
        cuts = cuts * 1103515245u + 12345u;
        size_t n = std::min(bytes.size() - at, (size_t)(1 + (cuts >> 16) % 64));
        std::string before = pieces.text;
        pieces.Feed(bytes.data() + at, n);
        if (pieces.text.compare(0, before.size(), before) != 0) std::abort();
        at += n;
    }
    const std::string reply = pieces.Finish();
    if (reply != whole.Finish() || pieces.text != whole.text) std::abort();
    if (pieces.Finish() != reply) std::abort(); // Finish changes nothing
    qv::json::Value parsed;
    if (pieces.streamed && !qv::json::Parse(reply, parsed)) std::abort();

    qv::ai::Account account;
    account.provider = provider;
    qv::ai::Conversation conversation(account, {}, "");
    qv::ai::Reply read = conversation.ReadReply(200, reply);
    if (!read.ok && read.error.empty()) std::abort();
    return 0;
}
