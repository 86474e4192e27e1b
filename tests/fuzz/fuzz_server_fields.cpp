// Stored fields and paragraph replies from an untrusted server: decoding never
// yields unreadable text, and a paragraphs reply written back reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json.h"
#include "server/fields.h"
#include "server/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool keyed = (qv::legacy::SetFieldKey("fuzz"), true);
    (void)keyed;
    std::string input(reinterpret_cast<const char*>(data), size);

    bool unreadable = false;
    std::string text = qv::legacy::DecodeField(input, &unreadable);
    if (unreadable && !text.empty()) abort();
    if (!unreadable) {
        bool again = true;
        if (qv::legacy::DecodeField(qv::legacy::EncodeField(text), &again) != text || again) abort();
    }
    qv::legacy::TextChecksum(input);
    if (qv::legacy::UnwrapMarks(input).size() > input.size()) abort();

    qv::json::Value reply;
    bool parsed = qv::json::Parse(input, reply);
    std::vector<qv::legacy::Paragraph> first = qv::legacy::ReadParagraphs(reply);
    // Read from the text, building no values: the same rows whatever the text.
    if (qv::legacy::ReadParagraphs(std::string_view(input)) != first) abort();
    if (qv::legacy::ReadDocuments(std::string_view(input), "documents") != qv::legacy::ReadDocuments(reply, "documents"))
        abort();
    if (!parsed) return 0;
    qv::json::Value written;
    if (!qv::json::Parse(qv::legacy::WriteParagraphsReply(first), written)) abort();
    if (qv::legacy::ReadParagraphs(written) != first) abort();
    return 0;
}
