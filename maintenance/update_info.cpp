#include "maintenance/update_info.h"

#include "core/base64.h"
#include "core/ed25519.h"
#include "core/json.h"
#include "maintenance/asset_downloader.h"

namespace qv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

// A release number that starts with a digit after at most one "v" and, since
// it becomes part of a file name, holds nothing but letters, digits and
// ". + -".
bool UsableVersion(std::string_view version)
{
    if (!version.empty() && (version[0] == 'v' || version[0] == 'V'))
        version.remove_prefix(1);
    if (version.empty() || !IsDigit(version[0]))
        return false;
    for (char c : version) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !IsDigit(c) && c != '.' && c != '+' && c != '-')
            return false;
    }
    return true;
}

std::vector<std::string_view> Identifiers(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string_view::npos)
            dot = text.size();
        pieces.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    // "a..b" keeps its empty identifier; only a trailing "." adds none.
    return pieces;
}

bool Numeric(std::string_view id)
{
    if (id.empty())
        return false;
    for (char c : id)
        if (!IsDigit(c))
            return false;
    return true;
}

int CompareIdentifiers(std::string_view a, std::string_view b)
{
    bool na = Numeric(a), nb = Numeric(b);
    if (na && nb) {
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        int c = a.compare(b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (na != nb)
        return na ? -1 : 1;
    int c = a.compare(b); // byte order, then the shorter first
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

bool HexDecode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += (char)(high * 16 + low);
    }
    return true;
}

void ParseVersion(std::string_view text, std::vector<int64_t>& parts, std::string& preRelease)
{
    parts.clear();
    preRelease.clear();
    while (!text.empty() && (text[0] == 'v' || text[0] == 'V' || text[0] == ' '))
        text.remove_prefix(1);
    size_t mark = text.find_first_of("-+");
    std::string_view core = text.substr(0, mark);
    if (mark != std::string_view::npos && text[mark] == '-') {
        std::string_view rest = text.substr(mark + 1);
        preRelease = std::string(rest.substr(0, rest.find('+')));
    }
    int64_t part = 0;
    bool digit = false;
    for (char c : core) {
        if (IsDigit(c)) {
            if (part < 1000000000)
                part = part * 10 + (c - '0');
            digit = true;
        } else if (c == '.') {
            parts.push_back(part);
            part = 0;
            digit = false;
        } else {
            break;
        }
    }
    if (digit || !parts.empty())
        parts.push_back(part);
}

int CompareVersions(std::string_view a, std::string_view b)
{
    std::vector<int64_t> pa, pb;
    std::string ra, rb;
    ParseVersion(a, pa, ra);
    ParseVersion(b, pb, rb);
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); i++) {
        int64_t x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (ra == rb)
        return 0;
    if (ra.empty())
        return 1;
    if (rb.empty())
        return -1;
    std::vector<std::string_view> ia = Identifiers(ra), ib = Identifiers(rb);
    for (size_t i = 0;; i++) {
        if (i == ia.size())
            return i < ib.size() ? -1 : 0;
        if (i == ib.size())
            return 1;
        if (int c = CompareIdentifiers(ia[i], ib[i]); c != 0)
            return c;
    }
}

int ReadUpdateInfo(std::string_view manifest, std::string_view signature, std::string_view keyHex,
    std::string_view product, std::string_view currentVersion, std::string_view platform, UpdateRelease& release,
    std::string& error)
{
    release = UpdateRelease();
    error.clear();
    auto refuse = [&](std::string sentence) {
        release = UpdateRelease();
        error = std::move(sentence);
        return kUpdateRefused;
    };

    std::string key, sig;
    if (keyHex.size() != 64 || !HexDecode(keyHex, key))
        return refuse("This program has no key to check updates with.");
    if (!Base64Decode(signature, sig) || sig.size() != 64)
        return refuse("The update information isn't signed.");
    if (!crypto::Ed25519Verify(key, manifest, sig))
        return refuse("The update information's signature isn't right, so it was ignored (it may have been changed).");

    json::Value info;
    if (!json::Parse(manifest, info) || info.type != json::TypeObject)
        return refuse("The update information couldn't be read.");
    UpdateRelease listed;
    listed.product = info.GetString("product");
    listed.version = info.GetString("version");
    listed.date = info.GetString("date");
    listed.notes = info.GetString("notes");
    if (listed.product != product) {
        std::string sentence = "The update information is for another program (";
        sentence += listed.product;
        sentence += ").";
        return refuse(std::move(sentence));
    }
    if (!UsableVersion(listed.version))
        return refuse("The update information has no release number.");
    if (CompareVersions(listed.version, currentVersion) <= 0) {
        release = listed;
        return kUpdateNotNewer;
    }

    const json::Value& download = info.Get("downloads").Get(platform);
    if (download.type != json::TypeObject) {
        std::string sentence = "Release ";
        sentence += listed.version;
        sentence += " has no download for this computer yet.";
        return refuse(std::move(sentence));
    }
    listed.url = download.GetString("url");
    listed.size = download.GetInt("size", 0);
    listed.sha256 = Lowered(download.GetString("sha256"));
    std::string digest;
    if (!IsAllowedDownloadAddress(listed.url) || listed.size <= 0 || listed.sha256.size() != 64
        || !HexDecode(listed.sha256, digest)) {
        std::string sentence = "The update information for release ";
        sentence += listed.version;
        sentence += " is incomplete.";
        return refuse(std::move(sentence));
    }
    release = listed;
    return kUpdateNewer;
}

} // namespace qv
