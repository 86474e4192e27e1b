// Reading the signed update information the release site publishes
// ("manifest.json" beside its signature "manifest.sig"), and the order of
// release numbers. Pure: bytes in, a release or a sentence out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One release for this computer, as the update information lists it.
struct UpdateRelease {
    std::string product;
    std::string version; // as listed, a leading "v" included
    std::string date;
    std::string notes;
    std::string url;
    int64_t size = 0;
    std::string sha256; // 64 lower-case hexadecimal digits
};

enum UpdateReading : int { kUpdateNewer = 0, kUpdateNotNewer = 1, kUpdateRefused = 2 };

// kUpdateNewer with release filled; kUpdateNotNewer with release filled but
// for url, size and sha256; kUpdateRefused with error set and release empty.
// Nothing of manifest is read before its signature has been checked.
int ReadUpdateInfo(std::string_view manifest, std::string_view signature, std::string_view keyHex,
    std::string_view product, std::string_view currentVersion, std::string_view platform, UpdateRelease& release,
    std::string& error);

// -1, 0 or 1 as release number a is older than, equal to or newer than b:
// SemVer precedence, with any number of numeric parts (missing ones are 0),
// leading "v", "V" and spaces ignored.
int CompareVersions(std::string_view a, std::string_view b);
void ParseVersion(std::string_view text, std::vector<int64_t>& parts, std::string& preRelease);

// False on odd length or a character that isn't a hexadecimal digit.
bool HexDecode(std::string_view text, std::string& bytes);

} // namespace qv
