// The support package: a zip of the program's settings, logs and listings
// that a teacher sends to Quorvale support, built in memory from the
// folders it is given. What the App adds (who is signed in, the readable
// copies) comes in as text.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/zip.h"

namespace qv {

// True when a settings line must be left out of the package: the text before
// its first "=" (the whole line without one) is a secret's name
// (support::SecretName) or names the recent files.
bool RedactSettings(std::string_view line);

} // namespace qv

namespace qv::support {

// A log or text file goes in up to its last this many bytes, so that a
// runaway log can't take all the memory.
inline constexpr uint64_t kMostOfALog = uint64_t(8) << 20;
// A saved CSV format below this size goes in.
inline constexpr uint64_t kCsvFormatsBelow = 2000000;

// Whether a name, in any letter case, is one a secret goes by: it holds
// "token", "password", "secret", "key", "ai_account", "pass", "pwd",
// "bearer", "cookie", "auth", "credential" or "session".
bool SecretName(std::string_view name);
// How long a run of letters, digits, '-' and '_' with both letters and
// digits in it is before it counts as a key or token by its shape: the
// bridge's token has 48, the AI services' keys more.
inline constexpr size_t kSecretRun = 32;
// text with every secret in it made "[hidden]": the value after a secret's
// name and '=' or ':' (to its closing quote, or to the end of its line), and
// every run shaped like a key or token.
std::string WithoutSecrets(std::string_view text);

// "Quorvale support 2026-03-05.zip" for "2026-03-05".
std::string PackageName(std::string_view date);

// The settings file's copy: its lines without the secret ones, each ended in
// "\n" (a "\r" before it stays); a final "\n" ends the last line rather than
// starting an empty one. A kept address's user and password ("://user:pass@")
// are taken out, and whatever WithoutSecrets hides.
std::string SettingsCopy(std::string_view text);
// line with the user and password of each address in it taken out.
std::string WithoutAddressLogin(std::string_view line);

// Walks folder (links and junctions not followed) and, for each regular
// file, adds "<relative path>  <size> bytes" to listing and, when it is a
// ".log" or ".txt" file or a small "csv-formats" ".json" file outside
// "banks" and "dictionaries" and not a map of the controls on screen, the
// file as "files/" + relative path, without its secrets (addresses' logins
// and what WithoutSecrets hides). A log cut to its last kMostOfALog bytes
// is marked so in its line.
void AddFolder(archive::ZipWriter& zip, std::string& listing, const std::filesystem::path& folder);

// What the App knows that goes into the package.
struct PackageInput {
    std::filesystem::path localFolder;
    std::filesystem::path settingsFolder;
    std::string licence;   // the sign-in's school code, "" when nobody is signed in
    std::string user;
    std::string os;        // the system's description
    std::string display;   // "1920x1080 60Hz"
    std::string readable;  // reports-readable.json, "" for none
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0;
};

// about.txt: product, licence, user, system and display, a line each.
std::string AboutText(const PackageInput& in);
// The whole archive, its members in order: the settings and layout copies,
// the walked files, listing.txt, about.txt and reports-readable.json.
std::string BuildPackage(const PackageInput& in);

// The part of a path after its last "\" or "/".
std::string FileNameOf(std::string_view path);

} // namespace qv::support
