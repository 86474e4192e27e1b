/*
 * Answers whether the teacher may open a class or change the pupils list, reading the sign-in, the
 * teacher's record and the school's details without changing them. Both checks settle their
 * special cases first, then let a head, deputy or administrator through, and look at the teacher's
 * own rights last. That order matters, since an early answer overrides the later ones.
 */
#include "school/rights.h"

#include <string>

#include "server/text_helpers.h"

namespace qv {

bool IsHeadOrAdministrator(const Standing& standing, const legacy::User& teacher, const legacy::School& details)
{
    if (!standing.signedIn || standing.administrator)
        return true;
    // Without this, an id of 0 would match a details field that holds "0".
    if (teacher.id == 0)
        return false;
    // Compared as written: " 12" names nobody.
    std::string id = std::to_string(teacher.id);
    return id == details.headteacher || id == details.deputyhead;
}

bool SchoolFlag(const legacy::School& details, std::string_view key)
{
    auto found = details.variables.find(std::string(key));
    return found != details.variables.end() && !found->second.empty() && found->second != "0";
}

bool MayEditPupils(const Standing& standing, const legacy::User& teacher, const legacy::School& details,
    PupilEdit kind)
{
    if (!standing.signedIn)
        return true;
    // Tested before the head's right, so offline even a head can't change the pupils list.
    if (standing.offline)
        return false;
    if (IsHeadOrAdministrator(standing, teacher, details))
        return true;
    // With students at 2, Change passes on its bit, while Add needs the school's studentadd
    // variable.
    const bool bit = (teacher.students & static_cast<int32_t>(kind)) != 0;
    switch (kind) {
    case PupilEdit::Add: return bit || SchoolFlag(details, "studentadd");
    case PupilEdit::Change: return bit || SchoolFlag(details, "studentedit");
    }
    return false; // no other right
}

namespace {

std::string LastClassName(const SchoolData& data, int32_t id)
{
    // Read from the back, so the last of several forms with one id wins.
    for (auto it = data.forms.rbegin(); it != data.forms.rend(); ++it)
        if (it->id == id)
            return it->name;
    return {};
}

} // namespace

bool MayOpenClass(const Standing& standing, const legacy::User& teacher, const SchoolData& data, int32_t form,
                  int32_t report)
{
    // A head or deputy gets no further than this: only the administrator may open it once signed
    // in.
    if (form == kNotInAClass)
        return !standing.signedIn || standing.administrator;
    if (form == kAllClasses)
        return true;
    if (IsHeadOrAdministrator(standing, teacher, data.details))
        return true;
    return legacy::AccessAllowsClass(teacher.access, report == data.details.report,
                                     LastClassName(data, teacher.form_id), LastClassName(data, form));
}

} // namespace qv
