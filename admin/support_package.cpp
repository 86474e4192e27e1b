/*
 * Builds a support zip in memory and returns its bytes. BuildPackage adds filtered copies of two
 * settings files, then walks the local and settings folders, adding the contents of some files and
 * a listing line for each regular file it meets. File contents go through WithoutAddressLogin and
 * then WithoutSecrets, and settings are first sifted line by line with RedactSettings. The listing
 * grows during both walks, so it is added after them.
 */
#include "admin/support_package.h"

#include <fstream>
#include <limits>
#include <system_error>

#include "core/deflate.h"
#include "core/file_names.h"
#include "core/text.h"
#include "platform/files.h"

namespace qv {

bool RedactSettings(std::string_view line)
{
    // A line without '=' is taken whole as the key.
    const std::string key = ToLower(std::string(line.substr(0, line.find('='))));
    // The names known to hold secrets, any name shaped like one, and the
    // recent files, which are named after pupils.
    if (key.find("recent") != std::string::npos)
        return true;
    return support::SecretName(key);
}

} // namespace qv

namespace qv::support {

bool SecretName(std::string_view name)
{
    const std::string lower = ToLower(std::string(name));
    // A word counts anywhere in the name, so ordinary names match too: "keyboard" through "key",
    // "author" through "auth".
    for (const char* word : {"token", "password", "secret", "key", "ai_account", "pass", "pwd", "bearer", "cookie",
                             "auth", "credential", "session"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

namespace {

constexpr const char* kHidden = "[hidden]";

bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A run of letters and digits as long and as mixed as a key or token is,
// and as words, names and paths are not.
bool SecretShape(std::string_view run)
{
    if (run.size() < kSecretRun)
        return false;
    // '-' and '_' add to the length of a run but count as neither letter nor digit.
    bool letter = false, digit = false;
    for (char c : run) {
        letter = letter || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
    }
    return letter && digit;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The last `most` bytes of a file larger than that; false when it can't be read.
bool ReadTail(const std::filesystem::path& file, uint64_t size, uint64_t most, std::string& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // The size must be greater than most, or this unsigned subtraction wraps round.
    in.seekg(static_cast<std::streamoff>(size - most));
    std::string bytes(static_cast<size_t>(most), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(most));
    // A file that has shrunk since it was measured gives too few bytes; the read then fails and
    // out stays as it was.
    if (static_cast<uint64_t>(in.gcount()) != most)
        return false;
    out = std::move(bytes);
    return true;
}

void AddSettingsFile(archive::ZipWriter& zip, const std::filesystem::path& file, const std::string& member)
{
    std::string text;
    // A settings file that can't be read is simply left out, and the package is still made.
    if (platform::ReadFile(file, text))
        zip.Add(member, SettingsCopy(text));
}

} // namespace

std::string PackageName(std::string_view date)
{
    std::string name = "Quorvale support ";
    name += date;
    name += ".zip";
    return name;
}

std::string WithoutAddressLogin(std::string_view line)
{
    std::string out;
    size_t from = 0;
    // Text before from is already dealt with; the rest is copied at the next address or after the
    // loop. That lets one line hold several addresses.
    for (size_t at = line.find("://"); at != std::string_view::npos; at = line.find("://", from)) {
        const size_t host = at + 3;
        size_t end = host;
        while (end < line.size() && line[end] != '/' && line[end] != '?' && line[end] != '#' && line[end] != ' '
               && line[end] != '\t' && line[end] != '"' && line[end] != '\r')
            end++;
        // The last "@" of the authority ends the user part: a password may hold one.
        const size_t atSign = line.substr(host, end - host).rfind('@');
        out += line.substr(from, host - from);
        from = host;
        if (atSign != std::string_view::npos && line.substr(host, atSign).find(':') != std::string_view::npos)
            from = host + atSign + 1;
    }
    out += line.substr(from);
    return out;
}

std::string WithoutSecrets(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!IsTokenChar(text[i])) {
            out += text[i++];
            continue;
        }
        // The run is taken to its full length before it is judged, so a long token is never tested
        // in pieces.
        size_t end = i;
        while (end < text.size() && IsTokenChar(text[end]))
            end++;
        const std::string_view run = text.substr(i, end - i);
        if (SecretShape(run)) {
            out += kHidden;
            i = end;
            continue;
        }
        out += run;
        i = end;
        // A secret's name, then '=' or ':' (a JSON name's closing quote and
        // blanks may come between): what follows on the line is its value,
        // up to its closing quote when it is quoted.
        if (!SecretName(run))
            continue;
        // From here at only looks ahead. If no value follows, i is still at the end of the name,
        // and the characters passed over are copied by the main loop.
        size_t at = end;
        if (at < text.size() && (text[at] == '"' || text[at] == '\''))
            at++;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            at++;
        if (at >= text.size() || (text[at] != '=' && text[at] != ':'))
            continue;
        at++;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            at++;
        size_t valueEnd = text.find_first_of("\r\n", at);
        if (valueEnd == std::string_view::npos)
            valueEnd = text.size();
        if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
            // The closing quote must be of the same sort and on the same line, otherwise the value
            // runs to the end of the line.
            const size_t close = text.find(text[at], at + 1);
            if (close != std::string_view::npos && close < valueEnd)
                valueEnd = close;
            at++;
        }
        if (valueEnd <= at)
            continue; // an empty value keeps nothing
        // The separators and opening quote are kept and the main loop resumes at the closing
        // quote, so "token": "ab12", "n": 1 becomes "token": "[hidden]", "n": 1 and the JSON keeps
        // its form.
        out.append(text, i, at - i);
        out += kHidden;
        i = valueEnd;
    }
    return out;
}

std::string SettingsCopy(std::string_view text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // A line RedactSettings picks is dropped whole, name included; the others are kept with
        // their values filtered. Each kept line ends in a newline, even if the last one had none.
        if (!RedactSettings(line)) {
            out += WithoutSecrets(WithoutAddressLogin(line));
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

void AddFolder(archive::ZipWriter& zip, std::string& listing, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Errors are collected in ec instead of thrown: a folder that can't be opened gives no
    // entries, and a failure on the way ends the walk with what was gathered so far.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code statEc;
        // symlink_status looks at the link itself, so symbolic links are passed over, as are
        // folders.
        if (it->symlink_status(statEc).type() != fs::file_type::regular)
            continue;
        std::string rel = Utf8FromPath(it->path().lexically_relative(folder));
        // The tests below and the names in the zip all use '/', whatever the platform's separator.
        for (char& c : rel)
            if (c == '\\')
                c = '/';
        std::error_code sizeEc;
        uint64_t size = it->file_size(sizeEc);
        // The largest value marks an unknown size, and the test below then keeps the contents out.
        if (sizeEc)
            size = std::numeric_limits<uint64_t>::max();

        // For a file directly in the folder there is no '/', and this is the whole file name.
        const std::string first = rel.substr(0, rel.find('/'));
        const bool text = EndsWith(rel, ".log") || EndsWith(rel, ".txt");
        const bool format = EndsWith(rel, ".json") && rel.find("csv-formats") != std::string::npos
            && size < kCsvFormatsBelow;
        // The maps of controls on screen name what the windows showed, pupils
        // among it (a pupil list's row is the pupil's name), of whichever
        // school was open when they were made: listed only.
        const bool controls = rel == "controls.txt" || rel == "cut-labels.txt";
        bool cut = false;
        if (first != "banks" && first != "dictionaries" && !controls && (text || format)
            && size != std::numeric_limits<uint64_t>::max()) {
            std::string bytes;
            // Only logs and texts are ever cut, keeping the end, where a log's newest lines are. A
            // JSON file at or above its limit is left out instead, as half of one wouldn't parse.
            cut = text && size > kMostOfALog;
            const bool read = cut ? ReadTail(it->path(), size, kMostOfALog, bytes)
                                  : platform::ReadFileUpTo(it->path(), format ? kCsvFormatsBelow : kMostOfALog, bytes)
                                      == platform::ReadOutcome::Read;
            if (read)
                zip.Add("files/" + rel, WithoutSecrets(WithoutAddressLogin(bytes)));
            // The listing may speak of the last bytes only if they were really read and added.
            cut = cut && read;
        }
        listing += rel;
        listing += "  ";
        listing += std::to_string(size);
        listing += " bytes";
        if (cut) {
            listing += " (only its last ";
            listing += std::to_string(kMostOfALog);
            listing += " bytes are in the package)";
        }
        listing += '\n';
    }
}

std::string AboutText(const PackageInput& in)
{
    std::string about = "Quorvale";
    about += "\nLicence: ";
    about += in.licence;
    about += "\nUser: ";
    about += in.user;
    about += "\nOS: ";
    about += in.os;
    about += "\nDisplay: ";
    about += in.display;
    about += '\n';
    return about;
}

std::string BuildPackage(const PackageInput& in)
{
    archive::ZipWriter zip;
    zip.compress = [](std::string_view data) { return archive::RawDeflate(data); };
    // The time stamp comes from the input rather than the clock, so the caller decides it.
    zip.year = in.year;
    zip.month = in.month;
    zip.day = in.day;
    zip.hour = in.hour;
    zip.minute = in.minute;
    zip.second = 0;

    std::string listing = "Files under ";
    listing += Utf8FromPath(in.localFolder);
    listing += " and ";
    listing += Utf8FromPath(in.settingsFolder);
    listing += "\n\n";
    // These two need their own step, because AddFolder takes contents from .log, .txt and certain
    // .json files and would merely list an .ini.
    AddSettingsFile(zip, in.settingsFolder / "settings.ini", "settings/settings.ini");
    AddSettingsFile(zip, in.settingsFolder / "layout.ini", "settings/layout.ini");
    AddFolder(zip, listing, in.localFolder);
    AddFolder(zip, listing, in.settingsFolder);
    zip.Add("listing.txt", listing);
    zip.Add("about.txt", AboutText(in));
    // The readable reports are optional: an empty text adds no member at all.
    if (!in.readable.empty())
        zip.Add("reports-readable.json", in.readable);
    return zip.Finish();
}

std::string FileNameOf(std::string_view path)
{
    // Either slash separates, whichever comes last; a path ending in one gives an empty name.
    const size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace qv::support
