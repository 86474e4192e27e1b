/*
 * Turns manifest text into checked entries and back into compact JSON. Read stops at the first
 * fault, so a true result means that each entry has passed the name, size, digest and duplicate
 * checks. Write checks nothing and emits the same keys that Read looks up.
 */
#include "maintenance/asset_manifest.h"

#include <algorithm>
#include <set>

#include "core/asset_name.h"
#include "core/json.h"
#include "core/text.h"

namespace qv {

bool AssetManifest::Read(const std::string& text, AssetManifest& manifest, std::string& error)
{
    // Nothing from an earlier read may survive, since a caller can look at the manifest even after
    // a failure.
    manifest = AssetManifest();
    json::Value root;
    std::string parseError;
    if (!json::Parse(text, root, &parseError) || root.type != json::TypeObject) {
        error = parseError.empty() ? "not a JSON object" : parseError;
        return false;
    }
    // A missing format reads as 0 and is refused like a wrong one.
    if (root.GetInt("format", 0) != 1) {
        error = "unknown manifest format";
        return false;
    }
    manifest.version = root.GetString("version");
    const json::Value& banks = root.Get("banks");
    if (banks.type != json::TypeArray) {
        error = "no list of banks";
        return false;
    }
    std::set<std::string> names;
    for (const json::Value& item : banks.items) {
        Entry entry;
        entry.file = item.GetString("file");
        // The default of -1 makes a missing size fail the range check below, while a stated size
        // of 0 passes.
        entry.size = item.GetInt("size", -1);
        // Lower-casing comes before the digit check, so a digest published in capitals is accepted
        // and stored in the one form.
        entry.sha256 = ToLower(item.GetString("sha256"));
        if (!IsSafeAssetName(entry.file)) {
            error = "unsafe file name \"" + entry.file + "\"";
            return false;
        }
        if (entry.size < 0 || entry.size > kMostBytes) {
            error = "bad size for " + entry.file;
            return false;
        }
        bool hex = entry.sha256.size() == 64 && std::all_of(entry.sha256.begin(), entry.sha256.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
        if (!hex) {
            error = "bad hash for " + entry.file;
            return false;
        }
        // The set keeps its own copy of the name, so the entry can be moved away afterwards.
        if (!names.insert(entry.file).second) {
            error = "listed twice: " + entry.file;
            return false;
        }
        manifest.files.push_back(std::move(entry));
    }
    return true;
}

std::string AssetManifest::Write(const AssetManifest& manifest)
{
    std::string out = "{\"format\":1,\"version\":" + json::Quote(manifest.version) + ",\"banks\":[";
    for (size_t i = 0; i < manifest.files.size(); i++) {
        const Entry& entry = manifest.files[i];
        out += i ? ",{" : "{";
        out += "\"file\":" + json::Quote(entry.file) + ",\"size\":" + std::to_string(entry.size)
            + ",\"sha256\":" + json::Quote(entry.sha256) + "}";
    }
    return out + "]}";
}

} // namespace qv
