// Import, attendance and data-protection state held by the application object.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "import/attendance.h"
#include "import/file_read_job.h"
#include "import/gdpr_archive.h"
#include "import/csv_formats.h"
#include "import/imported_pupil.h"
#include "import/pupil_columns.h"
#include "import/text_table.h"
#include "server/client.h"
#include "server/request.h"

namespace qv {

// The GDPR window and the export that runs in it.
struct GdprState {
    bool open = false;
    bool intro = false;
    bool busy = false;      // a contact or forget request is on its way
    bool exporting = false;
    bool full = false;      // the export downloads from the server
    bool askForget = false;
    bool understood = false;
    std::string officer, position;
    std::string forgetName, forgetPosition;
    std::string message;
    std::string exportPath;
    std::vector<std::string> log;
    std::deque<std::string> queue; // downloads still to make
    std::vector<std::pair<std::string, std::string>> files; // archive members so far
    int failures = 0;
};
// One queued request of the GDPR import.
struct GdprImportStep {
    std::string name;
    std::string logLine;
    legacy::Request fields;
    std::function<void(const legacy::Reply&)> onReply;
};
struct GdprImportState {
    bool open = false;
    bool confirmPending = false;
    bool understood = false;
    bool running = false;
    bool scrollLog = false;
    std::string fileName;
    std::string message;
    // Kept in memory only: the new teachers' passwords are shown here and
    // nowhere else.
    std::vector<std::string> log;
    std::shared_ptr<legacy::GdprArchive> archive;
    int32_t stage = 0;
    int32_t failed = 0;
    // Writes that went in and that the server refused, by kind in the order
    // the stages first wrote them, and the first refusal's words.
    struct Tally {
        const char* one;
        const char* many;
        int went = 0;
        int refused = 0;
        int heldBack = 0; // not sent: what it needs was refused
    };
    std::vector<Tally> tally;
    std::string firstRefusal;
    std::deque<GdprImportStep> steps;
    std::function<void()> continuation;
    std::map<int32_t, int32_t> subjectIds, pictureIds, layoutIds, classIds, teacherIds, reportSetIds, pupilIds,
        documentIds;
    std::map<std::pair<int32_t, int32_t>, int32_t> documentByPupil; // (report set, pupil) -> document
    std::vector<legacy::Paragraph> serverTexts;
    // What the confirmation warns of: teachers here that the file changes.
    std::vector<std::string> overwrites;
};
// Counts one write of the GDPR import by what it is (reads aren't counted).
void CountGdprWrite(GdprImportState& state, const std::string& request, bool went);
// Counts a write not sent because a record it names was refused.
void CountGdprHeldBack(GdprImportState& state, const std::string& request);
// The summary of a GDPR import the server refused part of: what went in,
// what didn't and why, and that running it again finishes it.
std::string GdprPartlyImported(const GdprImportState& state);
// The CSV wizard: one file, its table and the column matches in use.
struct CsvWizard {
    bool open = false;
    bool noHeadings = false; // "No headings: the first row is a pupil"
    bool askSaveName = false;
    bool focus = false;
    // The file read once each way, its first row as headings and not: the
    // formats and the checkbox choose between them.
    imports::Table withHeadings, withoutHeadings;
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
