// A grid part's settings and the built-in grid templates.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::layout {

// Colours here are 0xRRGGBB; the settings text keeps them as 0xBBGGRR.
struct GridSettings {
    int32_t style = 0; // 0 plain, 1 heading row, 2 heading column, 3 both, 4 no lines
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t outerGap = 0;
    int32_t innerGap = 0;
    int32_t lineWidth = 3;
    uint32_t lineColour = 0x000000;
    uint32_t headingsColour = 0xEEEEEE;
    uint32_t cellsColour = 0xFFFFFF;
    bool fitPictures = false;
};

// The ten settings joined by ",", colours in hexadecimal, fit "1" or "0".
std::string FormatGridSettings(const GridSettings& settings);

// Rows joined by CR LF, cells by TAB; TAB, CR and LF inside a cell are dropped.
std::string FormatGridCells(const std::vector<std::vector<std::string>>& rows);

struct GridTemplate {
    std::string name;
    std::string cells; // grid text, rows ended by CR LF (none after the last)
    int32_t style = 1;
    int32_t columns = 1;
    int32_t rows = 1;
};

const std::vector<GridTemplate>& GridTemplates();

// The first template whose name begins with title; none for an empty title.
const GridTemplate* FindGridTemplate(std::string_view title);

// The settings a grid made from a template starts with.
GridSettings TemplateGridSettings(const GridTemplate& grid);

} // namespace qv::layout
