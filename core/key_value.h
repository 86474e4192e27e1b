// An ordered store of key=value lines that keeps what it doesn't understand:
// unknown and repeated keys survive a read and a write in their places.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class KeyValueFile {
public:
    struct Entry {
        std::string key;
        std::string value;
        bool operator==(const Entry&) const = default;
    };

    // Replaces every entry with the key=value lines of text. Blank lines,
    // lines starting with '#', ';' or '[' and lines without '=' are skipped.
    void Parse(std::string_view text);
    // Every entry as "key=value\n", in order.
    std::string Text() const;

    // Lookups use the first entry whose key matches byte for byte.
    std::string Get(std::string_view key) const;
    std::vector<std::string> GetAll(std::string_view key) const;
    int GetInt(std::string_view key, int fallback) const;
    double GetDouble(std::string_view key, double fallback) const;
    // "true" "1" "yes" "on" / "false" "0" "no" "off", exactly; else fallback.
    bool GetBool(std::string_view key, bool fallback) const;

    // The key then has exactly these values, at the place of its first
    // entry (or at the end when it was missing). No values removes the key.
    void SetAll(std::string_view key, const std::vector<std::string>& values);
    void Set(std::string_view key, std::string_view value);
    void SetBool(std::string_view key, bool value);
    void SetDouble(std::string_view key, double value); // NumberText
    // A number as the store writes it: "%.6g".
    static std::string NumberText(double value);
    // SetAll for many keys at once, in one pass over the entries (SetAll
    // rebuilds them all each time): the same result as SetAll for each key
    // in turn. The keys must differ.
    using KeyValues = std::pair<std::string, std::vector<std::string>>;
    void SetKeys(const std::vector<KeyValues>& keys);

    const std::vector<Entry>& Entries() const { return entries; }
    bool operator==(const KeyValueFile&) const = default;

private:
    const std::string* Find(std::string_view key) const;

    std::vector<Entry> entries;
};

} // namespace qv
