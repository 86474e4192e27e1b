// The layout library: the ".pfl" files on this computer that a school can
// add to its layouts, and how a file's subjects meet the school's.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layout/layout_file.h"
#include "server/records.h"

namespace qv::layout {

// Layout files come from downloads and from other people: anything larger
// than this is not a layout.
inline constexpr uint64_t kMaxLayoutFileBytes = 1 << 20;

struct LibraryItem {
    std::string name;     // the file's name without its extension
    std::string text;     // the file's contents
    std::string subjects; // the subjects its section list uses, joined with ", "
    bool own = false;     // from the user's own folder
    bool advanced = false;
    bool landscape = false;
    int sections = 0; // its reports and grids
};

// The item of a layout file's text; false when it isn't one.
bool MakeLibraryItem(const std::string& name, const std::string& text, bool own, LibraryItem& item);

// How a layout file's subjects meet the school's, for an import.
struct SubjectMatch {
    std::map<int32_t, int32_t> ids;        // the file's id -> the school's
    std::vector<legacy::Subject> missing;  // to add to the school first, each name once
};

// The subjects the file's section list uses (only those), matched by name
// (trimmed, case ignored): the school's own visible subjects, then the
// built-in areas, then hidden subjects; the file's negative ids (built-in
// areas) stay as they are.
SubjectMatch MatchLayoutSubjects(const LayoutFile& file, const std::vector<legacy::Subject>& school);

} // namespace qv::layout
