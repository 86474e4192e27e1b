/*
 * Makes files whose size is set without writing their contents, and measures memory growth by
 * resetting the kernel's peak and reading it again later. Start has to come before the work, and
 * Growth after it.
 */
#include "tests/support/memory_peak.h"

#include <fstream>
#include <string>
#include <system_error>

namespace qv::test {

bool MakeSparseFile(const std::filesystem::path& path, uint64_t size)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
    }
    std::filesystem::resize_file(path, size, ec);
    // ec first holds the outcome of resize_file and then that of file_size, so it is tested before
    // and after.
    return !ec && std::filesystem::file_size(path, ec) == size && !ec;
}

// A "Vm...:  123 kB" line of /proc/self/status in bytes; 0 when there is none.
static uint64_t StatusBytes(const char* field)
{
#ifdef __linux__
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    // stoull skips the blanks and stops at the unit: "VmHWM:  123 kB" gives 123 * 1024 = 125952.
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::stoull(line.substr(name.size())) * 1024;
#else
    (void)field;
#endif
    return 0;
}

void ResidentPeak::Start()
{
#ifdef __linux__
    // "5" sets the peak of resident memory back to what is resident now.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Closing flushes the buffered "5", so a write the kernel refuses shows in fail() below.
    clear.close();
    measured_ = !clear.fail();
    start_ = StatusBytes("VmHWM");
    measured_ = measured_ && start_ > 0;
#endif
}

uint64_t ResidentPeak::Growth() const
{
    if (!measured_)
        return 0;
    const uint64_t peak = StatusBytes("VmHWM");
    return peak > start_ ? peak - start_ : 0;
}

} // namespace qv::test
