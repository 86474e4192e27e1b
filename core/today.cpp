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

std::string Today()
{
    std::tm local = LocalNow();
    char text[16] = {};
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

std::string HourMinute()
{
    std::tm local = LocalNow();
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

} // namespace qv
