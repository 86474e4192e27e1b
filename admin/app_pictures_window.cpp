// The Pictures window: the school's pictures listed with what uses each, one
// picture's settings and preview, or a summary of several chosen; adding,
// replacing, tidying and deleting them.
#include "app/app.h"

#include <algorithm>
#include <cfloat>

#include "admin/picture_list.h"
#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "maintenance/icons.h"
#include "platform/host.h"

namespace qv {

namespace {

// Draws the list of pictures on the left and, on the right, either one picture's form or a grid of
// the several selected. Both sides work on picturesAdmin: a click in the list sets selected, and
// current is an id only when exactly one is chosen, which decides what the right side shows.
// Loading and saving are started from the buttons under them and carried out by other App methods.
// Deleting first sets askDelete, which makes the popup open; its Delete button fills the queue and
// starts the run.
constexpr ImVec4 kRed(0.85f, 0.2f, 0.2f, 1.0f);
constexpr ImVec4 kAmber(0.85f, 0.45f, 0.1f, 1.0f);

// The pointer leads into data.images and lasts only until that list changes, so callers look it up
// again each frame and keep the id. Null means no picture has that id.
const legacy::Image* FindImage(const SchoolData& data, int32_t id)
{
    for (const legacy::Image& image : data.images)
        if (image.id == id)
            return &image;
    return nullptr;
}

// The texture fitted into a square of side size at the cursor, centred.
void Thumbnail(ImTextureID texture, int w, int h, float size)
{
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The square is claimed first, so the layout is the same whether or not there is anything to
    // draw in it.
    ImGui::Dummy(ImVec2(size, size));
    if (texture == ImTextureID_Invalid || w < 1 || h < 1)
        return;
    // The smaller ratio makes both sides fit. A 200 x 100 picture in a square of 64 gets 0.32, is
    // shown 64 x 32, and starts 16 below the top.
    const float scale = std::min(size / float(w), size / float(h));
    const ImVec2 shown(float(w) * scale, float(h) * scale);
    const ImVec2 min(at.x + (size - shown.x) / 2, at.y + (size - shown.y) / 2);
    ImGui::GetWindowDrawList()->AddImage(ImTextureRef(texture), min, ImVec2(min.x + shown.x, min.y + shown.y));
}

// A school picture from the cache (asked for once) as a thumbnail; an empty
// square until it is there.
void CachedThumbnail(App& app, int32_t id, float size)
{
    app.WantImage(id);
    const ImTextureID texture = app.SchoolPictureTexture(id);
    const auto cached = app.pictureCache.find(id);
    // An entry may be in the cache before it has an image, so both are tested. A size of 0 makes
    // Thumbnail leave the square empty.
    const bool ready = cached != app.pictureCache.end() && cached->second.image;
    Thumbnail(texture, ready ? cached->second.image->width : 0, ready ? cached->second.image->height : 0, size);
}

} // namespace

void App::DrawPicturesAdmin()
{
    PicturesAdminState& s = picturesAdmin;
    if (!s.open)
        return;
    // Tested every frame, so the window also closes if the user stops being an administrator while
    // it is open.
    if (!IsAdministrator()) {
        s.open = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // Applied only when the window appears, so later resizing by hand holds. In an 800 x 600
    // viewport at scale 1 it opens at 760 x 552.
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 900 * scale), std::min(viewport->Size.y * 0.92f, 600 * scale)),
        ImGuiCond_Appearing);
    bool open = true;
    const bool shown = dock::Begin("Pictures###adm_pictures", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking);
    if (shown) {
        icons::DrawBanner("image", "Pictures");
        const ImGuiStyle& style = ImGui::GetStyle();
        // Room for the status line and the row of buttons, with the gaps around the separator.
        const float reserve = (ImGui::GetFrameHeight() + style.ItemSpacing.y) * 2 + style.ItemSpacing.y * 2;
        const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - reserve);
        const float listWidth = ImGui::GetContentRegionAvail().x * 0.45f;
        if (ImGui::BeginChild("##list", ImVec2(listWidth, height)))
            DrawPictureList();
        ImGui::EndChild();
        ImGui::SameLine();
        if (ImGui::BeginChild("##form", ImVec2(0, height)))
            DrawPictureForm();
        ImGui::EndChild();

        std::string text;
        ImGui::AlignTextToFramePadding();
        // Fills text as well as choosing its look. The empty case still makes a line, so the
        // buttons below don't jump when a message comes or goes.
        switch (PicturesStatusLook(s, text)) {
        case StatusLook::Plain: ImGui::TextUnformatted(text.c_str()); break;
        case StatusLook::Red: ImGui::TextColored(kRed, "%s", text.c_str()); break;
        case StatusLook::Dimmed: ImGui::TextDisabled("%s", text.c_str()); break;
        case StatusLook::Empty: ImGui::NewLine(); break;
        }
        ImGui::Separator();

        const float button = 100 * scale;
        // Covers everything from Add to Delete; the pairs nested inside can only disable more.
        // Close lies outside it and works during a request.
        ImGui::BeginDisabled(s.busy);
        if (ImGui::Button("Add...", ImVec2(button, 0))) {
            ForgetLoadedPicture();
            // The filter has "Every kind" at 0, so it runs one ahead of the kinds: "Signatures" is
            // 3 there and becomes kind 2. With no filter a new picture starts as kind 0.
            const int32_t kind = s.kindFilter > 0 ? s.kindFilter - 1 : 0;
            s.adding = true;
            s.current = 0;
            s.selected.clear();
            s.form = legacy::Image();
            s.form.imagetype_id = kind;
            // LoadPictureFile waits on a file dialog and can release the preview's texture, so it
            // is handed to RunLater and not run in the middle of drawing.
            RunLater([this] { LoadPictureFile(); });
        }
        ImGui::SameLine();
        ImGui::BeginDisabled(s.current == 0 && !s.adding);
        // ImGui takes the id from what follows ###, so it is the same button whether it reads Load
        // or Replace.
        if (ImGui::Button(s.adding ? "Load...###load" : "Replace...###load", ImVec2(button, 0)))
            RunLater([this] { LoadPictureFile(); });
        ImGui::EndDisabled();
        ui::Tooltip("A new picture file for this one, keeping its name and everything that uses it.");
        ImGui::SameLine();
        ImGui::BeginDisabled(s.current == 0 || s.adding || s.selected.size() >= 2);
        if (ImGui::Button("Tidy...", ImVec2(button, 0)))
            OpenSignatureTidy(1, s.current, s.form.name);
        ImGui::EndDisabled();
        ui::Tooltip("Straighten, clean up and recolour a scanned signature, and crop it to sit on the report's line.");
        ImGui::SameLine();
        // The same function supplies the popup's list, so the number on the button and the
        // pictures asked about agree.
        const std::vector<int32_t> doomed = PicturesToDelete(s);
        ImGui::BeginDisabled(doomed.empty());
        if (ImGui::Button(DeleteButtonLabel(doomed.size()).c_str(), ImVec2(button, 0)))
            s.askDelete = true;
        ImGui::EndDisabled();
        ImGui::EndDisabled(); // busy

        // "Save" and "Close" at the right end, or on the next row.
        const float both = 2 * button + style.ItemSpacing.x;
        ImGui::SameLine();
        // Where Save must start for the pair to end at the right edge. With 208 for both, a cursor
        // at 450 and 300 left, that is 542. With 150 left it is 392, behind the cursor, so the
        // pair goes to a new row.
        const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - both;
        if (right < ImGui::GetCursorPosX())
            ImGui::NewLine();
        else
            ImGui::SetCursorPosX(right);
        ImGui::BeginDisabled(s.busy || (s.current == 0 && !s.adding) || s.form.name.empty());
        if (ImGui::Button("Save", ImVec2(button, 0)))
            SavePicture();
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Close", ImVec2(button, 0)))
            open = false;
        DrawPicturesDeletePopup();
    }
    // Called whatever dock::Begin returned, hence outside the test on shown.
    dock::End();
    // Close and the window's own close box both end up here. A loaded picture that wasn't saved is
    // dropped, so it won't be waiting when the window opens again.
    if (!open) {
        ForgetLoadedPicture();
        s.open = false;
    }
}

void App::DrawPictureList()
{
    PicturesAdminState& s = picturesAdmin;
    const float scale = host ? host->DpiScale() : 1.0f;
    static constexpr const char* kFilters[] = {"Every kind", "Pictures", "Logos", "Signatures", "Portraits"};
    ImGui::SetNextItemWidth(110 * scale);
    // The count has to match kFilters, and the order matters: Add turns the position into a kind.
    ui::Combo("##typefilter", &s.kindFilter, kFilters, 5);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##find", "Find by name", s.find.data(), s.find.size());

    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_Sortable | ImGuiTableFlags_SortTristate
        | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_Resizable;
    if (!ImGui::BeginTable("##picturelist", 3, flags, ImVec2(0, ImGui::GetContentRegionAvail().y)))
        return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_DefaultSort, 1.0f);
    ImGui::TableSetupColumn("Kind", ImGuiTableColumnFlags_WidthFixed, 70 * scale);
    ImGui::TableSetupColumn("Used by", ImGuiTableColumnFlags_WidthStretch, 1.4f);
    ImGui::TableHeadersRow();
    // ImGui raises SpecsDirty when the sorting changes, and it is lowered once the choice is
    // copied. The third click on a heading can leave no sorting at all, which is stored as column
    // -1.
    if (ImGuiTableSortSpecs* sort = ImGui::TableGetSortSpecs(); sort && sort->SpecsDirty) {
        s.sortColumn = sort->SpecsCount > 0 ? sort->Specs[0].ColumnIndex : -1;
        s.sortDescending = sort->SpecsCount > 0 && sort->Specs[0].SortDirection == ImGuiSortDirection_Descending;
        sort->SpecsDirty = false;
    }
    // Made afresh each frame, so the filter, the search text and the sorting take effect at once.
    const std::vector<int32_t> listed = ListedPictures(schoolData, s.kindFilter, s.find.data(), s.sortColumn,
        s.sortDescending);
    const ImGuiIO& io = ImGui::GetIO();
    const float row = ImGui::GetFrameHeight();
    ImGuiListClipper clipper;
    // The clipper works out the visible rows from one fixed height, so every row must be exactly
    // this tall: the frame height plus the cell padding above and below. Rows out of view are
    // skipped, and the list doesn't ask for their thumbnails.
    clipper.Begin(int(listed.size()), row + ImGui::GetStyle().CellPadding.y * 2);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
            const int32_t id = listed[size_t(i)];
            const legacy::Image* image = FindImage(schoolData, id);
            if (!image)
                continue;
            ImGui::TableNextRow(0, row);
            ImGui::TableNextColumn();
            CachedThumbnail(*this, id, row);
            ImGui::SameLine();
            ImGui::AlignTextToFramePadding();
            // Nothing is highlighted while a picture is being added. From two upwards the selected
            // list decides, otherwise current does.
            const bool chosen = !s.adding
                && (s.selected.size() >= 2 ? std::find(s.selected.begin(), s.selected.end(), id) != s.selected.end()
                                           : id == s.current);
            const std::string label = image->name + "##" + std::to_string(id);
            if (ImGui::Selectable(label.c_str(), chosen, ImGuiSelectableFlags_SpanAllColumns, ImVec2(0, row))) {
                ClickPicture(s, listed, id, io.KeyCtrl, io.KeyShift);
                // A loaded picture must not outlive the change of row: SavePicture sends loaded
                // bytes first and would put them over the picture just chosen.
                ForgetLoadedPicture();
                s.adding = false;
                s.message.clear();
                // With pictures 5 and 9 selected current becomes 0, and the right side turns to
                // the grid.
                s.current = s.selected.size() == 1 ? s.selected[0] : 0;
                if (const legacy::Image* one = s.current ? FindImage(schoolData, s.current) : nullptr)
                    s.form = *one;
            }
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(PictureKindName(image->imagetype_id));
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            const std::string uses = PictureUsedBy(id);
            ImGui::TextUnformatted(uses.empty() ? "-" : uses.c_str());
        }
    }
    // Tested before EndTable because the scrolling table is a window of its own and must be the
    // one with the focus. While text is being typed, Ctrl+A belongs to the text box.
    if (ImGui::IsWindowFocused() && io.KeyCtrl && !io.WantTextInput && ImGui::IsKeyPressed(ImGuiKey_A, false)) {
        // Takes just what the filter and search let through, not every picture of the school.
        s.selected = listed;
        s.current = listed.size() == 1 ? listed[0] : 0;
        if (const legacy::Image* one = s.current ? FindImage(schoolData, s.current) : nullptr)
            s.form = *one;
        s.adding = false;
        ForgetLoadedPicture();
    }
    ImGui::EndTable();
}

void App::DrawPictureForm()
{
    PicturesAdminState& s = picturesAdmin;
    const float scale = host ? host->DpiScale() : 1.0f;
    const float labels = 110 * scale;
    if (s.current != 0 || s.adding) {
        ImGui::TextDisabled("%s", s.adding ? "A new picture" : "Picture");
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Name");
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::InputText("##name", &s.form.name); // grows with the name: nothing cut without a word
        ui::Tooltip("Custom surfaces and [image,width,name] find pictures by this name.");
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Kind");
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(-FLT_MIN);
        static constexpr const char* kKinds[] = {"Picture", "Logo", "Signature", "Portrait"};
        // The position is stored directly as the kind, so this order can't change without changing
        // what saved pictures mean.
        ui::Combo("##type", &s.form.imagetype_id, kKinds, 4);
        const float field = 90 * scale;
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Resize width");
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(field);
        // The two zeros are the steps, which takes away the plus and minus buttons.
        ImGui::InputInt("##rw", &s.form.resizex, 0, 0);
        ui::Tooltip("Added to its width on the page (page units, tenths of a millimetre; negative makes it smaller).");
        ImGui::SameLine();
        ImGui::TextUnformatted("height");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(field);
        ImGui::InputInt("##rh", &s.form.resizey, 0, 0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Offset x");
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(field);
        ImGui::InputInt("##ox", &s.form.offsetx, 0, 0);
        ui::Tooltip("Moves it on the page (page units): right and down are positive.");
        ImGui::SameLine();
        ImGui::TextUnformatted("y");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(field);
        ImGui::InputInt("##oy", &s.form.offsety, 0, 0);

        ImTextureID texture = s.loadedTexture;
        int w = s.loadedWidth, h = s.loadedHeight;
        // A newly loaded picture is previewed ahead of the school's copy. Without one, the current
        // picture is asked for and shown from the cache.
        const bool loaded = !s.loadedBytes.empty();
        if (!loaded && s.current != 0) {
            WantImage(s.current);
            texture = SchoolPictureTexture(s.current);
            const auto cached = pictureCache.find(s.current);
            w = cached != pictureCache.end() && cached->second.image ? cached->second.image->width : 0;
            h = cached != pictureCache.end() && cached->second.image ? cached->second.image->height : 0;
        }
        if (texture == ImTextureID_Invalid || w < 1 || h < 1) {
            ImGui::TextDisabled("%s", s.adding ? "Load a picture." : "Downloading the picture...");
            return;
        }
        const ImVec2 room = ImGui::GetContentRegionAvail();
        const float line = ImGui::GetTextLineHeightWithSpacing();
        // Fits the width, and the height less one line for the caption; the max keeps that height
        // above zero in a low window. At scale 1, a 50 x 50 picture in a room of 400 x 300 with
        // lines of 20 would fit 5.6 times, and the next line holds it to 2, so 100 x 100.
        float fit = std::min(room.x / float(w), std::max(1.0f, room.y - line) / float(h));
        fit = std::min(fit, 2 * scale);
        ImGui::Image(ImTextureRef(texture), ImVec2(float(w) * fit, float(h) * fit));
        ImGui::Text("%d x %d pixels%s", w, h, loaded ? " (new: Save to send it)" : "");
        return;
    }
    if (s.selected.size() < 2) {
        ImGui::TextDisabled("Choose a picture, or Add one.");
        return;
    }
    ImGui::Text("%d pictures selected", int(s.selected.size()));
    ImGui::TextUnformatted(KindsSummary(schoolData, s.selected).c_str());
    int used = 0;
    // Each test adds 0 or 1, so this counts the pictures in use, not the number of their uses.
    for (int32_t id : s.selected)
        used += !PictureUsedBy(id).empty();
    if (used > 0)
        ImGui::TextColored(kAmber, "%d of them %s in use.", used, used == 1 ? "is" : "are");
    ImGui::TextDisabled("Ctrl+click to add or take one out, Shift+click for a run, Ctrl+A for everything listed.");
    const float size = 64 * scale;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The last square in a row needs no gap after it, so one spacing is added to the width. With
    // 300 wide, squares of 64 and gaps of 8, 308 / 72 gives 4. At least 1, as the loop divides by
    // it.
    const int across = std::max(1, int((ImGui::GetContentRegionAvail().x + spacing) / (size + spacing)));
    int n = 0;
    for (int32_t id : s.selected) {
        if (n++ % across != 0)
            ImGui::SameLine();
        // Read before the thumbnail moves the cursor, so the border falls around that square.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        CachedThumbnail(*this, id, size);
        ImGui::GetWindowDrawList()->AddRect(at, ImVec2(at.x + size, at.y + size), ImGui::GetColorU32(ImGuiCol_Border));
        if (const legacy::Image* image = FindImage(schoolData, id))
            ui::Tooltip(image->name.c_str());
    }
}

void App::DrawPicturesDeletePopup()
{
    PicturesAdminState& s = picturesAdmin;
    // The flag is cleared as it is used, so one press of the button opens the popup once.
    if (s.askDelete) {
        s.askDelete = false;
        ImGui::OpenPopup("Delete pictures?");
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal("Delete pictures?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // Worked out each frame the popup is up, and the Delete button queues this same list, so what
    // is sent is what the text above it describes.
    const std::vector<int32_t> ids = PicturesToDelete(s);
    const legacy::Image* first = ids.size() == 1 ? FindImage(schoolData, ids[0]) : nullptr;
    if (ids.size() == 1)
        ImGui::Text("Delete \"%s\"?", first ? first->name.c_str() : "");
    else
        ImGui::Text("Delete these %d pictures?", int(ids.size()));
    ImGui::TextUnformatted("They're taken off the school's server: this can't be undone.");
    std::vector<std::string> inUse;
    for (int32_t id : ids) {
        const std::string uses = PictureUsedBy(id);
        const legacy::Image* image = FindImage(schoolData, id);
        if (!uses.empty())
            inUse.push_back((image ? image->name : std::string()) + ": " + uses);
    }
    if (!inUse.empty()) {
        ImGui::TextColored(kAmber, "%s in use, and will be left without a picture:", inUse.size() == 1 ? "One is" : "Some are");
        // Eight at most, to keep the popup's height in bounds: 11 in use give eight bullets and
        // "and 3 more".
        for (size_t i = 0; i < inUse.size() && i < 8; i++)
            ImGui::BulletText("%s", inUse[i].c_str());
        if (inUse.size() > 8)
            ImGui::Text("and %d more", int(inUse.size() - 8));
    }
    const float button = 100 * (host ? host->DpiScale() : 1.0f);
    if (ImGui::Button("Delete", ImVec2(button, 0))) {
        // All of this must be set before DeleteNextPicture, which takes from the queue at once and
        // adds to the results of the run. busy stays on until the run has ended and the table is
        // loaded again.
        s.deleteQueue = ids;
        s.deletedCount = 0;
        s.notDeleted.clear();
        s.message.clear();
        s.busy = true;
        DeleteNextPicture();
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Only closes the popup: the selection stays and no request is sent.
    if (ImGui::Button("Cancel", ImVec2(button, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace qv
