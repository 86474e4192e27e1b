/*
 * Reads and writes the process's standard streams as raw bytes, with a check for whether it has
 * usable ones at all.
 */
#include "platform/std_streams.h"

#include <windows.h>

#include <algorithm>

namespace qv::platform {

static bool Usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool HasStandardStreams()
{
    return Usable(GetStdHandle(STD_INPUT_HANDLE)) && Usable(GetStdHandle(STD_OUTPUT_HANDLE));
}

long ReadStandardInput(char* buffer, size_t size)
{
    DWORD got = 0;
    // Capped at 1 GiB so that the count fits the returned long, which has 32 bits on Windows.
    DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    // A pipe whose writer has closed fails with ERROR_BROKEN_PIPE: that is the end of the input,
    // given as 0.
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, want, &got, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<long>(got);
}

bool WriteStandardOutput(std::string_view bytes)
{
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
               nullptr)
        && written == bytes.size();
}

} // namespace qv::platform
