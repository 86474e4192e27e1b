// What the safe writer shares between the systems: the copies' names and the
// clearing of copies that killed writers left.
#include "platform/files.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

namespace qv::platform {

namespace fs = std::filesystem;

// A copy untouched for this long belongs to no live writer.
static constexpr auto kLeftoverAge = std::chrono::minutes(5);

bool ReadFile(const fs::path& path, std::string& out)
{
    return ReadFileUpTo(path, UINT64_MAX, out) == ReadOutcome::Read;
}

fs::path CopyPathFor(const fs::path& path, uint64_t tag)
{
    char hex[20];
    std::snprintf(hex, sizeof hex, ".%016llx", (unsigned long long)tag);
    fs::path copy = path;
    copy += hex;
    copy += ".new";
    return copy;
}

uint64_t RandomTag()
{
    std::random_device random;
    return (uint64_t)random() << 32 ^ random();
}

using Native = fs::path::string_type; // wide on Windows: names are compared as the system keeps them

static bool EndsWithNew(const Native& name)
{
    static const Native tail = fs::path(".new").native();
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// "name.new", or "name." + 16 hexadecimal digits + ".new".
static bool IsCopyName(const Native& name, const Native& file, bool& tagged)
{
    if (name.size() < file.size() + 4 || name.compare(0, file.size(), file) != 0 || !EndsWithNew(name))
        return false;
    size_t from = file.size(), count = name.size() - file.size() - 4;
    tagged = count > 0;
    if (!tagged) return true;
    if (count != 17 || name[from] != '.') return false;
    for (size_t i = from + 1; i < from + count; i++) {
        auto c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void RemoveLeftoverCopies(const fs::path& path)
{
    std::error_code ec;
    fs::path folder = path.parent_path();
    const Native file = path.filename().native();
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    const auto now = fs::file_time_type::clock::now();
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        bool tagged = false;
        if (!IsCopyName(it->path().filename().native(), file, tagged)) continue;
        std::error_code e;
        if (tagged) {
            auto written = fs::last_write_time(it->path(), e);
            if (e || now - written < kLeftoverAge) continue;
        }
        fs::remove(it->path(), e); // a link named so goes, never what it points to
    }
}

} // namespace qv::platform
