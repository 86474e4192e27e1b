// A pupil's laid-out pages: each page a list of simple drawables, and one
// region per placed layout part, which tells the editor what lies where.
// Page units are tenths of a millimetre, origin at the page's top-left
// corner, y down; colours 0xRRGGBB.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/page_cache_key.h"

namespace qv::page {

enum ItemKind : uint8_t { kRect = 0, kCircle = 1, kLine = 2, kText = 3, kPicture = 4 };

struct Item {
    uint8_t kind = kRect;
    int32_t region = -1; // clipped to that region's top and bottom; -1 unclipped
    // Rectangle, text, picture: top-left corner and size. Circle: centre, w
    // the radius. Line: first end, then (w, h) the second end.
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t colour = 0;
    uint8_t alpha = 255;
    // Rectangle and circle: 0 filled, else an outline this wide; line: its width.
    float lineWidth = 0;
    uint8_t half = 0; // circles: 0 whole, 1 left half, 2 right half
    int32_t font = -1;
    float size = 0;        // text: font size in page units
    uint8_t decoration = 0; // text: 1 underline, 2 strike-through
    std::string text;       // text: UTF-8; picture: its name
};

// One fragment of text laid out in a region, for clicks and the caret.
struct TextLine {
    float x = 0, y = 0, w = 0, h = 0; // y on the page
    int32_t font = -1;
    float size = 0;
    std::string text;
    uint64_t sourceBegin = 0, sourceEnd = 0; // bytes of the marked-up text
    bool atomic = false; // a whole field, element or aligned run
    bool flagA = false;  // a tab or a line-end space
    bool flagB = false;  // a line break
};

// A clickable cell of a grid.
struct GridCellBox {
    float x = 0, y = 0, w = 0, h = 0;
    int32_t row = 0, column = 0;
    int32_t kind = 0; // 1 tick box, 2 choice list, 3 typed box
};

// Where one command of a custom surface drew its element.
struct SurfaceElementBox {
    float x = 0, y = 0, w = 0, h = 0;
    int32_t line = 0; // the command's line in the command text, from 0
    std::string command;
};

// A clickable grade value of a Grades region.
struct GradeChoiceBox {
    float x = 0, y = 0, w = 0, h = 0;
    int32_t scale = 0;
};

using Rect = std::array<float, 4>; // x, y, w, h

struct Region {
    int32_t kind = 4;     // the part's kind; 13 a report slice made by page breaking
    int32_t part = -1;    // index into the input's parts; -1 when inserted
    int32_t section = -1; // the n-th Report or Grid part has section n
    int32_t page = 0;
    float y = 0;
    float height = 0;
    float textLeft = 0, textRight = 0;
    int32_t box = 0; // 0 none, 1 square, 2 round
    bool hidden = false;
    bool automatic = false; // inserted by page breaking
    bool moved = false;
    int32_t columnGroup = -1;
    int32_t column = 0;
    bool lastColumn = false;
    float x0 = 0, x1 = 0;
    float overflowY = -1; // from the top to the bottom margin line when it runs past it
    bool clipped = false;
    bool shaded = false; // a subject locked for this teacher
    float lineHeight = 0;
    int32_t font = -1;
    float size = 0;
    float textTop = 0;
    uint64_t firstPiece = 0;
    int64_t nextPiece = 0;
    float maxHeight = 0;
    std::vector<TextLine> lines;
    Rect stateBar{}, badge{}, copyButton{};
    Rect smallerButton{}, largerButton{}, aiButton{};
    int32_t words = 0;
    std::vector<GridCellBox> cells;
    std::vector<SurfaceElementBox> hitAreas;
    std::vector<GradeChoiceBox> choiceAreas;
};

struct Page {
    int32_t index = 0;
    float height = 0; // at least the paper's; more when content overruns
    std::vector<Item> items;
    std::vector<int32_t> regions; // indexes into Document::regions
};

struct Document {
    float width = 2100;
    float height = 2970;
    std::vector<Page> pages;
    std::vector<Region> regions;
    bool overflow = false; // a visible region other than a Header runs past the bottom margin

    // The strip of one page that shows a report section (the layout's
    // numbering) with its headings, its pre and post texts, its grades and
    // the neighbouring columns of its block; false when no visible region
    // shows it. regions lists the strip's regions.
    bool SectionBand(int section, int& page, float& top, float& bottom, std::vector<int>& regions) const;
};

// A laid-out document kept until what it was laid out from changes, the
// key saying what that was.
struct CachedDocument {
    std::string key;
    Document document;
    editor::TextHashes texts; // of the sections the key was last made from
};

} // namespace qv::page
