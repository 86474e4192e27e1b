// Random bytes into the XML reader: it must neither crash nor hang, and a
// failed parse must still leave a tree that can be searched and copied.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qv::xml::Node root;
    std::string error;
    bool ok = qv::xml::Parse(text, root, &error);
    if (!ok && error != "the file ends part way through a tag" && error != "a closing tag doesn't match" &&
        error != "a tag isn't closed")
        std::abort();
    if (root.name != "#document") std::abort();
    (void)root.Find("t");
    qv::xml::Node copy = root;
    (void)copy.Find("p");
    (void)qv::xml::DecodeEntities(text);
    return 0;
}
