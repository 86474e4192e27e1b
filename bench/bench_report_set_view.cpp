// Building the open class of a large school: 1,500 pupils in 50 classes, 40
// subjects, one stored text for each of the 60,000 sections. Nothing else
// builds such a view, so there is no yardstick: the time is printed alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/base64.h"
#include "school/report_set_view.h"

namespace {

constexpr int kPupils = 1500;
constexpr int kClasses = 50;
constexpr int kSubjects = 40;
constexpr int kLayouts = 3;
constexpr int32_t kReport = 30;

// Layout l: every subject as a Title and a Report (each fifth a Grid).
std::string SectionList(int l)
{
    std::string text;
    for (int s = 0; s < kSubjects; s++) {
        int32_t subject = 100 + (s + l) % kSubjects;
        std::string id = std::to_string(subject);
        if (!text.empty())
            text += ":";
        text += "0,0," + id + ":";
        if (s % 5 == 4)
            text += "12,0," + id + ",0,," + qv::Base64Url("Effort|Focus|Care");
        else
            text += "6,0," + id + ",-3,0," + qv::Base64Url("Starting text for " + id) + ",0,0";
    }
    return text;
}

qv::SchoolData LargeSchool()
{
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
    for (int c = 0; c < kClasses; c++) {
        qv::legacy::Form f;
        f.id = 1 + c;
        f.name = "Class " + std::to_string(c);
        f.year = c % 7;
        f.profile_id = 10 + c % kLayouts;
        data.forms.push_back(std::move(f));
    }
    for (int t = 0; t < 2 * kClasses; t++) {
        qv::legacy::User u;
        u.id = 1 + t;
        u.login = "teacher" + std::to_string(t);
        u.fullname = "Teacher " + std::to_string(t);
        u.form_id = t < kClasses ? 1 + t : 0;
        u.access = t < kClasses ? "" : "*Class " + std::to_string(t % kClasses) + ",*Class 3|*";
        u.image_id = 500 + t;
        data.users.push_back(std::move(u));
    }
    for (int i = 0; i < 200; i++) {
        qv::legacy::Image image;
        image.id = 1 + i;
        image.name = "Picture " + std::to_string(i % 150);
        data.images.push_back(std::move(image));
    }
    for (int p = 0; p < kPupils; p++) {
        qv::legacy::Student s;
        s.id = 1000 + p;
        s.form_id = 1 + p % kClasses;
        s.forename = "Pupil";
        s.surname = "Number " + std::to_string(p);
        s.dob = "2016-01-01 00:00:00";
        data.students.push_back(std::move(s));
        qv::legacy::Document d;
        d.id = 5000 + p;
        d.student_id = 1000 + p;
        d.report_id = kReport;
        d.form_id = 1 + p % kClasses;
        data.documents.push_back(std::move(d));
    }
    // Stored texts in no useful order, as a server's table might hold them.
    int32_t id = 1;
    for (int s = 0; s < kSubjects; s++)
        for (int p = 0; p < kPupils; p++) {
            qv::legacy::Paragraph para;
            para.id = id++;
            para.report_id = kReport;
            para.student_id = 1000 + (p * 7919) % kPupils;
            para.subject_id = 100 + s;
            para.document_id = 5000 + p;
            para.state_id = 2;
            para.body = "[Forename] has worked hard in this subject and made good progress this term.";
            data.paragraphs.push_back(std::move(para));
        }
    data.loadedReport = kReport;
    return data;
}

const qv::SchoolData& School()
{
    static const qv::SchoolData data = LargeSchool();
    return data;
}

void BM_AllClasses(benchmark::State& state)
{
    for (auto _ : state) {
        qv::ReportSetView view = qv::MakeReportSetView(School(), qv::kAllClasses, kReport);
        benchmark::DoNotOptimize(view.rows.data());
    }
}
BENCHMARK(BM_AllClasses)->Unit(benchmark::kMillisecond);

void BM_OneClass(benchmark::State& state)
{
    for (auto _ : state) {
        qv::ReportSetView view = qv::MakeReportSetView(School(), 4, kReport);
        benchmark::DoNotOptimize(view.rows.data());
    }
}
BENCHMARK(BM_OneClass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The figure to read: the best of a few whole builds of all the pupils.
    double best = 1e300;
    size_t sections = 0;
    for (int run = 0; run < 5; run++) {
        auto start = std::chrono::steady_clock::now();
        qv::ReportSetView view = qv::MakeReportSetView(School(), qv::kAllClasses, kReport);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        sections = 0;
        for (const qv::ReportRow& row : view.rows)
            sections += row.sections.size();
    }
    std::printf("pupils: %d, sections: %zu\n", kPupils, sections);
    std::printf("MakeReportSetView: %.1f ms\n", best);
    return 0;
}
