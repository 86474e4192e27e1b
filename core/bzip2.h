// A streaming bzip2 decoder: input comes from a source in pieces, output goes
// to a sink one decoded block at a time, so memory stays at one block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qv::archive {

// Fills buffer with up to size bytes and returns how many it gave; 0 at the end.
using Bzip2Source = std::function<size_t(uint8_t* buffer, size_t size)>;
// Takes the whole output of one block; false stops decoding (which is not a
// failure: the sink's owner knows why it stopped).
using Bzip2Sink = std::function<bool(const uint8_t* bytes, size_t count)>;

// Decodes one bzip2 stream, or several written one after another. Every block
// checksum and every stream checksum is compared. On failure, error holds the
// reason in the user's words.
bool DecodeBzip2(const Bzip2Source& source, const Bzip2Sink& sink, std::string& error);

} // namespace qv::archive
