// Small hand-made schools for the view and lock tests: layouts written as
// advanced section lists, and table rows made in one line each.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/base64.h"
#include "school/school_data.h"

namespace qv::testing {

// An entry is a list of fields parted by commas, and the first one tells the kinds of entry apart.
// TitleEntry(101) gives "0,0,101".
inline std::string TitleEntry(int32_t subject)
{
    return "0,0," + std::to_string(subject);
}

// The starting text goes in as Base64, whose letters include neither a comma nor a colon, so no
// text can break up the fields or the entries.
inline std::string ReportEntry(int32_t subject, const std::string& start = "", int32_t minWords = 0,
                               int32_t maxWords = 0)
{
    return "6,0," + std::to_string(subject) + ",-3,0," + Base64Url(start) + "," + std::to_string(minWords) + ","
        + std::to_string(maxWords);
}

// The subject is the third field; the fifth is left empty on purpose, so that the cells land in
// the sixth.
inline std::string GridEntry(int32_t subject, const std::string& cells = "")
{
    return "12,0," + std::to_string(subject) + ",0,," + Base64Url(cells);
}

// Here the third field is empty and the subject comes fourth, unlike in the other entries.
inline std::string PreTextEntry(int32_t subject)
{
    return "9,0,," + std::to_string(subject);
}

inline legacy::Profile AdvancedLayout(int32_t id, const std::string& name, std::initializer_list<std::string> entries)
{
    legacy::Profile p;
    p.id = id;
    p.name = name;
    p.advanced = 1;
    // Entries are joined with colons, with none at either end: the titles of 101 and 102 give
    // "0,0,101:0,0,102". Their order decides the order of the columns in a view.
    for (const std::string& e : entries) {
        if (!p.sections.empty())
            p.sections += ":";
        p.sections += e;
    }
    return p;
}

// The word bank is optional, so that tests can have subjects without one.
inline legacy::Subject MakeSubject(int32_t id, const std::string& name, const std::string& bank = "")
{
    legacy::Subject s;
    s.id = id;
    s.name = name;
    s.bank = bank;
    return s;
}

// The layout's id is stored in profile_id, and the same goes for pupils and documents below.
inline legacy::Form MakeForm(int32_t id, const std::string& name, int32_t layout, int32_t year = 4)
{
    legacy::Form f;
    f.id = id;
    f.name = name;
    f.profile_id = layout;
    f.year = year;
    return f;
}

inline legacy::Student MakeStudent(int32_t id, int32_t form, const std::string& forename, int32_t layout = 0)
{
    legacy::Student s;
    s.id = id;
    s.form_id = form;
    s.forename = forename;
    // Made from the id so that pupils can be told apart: pupil 2 gets "Surname2".
    s.surname = "Surname" + std::to_string(id);
    s.profile_id = layout;
    return s;
}

inline legacy::Document MakeDocument(int32_t id, int32_t student, int32_t report, int32_t form = 0, int32_t layout = 0)
{
    legacy::Document d;
    d.id = id;
    d.student_id = student;
    d.report_id = report;
    d.form_id = form;
    d.profile_id = layout;
    return d;
}

// Sets the ids and the body only. Tests that need a state, a checksum or the unreadable mark set
// them on the result.
inline legacy::Paragraph MakeParagraph(int32_t id, int32_t student, int32_t subject, int32_t report,
                                       const std::string& body)
{
    legacy::Paragraph p;
    p.id = id;
    p.student_id = student;
    p.subject_id = subject;
    p.report_id = report;
    p.body = body;
    return p;
}

// The slot is stored in layout_id, which is separate from the profile_id of classes and pupils.
inline legacy::Report MakeReport(int32_t id, const std::string& name, int32_t slot = 0)
{
    legacy::Report r;
    r.id = id;
    r.name = name;
    r.layout_id = slot;
    return r;
}

inline legacy::User MakeUser(int32_t id, const std::string& login, const std::string& fullname, int32_t form = 0,
                             const std::string& access = "")
{
    legacy::User u;
    u.id = id;
    u.login = login;
    u.fullname = fullname;
    u.form_id = form;
    u.access = access;
    return u;
}

// A school with subjects 101 English, 102 Maths, 103 Science and 104
// Behaviour (a grid), one layout (5) of all four, the current report set 30
// and class 1 "Year 4 Oak" using layout 5.
inline SchoolData SmallSchool()
{
    // There are no pupils, documents or paragraphs yet: each test adds its own before it makes a
    // view.
    SchoolData data;
    data.details.report = 30;
    data.subjects = {MakeSubject(101, "Core>English", "English bank"), MakeSubject(102, "Maths", "Maths bank"),
                     MakeSubject(103, "Science"), MakeSubject(104, "Behaviour")};
    data.profiles = {AdvancedLayout(5, "KS2",
                                    {TitleEntry(101), ReportEntry(101, "English start"), TitleEntry(102),
                                     ReportEntry(102), TitleEntry(103), ReportEntry(103), TitleEntry(104),
                                     GridEntry(104, "cells")})};
    data.reports = {MakeReport(30, "Summer")};
    data.forms = {MakeForm(1, "Year 4 Oak", 5)};
    // The set whose paragraphs are in the tables, kept apart from the school's current set above.
    // It must match the view's report set, or StoreSavedParagraph refuses to store.
    data.loadedReport = 30;
    return data;
}

} // namespace qv::testing
