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
#include "school/school_data.h"

static const char* const kStatements[] = {
    "[forename] has worked hard this term and [his/her] written work shows real care. ",
    "[He/She] contributes thoughtfully to class discussions, and [he/she] listens well to others. ",
    "[b]Target:[/b] [he/she] should check [his/her] spelling of key words before handing work in. ",
    "In [subject], [forename] has made [i]excellent[/i] progress with fractions, decimals and percentages. ",
    "[His/Her] attendance of [attended%]% is [green]very good[/green], and [he/she] is rarely late. ",
    "[He/She] is a kind and helpful member of [form] and should be very proud of [himself/herself]. ",
    "Next year [he/she] will need to read more widely to extend [his/her] vocabulary and confidence. ",
    "[forename] enjoys practical work and explains [his/her] results clearly to the rest of the group. ",
    "When [he/she] finds a task difficult, [he/she] asks for help sensibly and keeps trying. ",
    "[u]Well done[/u] on a successful year, [forename]; [Mr/Mrs] [surname] would like to see [him/her] keep it up. ",
};

static std::string MakeSection(int seed)
{
    std::string text;
    int words = 0;
    for (int k = 0; words < 150; k++) {
        const char* s = kStatements[(seed * 7 + k * 3) % 10];
        text += s;
        words += static_cast<int>(std::count(s, s + std::char_traits<char>::length(s), ' '));
        if (k % 3 == 2)
            text += "\n";
    }
    return text;
}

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
                checksum += static_cast<size_t>(qv::markup::CountWords(runs));
                checksum += qv::markup::CaretStops(runs).size();
                checksum += qv::markup::PlainText(text, context).size();
            }
    };

    expandClass(); // warm up
    std::vector<double> times;
    for (int round = 0; round < 20; round++) {
        auto start = std::chrono::steady_clock::now();
        expandClass();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("sections: %d, bytes of markup per section: %zu, checksum %zu\n", 30 * 12,
        view.rows[0].sections[0].text.size(), checksum);
    std::printf("expand class: %.2f ms (median of 20; fastest %.2f ms)\n", times[times.size() / 2], times.front());
    return 0;
}
