/*
 * Turns a run's options into laid-out documents, JSON text or a drawn page, with the demonstration
 * school as the data. LayOutDocuments does the shared work: it builds the view, swaps in a layout
 * file if one is named, checks the pupil's row and lays out a document per pupil. LayOutPupils
 * wraps those documents as JSON for ToJsonText to print, while RenderPage draws a page of a
 * document already laid out. Failures return false with a sentence in error.
 */
#include "output/tool/page_tool.h"

#include <filesystem>

#include "editor/markup_context.h"
#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/page_input.h"
#include "output/page_rasteriser.h"
#include "output/tool/document_json.h"
#include "platform/files.h"
#include "school/demo_school.h"
#include "school/report_set_view.h"
#include "server/subjects.h"

namespace qv::pagetool {

namespace {

// The sections are derived from the parts, in the same order, so the parts must be built first.
// Parts that aren't report sections stay in layout.parts but get no section.
void UseLayout(ReportSetView& view, const layout::LayoutFile& file)
{
    ReportLayout& layout = view.layout;
    layout.name = file.name;
    layout.advanced = file.advanced;
    layout.parts = layout::LayoutParts(file.sectionList, file.advanced, file.subjects);
    layout.sections.clear();
    for (const page::Part& part : layout.parts) {
        if (!IsReportSectionKind(part.kind))
            continue;
        ReportSection section;
        section.title = legacy::SubjectTitle(file.subjects, part.subject);
        section.subject = part.subject;
        section.grid = part.kind == page::kGrid;
        layout.sections.push_back(section);
    }
}

void Write(std::string& out, const json::Value& v, int depth);

// Scalars, and arrays of scalars, fit on one line.
bool Flat(const json::Value& v)
{
    // An empty array or object has no member to fail on, so it is flat. [[1, 2], [3, 4]] is flat
    // too, but [{"a": 1}] isn't, because of the object inside.
    const std::vector<json::Value>& members = v.type == json::TypeArray ? v.items : v.values;
    for (const json::Value& m : members) {
        if (m.type == json::TypeObject)
            return false;
        if (m.type == json::TypeArray)
            for (const json::Value& e : m.items)
                if (e.type == json::TypeArray || e.type == json::TypeObject)
                    return false;
    }
    return true;
}

// Writes no indent before the opening bracket, because the caller has already put the indent or
// key there. At depth 0 the members get two spaces and the closing bracket none.
void Write(std::string& out, const json::Value& v, int depth)
{
    if ((v.type != json::TypeArray && v.type != json::TypeObject) || Flat(v)) {
        json::Write(out, v);
        return;
    }
    const std::string indent(size_t(depth + 1) * 2, ' ');
    const bool array = v.type == json::TypeArray;
    out += array ? "[\n" : "{\n";
    const size_t n = array ? v.items.size() : v.values.size();
    for (size_t i = 0; i < n; i++) {
        out += indent;
        if (!array) {
            out += json::Quote(v.keys[i]);
            out += ": ";
        }
        Write(out, array ? v.items[i] : v.values[i], depth + 1);
        out += i + 1 < n ? ",\n" : "\n";
    }
    out += std::string(size_t(depth) * 2, ' ');
    out += array ? "]" : "}";
}

} // namespace

bool LayOutDocuments(const Options& options, render::FontLibrary& fonts, std::vector<PupilDocument>& out,
                     std::string& error)
{
    // Emptied before anything can fail, so a false return leaves no documents from an earlier
    // call.
    out.clear();
    ReportSetView view = MakeDemoReportSetView();
    const SchoolInfo school = MakeDemoSchoolInfo();
    bool landscape = false;
    if (!options.layoutFile.empty()) {
        std::string text;
        // The name is taken as UTF-8; a path made from a plain std::string would be read in the
        // system's code page on Windows.
        const std::filesystem::path path(std::u8string(options.layoutFile.begin(), options.layoutFile.end()));
        if (!platform::ReadFile(path, text)) {
            error = "The layout file " + options.layoutFile + " couldn't be read.";
            return false;
        }
        layout::LayoutFile file;
        if (!layout::ReadLayoutFile(text, file, error))
            return false;
        UseLayout(view, file);
        landscape = file.landscape;
    }
    // -1 passes as the whole class. This has to come before layOut, which indexes pupils and rows
    // with the number.
    if (options.pupil < -1 || options.pupil >= int(view.pupils.size())) {
        error = "There is no pupil " + std::to_string(options.pupil) + " in the demonstration class (its rows are 0 to "
            + std::to_string(view.pupils.size() - 1) + ").";
        return false;
    }
    // A copy, so the settings don't change the view's own style. It outlives the layOut calls,
    // which pass its address.
    page::Style style = view.style;
    style.Apply(options.settings);

    auto layOut = [&](int row) {
        auto context = [&, row](int section) {
            MarkupContext c = markup::BuildContext(view, school, row, section, true);
            c.reportDate = options.date;
            return c;
        };
        page::Input input;
        input.style = &style;
        input.parts = &view.LayoutForRow(row).parts;
        input.landscape = landscape;
        input.sections = options.ownTexts ? nullptr : &view.rows[size_t(row)].sections;
        // -1 is no section's index, so this context belongs to no section; contextFor makes one
        // for the section number it is given.
        input.context = context(-1);
        input.contextFor = context;
        input.editor = options.editor;
        input.outsideControls = options.editor;
        input.breakPages = !options.continuous;
        const ReportPupil& pupil = view.pupils[size_t(row)];
        out.push_back({pupil.forename + " " + pupil.surname, page::LayOutReport(input, fonts)});
    };
    if (options.pupil >= 0)
        layOut(options.pupil);
    else
        for (int row = 0; row < int(view.pupils.size()); row++)
            layOut(row);
    return true;
}

bool LayOutPupils(const Options& options, render::FontLibrary& fonts, json::Value& out, std::string& error)
{
    std::vector<PupilDocument> documents;
    if (!LayOutDocuments(options, fonts, documents, error))
        return false;
    auto named = [&](const PupilDocument& d) {
        json::Value doc = DocumentJson(d.document, fonts);
        json::Value value = json::MakeObject();
        value.Set("pupil", json::MakeString(d.pupil));
        for (size_t i = 0; i < doc.keys.size(); i++)
            value.Set(doc.keys[i], doc.values[i]);
        return value;
    };
    // LayOutDocuments succeeded for a single row, so there is exactly one document and front()
    // exists.
    if (options.pupil >= 0) {
        out = named(documents.front());
        return true;
    }
    json::Value pupils = json::MakeArray();
    for (const PupilDocument& d : documents)
        pupils.Push(named(d));
    out = json::MakeObject();
    out.Set("pupils", pupils);
    return true;
}

bool RenderPage(const page::Document& document, int pageNumber, float dpi, render::FontLibrary& fonts,
                const render::ImageSource* pictures, render::Bitmap& out, std::string& error)
{
    // Page 0 has to be refused by the first test: it would pass the second and index pages at -1.
    if (pageNumber < 1 || size_t(pageNumber) > document.pages.size()) {
        error = "There is no page " + std::to_string(pageNumber) + ": the report has "
            + std::to_string(document.pages.size()) + (document.pages.size() == 1 ? " page." : " pages.");
        return false;
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(dpi >= kMinDpi && dpi <= kMaxDpi)) {
        error = "The resolution must be from " + std::to_string(int(kMinDpi)) + " to " + std::to_string(int(kMaxDpi))
            + " dots per inch.";
        return false;
    }
    // The scale is 1 at 254 dots per inch and about 1.18 at 300.
    if (!render::DrawPage(document, document.pages[size_t(pageNumber - 1)], dpi / 254, fonts, pictures, out)) {
        error = "Page " + std::to_string(pageNumber) + " is too large to draw at " + std::to_string(int(dpi))
            + " dots per inch.";
        return false;
    }
    return true;
}

std::string ToJsonText(const json::Value& value)
{
    std::string out;
    Write(out, value, 0);
    out += '\n';
    return out;
}

} // namespace qv::pagetool
