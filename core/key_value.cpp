#include "core/key_value.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace qv {

static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

static std::string_view TrimBlanks(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) b++;
    while (e > b && IsBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

void KeyValueFile::Parse(std::string_view text)
{
    entries.clear();
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        entries.push_back({std::string(TrimBlanks(line.substr(0, eq))), std::string(TrimBlanks(line.substr(eq + 1)))});
    }
}

std::string KeyValueFile::Text() const
{
    std::string out;
    for (const Entry& e : entries) {
        // A line feed inside a value would split the entry in two on the next
        // read and could plant a key of its own, so it is written as a space.
        for (char c : e.key) out += c == '\n' ? ' ' : c;
        out += '=';
        for (char c : e.value) out += c == '\n' ? ' ' : c;
        out += '\n';
    }
    return out;
}

const std::string* KeyValueFile::Find(std::string_view key) const
{
    for (const Entry& e : entries)
        if (e.key == key) return &e.value;
    return nullptr;
}

std::string KeyValueFile::Get(std::string_view key) const
{
    const std::string* v = Find(key);
    return v ? *v : std::string();
}

std::vector<std::string> KeyValueFile::GetAll(std::string_view key) const
{
    std::vector<std::string> out;
    for (const Entry& e : entries)
        if (e.key == key) out.push_back(e.value);
    return out;
}

int KeyValueFile::GetInt(std::string_view key, int fallback) const
{
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (end != v->c_str() + v->size()) return fallback;
    // long is 64 bits on Linux and 32 on Windows; saturate the same on both.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return (int)n;
}

double KeyValueFile::GetDouble(std::string_view key, double fallback) const
{
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    if (end != v->c_str() + v->size()) return fallback;
    return d;
}

bool KeyValueFile::GetBool(std::string_view key, bool fallback) const
{
    const std::string* v = Find(key);
    if (!v) return fallback;
    if (*v == "true" || *v == "1" || *v == "yes" || *v == "on") return true;
    if (*v == "false" || *v == "0" || *v == "no" || *v == "off") return false;
    return fallback;
}

void KeyValueFile::SetAll(std::string_view key, const std::vector<std::string>& values)
{
    std::vector<Entry> kept;
    kept.reserve(entries.size() + values.size());
    size_t place = std::string::npos;
    for (Entry& e : entries) {
        if (e.key != key)
            kept.push_back(std::move(e));
        else if (place == std::string::npos)
            place = kept.size();
    }
    if (place == std::string::npos) place = kept.size();
    auto at = kept.begin() + (std::ptrdiff_t)place;
    for (const std::string& v : values)
        at = kept.insert(at, Entry{std::string(key), v}) + 1;
    entries = std::move(kept);
}

void KeyValueFile::Set(std::string_view key, std::string_view value)
{
    SetAll(key, {std::string(value)});
}

void KeyValueFile::SetBool(std::string_view key, bool value)
{
    Set(key, value ? "true" : "false");
}

std::string KeyValueFile::NumberText(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

void KeyValueFile::SetDouble(std::string_view key, double value)
{
    Set(key, NumberText(value));
}

void KeyValueFile::SetKeys(const std::vector<KeyValues>& keys)
{
    std::unordered_map<std::string_view, size_t> index;
    for (size_t i = 0; i < keys.size(); i++) index.emplace(keys[i].first, i);
    std::vector<bool> placed(keys.size());
    std::vector<Entry> kept;
    kept.reserve(entries.size() + keys.size());
    auto place = [&](size_t i) {
        placed[i] = true;
        for (const std::string& v : keys[i].second) kept.push_back(Entry{keys[i].first, v});
    };
    for (Entry& e : entries) {
        auto found = index.find(e.key);
        if (found == index.end())
            kept.push_back(std::move(e));
        else if (!placed[found->second])
            place(found->second); // at the key's first entry; its later ones go
    }
    for (size_t i = 0; i < keys.size(); i++)
        if (!placed[i]) place(i); // new keys at the end, in order
    entries = std::move(kept);
}

} // namespace qv
