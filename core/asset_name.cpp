/*
 * Judges a name by its bytes alone, without touching the disk, and refuses at the first rule
 * broken.
 */
#include "core/asset_name.h"

#include "core/text.h"

namespace qv {

bool IsSafeAssetName(std::string_view name)
{
    if (name.size() <= 4 || name.size() > 200) return false;
    // Unsigned, since as signed chars the bytes of UTF-8 letters would be negative and fail the
    // control-byte test.
    for (unsigned char c : name) {
        if (c < 0x20) return false;
        switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default: break;
        }
    }
    if (name.find("..") != std::string_view::npos) return false;
    if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
    // The length test above keeps this substr in range.
    std::string ext = ToLower(std::string(name.substr(name.size() - 4)));
    // Banks and word lists, layouts, icons, and the packed word lists.
    return ext == ".txt" || ext == ".pfl" || ext == ".png" || ext == ".dat";
}

} // namespace qv
