// Aiming the tutorial camera at the current shot each frame, and magnifying
// the finished frame's drawing towards it.
#include "app/app.h"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"

namespace qv {

// Picks where the camera should look from the current shot's name, then lets Camera::Update move
// it on by dt. Fixed shots frame the whole view, a window or a control; "follow" keeps the pointer
// in sight, and any other name goes by the highlighted controls or the pointer's event. A shot
// whose control isn't found leaves the last target standing. The camera kept in the player's state
// is then used by DrawTutorialForeground to magnify the frame's finished drawing.
void App::UpdateTutorialCamera(double dt)
{
    tutorial::PlayerState& p = tutorial;
    tutorial::Camera& c = p.camera;
    ImGuiViewport* vp = ImGui::GetMainViewport();
    // An empty view marks a camera not yet used. Current and target values are set alike, so it
    // starts at rest on the whole view instead of gliding in.
    if (c.viewMaxX - c.viewMinX <= 0) {
        c.centreX = c.targetX = vp->Pos.x + vp->Size.x / 2;
        c.centreY = c.targetY = vp->Pos.y + vp->Size.y / 2;
        c.zoom = c.targetZoom = 1;
    }
    // Refreshed on every call, so a resized or moved window takes effect at once; the old target
    // is then clamped to the new view.
    c.viewMinX = vp->Pos.x;
    c.viewMinY = vp->Pos.y;
    c.viewMaxX = vp->Pos.x + vp->Size.x;
    c.viewMaxY = vp->Pos.y + vp->Size.y;
    c.ClampCentre(c.targetX, c.targetY, c.targetZoom);

    // The index can stand past the last event, which leaves no event to go by.
    const tutorial::Event* e = p.eventIndex < p.run.events.size() ? &p.run.events[p.eventIndex] : nullptr;
    c.frozen = e && e->kind == tutorial::KindDrag && p.phase == 5;
    std::string shot = p.cameraOn ? p.cameraShot : "off";

    if (shot == "off" || shot == "wide") {
        if (!c.frozen) {
            c.targetZoom = 1;
            c.targetX = (c.viewMinX + c.viewMaxX) / 2;
            c.targetY = (c.viewMinY + c.viewMaxY) / 2;
        }
    } else if (shot.rfind("panel:", 0) == 0) {
        // "panel:Marks" becomes "window:Marks", the first six characters being the prefix.
        if (auto w = tutorial::FindControl("window:" + shot.substr(6)))
            c.Frame(w->minX, w->minY, w->maxX, w->maxY, 16, 2);
    } else if (shot.rfind("control:", 0) == 0) {
        if (auto w = tutorial::FindControl(shot.substr(8)))
            c.Frame(w->minX, w->minY, w->maxX, w->maxY, 120, 2.5);
    } else if (shot == "follow") {
        double w = c.viewMaxX - c.viewMinX, h = c.viewMaxY - c.viewMinY;
        if (!c.frozen && w > 0) {
            c.targetZoom = 1.6;
            auto axis = [](double& target, double pointer, double lo, double hi, double size) {
                // At zoom 1.6 half the visible width is size / 3.2, and the pointer may roam a
                // third of that before the target moves. For a view from 0 to 1600, half is 500
                // and dead about 167: with the target at 800 and the pointer at 1000, the target
                // goes to about 833.
                double half = size / 3.2, dead = half / 3;
                if (target - dead > pointer)
                    target = pointer + dead;
                if (pointer > target + dead)
                    target = pointer - dead;
                // Keeps the magnified view inside the window. The max keeps the upper bound from
                // falling below the lower one, which std::clamp doesn't allow.
                target = std::clamp(target, lo + half, std::max(hi - half, lo + half));
            };
            axis(c.targetX, p.pointerX, c.viewMinX, c.viewMaxX, w);
            axis(c.targetY, p.pointerY, c.viewMinY, c.viewMaxY, h);
        }
    } else {
        bool any = false;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const std::string& name : p.highlighted)
            if (auto found = tutorial::FindControl(name)) {
                minX = any ? std::min(minX, found->minX) : found->minX;
                minY = any ? std::min(minY, found->minY) : found->minY;
                maxX = any ? std::max(maxX, found->maxX) : found->maxX;
                maxY = any ? std::max(maxY, found->maxY) : found->maxY;
                any = true;
            }
        bool pointerEvent = e
            && (e->kind == tutorial::KindPoint || e->kind == tutorial::KindClick || e->kind == tutorial::KindDrag
                || e->kind == tutorial::KindType);
        if (any && maxX > minX) {
            c.Frame(minX, minY, maxX, maxY, 60, 1.6);
        } else if (pointerEvent && p.phase > 0) {
            // In phase 1 the place the pointer is heading for is framed, not where it is now, so
            // the camera doesn't trail behind it.
            double x = p.phase == 1 ? p.moveToX : p.pointerX;
            double y = p.phase == 1 ? p.moveToY : p.pointerY;
            double bw = 0.55 * (c.viewMaxX - c.viewMinX) / 2, bh = 0.55 * (c.viewMaxY - c.viewMinY) / 2;
            c.Frame(x - bw, y - bh, x + bw, y + bh, 0, 1.6);
        }
    }
    c.Update(dt);
}

// Has to run after ImGui::Render has built the draw data and before it is sent to the screen, once
// a frame, as it changes the vertices in place. At rest and unmagnified it leaves the frame alone.
void App::DrawTutorialForeground(ImDrawData* drawData)
{
    const tutorial::Camera& c = tutorial.camera;
    if (!tutorial.playing || !drawData || (!c.IsMoving() && c.zoom < 1.0001))
        return;
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    ImGuiWindow* bar = ImGui::FindWindowByName("##tutorialbar");
    float zoom = static_cast<float>(c.zoom);
    float cx = static_cast<float>(c.centreX), cy = static_cast<float>(c.centreY);
    float vx = static_cast<float>((c.viewMinX + c.viewMaxX) / 2), vy = static_cast<float>((c.viewMinY + c.viewMaxY) / 2);
    for (ImDrawList* list : drawData->CmdLists) {
        // The overlay has mapped its own positions already and would be moved twice; the bar must
        // stay where the user can click it.
        if (list == foreground || (bar && list == bar->DrawList))
            continue;
        for (ImDrawVert& v : list->VtxBuffer) {
            // The camera's centre lands in the middle of the view. With the centre at 400, zoom 2
            // and the middle at 800, x = 500 goes to 1000.
            v.pos.x = (v.pos.x - cx) * zoom + vx;
            v.pos.y = (v.pos.y - cy) * zoom + vy;
        }
        for (ImDrawCmd& cmd : list->CmdBuffer) {
            // Clip rectangles need the same change, or the magnified drawing would be cut off at
            // its old edges.
            cmd.ClipRect.x = (cmd.ClipRect.x - cx) * zoom + vx;
            cmd.ClipRect.y = (cmd.ClipRect.y - cy) * zoom + vy;
            cmd.ClipRect.z = (cmd.ClipRect.z - cx) * zoom + vx;
            cmd.ClipRect.w = (cmd.ClipRect.w - cy) * zoom + vy;
        }
    }
}

} // namespace qv
