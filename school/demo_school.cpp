#include "school/demo_school.h"

#include <cstddef>

#include "layout/grid.h"
#include "layout/parts.h"

namespace qv {

namespace {

const char* const kClassName = "Year 4 Oak";
const char* const kLayoutName = "KS2 Summer";

struct DemoSection {
    const char* title;
    const char* bank;
    bool grid;
};

const DemoSection kSections[] = {
    {"Personal, Social and Emotional Development", "General Comments", false},
    {"English", "", false},
    {"Mathematics", "", false},
    {"Religious Education", "", false},
    {"Science", "", false},
    {"Behaviour for learning", "", true},
    {"Personal qualities", "", true},
};

// Sample texts of the written sections, by section index.
const char* const kSampleTexts[] = {
    "[He/She] has had a wonderful year. [He/She] has grown in confidence and is a kind, thoughtful member of the "
    "class who is always ready to help others.",
    "[He/She] reads widely and with real enjoyment. [His/Her] writing has become more ambitious this year, with "
    "[his/her] stories showing a good sense of structure and a growing vocabulary. Next year [he/she] should focus "
    "on checking punctuation when editing.",
    "In maths, [he/she] has worked hard on [his/her] times tables and can now recall them quickly. [He/She] is able "
    "to solve two-step word problems.",
    "",
    "[He/She] enjoyed our science topic on electricity and built a working circuit with a switch.",
};

struct DemoPupil {
    const char* forename;
    const char* knownAs;
    const char* surname;
    int32_t gender; // 0 he, 1 she, 2 they
};

// Surnames in alphabetical order, so table order and surname order agree.
const DemoPupil kPupils[] = {
    {"Hannah", "", "Abbott", 1},      {"Benjamin", "Ben", "Barlow", 0},  {"Lucy", "", "Carver", 1},
    {"Jacob", "", "Dunmore", 0},      {"Matilda", "", "Elcock", 1},      {"Reuben", "", "Farrow", 0},
    {"Ruby", "", "Gillespie", 1},     {"Nathaniel", "Nat", "Hartley", 0}, {"Sidney", "Sid", "Ingram", 2},
    {"Phoebe", "", "Jarvis", 1},      {"Ethan", "", "Kirby", 0},         {"Sophie", "", "Lomax", 1},
    {"Frederick", "Fred", "Marsh", 0}, {"Clara", "", "Norbury", 1},      {"Edward", "Ed", "Ormerod", 0},
    {"Nadia", "", "Pickering", 1},    {"Joseph", "", "Quayle", 0},       {"Eleanor", "", "Rowley", 1},
    {"Louis", "", "Sutcliffe", 0},    {"Hazel", "", "Thornton", 1},      {"Max", "", "Underwood", 0},
    {"Iris", "", "Varley", 1},        {"Jamie", "", "Whitworth", 2},     {"Martha", "", "Yardley", 1},
};

// A grid section's cells and settings, from the built-in template named after
// its title.
void SetGridFromTemplate(page::Part& part, const std::string& title)
{
    bool qualities = title == "Personal qualities";
    const layout::GridTemplate* found = layout::FindGridTemplate(qualities ? "Personal qualities - Three terms" : title);

    // Without a template: no cells, and style, columns and rows 1.
    layout::GridSettings settings = layout::TemplateGridSettings(found ? *found : layout::GridTemplate{});

    part.text = found ? found->cells : "";
    if (found && qualities) {
        part.text += "\r\nTarget\t$\t$\t$";
        settings.rows++;
    }
    part.text2 = layout::FormatGridSettings(settings);
}

void AddLayout(ReportSetView& view)
{
    ReportLayout& layout = view.layout;
    layout.name = kLayoutName;
    layout.advanced = false;
    for (const DemoSection& s : kSections) {
        ReportSection section;
        section.title = s.title;
        section.bank = s.bank;
        section.grid = s.grid;
        layout.sections.push_back(section);
    }

    view.AddPart(page::kHeader, 0, "");
    // The school's name, the logo, a title and a framed box with the pupil's details.
    view.AddPart(page::kCustomSurface, 0, qv::layout::FrontPageTemplates().front());
    layout.parts.back().height = 2500;
    view.AddPart(page::kFooter, 0, "");
    view.AddPart(page::kPageGap, 0, "");
    view.AddPart(page::kHeader, 0, "");
    for (const ReportSection& section : layout.sections) {
        view.AddPart(page::kSubjectStart, 2, "");
        view.AddPart(page::kTitle, 2, section.title);
        if (section.grid) {
            view.AddPart(page::kGrid, 2, "");
            SetGridFromTemplate(layout.parts.back(), section.title);
        } else {
            view.AddPart(page::kReport, 2, "");
            layout.parts.back().minHeight = -3; // three lines
        }
        view.AddPart(page::kSubjectEnd, 2, "");
    }
    view.AddPart(page::kFooter, 0, "");
}

// Pupil d's written section i: a spread of finished, started and empty
// sections, so every state shows in the class. The saved copy stays that of a
// new section, so whatever was filled in counts as unsaved.
Section SampleSection(int d, int i)
{
    Section section;
    const std::string sample = kSampleTexts[i];
    int h = (7 * d + 3 * i) % 10;
    if (h <= 5) {
        section.text = sample;
        if (!sample.empty())
            section.state = SectionState::Finished;
        section.assessment = static_cast<Assessment>((d + i) % 3);
    } else if (h <= 7) {
        section.text = sample;
        section.state = SectionState::Started;
    }
    return section;
}

} // namespace

SchoolInfo MakeDemoSchoolInfo()
{
    SchoolInfo info;
    info.licence = "Demonstration school";
    info.schoolName = "Oakfield Primary School";
    info.headName = "Mrs H Bramwell";
    info.deputyName = "Mr G Ashdown";
    info.teachers = {
        {"hbramwell", "Mrs H Bramwell", true},
        {"lpennick", "Miss L Pennick", false},
        {"gashdown", "Mr G Ashdown", false},
        {"nokafor", "Mrs N Okafor", false},
        {"pkettering", "Mr P Kettering", false},
    };
    info.reportSets = {"Summer 2027", "Spring 2027", "Winter 2026"};
    return info;
}

ReportSetView MakeDemoReportSetView()
{
    ReportSetView view;
    view.className = kClassName;
    view.yearName = "Year 4";
    view.reportName = "Summer 2027";
    view.teachers = {"Miss L Pennick"};
    AddLayout(view);

    // Each report section starts from its part's text: empty, or a grid's cells.
    std::vector<std::string> startingTexts;
    for (const page::Part& part : view.layout.parts)
        if (part.kind == page::kReport || part.kind == page::kGrid)
            startingTexts.push_back(part.text);

    int d = 0;
    for (const DemoPupil& p : kPupils) {
        ReportPupil pupil;
        pupil.forename = p.forename;
        pupil.knownAs = p.knownAs;
        pupil.surname = p.surname;
        pupil.gender = p.gender;
        pupil.className = kClassName;
        pupil.layoutName = kLayoutName;
        view.pupils.push_back(std::move(pupil));

        ReportRow row;
        for (size_t i = 0; i < view.layout.sections.size(); i++) {
            if (view.layout.sections[i].grid) {
                Section section;
                section.text = startingTexts[i];
                section.savedText = startingTexts[i];
                row.sections.push_back(std::move(section));
            } else {
                row.sections.push_back(SampleSection(d, static_cast<int>(i)));
            }
        }
        view.rows.push_back(std::move(row));
        d++;
    }
    return view;
}

} // namespace qv
