// Chapters inside an MP4 file: a "chpl" box in the movie's user data, which
// video players read as the file's chapter list.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/captions.h"

namespace qv::tutorial {

struct Mp4Box {
    uint64_t offset = 0;     // the box's first byte
    uint64_t headerSize = 8; // 16 with a 64-bit size
    uint64_t size = 0;       // the whole box, header included
    std::string type;
};

// The boxes one after another in bytes[begin, end); nothing on a box that
// runs past end or is shorter than its header.
std::optional<std::vector<Mp4Box>> ReadMp4Boxes(std::string_view bytes, uint64_t begin, uint64_t end);
void PutBigEndian64(std::string& bytes, uint64_t position, uint64_t value);

// Puts a chapter box (the first 255 chapters) into the MP4 file held in
// bytes, replacing any the file has. The movie box must come after the
// media, so that it can grow. On false error says why, and bytes may be
// half changed.
bool AddMp4Chapters(std::string& bytes, const std::vector<Caption>& chapters, std::string& error);

// The same on a file, reading and rewriting only its movie box (a long
// video is gigabytes of media before it). On false the file is as it was.
bool AddMp4ChaptersToFile(const std::filesystem::path& path, const std::vector<Caption>& chapters, std::string& error);

} // namespace qv::tutorial
