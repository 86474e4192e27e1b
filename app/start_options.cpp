#include "app/start_options.h"

#include <cstdio>
#include <limits>

#include "core/text.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace qv {

static std::string ToUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return text;
}

// Leading digits only; none gives 0. A number too big to be a process id
// gives 0 too, so nothing is waited for.
static int32_t ReadProcessId(const std::string& text)
{
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) return 0;
    }
    return (int32_t)value;
}

// The longest argument an error message shows whole, in characters.
static constexpr size_t kShownLength = 80;

// Characters that would act rather than show: C0 and C1 controls, delete, and
// the marks that reorder text (which could disguise the rest of the message).
static bool IsControl(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// An argument as an error message shows it: control characters and bytes that
// aren't UTF-8 as escapes, so none reaches a terminal raw, and cut to a
// length a message box can hold.
static std::string Shown(const std::string& arg)
{
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < arg.size(); shown++) {
        if (shown == kShownLength) return out + "...";
        unsigned char b = (unsigned char)arg[i];
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool valid = len > 0 && i + len <= arg.size();
        for (size_t k = 1; valid && k < len; k++) {
            unsigned char next = (unsigned char)arg[i + k];
            valid = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and numbers past Unicode are no characters.
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kLeast[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        char escape[16];
        if (!valid) {
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            out += escape;
            i++;
            continue;
        }
        if (IsControl(c)) {
            std::snprintf(escape, sizeof escape, c < 0x80 ? "\\x%02X" : "\\u%04X", (unsigned)c);
            out += escape;
        } else {
            out.append(arg, i, len);
        }
        i += len;
    }
    return out;
}

StartOptions ParseStartOptions(const std::vector<std::string>& args)
{
    StartOptions o;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        std::string trimmed = Trim(arg);
        if (trimmed.empty()) continue;
        if (trimmed[0] != '-') {
            o.error = "Unknown parameter: " + Shown(arg);
            break;
        }
        std::string name = ToLower(trimmed.substr(trimmed.size() > 1 && trimmed[1] == '-' ? 2 : 1));

        // Options that take the next argument whole, whatever it looks like.
        std::string* target = nullptr;
        int32_t location = 0;
        if (name == "run") target = &o.run;
        else if (name == "licence" || name == "license") target = &o.licence;
        else if (name == "username") target = &o.userName;
        else if (name == "password") target = &o.password;
        else if (name == "path") { target = &o.locationFolder; location = 3; }
        else if (name == "data-dir") { target = &o.locationFolder; location = 4; }

        std::string updated;
        if (name == "updated") target = &updated;
        if (target) {
            // An empty folder would quietly mean the usual folders, or the
            // working folder.
            if (i + 1 >= args.size() || (location && Trim(args[i + 1]).empty())) {
                o.error = "Missing value after " + Shown(arg);
                break;
            }
            *target = args[++i];
            if (location) o.location = location;
            if (target == &o.licence || target == &o.userName) *target = ToUpper(*target);
            if (target == &updated) o.updatedPid = ReadProcessId(updated);
            continue;
        }

        if (name == "invisible") o.invisible = true;
        else if (name == "demo") o.demo = true;
        else if (name == "guest") o.guest = true;
        else if (name == "mcp") o.mcp = true;
        else if (name == "documents") o.location = 1;
        else if (name == "temp") o.location = 2;
        else {
            o.error = "Unknown command: " + Shown(arg);
            break;
        }
    }
    return o;
}

std::vector<std::string> StartOptions::LocationArgs() const
{
    switch (location) {
    case 1: return { "-documents" };
    case 2: return { "-temp" };
    case 3: return { "-path", locationFolder };
    case 4: return { "--data-dir", locationFolder };
    default: return {};
    }
}

// Arguments and the environment arrive as UTF-8 on every system.
static std::filesystem::path PathFromUtf8(const std::string& text)
{
    try {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    } catch (const std::exception&) {
        return std::filesystem::path(text); // not UTF-8 after all: take the bytes as they are
    }
}

std::filesystem::path DataFolderOverrideFor(const StartOptions& options)
{
    const std::filesystem::path product(kProductName);
    switch (options.location) {
    case 1: return platform::KnownFolderPath(platform::KnownFolder::Documents) / product;
    case 2: return platform::PrivateTempFolder(kProductName); // empty when none can be had
    case 3: return PathFromUtf8(options.locationFolder) / product;
    case 4: return PathFromUtf8(options.locationFolder);
    default: return PathFromUtf8(platform::EnvironmentVariable("QV_DATA_DIR"));
    }
}

StartOptions ReadStartOptions()
{
    StartOptions options = ParseStartOptions(platform::CommandLineArgs());
    std::filesystem::path folder = DataFolderOverrideFor(options);
    if (options.location == 2 && folder.empty()) {
        // Someone else holds the name in the shared temporary folder.
        options.error += options.error.empty() ? "" : "\n";
        options.error += "A private data folder couldn't be made in the temporary folder, so the usual folders are used.";
        options.location = 0;
    }
    platform::SetDataFolderOverride(folder);
    return options;
}

} // namespace qv
