// Menu labels and their icons, for menu items drawn while colourful icons
// are on. Searched in this order; the first exact match wins.
#include <iterator>
#include <string_view>

#include "maintenance/icons.h"

namespace qv::icons {

namespace {

// Labels are compared byte for byte, so case and trailing dots count: "Open..." has a row, but
// "Open" alone finds nothing. A menu item whose wording changes loses its icon until its row
// changes too.
constexpr struct {
    std::string_view label;
    const char* icon;
} kLabels[] = {
    {"Copy", "copy"}, {"Cut", "cut"}, {"Paste", "paste"},
    {"Paste with markup", "pastemarkup"}, {"Paste from Word", "paste"}, {"Paste from Word (as it is)", "paste"},
    {"Undo", "undo"}, {"Redo", "redo"}, {"Bold", "bold"},
    {"Italic", "italic"}, {"Underline", "underline"}, {"Strike through", "strike"},
    {"Clear formatting", "tidy"}, {"Insert", "plus"}, {"Switch his/her", "gender"},
    {"Convert to markup", "text"}, {"Remove from favourites", "favourite2"},
    {"Restore the school server's copy", "download"},
    {"Reset to the layout's text", "undo"}, {"AI Copy...", "ai"}, {"AI access...", "ai"},
    {"AI actions", "ai"}, {"AI assistant", "ai"}, {"AI assistants...", "ai"},
    {"Ask the assistant about this...", "ai"}, {"Open the assistant...", "ai"}, {"Set up an AI account...", "ai"},
    {"Write the whole report...", "ai"}, {"Write this pupil's report from the assessments...", "assessment"},
    {"Edit the school's AI actions...", "ai"},
    {"School AI...", "ai"}, {"School details", "details"}, {"E-Mail Documents...", "messages"},
    {"Report sets", "reports"}, {"Classes", "group"}, {"Teachers", "teachers"},
    {"Pupils", "students"}, {"Subjects", "subjects"}, {"Import pupils...", "import"},
    {"Layouts", "profiles"}, {"Fonts, colours and page settings", "fontscolours"}, {"GDPR information", "gdpr"},
    {"Pictures", "image"}, {"Statement banks", "banks"}, {"New set of reports wizard", "wizard"},
    {"Manage the school in the web app...", "internet"}, {"Report as PDF (selected)", "pdf"},
    {"Report as PDF (all listed)", "pdf"},
    {"Text to Word (selected)", "wexport"}, {"Text to Word (all listed, one document)", "wexport"},
    {"Text to Word (all listed, a document each)", "wexport"},
    {"Merge with RTF (selected)...", "rexport"}, {"Merge with RTF (all listed)...", "rexport"},
    {"GDPR export...", "gdprbackup"},
    {"GDPR import...", "import"}, {"History...", "clock"}, {"Create a support package...", "support"},
    {"Load support recovery data...", "downloads"}, {"Open the data folder", "documents"},
    {"Clear the cached data...", "trash"},
    {"Clear and refresh all local data...", "refresh"}, {"Print all listed", "print"}, {"Print selected", "print"},
    {"Booklet all listed", "stack"}, {"Booklet selected", "stack"}, {"Preview", "view"},
    {"Manager", "management"}, {"Assessments", "assessment"}, {"Attendance", "attendance"},
    {"GroupWriter", "group"}, {"Command palette", "search"}, {"Statements", "banks"},
    {"Section text", "reporttext"}, {"Zoom in", "larger"}, {"Zoom out", "smaller"},
    {"Fit width", "fullpage"}, {"Spellchecker...", "spellcheck"}, {"New", "plus"},
    {"Open...", "browse"}, {"Save", "save"}, {"Save as...", "save2"},
    {"Sign out", "login"}, {"Run a script...", "debug"}, {"Script console", "debug"},
    {"Manage plugins...", "applications"}, {"Instructions", "manual"}, {"Help", "manual"},
    {"Help on the website", "internet"}, {"Record a tutorial...", "tutorial"}, {"Watch an AI present one...", "tutorial"},
    {"Make a video...", "play"}, {"Play a run file...", "play"}, {"Check now", "refresh"},
};
// Adding or removing a row stops the build until this number is changed to match.
static_assert(std::size(kLabels) == 93);

// Walks the rows from the top. The result points at a string literal, so it stays valid for the
// whole run and callers must not free it.
const char* Find(std::string_view key)
{
    for (const auto& row : kLabels)
        if (row.label == key)
            return row.icon;
    return nullptr;
}

} // namespace

// Makes up to two lookups: the visible text as it stands, then the same text cut before its first
// " (". Null means no icon, which is also the answer for a null label.
const char* ForLabel(const char* label)
{
    if (!label)
        return nullptr;
    std::string_view whole(label);
    // ImGui doesn't show what follows "##", so it is left out: "Save##toolbar" is looked up as
    // "Save". Without "##", find gives npos and substr takes the whole label.
    std::string_view key = whole.substr(0, whole.find("##"));
    // The uncut text must go first, because some rows have brackets of their own: "Report as PDF
    // (selected)" gives "pdf", while "Report as PDF" has no row.
    if (const char* icon = Find(key))
        return icon;
    // "Print all listed (3)": the count in brackets isn't part of the label.
    size_t cut = whole.find(" (");
    // The bracket was searched for in the whole label, so it must also lie before any "##". For
    // "Print all listed (3)##menu" cut is 16 and key has 20 characters, which leaves "Print all
    // listed" and gives "print".
    if (cut != std::string_view::npos && cut < key.size())
        return Find(key.substr(0, cut));
    return nullptr;
}

} // namespace qv::icons
