/*
 * Writes the text to stderr and flushes it before the box opens, because MessageBoxW blocks until
 * it is dismissed.
 */
#include "platform/message_box.h"
#include <windows.h>
#include <cstdio>
#include "platform/text.h"

namespace qv::platform {

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(caption).c_str(), MB_OK | MB_ICONERROR);
}

} // namespace qv::platform
