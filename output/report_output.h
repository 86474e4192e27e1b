// What every output path shares: a pupil's report laid out as it prints and
// one page of it drawn, the pupil's output file name and display name, the
// report's pictures told to a font library, and the pictures the rasteriser
// asks for by name.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "output/font_library.h"
#include "output/output_request.h"
#include "output/page_document.h"
#include "output/page_rasteriser.h"

namespace qv {

// Page pupil (0-based) of the request's pupil at scale pixels per tenth of a
// millimetre into out, and the pupil's page count; false for a pupil or
// page that isn't there.
bool RenderReportPage(const OutputRequest& request, int pupil, int page, float scale, render::FontLibrary& fonts,
                      render::Bitmap& out, int& pageCount);

// The most bytes of a name ReportFileName gives: every file system takes
// 255, and the extension and a number that keeps names apart follow.
inline constexpr size_t kMostFileNameBytes = 200;

// The pupil's output file name without extension, from pattern: fields
// filled, broken UTF-8 mended, the characters no file name may hold
// (control characters among them) made '-', cut to kMostFileNameBytes at a
// character, and never empty.
std::string ReportFileName(const std::string& pattern, const ReportSetView& view, const SchoolInfo& school, int pupil,
                           bool surnameFirst);

// The pupil's name as output shows it (bookmarks, titles).
std::string PupilName(const ReportPupil& pupil, bool surnameFirst);

// A decoded picture by id; null when it isn't at hand.
using PictureLookup = std::function<const render::Image*(int32_t id)>;

// Tells fonts the size and offset of every picture the pupil's report may
// show, so that layout can measure them.
void RegisterReportPictures(render::FontLibrary& fonts, const ReportSetView& view, int pupil,
                            const PictureLookup& lookup);

// The pupil's report laid out for printing.
page::Document LayOutForPrint(const OutputRequest& request, int pupil, render::FontLibrary& fonts);

// What the teacher is told when no font at all could be found: the report's
// words can't be drawn, so nothing is printed, saved or sent with blank pages.
inline constexpr const char* kNoFontForText = "No font for the report's text could be found on this computer.";
inline constexpr const char* kNoFontNothingPrinted = "No font for the report's text could be found, so nothing was printed.";
inline constexpr const char* kNoFontNoPdf = "No font for the report's text could be found, so the PDF wasn't saved.";
inline constexpr const char* kNoFontNothingSent = "No font for the report's text could be found, so nothing was sent.";

// The document has words to draw and fonts has no font to draw them with.
bool TextCantBeDrawn(const page::Document& document, const render::FontLibrary& fonts);
// The request's first pupil's report would have words that no font of files
// can draw: what an output job with those files would refuse, known before
// anything is asked for.
bool ReportTextCantBeDrawn(const OutputRequest& request, const render::FontFiles& files);

// The rasteriser's pictures: a school picture the report names, from the
// request; otherwise a built-in icon, each looked up once.
class Icons final : public render::ImageSource {
public:
    const OutputRequest* request = nullptr;
    int pupil = -1;

    const render::Image* ImageByName(const std::string& name) const override;

private:
    struct Fnv1a {
        size_t operator()(const std::string& s) const;
    };
    mutable std::unordered_map<std::string, render::Image, Fnv1a> icons_ =
        std::unordered_map<std::string, render::Image, Fnv1a>(8);
};

} // namespace qv
