// Import, attendance and data-protection state held by the application object.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "import/attendance.h"
#include "import/csv_formats.h"
#include "import/imported_pupil.h"
#include "import/pupil_columns.h"
#include "import/text_table.h"

namespace qv {

struct GdprState {
    bool open = false;
    bool contactAsked = false;
};
struct GdprImportState {
    bool open = false;
    int step = 0;
    int count = 0;
    std::string file;
    std::string message;
    std::map<int, std::string> staged[8];
    std::vector<std::string> log;
    std::function<void()> then;
    std::vector<int> chosen;
};
// The CSV wizard: one file, its table and the column matches in use.
struct CsvWizard {
    bool open = false;
    bool noHeadings = false; // "No headings: the first row is a pupil"
    bool askSaveName = false;
    bool focus = false;
    std::string bytes;
    std::string fileName; // without its folder
    imports::Table table;
    imports::PupilColumns columns;
    int chosen = -1; // the saved format in use; -1 guessed from the file
    std::vector<imports::CsvFormat> formats;
    imports::ImportedPupils preview;
    char saveName[64] = {};
    std::string message;
    // Each format's fit to this file, worked out when the file or the
    // checkbox changes rather than every frame.
    std::vector<int> fits;
};
struct PupilImportRow {
    imports::ImportedPupil pupil;
    bool include = true;
};
// The Import pupils window.
struct PupilImport {
    bool open = false;
    bool importing = false;
    bool askNoUpn = false;
    int32_t pasteClass = 0;
    std::vector<PupilImportRow> rows;
    std::vector<int> queue;
    std::vector<int> imported;
    int added = 0, updated = 0, done = 0;
    std::string failure;
    std::string message;
};
} // namespace qv
