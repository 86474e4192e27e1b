/*
 * Works out which pictures a list shows, which rows a click chooses, and the words for kinds,
 * uses, deletions and status. ListedPictures sets the row order; ClickPicture needs that same list
 * to turn a Shift click into a run of rows, and PicturesToDelete then reads the selection it left.
 * ClickPicture is the one function here that changes the window's state; the rest read what they
 * are given.
 */
#include "admin/picture_list.h"

#include <algorithm>

#include "core/text.h"
#include "core/text_search.h"

namespace qv {

const char* PictureKindName(int32_t kind)
{
    static constexpr const char* kNames[] = {"Picture", "Logo", "Signature", "Portrait"};
    return kind >= 0 && kind <= 3 ? kNames[kind] : "?";
}

const char* PictureKindWord(int32_t kind, bool plural)
{
    static constexpr const char* kOne[] = {"picture", "logo", "signature", "portrait"};
    static constexpr const char* kMany[] = {"pictures", "logos", "signatures", "portraits"};
    if (kind < 0 || kind > 3)
        return "";
    return plural ? kMany[kind] : kOne[kind];
}

std::string PictureUses(const SchoolData& data, int32_t id)
{
    std::vector<std::string> parts;
    if (data.details.image == id)
        parts.push_back("the school's logo");
    for (const legacy::User& user : data.users)
        if (user.image_id == id)
            parts.push_back((user.fullname.empty() ? user.login : user.fullname) + "'s signature");
    for (const legacy::Form& form : data.forms)
        if (form.image_id == id)
            parts.push_back(form.name + "'s photo");
    // Pupils are counted rather than named, so one picture shared by many portraits still gives
    // one short part.
    int pupils = 0;
    for (const legacy::Student& student : data.students)
        pupils += student.image_id == id;
    if (pupils > 0)
        parts.push_back(std::to_string(pupils) + (pupils == 1 ? " pupil's portrait" : " pupils' portraits"));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::vector<int32_t> ListedPictures(const SchoolData& data, int32_t kindFilter, const std::string& find, int column,
    bool descending)
{
    struct Row {
        int32_t id;
        std::string key;
    };
    std::vector<Row> rows;
    for (const legacy::Image& image : data.images) {
        // The filter is the kind plus one, which leaves 0 free for no filter: 2 keeps imagetype_id
        // 1, the logos.
        if (kindFilter != 0 && image.imagetype_id != kindFilter - 1)
            continue;
        if (!find.empty() && !ContainsNoCase(image.name, find.c_str()))
            continue;
        const std::string name = ToLower(image.name);
        // Every order is a plain text comparison of one key. Kind 1 named "Crest" becomes
        // "1crest", so names order the rows within a kind. In the uses key, '\x01' sorts below any
        // printable character, so unused pictures come first and equal uses fall back to the name.
        std::string key;
        if (column == 0)
            key = name;
        else if (column == 1)
            key = std::to_string(image.imagetype_id) + name;
        else if (column == 2)
            key = ToLower(PictureUses(data, image.id)) + '\x01' + name;
        rows.push_back({image.id, std::move(key)});
    }
    // Any other column skips the sort, and with it the descending flag, leaving the table's order.
    if (column >= 0 && column <= 2)
        std::stable_sort(rows.begin(), rows.end(), [descending](const Row& a, const Row& b) {
            // Descending swaps the operands instead of negating the result: equal keys must
            // compare false both ways, and the stable sort then keeps them in table order.
            return descending ? b.key < a.key : a.key < b.key;
        });
    std::vector<int32_t> ids;
    for (const Row& row : rows)
        ids.push_back(row.id);
    return ids;
}

void ClickPicture(PicturesAdminState& s, const std::vector<int32_t>& listed, int32_t id, bool ctrl, bool shift)
{
    // Below two rows the selection is rebuilt from the picture shown, so with 5 current a Ctrl
    // click on 8 gives {5, 8}.
    if (s.selected.size() < 2) {
        s.selected.clear();
        if (s.current != 0)
            s.selected.push_back(s.current);
    }
    auto selected = [&](int32_t x) { return std::find(s.selected.begin(), s.selected.end(), x) != s.selected.end(); };
    if (shift) {
        auto at = [&](int32_t x) { return std::find(listed.begin(), listed.end(), x) - listed.begin(); };
        // An id that isn't listed gets the position listed.size(), which is how a missing anchor
        // is recognised.
        ptrdiff_t clicked = at(id), from = at(s.anchor);
        if (from == ptrdiff_t(listed.size()))
            from = clicked;
        if (!ctrl)
            s.selected.clear();
        // The run goes either way: anchor at row 4 and a click on row 1 take rows 1 to 4. The size
        // check stops the loop when the clicked id itself isn't listed. The anchor stays put, so a
        // further Shift click measures from the same row.
        for (ptrdiff_t i = std::min(from, clicked); i <= std::max(from, clicked) && i < ptrdiff_t(listed.size()); i++)
            if (!selected(listed[size_t(i)]))
                s.selected.push_back(listed[size_t(i)]);
    } else if (ctrl) {
        auto found = std::find(s.selected.begin(), s.selected.end(), id);
        if (found != s.selected.end())
            s.selected.erase(found);
        else
            s.selected.push_back(id);
        s.anchor = id;
    } else {
        s.selected = {id};
        s.anchor = id;
    }
}

std::vector<int32_t> PicturesToDelete(const PicturesAdminState& s)
{
    if (s.selected.size() >= 2)
        return s.selected;
    if (s.current != 0 && !s.adding)
        return {s.current};
    return {};
}

std::string DeleteButtonLabel(size_t count)
{
    return count < 2 ? "Delete###del" : "Delete " + std::to_string(count) + "###del";
}

std::string KindsSummary(const SchoolData& data, const std::vector<int32_t>& ids)
{
    int counts[4] = {};
    // An id counts at most once, and one that isn't in the table or has another kind adds nothing.
    for (int32_t id : ids)
        for (const legacy::Image& image : data.images)
            if (image.id == id && image.imagetype_id >= 0 && image.imagetype_id <= 3) {
                counts[image.imagetype_id]++;
                break;
            }
    std::string text;
    for (int kind = 0; kind < 4; kind++)
        if (counts[kind] > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(counts[kind]) + " "
                + PictureKindWord(kind, counts[kind] != 1);
    return text;
}

std::string DeletionResult(const std::string& notDeleted, int32_t deleted)
{
    if (!notDeleted.empty())
        return "Not deleted: " + notDeleted + ".";
    return "Deleted " + std::to_string(deleted) + (deleted == 1 ? " picture." : " pictures.");
}

StatusLook PicturesStatusLook(const PicturesAdminState& s, std::string& text)
{
    // A message wins over the busy texts; with neither, text is left empty.
    text = s.message;
    if (s.message.starts_with("Saved") || s.message.starts_with("Deleted"))
        return StatusLook::Plain;
    if (!s.message.empty())
        return StatusLook::Red;
    if (s.busy) {
        text = s.deleteQueue.empty() ? "Saving..." : "Deleting... " + std::to_string(s.deleteQueue.size()) + " left";
        return StatusLook::Dimmed;
    }
    return StatusLook::Empty;
}

} // namespace qv
