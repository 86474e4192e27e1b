// A .docx file's bytes as the package the Word reader takes: its zip
// members by name, unpacked, within limits fit for a template.
#pragma once
#include <string>
#include <string_view>

#include "core/zip.h"
#include "word/word_document.h"

namespace qv::wordlayout {

// A template is a few megabytes; these leave room for large pictures.
constexpr archive::ZipLimits kTemplateLimits{uint64_t(64) << 20, uint64_t(256) << 20, 5000};
// A template past those limits, packed or as a file.
inline constexpr const char* kTemplateTooLarge = "The Word document holds more than any template could (a file "
                                                 "over 64 MB, over 256 MB in all, or over 5,000 files), so it wasn't read.";

// False, with error set to a sentence for the teacher, when the bytes aren't
// a zip archive that can be read or it is past the limits. Of two members with the same name the
// first is kept.
bool ReadPackage(std::string_view bytes, Package& out, std::string* error = nullptr,
                 const archive::ZipLimits& limits = kTemplateLimits);

} // namespace qv::wordlayout
