// The section-list text a layout is stored as.
//
//   normal   := boxdigit [entry *(":" entry)]   boxdigit: box style of every subject
//   advanced := [entry *(":" entry)]
//   entry    := ["*"] code *("," field)         "*" = switched off
//
// Fields hold no "," ":" CR or LF; numbers are decimal, free texts unpadded
// base64url. Codes of a normal layout:
//   P,settings  F,n  S,subject,lines  G,subject,template
//   <,subject,text  >,subject,text  B
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/parts.h"

namespace qv::layout {

// A normal layout: one box style for all subjects and its entries.
struct NormalLayout {
    int32_t box = 0;
    std::vector<Entry> entries;
    bool operator==(const NormalLayout&) const = default;
};

// Entries split at ":" and fields at ","; blank entries are skipped.
std::vector<Entry> ParseEntries(std::string_view text);
std::string JoinEntries(const std::vector<Entry>& entries);

NormalLayout ParseDefinition(std::string_view text);
std::string FormatDefinition(const NormalLayout& layout);

// A normal layout's entries turned into advanced ones, in page order. Title
// texts are left out (LayoutParts fills them in); the subjects are needed to
// choose a grid template by title.
std::vector<Entry> ExpandNormal(const NormalLayout& layout, const std::vector<legacy::Subject>& subjects);


// One advanced entry read as a page part; false for an entry that makes no
// part (switched off, or not a known kind).
bool EntryToPart(const Entry& entry, page::Part& part);

} // namespace qv::layout
