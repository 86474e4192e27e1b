#include "core/today.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace qv {

// localtime's result is shared by the whole process on some C libraries.
static std::tm LocalNow()
{
    static std::mutex lock;
    std::time_t now = std::time(nullptr);
    std::tm copy{};
    std::lock_guard<std::mutex> hold(lock);
    if (const std::tm* local = std::localtime(&now))
        copy = *local;
    return copy;
}

std::string LocalTimeText(const char* format)
{
    std::tm local = LocalNow();
    char text[64] = {};
    // The callers pass literal formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::strftime(text, sizeof(text), format, &local);
#pragma GCC diagnostic pop
    return text;
}

std::string Today() { return LocalTimeText("%Y-%m-%d"); }

std::string HourMinute()
{
    std::tm local = LocalNow();
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

} // namespace qv
