/*
 * Tells whether a top-level window of the program's own class exists, found by class name whatever
 * its title.
 */
#include "platform/running_copy.h"

#include <windows.h>

#include <string>

#include "core/product.h"
#include "platform/text.h"

namespace qv::platform {

bool ProgramWindowExists()
{
    std::wstring windowClass = ToWide(std::string(kProductName) + "Window");
    return FindWindowW(windowClass.c_str(), nullptr) != nullptr;
}

} // namespace qv::platform
