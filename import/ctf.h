// Common Transfer Files: the pupils of a CTfile's CTFpupilData section, read
// with the program's XML reader (element names lower-cased for the lookups).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/xml.h"
#include "import/imported_pupil.h"
#include "server/records.h"

namespace qv::imports {

using XmlNode = xml::Node;

// xml::Parse, then every element name lower-cased (the walk keeps no
// recursion, so deep nesting is harmless).
bool ParseXml(std::string_view text, XmlNode& root, std::string& error);
// The first child with exactly this name, or null.
const XmlNode* Child(const XmlNode& node, std::string_view name);
// The pupil's own field, else the same field inside its BasicDetails.
std::string CtfField(const XmlNode& pupil, const XmlNode* basicDetails, std::string_view name);
// A transfer file larger than this is refused unread (a whole school's is a
// few megabytes); the reader also holds to the XML reader's element limit.
inline constexpr size_t kMostCtfBytes = size_t(64) << 20;
inline constexpr const char* kCtfTooLarge =
    "The CTF file is larger than 64 MB, far larger than any school's, so it wasn't read.";
ImportedPupils ReadCtf(std::string_view bytes, const std::vector<legacy::Form>& classes);

} // namespace qv::imports
