#include "server/user_access.h"

#include <algorithm>

#include "core/text.h"

namespace qv::legacy {

namespace {
bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

UserAccess ParseUserAccess(std::string_view text)
{
    UserAccess access;
    const size_t bar = text.find('|');
    access.past = bar == std::string_view::npos ? "*" : std::string(text.substr(bar + 1));
    for (std::string_view piece : SplitAt(text.substr(0, bar), ',')) {
        std::string item = Trim(piece);
        if (item.empty())
            continue;
        if (item == "*") {
            access.all = true;
            continue;
        }
        if (item[0] == '*') {
            item = Trim(std::string_view(item).substr(1));
            if (item.empty())
                continue;
            access.teaches.push_back(item);
        }
        if (!Has(access.classes, item))
            access.classes.push_back(item);
    }
    return access;
}

std::string FormatUserAccess(const UserAccess& access)
{
    std::string text = access.all ? "*" : "";
    for (const std::string& name : access.classes) {
        if (!text.empty())
            text += ',';
        if (Has(access.teaches, name))
            text += '*';
        text += name;
    }
    for (const std::string& name : access.teaches) {
        if (Has(access.classes, name))
            continue;
        text += text.empty() ? "*" : ",*";
        text += name;
    }
    return text + "|" + access.past;
}

} // namespace qv::legacy
