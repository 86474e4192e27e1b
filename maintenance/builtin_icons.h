// The icons built into the program: made when it is built, from
// maintenance/builtin_icons.txt and the icon font (maintenance/tools/make_icons.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv::icons {

struct BuiltinIcon {
    const char* name;             // lower-case ASCII
    const unsigned char* picture; // a PNG file, 64 x 64 pixels
    uint32_t size;                // its bytes
    uint32_t colour;              // the banner colour, 0xRRGGBB
};

extern const BuiltinIcon kBuiltinIcons[];
extern const size_t kBuiltinIconCount;

} // namespace qv::icons
