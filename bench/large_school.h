// A large made-up school for the benchmarks: 1,500 pupils in 50 classes,
// 40 subjects, three layouts of every subject, 100 teachers, 200 pictures and
// one stored text for each of the 60,000 sections of report set 30. Other
// sizes keep 30 pupils a class and two teachers for each.
#pragma once
#include <string>

#include "core/base64.h"
#include "school/school_data.h"

namespace bench {

// Fills a SchoolData in memory whose records refer to each other by number. Layouts count from 10,
// subjects from 100, pupils from 1000 and documents from 5000, while classes, teachers, pictures
// and stored texts count from 1. The loops write these bases out again wherever one record points
// to another, so a changed base must be changed in each place. SectionList writes a layout's
// sections as one string, using the same subject numbers.
constexpr int kPupils = 1500;
constexpr int kClassSize = 30;
constexpr int kSubjects = 40;
constexpr int kLayouts = 3;
constexpr int32_t kReport = 30;

// Layout l: every subject as a Title and a Report (each fifth a Grid).
inline std::string SectionList(int l)
{
    std::string text;
    for (int s = 0; s < kSubjects; s++) {
        // Each layout starts one subject later and wraps round: layout 1 runs from 101 to 139 and
        // ends with 100, so all 40 subjects appear in each.
        int32_t subject = 100 + (s + l) % kSubjects;
        std::string id = std::to_string(subject);
        if (!text.empty())
            text += ":";
        text += "0,0," + id + ":";
        // Goes by position, not subject, so the grids fall on other subjects in each layout:
        // position 4 is subject 104 in layout 0 and 105 in layout 1.
        if (s % 5 == 4)
            text += "12,0," + id + ",0,," + qv::Base64Url("Effort|Focus|Care");
        else
            text += "6,0," + id + ",-3,0," + qv::Base64Url("Starting text for " + id) + ",0,0";
    }
    return text;
}

inline qv::SchoolData LargeSchool(int pupils = kPupils)
{
    // Needs at least 30 pupils: 29 / 30 gives no classes, and p % classes below would divide by
    // zero.
    const int classes = pupils / kClassSize;
    qv::SchoolData data;
    data.details.report = kReport;
    data.details.headteacher = "1";
    data.details.grades = "1Effort=A,B,C,D\r\n1Attainment=$%";
    data.details.variables = {{"top", "250"}, {"reportf", "Arial,11"}};
    data.reports.push_back({kReport, 0, "Summer", false, "2027-07-01 12:00:00"});
    for (int s = 0; s < kSubjects; s++)
        data.subjects.push_back({100 + s, "Subject>Subject " + std::to_string(s), "Bank " + std::to_string(s)});
    for (int l = 0; l < kLayouts; l++) {
        qv::legacy::Profile p;
        p.id = 10 + l;
        p.name = "Layout " + std::to_string(l);
        p.advanced = 1;
        p.sections = SectionList(l);
        data.profiles.push_back(std::move(p));
    }
    for (int c = 0; c < classes; c++) {
        qv::legacy::Form f;
        f.id = 1 + c;
        f.name = "Class " + std::to_string(c);
        f.year = c % 7;
        // The three layouts are dealt out in turn: class index 4 gets 10 + 4 % 3 = 11.
        f.profile_id = 10 + c % kLayouts;
        data.forms.push_back(std::move(f));
    }
    for (int t = 0; t < 2 * classes; t++) {
        qv::legacy::User u;
        u.id = 1 + t;
        u.login = "teacher" + std::to_string(t);
        u.fullname = "Teacher " + std::to_string(t);
        // The first half of the teachers have a class of their own and empty access. The rest have
        // form 0 and an access text that names classes as the forms above do: with 50 classes,
        // teacher 50 gets Class 0.
        u.form_id = t < classes ? 1 + t : 0;
        u.access = t < classes ? "" : "*Class " + std::to_string(t % classes) + ",*Class 3|*";
        u.image_id = 500 + t;
        data.users.push_back(std::move(u));
    }
    for (int i = 0; i < 200; i++) {
        qv::legacy::Image image;
        image.id = 1 + i;
        // Names repeat after 150, so pictures 150 to 199 share theirs with 0 to 49.
        image.name = "Picture " + std::to_string(i % 150);
        data.images.push_back(std::move(image));
    }
    for (int p = 0; p < pupils; p++) {
        qv::legacy::Student s;
        s.id = 1000 + p;
        s.form_id = 1 + p % classes;
        s.forename = "Pupil";
        s.surname = "Number " + std::to_string(p);
        s.dob = "2016-01-01 00:00:00";
        data.students.push_back(std::move(s));
        qv::legacy::Document d;
        d.id = 5000 + p;
        d.student_id = 1000 + p;
        d.report_id = kReport;
        d.form_id = 1 + p % classes;
        data.documents.push_back(std::move(d));
    }
    // Stored texts in no useful order, as a server's table might hold them.
    int32_t id = 1;
    for (int s = 0; s < kSubjects; s++)
        for (int p = 0; p < pupils; p++) {
            qv::legacy::Paragraph para;
            para.id = id++;
            para.report_id = kReport;
            // 7919 is prime, so unless pupils is a multiple of it, p * 7919 % pupils reaches each
            // pupil once per subject. With 1,500 pupils, p = 1 gives 419 and p = 2 gives 838.
            para.student_id = 1000 + (p * 7919) % pupils;
            para.subject_id = 100 + s;
            para.document_id = 5000 + p;
            para.state_id = 2;
            para.body = "[Forename] has worked hard in this subject and made good progress this term.";
            data.paragraphs.push_back(std::move(para));
        }
    data.loadedReport = kReport;
    return data;
}

} // namespace bench
