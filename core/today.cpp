#include "core/today.h"

#include <ctime>
#include <mutex>

namespace qv {

std::string Today()
{
    // localtime's result is shared by the whole process on some C libraries.
    static std::mutex lock;
    std::time_t now = std::time(nullptr);
    char text[16] = {};
    std::lock_guard<std::mutex> hold(lock);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof(text), "%Y-%m-%d", local);
    return text;
}

} // namespace qv
