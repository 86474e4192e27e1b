// The ".pfl" layout file, and the subject ids inside a section list: which
// entries name a subject, renumbering them for another school, and the
// front page a layout may bring with it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "server/records.h"

namespace qv::layout {

struct LayoutFile {
    std::string name;
    bool advanced = false;
    bool landscape = false;
    std::vector<legacy::Subject> subjects; // the file's own, by its ids
    std::string sectionList;
};

// false, with a sentence for the user, when the text isn't a layout file.
bool ReadLayoutFile(const std::string& text, LayoutFile& out, std::string& error);
std::string WriteLayoutFile(const LayoutFile& layout);

// The file for one of the school's layouts: a subject line for each subject
// its section list names.
LayoutFile LayoutFileFor(const legacy::Profile& layout, const std::vector<legacy::Subject>& subjects);

// The subject ids the section list names, each once, in order of first use.
std::vector<int32_t> LayoutSubjects(std::string_view sectionList, bool advanced);

// The section list without what comes before the first subject's page: in an
// advanced layout the entries before the Header that opens that page, in a
// normal one every entry up to and including the page break before it (the
// layout's own page settings are kept). Unchanged when the first subject
// starts the first page.
std::string DropFrontPage(std::string_view sectionList, bool advanced);

} // namespace qv::layout

namespace qv::legacy {

// The subject ids of a section list renumbered through subjectIds (0 for an
// id it lacks; the built-in areas' negative ids stay). Entries that name no
// subject are left exactly as they were.
std::string RemapLayoutSubjects(std::string_view sectionList, bool advanced,
                                const std::map<int32_t, int32_t>& subjectIds);

} // namespace qv::legacy
