// The "manifest.json" of a downloadable folder: the files the site publishes
// with their sizes and SHA-256 digests. The same text is kept in the local
// folder as its record of what was downloaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct AssetManifest {
    struct Entry {
        std::string file;
        int64_t size = 0;
        std::string sha256; // 64 lower-case hexadecimal digits
    };
    std::string version;
    std::vector<Entry> files; // in the published order, no name twice

    static constexpr int64_t kMostBytes = 16777216; // a listed file's largest size

    // Fills manifest from text; false with error when the text isn't a valid
    // manifest, keeping the version and the entries read before the fault.
    static bool Read(const std::string& text, AssetManifest& manifest, std::string& error);
    // Compact JSON: format 1, the version as a string, the list under "banks".
    static std::string Write(const AssetManifest& manifest);
};

} // namespace qv
