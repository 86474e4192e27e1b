#include "server/text_helpers.h"

#include <algorithm>
#include <limits>

#include "core/text.h"

namespace qv::legacy {

int64_t ToInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') i++;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) i++;
    // Gathered as a negative number so that the least int64 fits.
    const int64_t least = std::numeric_limits<int64_t>::min();
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        int digit = text[i] - '0';
        n = n < (least + digit) / 10 ? least : n * 10 - digit;
    }
    if (negative) return n;
    return n == least ? std::numeric_limits<int64_t>::max() : -n;
}

std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string piece = Trim(text.substr(start, comma - start));
        if (!piece.empty()) pieces.push_back(std::move(piece));
        start = comma + 1;
    }
    return pieces;
}

std::string JoinList(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); i++) {
        std::string name = names[i];
        std::erase(name, ',');
        if (i > 0) out += ',';
        out += Trim(name);
    }
    return out;
}

std::map<std::string, std::string> ReadSettingLines(std::string_view text)
{
    std::map<std::string, std::string> settings;
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string key = ToLower(Trim(line.substr(0, equals)));
        if (!key.empty())
            settings[key] = Trim(line.substr(equals + 1));
    }
    return settings;
}

bool AccessAllowsClass(std::string_view access, bool currentReportSet, std::string_view ownClassName,
                       std::string_view className)
{
    size_t bar = access.find('|');
    std::string part;
    if (currentReportSet) {
        part = std::string(access.substr(0, bar));
        if (!ownClassName.empty()) part = std::string(ownClassName) + "," + part;
    } else {
        part = bar == std::string_view::npos ? "*" : std::string(access.substr(bar + 1));
    }
    std::string wanted = ToLower(Trim(className));
    size_t start = 0;
    while (start <= part.size()) {
        size_t comma = part.find(',', start);
        if (comma == std::string::npos) comma = part.size();
        std::string piece = Trim(std::string_view(part).substr(start, comma - start));
        start = comma + 1;
        if (piece == "*") return true;
        piece = ToLower(piece);
        piece.erase(0, piece.find_first_not_of('*'));
        // An empty piece names no class: it mustn't open the pupils of a
        // class that has no record (and so no name).
        if (!piece.empty() && piece == wanted) return true;
    }
    return false;
}

bool IsRealDate(std::string_view text)
{
    if (text.size() < 4) return false;
    return ToInt(text.substr(0, 4)) > 2017;
}

bool SameStamp(std::string_view newStamp, std::string_view oldStamp)
{
    if (newStamp.empty()) return false;
    return ToLower(std::string(newStamp.substr(0, 19))) == ToLower(std::string(oldStamp.substr(0, 19)));
}

bool LessNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x + 32);
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y + 32);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace qv::legacy
