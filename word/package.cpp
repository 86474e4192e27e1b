/*
 * Unpacks the archive into a list first and fills the package only once the whole read has
 * succeeded, so a failure leaves it empty.
 */
#include "word/package.h"

#include <vector>

#include "core/deflate.h"

namespace qv::wordlayout {

bool ReadPackage(std::string_view bytes, Package& out, std::string* error, const archive::ZipLimits& limits)
{
    out.clear();
    std::vector<archive::ZipEntry> entries;
    std::string zipError;
    if (!archive::ReadZip(bytes, entries, archive::Inflate, &zipError, limits)) {
        if (error)
            *error = zipError == archive::kZipTooLarge
                ? kTemplateTooLarge
                : "It isn't a Word document this can read (a .docx; an older .doc can be saved as .docx from Word).";
        return false;
    }
    // emplace leaves a name that is already there alone, which keeps the first of two duplicates.
    for (archive::ZipEntry& entry : entries) out.emplace(std::move(entry.name), std::move(entry.data));
    return true;
}

} // namespace qv::wordlayout
