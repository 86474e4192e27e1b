/*
 * Turns layout file text into library items and pairs a file's subjects with the school's. Both
 * jobs start from LayoutSubjects, so a subject that the section list doesn't use is neither listed
 * nor matched. Matching only reports: it returns the ids to renumber by and the subjects still to
 * be added, and changes neither list.
 */
#include "layout/layout_library.h"

#include <algorithm>

#include "core/text.h"
#include "layout/parts.h"
#include "server/subjects.h"

namespace qv::layout {

namespace {

// The form in which names are compared: one leading "!" goes, with the spaces around it, then
// case, so "! Maths " and "maths" both give "maths".
std::string LooseName(std::string_view name)
{
    std::string text = Trim(name);
    if (!text.empty() && text[0] == '!')
        text = Trim(text.substr(1));
    return ToLower(text);
}

} // namespace

bool MakeLibraryItem(const std::string& name, const std::string& text, bool own, LibraryItem& item)
{
    LayoutFile file;
    std::string error;
    // A failed read returns before item is touched, so the caller keeps what it had.
    if (!ReadLayoutFile(text, file, error))
        return false;
    item = LibraryItem{};
    item.name = name;
    item.text = text;
    item.own = own;
    item.advanced = file.advanced;
    item.landscape = file.landscape;
    for (int32_t id : LayoutSubjects(file.sectionList, file.advanced))
        for (const legacy::Subject& subject : file.subjects)
            if (subject.id == id) {
                if (!item.subjects.empty())
                    item.subjects += ", ";
                item.subjects += subject.name;
                break;
            }
    for (const page::Part& part : LayoutParts(file.sectionList, file.advanced, file.subjects))
        if (part.kind == page::kReport || part.kind == page::kGrid)
            item.sections++;
    return true;
}

SubjectMatch MatchLayoutSubjects(const LayoutFile& file, const std::vector<legacy::Subject>& school)
{
    SubjectMatch match;
    for (int32_t id : LayoutSubjects(file.sectionList, file.advanced)) {
        if (id < 0) {
            match.ids[id] = id;
            continue;
        }
        const legacy::Subject* own = nullptr;
        for (const legacy::Subject& s : file.subjects)
            if (s.id == id)
                own = &s;
        if (!own)
            continue; // named nowhere in the file: it maps to no subject
        const std::string wanted = LooseName(own->name);
        if (wanted.empty())
            continue;
        int32_t found = 0;
        for (const legacy::Subject* s : legacy::SubjectsByPreference(school))
            if (LooseName(s->name) == wanted) {
                found = s->id;
                break;
            }
        if (found != 0) {
            match.ids[id] = found;
            continue;
        }
        // Two ids in the file can share one loose name; only the first goes into missing, and
        // neither gets an entry in ids.
        if (std::none_of(match.missing.begin(), match.missing.end(),
                [&](const legacy::Subject& s) { return LooseName(s.name) == wanted; }))
            match.missing.push_back(*own);
    }
    return match;
}

} // namespace qv::layout
