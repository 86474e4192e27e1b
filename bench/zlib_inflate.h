// zlib's raw inflater, the yardstick of the benchmarks that unpack zip members.
#pragma once
#define ZLIB_CONST // next_in points to const bytes
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

// True when out holds exactly size bytes inflated from packed.
inline bool ZlibInflate(std::string_view packed, uint64_t size, std::string& out)
{
    out.resize(size);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<const Bytef*>(packed.data());
    z.avail_in = (uInt)packed.size();
    z.next_out = (Bytef*)out.data();
    z.avail_out = (uInt)out.size();
    int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return r == Z_STREAM_END && z.total_out == size;
}
