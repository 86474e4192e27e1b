// Reports written as RTF, which Word opens: text escaped to plain ASCII,
// marked-up text as styled runs, one pupil's whole report, the document
// around the reports, and the filling-in of a school's own RTF document.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/markup_context.h"

namespace qv {
struct ReportSetView;
struct SchoolInfo;
} // namespace qv

namespace qv::rtf {

// "\u" + the unit as a signed 16-bit number + "?".
void UnicodeEscape(std::string& out, unsigned unit);
// UTF-8 text as RTF text: "\", "{", "}" escaped, line breaks as \line, tabs
// as \tab, everything outside ASCII as \u escapes (a stray byte stands for
// the character of its own value).
std::string Escape(std::string_view utf8);
// Marked-up text as RTF runs: bold, italic, underline and strike-through
// kept, line breaks as \line, every other element dropped.
std::string Runs(std::string_view markup, const MarkupContext& context);
// One pupil's report: a heading, then the layout's titles, sections and
// pre and post texts in its order. Empty for a row out of range.
std::string PupilReport(const ReportSetView& view, const SchoolInfo& school, int row, bool surnameFirst);
// The whole file, with \page between two bodies.
std::string Document(std::string_view title, std::string_view subject, std::string_view company,
                     const std::vector<std::string>& bodies);

// Lower-cased ASCII letters, spaces, ">" and "_" dropped: "English_ " and
// "english" are one key.
std::string PlaceholderKey(std::string_view text);

// What filling in one pupil's copy needs beside the placeholder.
struct FillData {
    const ReportSetView& view;
    const SchoolInfo& school;
    int row = 0;
    bool surnameFirst = true;
    const std::map<int, std::string>& subjectNames;
    std::vector<bool> hidden; // per layout part: another teacher's subject, not shown
    MarkupContext context;    // the pupil's, for the whole report
};

// Appends the RTF of every layout part whose subject the placeholder's
// letters name (pre text, report, post text, in layout order); found tells
// whether any part matched, even a hidden one.
void SubjectText(const FillData& data, std::string& out, std::string_view letters, bool& found);

// The school's RTF document filled in for one pupil: each [placeholder]
// through the markup fields, else a subject's texts, else left as written;
// RTF codes Word put inside the brackets follow the filled-in text. The
// template unchanged for a row out of range.
// Past kMostFilledBytes (a template that repeats a pupil's texts thousands
// of times) nothing, with error saying so.
inline constexpr size_t kMostFilledBytes = size_t(64) << 20;
std::string FillTemplate(std::string_view templateRtf, const ReportSetView& view, const SchoolInfo& school, int row,
                         bool surnameFirst, const std::map<int, std::string>& subjectNames,
                         std::string* error = nullptr);

} // namespace qv::rtf
