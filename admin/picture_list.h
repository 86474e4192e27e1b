// The Pictures window's rules that need no application object: kinds and
// their words, what uses a picture, the rows shown and their order, choosing
// rows with Ctrl and Shift, and the texts of the summary, the delete button,
// the status line and a finished deletion.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "admin/admin_rules.h"
#include "admin/admin_state.h"
#include "school/school_data.h"

namespace qv {

// "Picture", "Logo", "Signature", "Portrait"; "?" for another kind.
const char* PictureKindName(int32_t kind);
// "picture", "logo"...; plural "pictures", "logos"...
const char* PictureKindWord(int32_t kind, bool plural);

// What uses the picture, joined by ", ": the school's logo, teachers'
// signatures, class photos and the count of pupils' portraits; "" for nothing.
std::string PictureUses(const SchoolData& data, int32_t id);

// The ids listed: the kind filter (0 every kind, k + 1 kind k) and the name
// filter (letter case ignored), sorted stably by the column (0 name, 1 kind,
// 2 used by; -1 the table's order).
std::vector<int32_t> ListedPictures(const SchoolData& data, int32_t kindFilter, const std::string& find, int column,
    bool descending);

// A click on a listed row: Shift selects the run from the anchor (the clicked
// row when the anchor isn't listed), Ctrl takes one in or out, else the row
// alone. The caller then shows the one picture chosen, if one.
void ClickPicture(PicturesAdminState& state, const std::vector<int32_t>& listed, int32_t id, bool ctrl, bool shift);

// Ids a deletion would take: the selection of two or more, else the current
// picture (not while adding), else none.
std::vector<int32_t> PicturesToDelete(const PicturesAdminState& state);
// "Delete###del", or "Delete 3###del" for two or more.
std::string DeleteButtonLabel(size_t count);
// "2 pictures, 1 logo": the count of each kind 0 to 3 that has some.
std::string KindsSummary(const SchoolData& data, const std::vector<int32_t>& ids);
// "Not deleted: ..." when some were refused, else "Deleted n picture(s).".
std::string DeletionResult(const std::string& notDeleted, int32_t deleted);
// The window's status line: "Saved"/"Deleted" plainly, other messages red,
// else while busy "Deleting... n left" or "Saving..." dimmed.
StatusLook PicturesStatusLook(const PicturesAdminState& state, std::string& text);

} // namespace qv
