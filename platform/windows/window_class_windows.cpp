#include "platform/window_class.h"

#include <windows.h>

#include "platform/text.h"

namespace qv::platform {

bool ProgramWindowExists()
{
    return FindWindowW(ToWide(MainWindowClass()).c_str(), nullptr) != nullptr;
}

} // namespace qv::platform
