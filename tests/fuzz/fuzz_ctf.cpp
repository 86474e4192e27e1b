// Random bytes as a Common Transfer File: no crash, no hang, and either
// pupils or a message, never both.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "import/ctf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::imports::ImportedPupils r = qv::imports::ReadCtf(bytes, {});
    if (!r.message.empty() && !r.pupils.empty()) std::abort();
    for (const auto& p : r.pupils)
        if (p.forename.empty()) std::abort();
    return 0;
}
