#include "app/layout_ini.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"

namespace qv {

namespace {

// The library keeps column orders and sort orders in 64-bit masks and shifts
// by their count, so a table of 64 columns is already one too many.
constexpr int kMaxTableColumns = 63;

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

// The library finds a section's reader by a 32-bit hash of its type, so any
// type with the hash of "Table" is read as a table.
bool IsTableType(std::string_view type)
{
    static const ImGuiID table = ImHashStr("Table");
    return !type.empty() && ImHashStr(type.data(), type.size()) == table;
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

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// One line of a table section, read with the library's own formats in its own
// order, so the values judged are exactly the ones it would take.
struct TableLine {
    bool safe = true;
    int column = -1;       // the column it sets, -1 none
    bool hasOrder = false; // it gives the column's display order
};

TableLine ReadTableLine(const std::string& line, int columns)
{
    TableLine out;
    float f = 0;
    int n = 0, r = 0, column = 0;
    if (std::sscanf(line.c_str(), "RefScale=%f", &f) == 1) {
        out.safe = f == 0 || (f >= 1 && f <= 1000); // 0: not kept; tables are rescaled by it
        return out;
    }
    if (std::sscanf(line.c_str(), "Column %d%n", &column, &r) != 1 || column < 0 || column >= columns)
        return out; // the library passes it by
    out.column = column;
    const char* p = SkipBlanks(line.c_str() + r);
    unsigned id = 0;
    char c = 0;
    // Orders index arrays and shift masks, kept as the library keeps them: 16 bits.
    auto inTable = [columns](int v) { return int16_t(v) >= 0 && int16_t(v) < columns; };
    if (std::sscanf(p, "UserID=0x%08X%n", &id, &r) == 1) p = SkipBlanks(p + r);
    if (std::sscanf(p, "Width=%d%n", &n, &r) == 1) {
        out.safe = out.safe && n >= -1 && n <= 100000; // -1: not set yet
        p = SkipBlanks(p + r);
    }
    if (std::sscanf(p, "Weight=%f%n", &f, &r) == 1) {
        out.safe = out.safe && (f == -1 || (f >= 1e-4f && f <= 1e5f)); // weights are divided by their sum
        p = SkipBlanks(p + r);
    }
    if (std::sscanf(p, "Visible=%d%n", &n, &r) == 1) p = SkipBlanks(p + r);
    if (std::sscanf(p, "Order=%d%n", &n, &r) == 1) {
        out.safe = out.safe && inTable(n);
        out.hasOrder = true;
        p = SkipBlanks(p + r);
    }
    if (std::sscanf(p, "Sort=%d%c%n", &n, &c, &r) == 2)
        out.safe = out.safe && inTable(n);
    return out;
}

struct Line {
    std::string whole; // with its line end
    TableLine table;
};

// A table section's lines without the unsafe ones. Once any column has an
// order, the library takes every column's, and a column without one would
// come through as -1.
void KeepTableLines(const std::vector<Line>& lines, std::string& out)
{
    std::set<int> ordered, named;
    for (const Line& l : lines)
        if (l.table.safe && l.table.column >= 0) {
            named.insert(l.table.column);
            if (l.table.hasOrder) ordered.insert(l.table.column);
        }
    for (const Line& l : lines) {
        bool orderMissing = !ordered.empty() && l.table.column >= 0 && !ordered.count(l.table.column);
        if (l.table.safe && !orderMissing) out += l.whole;
    }
}

} // namespace

std::string CleanLayoutIni(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    enum class Section { Other, Table, Dropped } section = Section::Other;
    int columns = 0;
    std::vector<Line> table; // the current table section's lines, judged together at its end
    auto endSection = [&] {
        KeepTableLines(table, out);
        table.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        // Lines end at either line-end byte, as the library splits them.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        size_t next = end;
        while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) next++;
        // The library reads a line as text that ends at a zero byte, but
        // finds its end and a header's brackets past one: cut there, what it
        // reads and what is judged here are the same.
        line = line.substr(0, line.find('\0'));
        std::string whole = std::string(line) + std::string(text.substr(end, next - end));
        at = next;

        std::string_view type, name;
        if (ReadHeader(line, type, name)) {
            endSection();
            const bool isTable = IsTableType(type);
            columns = isTable ? TableColumns(name) : 0;
            section = !isTable ? Section::Other : columns > 0 ? Section::Table : Section::Dropped;
            if (section != Section::Dropped) out += whole;
        } else if (section == Section::Table) {
            table.push_back({std::move(whole), line.starts_with(";") ? TableLine{} : ReadTableLine(std::string(line), columns)});
        } else if (section == Section::Other) {
            out += whole; // only the last line can lack its line end, so nothing joins
        }
    }
    endSection();
    return out;
}

void LoadLayoutIniText(std::string_view text)
{
    std::string clean = CleanLayoutIni(text);
    // An empty text still counts as loaded, so the library never looks for a file itself.
    ImGui::LoadIniSettingsFromMemory(clean.c_str(), clean.size());
}

} // namespace qv
