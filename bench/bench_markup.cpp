// Reading a whole class's reports: 30 pupils, 12 sections of about 150
// words of statement-bank text with names, pronouns, styles and fields,
// each read into runs, caret stops, a word count and plain text, as the
// report page, the panes and the Manager do. No library does this reading,
// so the figure stands alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "sample_reports.h"
#include "school/school_data.h"

// Builds one class in memory, then times whole passes over it by hand with a steady clock. For
// each section a pass makes a context for that pupil and box, reads the text into runs, and takes
// the word count and caret stops from those runs; the plain text is made from the markup itself.
// The sizes of all the results go into one checksum, which is printed with the timings.
int main()
{
    qv::ReportSetView view;
    view.className = "7A";
    view.yearName = "Year 7";
    view.reportName = "Summer 2026";
    view.teachers = {"Ann Lee", "Raj Patel"};
    for (int s = 0; s < 12; s++) {
        qv::ReportSection section;
        section.title = "Subject " + std::to_string(s + 1);
        view.layout.sections.push_back(section);
    }
    const char* forenames[] = {"Thomas", "Jess", "Sam", "Chris", "Aisha", "Oliver", "Zoë", "Mohammed", "Ella", "Jamie"};
    for (int p = 0; p < 30; p++) {
        qv::ReportPupil pupil;
        pupil.forename = forenames[p % 10];
        // Pupils 0, 4, 8 and so on to 28 get a known-as name; the other 22 leave it empty, so both
        // cases are read.
        pupil.knownAs = p % 4 == 0 ? "Tom" : "";
        pupil.surname = "Surname" + std::to_string(p);
        pupil.gender = p % 3;
        pupil.dob = "2015-09-01";
        view.pupils.push_back(pupil);
        qv::ReportRow row;
        row.attended = 180 - p;
        row.late = p % 5;
        row.unauthorised = p % 7;
        row.total = 190;
        for (int s = 0; s < 12; s++) {
            qv::Section section;
            // The number differs for every section of the class, from 0 to 359: pupil 2's section
            // 3 is 27.
            section.text = MakeSection(p * 12 + s);
            row.sections.push_back(section);
        }
        view.rows.push_back(row);
    }
    qv::SchoolInfo school;
    school.schoolName = "Hill School";

    size_t checksum = 0;
    auto expandClass = [&] {
        for (int p = 0; p < 30; p++)
            for (int s = 0; s < 12; s++) {
                qv::MarkupContext context = qv::markup::BuildContext(view, school, p, s, true);
                context.reportDate = "2026-07-10";
                const std::string& text = view.rows[static_cast<size_t>(p)].sections[static_cast<size_t>(s)].text;
                std::vector<qv::markup::Run> runs = qv::markup::BuildRuns(text, context);
                // Adding up the results and printing them keeps the compiler from dropping the
                // work being timed.
                checksum += static_cast<size_t>(qv::markup::CountWords(runs));
                checksum += qv::markup::CaretStops(runs).size();
                checksum += qv::markup::PlainText(text, context).size();
            }
    };

    // This pass isn't timed, but it does add to the checksum, which therefore covers 21 passes.
    expandClass(); // warm up
    std::vector<double> times;
    for (int round = 0; round < 20; round++) {
        auto start = std::chrono::steady_clock::now();
        expandClass();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Both figures below need the order: the fastest is the first, and the median is times[10],
    // the upper of the two middle values.
    std::sort(times.begin(), times.end());
    std::printf("sections: %d, bytes of markup per section: %zu, checksum %zu\n", 30 * 12,
        view.rows[0].sections[0].text.size(), checksum);
    std::printf("expand class: %.2f ms (median of 20; fastest %.2f ms)\n", times[times.size() / 2], times.front());
    return 0;
}
