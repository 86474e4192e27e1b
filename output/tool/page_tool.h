// What the qv_pages tool does, as a library its tests share: a layout file
// read, and a pupil of the demonstration class laid out with it.
#pragma once
#include <string>
#include <vector>

#include "core/json.h"
#include "output/font_library.h"
#include "output/page_document.h"
#include "output/page_rasteriser.h"
#include "layout/layout_file.h"
#include "server/records.h"

namespace qv::layout {
struct Entry;
}
namespace qv::page {
struct Part;
}

namespace qv::pagetool {

struct Options {
    std::string layoutFile;    // "" for the demonstration class's own layout
    int pupil = 0;             // the pupil's row; -1 for the whole class
    bool ownTexts = false;     // the layout's own texts in place of the pupil's sections
    bool continuous = false;   // no page breaks beyond the layout's own
    bool editor = false;       // the editor's page rather than the printed one
    std::string settings;      // page settings (key=value lines) over the school's
    std::string date = "2027-07-16"; // the report date [date] reads
};

struct PupilDocument {
    std::string pupil; // forename and surname
    page::Document document;
};

// The laid-out document of each pupil asked for. false, with a sentence in
// error, when the layout file can't be read or the pupil isn't in the class.
bool LayOutDocuments(const Options& options, render::FontLibrary& fonts, std::vector<PupilDocument>& out,
                     std::string& error);

// The laid-out document of each pupil asked for, as JSON: one document, or
// {"pupils": [...]} for the whole class. false, with a sentence in error,
// when the layout file can't be read or the pupil isn't in the class.
bool LayOutPupils(const Options& options, render::FontLibrary& fonts, json::Value& out, std::string& error);

// The resolutions a page can be drawn at, in dots per inch.
inline constexpr float kMinDpi = 10;
inline constexpr float kMaxDpi = 1200;

// Page pageNumber (from 1) drawn at dpi. false, with a sentence in error,
// when there is no such page, the resolution is out of range or the page is
// too large to draw at it.
bool RenderPage(const page::Document& document, int pageNumber, float dpi, render::FontLibrary& fonts,
                const render::ImageSource* pictures, render::Bitmap& out, std::string& error);

// The JSON text of that value: one item, region line or font per line, so
// that a change to one shows as a change to a few lines.
std::string ToJsonText(const json::Value& value);

} // namespace qv::pagetool
