#include "app/layout_ini.h"

#include <cctype>
#include <cstdlib>

#include "imgui.h"

namespace qv {

namespace {

// The library keeps column order and sort masks in 64 bits.
constexpr int kMaxTableColumns = 64;

// A section header as the library reads one: "[Type][Name]", the name running
// to the last ']'. A line that looks like one but isn't leaves the section
// as it was, in the library's loader as here.
bool ReadHeader(std::string_view line, std::string_view& type, std::string_view& name)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    std::string_view inner = line.substr(1, line.size() - 2);
    size_t close = inner.find(']');
    if (close == std::string_view::npos) return false;
    size_t open = inner.find('[', close + 1);
    if (open == std::string_view::npos) return false;
    type = inner.substr(0, close);
    name = inner.substr(open + 1);
    return true;
}

// A table's name, "0x" + its id in up to 8 hexadecimal digits + "," + its
// column count; the count, or 0 when the name is anything else.
int TableColumns(std::string_view name)
{
    if (name.size() < 4 || name[0] != '0' || name[1] != 'x') return 0;
    size_t comma = name.find(',');
    if (comma == std::string_view::npos || comma < 3 || comma > 10) return 0;
    for (size_t i = 2; i < comma; i++)
        if (!std::isxdigit((unsigned char)name[i])) return 0;
    std::string_view count = name.substr(comma + 1);
    if (count.empty() || count.size() > 2) return 0;
    int n = 0;
    for (char c : count) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= kMaxTableColumns ? n : 0;
}

// Every number after key in line, read as the library's scanf reads it:
// integers as strtol does (%d), others as strtod (%f). False when one is
// there and ok() refuses it; a key with no number after it is ignored there.
template <class Ok>
bool NumbersAfter(std::string_view line, std::string_view key, bool integer, Ok ok)
{
    for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        std::string number(line.substr(at + key.size(), 40));
        const char* start = number.c_str();
        char* end = nullptr;
        double v = integer ? (double)std::strtol(start, &end, 10) : std::strtod(start, &end);
        if (end != start && !ok(v)) return false;
    }
    return true;
}

// Whether a line of a table section is safe for the library: orders inside
// the table (they index its arrays and shift its masks), and sizes it can
// divide by and scale with without reaching infinity.
bool SafeTableLine(std::string_view line, int columns)
{
    auto inTable = [columns](double v) { return v >= 0 && v < columns; };
    auto width = [](double v) { return v >= -1 && v <= 1e5; }; // -1: not set yet
    auto weight = [](double v) { return v == -1 || (v >= 1e-4 && v <= 1e5); };
    auto scale = [](double v) { return v == 0 || (v >= 1 && v <= 1000); }; // 0: not kept
    return NumbersAfter(line, "Order=", true, inTable) && NumbersAfter(line, "Sort=", true, inTable)
        && NumbersAfter(line, "Width=", true, width) && NumbersAfter(line, "Weight=", false, weight)
        && NumbersAfter(line, "RefScale=", false, scale);
}

} // namespace

std::string CleanLayoutIni(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    enum class Section { Other, Table, Dropped } section = Section::Other;
    int columns = 0;
    size_t at = 0;
    while (at < text.size()) {
        // Lines end at either line-end byte, as the library splits them.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        size_t next = end;
        while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) next++;
        std::string_view whole = text.substr(at, next - at);
        at = next;

        bool keep = true;
        std::string_view type, name;
        if (ReadHeader(line, type, name)) {
            columns = type == "Table" ? TableColumns(name) : 0;
            section = type != "Table" ? Section::Other : columns > 0 ? Section::Table : Section::Dropped;
            keep = section != Section::Dropped;
        } else if (section == Section::Dropped) {
            keep = false;
        } else if (section == Section::Table && !line.starts_with(";")) {
            keep = SafeTableLine(line, columns);
        }
        if (keep) out += whole;
        // A dropped line must not leave the next one joined to the one before.
        else if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += '\n';
    }
    return out;
}

void LoadLayoutIniText(std::string_view text)
{
    std::string clean = CleanLayoutIni(text);
    // An empty text still counts as loaded, so the library never looks for a file itself.
    ImGui::LoadIniSettingsFromMemory(clean.c_str(), clean.size());
}

} // namespace qv
