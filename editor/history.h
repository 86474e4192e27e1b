// What the editor keeps of a teacher's sections on this computer: copies of
// each section as it was sent or held unsaved (newest first), and the text
// changes kept as undo steps for later runs. The records, their JSON forms
// and the rules that trim and choose them; the files are the App's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::history {

struct Copy {
    int64_t time = 0; // seconds since 1970 (UTC)
    std::string text;
    std::string grade;
    std::string assessText;
    std::string scaler = "0";
    int32_t state = 0;       // a SectionState value
    int32_t assessment = -1; // an Assessment value
    std::string from;        // "" kept by the program, "support" from recovery data

    // Everything but time and from.
    bool SameContent(const Copy& other) const;
};

struct UndoStep {
    int64_t time = 0;
    int32_t report = 0;
    int32_t student = 0;
    int32_t subject = 0;
    std::string before;
    std::string after;
};

// One section named by its ids, as the history folder names its file.
struct SectionRef {
    int32_t report = 0;
    int32_t student = 0;
    int32_t subject = 0;
    bool operator==(const SectionRef&) const = default;
};

std::string WriteCopies(const std::vector<Copy>& copies);
// Empty for text that isn't a JSON array.
std::vector<Copy> ParseCopies(const std::string& text);
std::string WriteUndoSteps(const std::vector<UndoStep>& steps);
std::vector<UndoStep> ParseUndoSteps(const std::string& text);

// Puts copy first unless the newest copy has the same content, then keeps
// at most limit copies. True when the list changed.
bool KeepCopy(std::vector<Copy>& copies, Copy copy, size_t limit);

// The unbroken run of one section's kept steps that ends in its current
// text, oldest first.
std::vector<UndoStep> StepsLeadingTo(const std::vector<UndoStep>& steps, int32_t report, int32_t student,
    int32_t subject, const std::string& current);

// A time in words as seen at now (both seconds since 1970): "just now",
// "5 minutes ago", "today 09:05", "yesterday 23:30", "Mon 2 Mar 14:05",
// "25 Feb 14:05", "25 Dec 2025 14:05", days counted in local time.
std::string RelativeTime(int64_t time, int64_t now);

// The most copies the restore menu lists.
inline constexpr size_t kMenuCopies = 40;
// The restore menu's words for copy i of the list: its time, then " (latest)"
// for the first or " (oldest)" for the last of the whole list, then
// " (support)" for one from recovery data.
std::string MenuCopyLabel(const std::vector<Copy>& copies, size_t i, int64_t now);

// A file or folder name read as C's atol reads it: leading spaces, a sign
// and the leading digits; 0 when there are none.
int32_t NameId(std::string_view name);
// Every section file of a history folder (report/student/subject.dat), in
// the order the folders list them; links are not followed, and anything else
// (a set-aside ".unreadable" file) is skipped.
std::vector<SectionRef> ListSections(const std::filesystem::path& folder);

// A kept file that is there but doesn't open moves aside as
// "<name>.unreadable" (" (2)" and on before ".unreadable" when that is
// taken), so that nothing writes over what might yet be recovered. False
// when it couldn't move.
bool SetAsideUnreadable(const std::filesystem::path& file);

} // namespace qv::history
