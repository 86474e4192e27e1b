// The administration windows' state held by the application object.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imgui.h"
#include "layout/grades.h"
#include "server/records.h"
#include "server/user_access.h"

namespace qv {

// The Statement banks window: the school's banks text edited as a copy.
struct BanksAdminState {
    bool open = false;
    bool busy = false;
    std::string edited;
    std::string message;
    int offeredSelection = -1;
    int availableSelection = -1;
};

// A school picture's kind, sent as "imagetype".
enum class PictureKind : int32_t { Picture = 0, Logo = 1, Signature = 2, Portrait = 3 };

// The Pictures window. generation counts fresh states: a reply that comes
// back to an older one changes nothing of the window now shown.
struct PicturesAdminState {
    bool open = false;
    bool adding = false;   // the form holds a new picture, not yet on the server
    bool busy = false;     // a save or a deletion run is under way
    bool askDelete = false;
    int32_t current = 0;   // the picture shown in the form; 0 none
    int32_t kindFilter = 0; // 0 every kind, k + 1 kind k
    int32_t anchor = 0;    // where Shift-clicks select from
    std::vector<int32_t> selected; // in the order they were chosen
    std::vector<int32_t> deleteQueue;
    int32_t deletedCount = 0;
    std::string notDeleted;
    std::array<char, 64> find{};
    legacy::Image form;
    std::string loadedBytes; // an encoded picture waiting to be sent
    std::string message;
    int32_t loadedWidth = 0, loadedHeight = 0;
    ImTextureID loadedTexture = ImTextureID_Invalid;
    int32_t sortColumn = 0;     // 0 name, 1 kind, 2 used by; -1 table order
    bool sortDescending = false;
    uint64_t generation = 0;
};
// The quickstart and new set of reports wizard.
struct QuickstartState {
    bool open = false;
    bool running = false;
    bool first = true;       // the school had no report set when it opened
    bool askConfirm = false;
    bool teacher = false;
    bool frontPage = true;
    std::string school;
    std::string email;
    std::string yourName;
    std::string className;
    std::string setName;
    std::string message;
    int season = 0;          // 0 summer, 1 spring, 2 winter: the class's layout slot
    int32_t layoutId = 0;
    int libraryIndex = -1;
    int archive = 1;         // 0 keep the pupils, 1 take them off the class lists
    int step = 0;            // the next step to run
    int32_t newReportId = 0;
    int32_t newClassId = 0;
};
// The administration windows, of which one is open at a time, with their
// numbers as the Admin menu and the commands know them.
enum class AdminPage : int32_t {
    None = 0,
    SchoolDetails = 1,
    ReportSets = 2,
    Classes = 3,
    Subjects = 4,
    Teachers = 5,
    Pupils = 6,
};
// The one open administration page and what it edits. A fresh form is all
// zeros and empty texts but for the access's past part ("*") and the pupil's
// gender (1, the reader's default). generation counts fresh forms, so a reply
// that comes back to a form since replaced leaves the form now open alone.
struct AdminForm {
    AdminPage page = AdminPage::None;
    bool showHidden = false;
    bool busy = false;      // a write is on its way or being reloaded
    std::string message;    // the status line
    int32_t selectedId = 0;
    int32_t deleteId = 0;   // awaiting the delete popup's answer
    bool isNew = false;
    std::string filter;
    int32_t classFilter = 0;
    legacy::School details;
    std::vector<GradeScale> grades; // ten rows while School details is open
    legacy::Report reportSet;
    legacy::Form schoolClass;
    legacy::Subject subject;
    legacy::User teacher;
    std::string originalLogin;
    std::string password;
    std::string passwordAgain;
    legacy::UserAccess access;
    legacy::Student pupil;
    uint64_t generation = 0;
};
// How the last reload of the school's tables ended, for callers that say why
// it failed: offline when the server couldn't be reached, else its words.
struct TableReload {
    bool offline = false;
    std::string message; // empty when every table arrived
};
// The Support submenu's questions: 0 none, 1 the support package, 2 clear
// the cached data, 3 clear and refresh all local data.
struct SupportState {
    int requested = 0;
    int open = 0;
    bool readable = false; // the package holds readable copies of the reports
};
enum class PupilDialogMode { Closed, Add, ChangeDetails };
struct PupilDialogState {
    PupilDialogMode mode = PupilDialogMode::Closed;
    bool focusFirst = true;
    int selected = -1;
    bool opened = false;    // the popup is up: set on its first frame
    legacy::Student form;   // the full form's pupil
    int32_t portrait = -1;  // the short form's portrait choice; -1 unchanged
    bool askNoClass = false;
    bool sending = false;   // the full form waits for the server's answer
    std::string refusal;    // why the server didn't take it
};

} // namespace qv
