// The class of the page benchmarks: 30 pupils, a layout of 12 subjects each
// with a title and a report of about 150 words of statement-bank text.
#pragma once
#include <string>
#include <vector>

#include "editor/markup_context.h"
#include "output/page_input.h"
#include "sample_reports.h"
#include "school/school_data.h"
#include "twelve_subjects.h"

// The constructor fills a report set with made-up pupils and rows, and InputFor turns one row into
// the input of a page. The rows and pupils are pushed together, so one index serves both.
struct SampleClass {
    qv::ReportSetView view;
    qv::SchoolInfo school;

    SampleClass()
    {
        view.className = "7A";
        view.yearName = "Year 7";
        view.reportName = "Summer 2026";
        view.teachers = {"Ann Lee", "Raj Patel"};
        AddTwelveSubjects(view);
        const char* forenames[] = {"Thomas", "Jess", "Sam", "Chris", "Aisha", "Oliver", "Zoë", "Mohammed", "Ella",
                                   "Jamie"};
        for (int p = 0; p < 30; p++) {
            qv::ReportPupil pupil;
            pupil.forename = forenames[p % 10];
            pupil.surname = "Surname" + std::to_string(p);
            pupil.gender = p % 3;
            view.pupils.push_back(pupil);
            qv::ReportRow row;
            row.attended = 180 - p;
            row.total = 190;
            for (int s = 0; s < 12; s++) {
                qv::Section section;
                // Numbers the texts 0 to 359 without a repeat: pupil 2, subject 5 gets 2 * 12 + 5
                // = 29.
                section.text = MakeSection(p * 12 + s);
                row.sections.push_back(section);
            }
            view.rows.push_back(row);
        }
        school.schoolName = "Hill School";
    }

    // The input points into view, and contextFor captures this, so the SampleClass must outlive
    // the input and stay where it is. row must be 0 to 29, as it isn't checked.
    qv::page::Input InputFor(int row, bool editor) const
    {
        qv::page::Input input;
        input.style = &view.style;
        input.parts = &view.layout.parts;
        input.sections = &view.rows[size_t(row)].sections;
        input.context = qv::markup::BuildContext(view, school, row, -1, true);
        input.context.reportDate = "2026-07-10";
        // Builds a context for one section when asked, where the call above passes -1 for none.
        // The report date is set in both places and must agree.
        input.contextFor = [this, row](int section) {
            qv::MarkupContext c = qv::markup::BuildContext(view, school, row, section, true);
            c.reportDate = "2026-07-10";
            return c;
        };
        input.editor = editor;
        input.breakPages = !editor;
        input.outsideControls = editor;
        return input;
    }
};
