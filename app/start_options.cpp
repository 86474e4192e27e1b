#include "app/start_options.h"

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

StartOptions ParseStartOptions(const std::vector<std::string>& args)
{
    StartOptions o;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        std::string trimmed = Trim(arg);
        if (trimmed.empty()) continue;
        if (trimmed[0] != '-') {
            o.error = "Unknown parameter: " + arg;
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
            if (i + 1 >= args.size()) {
                o.error = "Missing value after " + arg;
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
            o.error = "Unknown command: " + arg;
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
    case 2: return platform::TempFolder() / product;
    case 3: return PathFromUtf8(options.locationFolder) / product;
    case 4: return PathFromUtf8(options.locationFolder);
    default: return PathFromUtf8(platform::EnvironmentVariable("QV_DATA_DIR"));
    }
}

StartOptions ReadStartOptions()
{
    StartOptions options = ParseStartOptions(platform::CommandLineArgs());
    platform::SetDataFolderOverride(DataFolderOverrideFor(options));
    return options;
}

} // namespace qv
