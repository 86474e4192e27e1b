// Random text into the key=value store: writing what was read and reading it
// again must give the same entries, and writing that must give the same text.
// The written text is read after a comment line, as the settings file has its
// header: a first key beginning with the bytes of a byte-order mark would
// otherwise lose them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/key_value.h"

static qv::KeyValueFile Reread(const qv::KeyValueFile& f)
{
    qv::KeyValueFile again;
    again.Parse("# header\n" + f.Text());
    return again;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::KeyValueFile first;
    first.Parse(text);

    qv::KeyValueFile second = Reread(first);
    if (!(second == first) || second.Text() != first.Text()) std::abort();

    // Values given through Set are settled after one write and read.
    if (!first.Entries().empty()) {
        const qv::KeyValueFile::Entry e = first.Entries().front();
        second.SetAll(e.key, {e.value, text.substr(0, 64)});
        qv::KeyValueFile third = Reread(second);
        if (!(Reread(third) == third)) std::abort();
        (void)third.GetInt(e.key, 0);
        (void)third.GetDouble(e.key, 0);
        (void)third.GetBool(e.key, false);
    }
    return 0;
}
