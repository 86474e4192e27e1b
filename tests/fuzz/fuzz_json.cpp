// Random bytes into the JSON reader. Whatever it reads must come back as the
// same value from both writers; whatever it refuses must say where it stopped.
// The outline reader takes exactly what the reader takes, and each value it
// calls compact is written so.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qv::json::Value value;
    std::string error;
    size_t stop = SIZE_MAX;
    std::vector<qv::json::Piece> pieces;
    const bool read = qv::json::Parse(text, value, &error, &stop);
    if (qv::json::Outline(text, 4, pieces) != read || qv::json::Valid(text) != read) std::abort();
    for (const qv::json::Piece& piece : read ? pieces : std::vector<qv::json::Piece>()) {
        qv::json::Value v;
        if (!qv::json::Parse(piece.text, v) || v.type != piece.type) std::abort();
        if ((qv::json::ToText(v) == piece.text) != piece.compact || piece.Compact() != qv::json::ToText(v)) std::abort();
    }
    if (!read) {
        if (stop > size || error.empty()) std::abort();
        if (error.substr(error.rfind(' ') + 1) != std::to_string(stop)) std::abort();
        (void)qv::json::ToText(value); // what was read before the fault is still a value
        return 0;
    }
    qv::json::Value again;
    if (!qv::json::Parse(qv::json::ToText(value), again) || again != value) std::abort();
    std::string pretty;
    qv::json::WritePretty(pretty, value);
    if (!qv::json::Parse(pretty, again) || again != value) std::abort();
    (void)value.Get("a").Get("b").GetInt("c", 0);
    return 0;
}
