// The signature tidying window: the picture with its crop and the report's
// signature line, the clean-up settings, the result at printed size, and
// saving it as a teacher's signature or handing it to the Pictures window.
#include "app/app.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "output/school_picture.h"
#include "platform/file_dialogs.h"
#include "platform/host.h"

namespace qv {

namespace {

// Bit flags, so a corner is two edges at once: Left and Top together are 5. Whole means moving the
// crop without resizing it, and EdgesNear gives it alone.
enum Edge : int32_t { Left = 1, Right = 2, Top = 4, Bottom = 8, Whole = 16 };

// The edges within reach of the mouse, in screen pixels.
int32_t EdgesNear(ImVec2 mouse, ImVec2 min, ImVec2 max, float reach)
{
    int32_t edges = 0;
    // A side counts only along its own length plus the reach; otherwise the mouse far above the
    // crop could still catch its left edge.
    if (mouse.y >= min.y - reach && mouse.y <= max.y + reach) {
        // On a crop narrower than the reach both sides may be near; the left one wins, as the top
        // one does below.
        if (std::fabs(mouse.x - min.x) <= reach)
            edges |= Left;
        else if (std::fabs(mouse.x - max.x) <= reach)
            edges |= Right;
    }
    // Tested apart from the sides, so near a corner both blocks add their edge.
    if (mouse.x >= min.x - reach && mouse.x <= max.x + reach) {
        if (std::fabs(mouse.y - min.y) <= reach)
            edges |= Top;
        else if (std::fabs(mouse.y - max.y) <= reach)
            edges |= Bottom;
    }
    // Strictly inside and near no edge, so resizing takes precedence over moving.
    if (edges == 0 && mouse.x > min.x && mouse.x < max.x && mouse.y > min.y && mouse.y < max.y)
        edges = Whole;
    return edges;
}

// Picks the mouse cursor for the edges found by EdgesNear, or for those being dragged.
ImGuiMouseCursor CursorFor(int32_t edges)
{
    if (edges & Whole)
        return ImGuiMouseCursor_ResizeAll;
    const bool h = edges & (Left | Right), v = edges & (Top | Bottom);
    // Top left and bottom right share one diagonal; the other two corners take the opposite one.
    if (h && v)
        return ((edges & Left) && (edges & Top)) || ((edges & Right) && (edges & Bottom)) ? ImGuiMouseCursor_ResizeNWSE
                                                                                       : ImGuiMouseCursor_ResizeNESW;
    if (h)
        return ImGuiMouseCursor_ResizeEW;
    if (v)
        return ImGuiMouseCursor_ResizeNS;
    return ImGuiMouseCursor_Arrow;
}

// The crop moved by the drag from where it started; at least 8 pixels each way.
tidy::Rect Dragged(tidy::Rect c, int32_t edges, float dx, float dy)
{
    // The rectangle is x, y, width, height. Moving changes the first two and leaves the size
    // alone; nothing here holds the crop inside the picture.
    if (edges & Whole) {
        c[0] += dx;
        c[1] += dy;
        return c;
    }
    if (edges & Left) {
        // The right edge is held still while the left one moves. With x 100, width 50 and dx 60,
        // the right edge is 150, x stops at 142 and the width becomes 8.
        const float right = c[0] + c[2];
        c[0] = std::min(right - 8, c[0] + dx);
        c[2] = right - c[0];
    }
    // Moving the right edge changes the width alone, so x needs no correction.
    if (edges & Right)
        c[2] = std::max(8.0f, c[2] + dx);
    if (edges & Top) {
        const float bottom = c[1] + c[3];
        c[1] = std::min(bottom - 8, c[1] + dy);
        c[3] = bottom - c[1];
    }
    if (edges & Bottom)
        c[3] = std::max(8.0f, c[3] + dy);
    return c;
}

} // namespace

// Draws the window each frame from signatureTidy, the state shared with the canvas and the panel.
// Those two change the settings and set dirty; the result is worked out again at the top of the
// next frame, or at once when the save button needs it.
void App::DrawSignatureTidy()
{
    SignatureTidyState& s = signatureTidy;
    if (!s.open) {
        // Makes the next opening count as a first frame, which places the window afresh.
        s.shown = false;
        return;
    }
    // Done before anything is drawn, so the canvas and the result match the settings. Several
    // changes in one frame cost one computation.
    if (s.dirty)
        RecomputeSignatureTidy();
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // On the first frame after opening, place and size are forced over whatever ImGui remembers;
    // after that the user's own moving and resizing stands.
    const ImGuiCond place = s.shown ? ImGuiCond_Appearing : ImGuiCond_Always;
    ImGui::SetNextWindowPos(viewport->GetCenter(), place, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, 1180 * scale), std::min(viewport->Size.y * 0.92f, 720 * scale)), place);
    ImGui::SetNextWindowSizeConstraints(ImVec2(760 * scale, 520 * scale), ImVec2(FLT_MAX, FLT_MAX));
    if (s.focusOnce) {
        ImGui::SetNextWindowFocus();
        s.focusOnce = false;
    }
    s.shown = true;
    // Closing is noted in this local and passed to s.open after dock::End, so the window finishes
    // its frame first.
    bool open = true;
    if (dock::Begin("Tidy a signature###sigtidy", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("signature", "Tidy a signature");
        const ImGuiStyle& style = ImGui::GetStyle();
        // Two rows kept free under the canvas and panel: the name, and the buttons.
        const float reserve = (ImGui::GetFrameHeight() + style.ItemSpacing.y) * 2;
        const float height = std::max(ImGui::GetFrameHeight() * 4, ImGui::GetContentRegionAvail().y - reserve);
        const float panel = 330 * scale;
        // The canvas takes the width the fixed panel leaves. Scrolling is off, so the picture
        // stays put under the mouse while the crop is dragged.
        if (ImGui::BeginChild("##sigcanvas", ImVec2(ImGui::GetContentRegionAvail().x - panel - style.ItemSpacing.x, height),
                ImGuiChildFlags_Borders, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
            DrawSignatureCanvas(scale);
        ImGui::EndChild();
        ImGui::SameLine();
        if (ImGui::BeginChild("##sigpanel", ImVec2(panel, height)))
            DrawSignaturePanel(scale);
        ImGui::EndChild();

        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Name");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(360 * scale);
        char name[256] = {};
        // Copies at most 255 bytes, which leaves the last zero as the terminator. A longer name
        // shows cut off, and s.name is replaced only once the field is edited.
        s.name.copy(name, sizeof(name) - 1);
        if (ImGui::InputText("##signame", name, sizeof(name)))
            s.name = name;
        if (!s.error.empty()) {
            ImGui::SameLine();
            ImGui::TextColored(ImVec4(0.85f, 0.45f, 0.1f, 1.0f), "%s", s.error.c_str());
        }
        ImGui::Separator();
        const float button = 120 * scale;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX()
            + std::max(0.0f, ImGui::GetContentRegionAvail().x - button * 2 - style.ItemSpacing.x));
        // Needs a picture and a name, and stays off while an upload is running so that a second
        // click can't start another.
        ImGui::BeginDisabled(s.working.pixels.empty() || s.name.empty() || s.uploading);
        if (ImGui::Button(s.mode == 1 ? "Use it" : "Save", ImVec2(button, 0))) {
            // The canvas or panel may have set dirty earlier in this same frame, after the
            // recompute at the top; without this, the old result would be saved.
            if (s.dirty)
                RecomputeSignatureTidy();
            // The clean-up may leave nothing; then the click does nothing and the window stays
            // open.
            if (s.result.width > 0 && s.result.height > 0) {
                // Mode 1 hands the result to the Pictures window and closes this one; otherwise it
                // is saved as a signature and the window stays open.
                if (s.mode == 1) {
                    PicturesAdminState& p = picturesAdmin;
                    // Runs before the new bytes, size and texture are stored, so what it clears
                    // can't be theirs.
                    ForgetLoadedPicture();
                    p.loadedBytes = EncodePicture(s.result.pixels, s.result.width, s.result.height);
                    p.loadedWidth = s.result.width;
                    p.loadedHeight = s.result.height;
                    if (host)
                        p.loadedTexture = host->CreateTexture(s.result.pixels.data(), s.result.width, s.result.height);
                    p.form.name = s.name;
                    // Size and offsets left in the form by an earlier picture must not apply to
                    // this one.
                    p.form.resizex = p.form.resizey = p.form.offsetx = p.form.offsety = 0;
                    p.message = "Tidied: Save to send it to the school.";
                    open = false;
                } else {
                    // Set before the call, so SignatureDone is free to change it.
                    s.uploading = true;
                    SignatureDone();
                }
            }
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(button, 0)))
            open = false;
    }
    dock::End();
    if (!open)
        s.open = false;
}

// Shows the turned picture with the crop on top and lets the mouse change the crop. The crop is
// kept in picture pixels; min and d turn it into screen positions, and drags are divided by d to
// come back.
void App::DrawSignatureCanvas(float scale)
{
    SignatureTidyState& s = signatureTidy;
    std::string dropped;
    // Taken before the early return, so a file can be dropped on the empty canvas too.
    if (TakeDroppedFile(dropped))
        ImportPictureFile(dropped);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // Also keeps an empty picture out of the divisions by its width and height below.
    if (s.turned.pixels.empty() || s.previewTexture == ImTextureID_Invalid) {
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + avail.y / 2 - ImGui::GetTextLineHeight());
        ui::CenteredText("Load a scanned or photographed signature (or drop one here).");
        return;
    }
    const float w = float(s.turned.width), h = float(s.turned.height);
    // The smaller ratio makes the whole picture fit with a margin of 4 pixels. A 1000 x 400
    // picture in 508 x 308 gives 0.75 by height and 0.5 by width, so it is drawn at 0.5 as 500 x
    // 200.
    const float d = std::min((avail.y - 8) / h, (avail.x - 8) / w);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 min(origin.x + (avail.x - w * d) / 2, origin.y + (avail.y - h * d) / 2);
    const ImVec2 max(min.x + w * d, min.y + h * d);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddImage(s.previewTexture, min, max);

    const tidy::Rect& c = s.settings.crop;
    const ImVec2 c0(min.x + c[0] * d, min.y + c[1] * d), c1(min.x + (c[0] + c[2]) * d, min.y + (c[1] + c[3]) * d);
    const ImU32 shade = IM_COL32(0, 0, 0, 0x46);
    const ImVec2 wmin = ImGui::GetWindowPos();
    const ImVec2 wmax(wmin.x + ImGui::GetWindowWidth(), wmin.y + ImGui::GetWindowHeight());
    // The part of the picture that lies within the window; the shading is held to it even when the
    // crop reaches past the picture.
    const ImVec2 lo(std::max(min.x, wmin.x), std::max(min.y, wmin.y)), hi(std::min(max.x, wmax.x), std::min(max.y, wmax.y));
    // Four strips shade what is outside the crop: above and below at full width, then left and
    // right between them. They don't overlap, so no part is darkened twice.
    draw->AddRectFilled(lo, ImVec2(hi.x, std::clamp(c0.y, lo.y, hi.y)), shade);
    draw->AddRectFilled(ImVec2(lo.x, std::clamp(c1.y, lo.y, hi.y)), hi, shade);
    draw->AddRectFilled(ImVec2(lo.x, std::clamp(c0.y, lo.y, hi.y)), ImVec2(std::clamp(c0.x, lo.x, hi.x), std::clamp(c1.y, lo.y, hi.y)), shade);
    draw->AddRectFilled(ImVec2(std::clamp(c1.x, lo.x, hi.x), std::clamp(c0.y, lo.y, hi.y)), ImVec2(hi.x, std::clamp(c1.y, lo.y, hi.y)), shade);
    ImVec4 highlight = ImGui::GetStyleColorVec4(ImGuiCol_TextLink);
    highlight.w = float(0xE0) / 255.0f;
    draw->AddRect(c0, c1, ImGui::GetColorU32(highlight), 0, 0, 2 * scale);
    const ImU32 red = IM_COL32(220, 40, 40, 220);
    // The line sits five ninths down the crop: 100 pixels below the top of a crop 180 high.
    // DrawSignaturePanel uses the same fraction, so the two must change together.
    const float line = c0.y + (c1.y - c0.y) * 5 / 9;
    // Dashes of 7 with gaps of 5; the last is cut at the crop's right edge.
    for (float x = c0.x; x < c1.x; x += 12 * scale)
        draw->AddLine(ImVec2(x, line), ImVec2(std::min(x + 7 * scale, c1.x), line), red, 1.5f * scale);
    draw->AddText(ImVec2(c0.x + 4 * scale, line + 2 * scale), red, "the report's signature line");

    // The item queries below refer to this button, so no other item may come between. It also
    // takes the mouse press, which would otherwise drag the window.
    ImGui::InvisibleButton("##canvas", avail);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The edges are looked up only while the button is up, so a press keeps the edge that was
    // under the mouse even if the mouse then runs ahead of it.
    if (ImGui::IsItemHovered() && !ImGui::IsMouseDown(ImGuiMouseButton_Left))
        s.hoverEdges = EdgesNear(mouse, c0, c1, 7 * scale);
    else if (!ImGui::IsItemHovered() && s.dragEdges == 0)
        s.hoverEdges = 0;
    if (ImGui::IsItemActivated()) {
        s.dragEdges = s.hoverEdges;
        // Each frame of a drag starts again from this crop with the whole distance moved, so
        // hitting the smallest size doesn't lose or add movement.
        s.cropAtDragStart = s.settings.crop;
    }
    if (s.dragEdges != 0 && ImGui::IsItemActive()) {
        // A threshold of 0 makes the crop follow from the first pixel. At d 0.5, 30 screen pixels
        // move it by 60 picture pixels.
        const ImVec2 drag = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0);
        s.settings.crop = Dragged(s.cropAtDragStart, s.dragEdges, drag.x / d, drag.y / d);
    }
    // The costly recompute waits for the release; during the drag just the outline, line and
    // shading move.
    if (ImGui::IsItemDeactivated() && s.dragEdges != 0) {
        s.dragEdges = 0;
        s.dirty = true;
    }
    // The dragged edges come first, so the cursor keeps its shape when the mouse leaves the canvas
    // during a drag.
    const int32_t shown = s.dragEdges != 0 ? s.dragEdges : s.hoverEdges;
    if (shown != 0 && (ImGui::IsItemHovered() || s.dragEdges != 0))
        ImGui::SetMouseCursor(CursorFor(shown));
}

// Edits the settings in place and gathers what happened in two flags, which are turned into a crop
// reset and a dirty mark after the last control. The lower part draws the latest result as it will
// sit on the report.
void App::DrawSignaturePanel(float scale)
{
    SignatureTidyState& s = signatureTidy;
    tidy::Settings& t = s.settings;
    // A negative width ends the slider that far from the right edge, which leaves room for its
    // label.
    const float sliders = -90 * scale;
    // The file dialog goes through RunLater instead of opening in the middle of drawing. An empty
    // path means nothing was picked.
    if (ImGui::Button("Load a picture...", ImVec2(-FLT_MIN, 0)))
        RunLater([this] {
            const std::string path = platform::OpenFileDialog(
                "Load a signature", "Pictures and scanned PDFs", "png;jpg;jpeg;bmp;gif;tif;tiff;pdf;heic;webp");
            if (!path.empty())
                ImportPictureFile(path);
        });
    ui::Tooltip("PNG, JPEG, BMP, GIF, TIFF, or a PDF from a scanner. A whole scanned page is fine: the writing is "
                "found on it.");
    bool changed = false, cropReset = false;
    // Without a picture everything down to the width is off, while the load button above stays
    // usable.
    ImGui::BeginDisabled(s.working.pixels.empty());
    ImGui::SeparatorText("Straighten");
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
    // The crop is in pixels of the turned picture, so after another turn the old crop would frame
    // something else.
    if (ImGui::SliderFloat("##angle", &t.angle, -15, 15, "%.1f degrees"))
        changed = cropReset = true;
    ImGui::SameLine();
    if (ImGui::Button("Level it", ImVec2(-FLT_MIN, 0))) {
        t.angle = tidy::AutoLevel(s.working, t);
        changed = cropReset = true;
    }
    ui::Tooltip("Turns it so the writing runs level.");
    ImGui::SeparatorText("Clean up");
    changed |= ImGui::Checkbox("Even out the paper's shading", &t.evenShading);
    ui::Tooltip("Scans and photos are darker in places: this makes all the paper white.");
    ImGui::SetNextItemWidth(sliders);
    if (ImGui::SliderFloat("Paper", &t.paper, 0.02f, 0.6f, "%.2f")) {
        // Ink stays at least 0.05 above paper: with ink at 0.3, moving paper to 0.5 lifts ink to
        // 0.55.
        t.ink = std::max(t.ink, t.paper + 0.05f);
        changed = true;
    }
    ui::Tooltip("More: greyer marks count as paper and go white.");
    ImGui::SetNextItemWidth(sliders);
    if (ImGui::SliderFloat("Ink", &t.ink, 0.1f, 1.0f, "%.2f")) {
        // The same rule from the other side: with paper at 0.3, ink dragged to 0.1 springs back to
        // 0.35.
        t.ink = std::max(t.ink, t.paper + 0.05f);
        changed = true;
    }
    ui::Tooltip("Less: fainter strokes become full ink (bolder writing).");
    ImGui::SetNextItemWidth(sliders);
    changed |= ImGui::SliderInt("Specks", &t.specks, 0, 200, "%d");
    ui::Tooltip("Dots and marks smaller than this (in pixels) are taken out. 0 keeps everything.");
    ImGui::SeparatorText("Ink colour");
    changed |= ImGui::RadioButton("Blue", &t.inkColour, 0);
    ImGui::SameLine();
    changed |= ImGui::RadioButton("Black", &t.inkColour, 1);
    ImGui::SameLine();
    changed |= ImGui::RadioButton("As scanned", &t.inkColour, 2);
    changed |= ImGui::Checkbox("Clear paper", &t.clearPaper);
    ui::Tooltip("The paper is see-through, so the report's signature line and box colour show through. Off: white "
                "paper.");
    ImGui::SeparatorText("Crop and size");
    // No fitting is done here; the button just asks for it through the reset below.
    if (ImGui::Button("Fit the crop to the writing", ImVec2(-FLT_MIN, 0)))
        changed = cropReset = true;
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("Drag the crop's edges (or inside it to move it) so the writing sits on the red line; tails and "
                       "loops go below it.");
    ImGui::PopStyleColor();
    ImGui::SetNextItemWidth(sliders);
    changed |= ImGui::SliderFloat("Width", &t.widthMm, 20, 120, "%.0f mm");
    ui::Tooltip("How wide it is on the printed report.");
    ImGui::EndDisabled();
    // An all-zero crop asks the recompute for a fresh fit. Whatever sets cropReset sets changed as
    // well, so dirty follows.
    if (cropReset)
        t.crop = {0, 0, 0, 0};
    if (changed)
        s.dirty = true;

    ImGui::SeparatorText("On the report");
    // Comes after EndDisabled, so leaving early keeps ImGui's disabled state balanced.
    if (s.working.pixels.empty() || s.resultTexture == ImTextureID_Invalid)
        return;
    // Printed size on screen: 96 pixels an inch.
    const float perMm = 0.1f * 3.7795277f * scale;
    // A result pixel is a tenth of a millimetre on paper, so 600 pixels are 60 mm and take about
    // 227 screen pixels at scale 1.
    const float pw = float(s.result.width) * perMm, j = float(s.result.height) * perMm;
    const ImVec2 box = ImGui::GetCursorScreenPos();
    const float boxWidth = ImGui::GetContentRegionAvail().x;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(box, ImVec2(box.x + boxWidth, box.y + j + 4 * scale), IM_COL32_WHITE);
    // The 2 pixels added here and the 4 in the white box leave an equal margin above and below the
    // picture.
    const float line = box.y + j * 5 / 9 + 2 * scale;
    const float textWidth = std::ceil(ImGui::CalcTextSize("Teacher: ").x);
    draw->AddText(ImVec2(box.x + 4 * scale, line - 0.8f * ImGui::GetFontSize()), IM_COL32_BLACK, "Teacher: ");
    const float start = box.x + 4 * scale + textWidth;
    // The line runs about 20 past the picture, is at least some 60 long for a narrow one, and
    // stops short of the box's right edge.
    draw->AddLine(ImVec2(start, line),
        ImVec2(std::min(box.x + textWidth + std::max(60 * scale, pw) + 20 * scale, box.x + boxWidth - 4 * scale), line),
        IM_COL32_BLACK, 1.0f);
    // Placed so that the picture's five-ninths point falls on the line, as the canvas shows it;
    // the rest hangs below.
    draw->AddImage(s.resultTexture, ImVec2(start, line - j * 5 / 9), ImVec2(start + pw, line + j * 4 / 9));
    // The draw list moves no cursor, so the space is claimed here to keep the next text below the
    // picture.
    ImGui::Dummy(ImVec2(boxWidth, 6 * scale + j));
    ImGui::Text("%d x %d pixels: %.0f x %.0f mm printed", s.result.width, s.result.height, double(s.result.width) / 10,
        double(s.result.height) / 10);
}

} // namespace qv
