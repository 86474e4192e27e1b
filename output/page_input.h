// What one call of page layout lays out and how, and the one way in.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/markup_context.h"
#include "output/page_document.h"
#include "output/page_metrics.h"
#include "output/title_translation.h"

namespace qv {

struct Section;

namespace spelling {
struct WordSet;
}

namespace page {

struct Part;
struct Style;

// Built by the caller for one call. It owns its context, its context
// function and its strings; whatever it points to must outlive the call.
struct Input {
    const Style* style = nullptr;                // null: the empty document
    const std::vector<Part>* parts = nullptr;    // null: the empty document
    bool landscape = false;                      // the paper's sides swapped
    const std::vector<Section>* sections = nullptr; // one per Report or Grid part; null: parts show their own text
    MarkupContext context;                       // the pupil with no particular section
    std::function<MarkupContext(int section)> contextFor; // per section; empty: context serves all
    bool editor = true;          // the editor's marks and controls, shading, highlights
    bool aiButton = true;
    bool breakPages = false;
    bool skipBlankSubjects = false;
    bool readOnly = false;       // a read-only report set: marks and texts in grey
    bool wordCounts = true;
    bool pronouns = true;        // highlight the pupil's names and pronouns
    bool placeholders = true;    // stand-in pictures for missing portraits and logos
    bool hitAreas = false;       // record Pre and Post text lines and surface elements too
    bool outsideControls = false; // state bar and buttons outside the page's edges
    bool assessments = true;
    std::string missingPicture = "importqv";
    bool spelling = true;
    bool quickReplace = true;
    const spelling::WordSet* dictionary = nullptr;
    const spelling::WordSet* ownWords = nullptr;
    const spelling::Translations* translations = nullptr;
    const std::vector<int32_t>* lockedSubjects = nullptr;
    int32_t lockMode = 0; // 0 none, 1 others' subjects read-only, 2 hidden

    // The context of one section.
    MarkupContext ContextFor(int section) const
    {
        return section >= 0 && contextFor ? contextFor(section) : context;
    }
};

// A fresh document for the input. Never fails: missing parts, sections,
// fonts, papers and pictures fall back to empty text, the fallback font, A4
// and the missing-picture icon.
Document LayOutReport(const Input& input, Metrics& metrics);
// How many reports LayOutReport has laid out in this run, on any thread:
// what shows whether a cache of laid-out pages keeps its promise.
uint64_t LayOutCount();

} // namespace page
} // namespace qv
