// Random text into the run builder. Runs and caret stops must stay inside
// the text and in order, text runs must be the bytes they came from, and a
// text without codes must read back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/markup_substitute.h"
#include "editor/styled_runs.h"
#include "editor/words_to_markup.h"
#include "school/school_data.h"

// Builds runs from the input against a made-up pupil, then checks the runs, the caret stops, the
// word count and the plain text in turn. The calls at the end have their results dropped, so they
// are only run for crashes and hangs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qv::markup;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    qv::ReportPupil pupil;
    pupil.forename = "Thomas";
    pupil.knownAs = "Tom";
    pupil.surname = "Hill";
    pupil.dob = "2015-09-01";
    pupil.gender = size > 0 ? data[0] % 4 : 0;
    qv::MarkupContext context;
    // The first two bytes steer the context yet stay part of the text. A second byte divisible by
    // 5, such as 10, means no pupil.
    context.pupil = size > 1 && data[1] % 5 == 0 ? nullptr : &pupil;
    context.reportDate = "2026-03-07";
    context.teachers = {"Ann Lee", "Raj Patel"};

    std::vector<Run> runs = BuildRuns(text, context);
    uint64_t last = 0;
    for (const Run& r : runs) {
        // Gaps between runs are allowed, but overlaps and empty runs are not. This also keeps the
        // index into text below in range.
        if (r.sourceBegin < last || r.sourceBegin >= r.sourceEnd || r.sourceEnd > size)
            std::abort();
        if (!r.atomic && !r.newline && text.substr(r.sourceBegin, r.sourceEnd - r.sourceBegin) != r.text)
            std::abort();
        if (r.newline && (text[r.sourceBegin] != '\n' || !r.text.empty()))
            std::abort();
        last = r.sourceEnd;
    }

    last = 0;
    for (const CaretStop& s : CaretStops(runs)) {
        if (s.begin < last || s.begin >= s.end || s.end > size)
            std::abort();
        last = s.end;
    }

    // The sign is tested first, as a negative count would turn huge in the cast.
    if (CountWords(runs) < 0 || static_cast<size_t>(CountWords(runs)) > size)
        std::abort();
    std::string plain = PlainText(text, context);
    if (plain.find('\r') != std::string::npos)
        std::abort();
    // Text holding "[" or a carriage return is exempt, as it may rightly change.
    if (text.find_first_of("[\r") == std::string_view::npos && plain != text)
        std::abort();

    (void)SubstituteFields(text, context, true);
    (void)ConvertPastedText(text, context.pupil);
    (void)NameToMarkup(text, ' ', &pupil, size % 2 == 0);
    (void)IsNameOrPronoun(text, &pupil);
    (void)TogglePossessive(text);
    (void)WithPronounMode(text, static_cast<int>(size % 3));
    return 0;
}
