// The three files of the copy for working offline, as texts: the school's
// teacher list ("users.dat"), the cached replies and report sets
// ("copy.dat") and the changes the school server hasn't accepted yet
// ("pending.dat"); with the folder names and the entropy that seals them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "school/school_data.h"
#include "school/session.h"
#include "server/records.h"

namespace qv {

// "users.dat" is sealed with this fixed entropy; the teacher's files with
// TeacherEntropy.
inline constexpr std::string_view kUsersListEntropy = "mt-kodal";

// A school code or a login as a folder name: ASCII letters lower-cased.
// Ordinary names stay as they are; a byte that could take the path out of
// its folder or that Windows refuses in a name ("/", "\", ":", control
// characters, a leading or trailing "." or space, a device name such as
// "con") is written as "%" and two hex digits, and so is "%" itself, so two
// different names never share a folder.
std::string FolderName(std::string_view text);

// SHA-1 hex of "nb-harbour--" code "--" login "--" PasswordDigest(password),
// code and login lower-cased: a wrong password can't open the files.
std::string TeacherEntropy(std::string_view licence, std::string_view login, std::string_view password);

// [{"login":..,"fullname":..}, ...] in list order.
std::string FormatUsersList(const std::vector<legacy::UserName>& users);
// The entries (id 0); false when the text isn't such an array.
bool ParseUsersList(std::string_view text, std::vector<legacy::UserName>& users);

// {"v":1,"saved":..,"replies":{..},"sets":{..}} with each reply and each
// set's documents and paragraphs embedded as JSON. A reply or set whose text
// is empty, or isn't one JSON value, is left out (a byte-order mark is
// dropped), so one bad reply can't spoil the file.
std::string FormatOfflineCopy(const OfflineCopy& copy, std::string_view savedTime);
// The same, with paragraphs in place of the paragraphs text of the copy's
// set report (a set the copy lacks isn't added).
std::string FormatOfflineCopy(const OfflineCopy& copy, std::string_view savedTime, int32_t report,
                              std::string_view paragraphs);
// Fills copy from the file's text; false when it isn't JSON. Each reply and
// set text is the compact JSON of its value.
bool ParseOfflineCopy(std::string_view text, OfflineCopy& copy);

std::string FormatPending(const std::vector<PendingChange>& pending);
// An unreadable text, or one whose top value isn't an array, gives nothing.
// *damaged (when given) tells whether anything of it couldn't be read: the
// text itself, or an element that isn't an object (the others are still
// given; a member missing takes its default, as before).
std::vector<PendingChange> ParsePending(std::string_view text, bool* damaged = nullptr);

// The pending list after the open class changed: the old entries that aren't
// about the open class's pupils in its report set, then one entry for each
// dirty section in row and section order. keep(row, section) is told of each
// dirty section first.
// Whether the entry holds the section as it stands now.
bool PendingHolds(const PendingChange& c, const Section& s);
// Whether now is before with entries taken out and nothing added or changed.
bool OnlyTakenOut(const std::vector<PendingChange>& before, const std::vector<PendingChange>& now);
std::vector<PendingChange> RebuildPendingList(const std::vector<PendingChange>& old, const ReportSetView& view,
                                              const std::function<void(int row, int section)>& keep);
// Puts the changes of the view's report set back into its sections (not
// those marked unreadable); returns how many sections changed.
int ApplyPendingChanges(const std::vector<PendingChange>& pending, ReportSetView& view);
// "3 changes made earlier will be sent to the school server."
std::string PendingAppliedMessage(int count);

} // namespace qv
