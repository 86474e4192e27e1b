#include "core/today.h"

#include <ctime>
#include <mutex>

namespace qv {

std::string LocalTimeText(const char* format)
{
    // localtime's result is shared by the whole process on some C libraries.
    static std::mutex lock;
    std::time_t now = std::time(nullptr);
    char text[64] = {};
    std::lock_guard<std::mutex> hold(lock);
    // The callers pass literal formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof(text), format, local);
#pragma GCC diagnostic pop
    return text;
}

std::string Today() { return LocalTimeText("%Y-%m-%d"); }

} // namespace qv
