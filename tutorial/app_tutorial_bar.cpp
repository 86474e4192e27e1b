// What a playing run shows over the windows: the dimmed screen with its
// pulsing outline, the caption panel, the key badge, click ripples, the
// pointer, and the small bar with the run's title and keys.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "tutorial/player_rules.h"

namespace qv {

namespace {

// Draws a playing run's overlay from the player's state, on ImGui's foreground list, and lets the
// small bar resume or stop the run. The order of drawing is the order of layers: highlight,
// caption panel, key badge, ripples, pointer, then the bar as a window of its own. Positions that
// belong to controls or the pointer go through the camera's mapping, while panels and text keep to
// the screen. After the run ends, its result takes the caption's place for a few seconds. While a
// video is being made, its settings decide on captions and pointer, and the bar is left out.
ImU32 Rgba(int r, int g, int b, double a) { return IM_COL32(r, g, b, static_cast<int>(std::clamp(a, 0.0, 255.0))); }

// The width is rounded up to a whole pixel, so boxes sized from it don't cut the last letter. The
// default wrap of -1 means no wrapping.
ImVec2 TextSize(float fontSize, const std::string& text, float wrap = -1)
{
    ImVec2 size = ImGui::GetFont()->CalcTextSizeA(fontSize, FLT_MAX, wrap, text.c_str());
    return ImVec2(std::ceil(size.x), size.y);
}

} // namespace

void App::DrawTutorialBar()
{
    tutorial::PlayerState& p = tutorial;
    bool playing = p.playing;
    if (!playing) {
        if (p.result.empty())
            return;
        // The closing message stays for four seconds, then is cleared, which makes later frames
        // return at once.
        if (SteadySeconds() - p.finishedAt >= 4) {
            p.result.clear();
            return;
        }
    }
    const float s = host ? host->DpiScale() : 1.0f;
    ImGuiViewport* vp = ImGui::GetMainViewport();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float fontSize = ImGui::GetFontSize();
    const tutorial::Camera& cam = p.camera;
    // DrawTutorialForeground magnifies the windows but leaves the foreground list alone, so
    // anything here that must sit on a control is mapped by hand. Until the camera has been given
    // a view, positions pass through unchanged.
    bool mapped = cam.viewMaxX > cam.viewMinX;
    auto map = [&](float x, float y) {
        return mapped ? ImVec2(static_cast<float>(cam.MapX(x)), static_cast<float>(cam.MapY(y))) : ImVec2(x, y);
    };
    ImVec2 vmin = vp->Pos, vmax(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y);

    // Highlight.
    if (playing) {
        // Several highlighted controls share one box, the smallest that holds them all. Names not
        // found on screen are skipped, and if none is found nothing is dimmed.
        bool any = false;
        ImVec2 a, b;
        for (const std::string& name : p.highlighted)
            if (auto c = tutorial::FindControl(name)) {
                a = any ? ImVec2(std::min(a.x, c->minX), std::min(a.y, c->minY)) : ImVec2(c->minX, c->minY);
                b = any ? ImVec2(std::max(b.x, c->maxX), std::max(b.y, c->maxY)) : ImVec2(c->maxX, c->maxY);
                any = true;
            }
        if (any) {
            ImVec2 bmin = map(a.x, a.y), bmax = map(b.x, b.y);
            bmin.x -= 6 * s, bmin.y -= 6 * s, bmax.x += 6 * s, bmax.y += 6 * s;
            ImU32 dim = IM_COL32(0, 0, 0, 120);
            // Four strips leave the box clear: the top and bottom ones run the full width, the
            // side ones fill only the height between. They don't overlap, as doubled shading would
            // show as darker corners.
            dl->AddRectFilled(vmin, ImVec2(vmax.x, bmin.y), dim);
            dl->AddRectFilled(ImVec2(vmin.x, bmax.y), vmax, dim);
            dl->AddRectFilled(ImVec2(vmin.x, bmin.y), ImVec2(bmin.x, bmax.y), dim);
            dl->AddRectFilled(ImVec2(bmax.x, bmin.y), ImVec2(vmax.x, bmax.y), dim);
            // Swings between 51 and 255, so the outline stays visible at its faintest.
            double pulse = (0.6 + 0.4 * std::sin(4 * p.clock)) * 255;
            dl->AddRect(bmin, bmax, Rgba(255, 200, 40, pulse), 6 * s, 0, 3 * s);
            if (!p.highlightText.empty()) {
                ImVec2 t = TextSize(fontSize, p.highlightText);
                float top = bmax.y + 8 * s;
                // The label goes above the box when there's no room below. At scale 1, with the
                // box ending at 1000 and the screen at 1030, a text 16 high would need 1008 + 16 +
                // 12 = 1036, so it moves up.
                if (t.y + top + 12 * s > vmax.y)
                    top = bmin.y - t.y - 20 * s;
                float left = std::max(bmin.x, vmin.x + 8);
                // Applied last, so the right edge wins: a label wider than the screen runs off on
                // the left.
                left = std::min(left, vmax.x - t.x - 20 * s);
                dl->AddRectFilled(ImVec2(left, top), ImVec2(left + t.x + 16 * s, top + t.y + 10 * s),
                    IM_COL32(255, 200, 40, 240), 4 * s);
                dl->AddText(ImVec2(left + 8 * s, top + 5 * s), IM_COL32(20, 20, 20, 255), p.highlightText.c_str());
            }
        }
    }

    // Caption panel.
    std::string text = playing ? p.caption : p.result;
    if (video.making && video.captions != "both" && video.captions != "burn")
        text.clear(); // the video's captions go to files only, or nowhere
    if (!text.empty()) {
        // At scale 1 a view 1000 wide gives min(900, 700) - 28 = 672 for the text; from about 1286
        // on, the 900 limit takes over. The 28 is the padding, 14 on each side.
        float wrap = std::min(900 * s, 0.7f * vp->Size.x) - 28 * s;
        float big = fontSize * 1.25f;
        ImVec2 t = TextSize(big, text, wrap);
        std::string step;
        if (playing && !p.chapter.empty()) {
            // Without a total set by the player, the run's chapter events are counted; at least 1
            // keeps "of 0" from showing.
            int total = p.stepTotal;
            if (total <= 0) {
                total = 0;
                for (const tutorial::Event& e : p.run.events)
                    total += e.kind == tutorial::KindChapter;
            }
            total = std::max(total, 1);
            step = "Step " + std::to_string(p.chaptersSeen) + " of " + std::to_string(total) + ": " + p.chapter;
        }
        const std::string note = tutorial::VoiceNote(tutorialVoice.on, tutorialVoice.voiceId);
        const float noteWidth = TextSize(fontSize, note).x;
        // The step title and the voice note share one row above the caption. With neither, the row
        // takes no height.
        float header = step.empty() && note.empty() ? 0 : 6 * s + fontSize;
        // Wide enough for the longer of the header row and the caption, with a 16 gap between step
        // and note so they don't touch.
        float width = std::max(TextSize(fontSize, step).x + noteWidth + (note.empty() ? 0 : 16 * s), t.x) + 28 * s;
        float height = t.y + header + 28 * s;
        ImVec2 pmin(vmin.x + (vp->Size.x - width) / 2, vmax.y - 48 * s - height);
        ImVec2 pmax(pmin.x + width, pmin.y + height);
        dl->AddRectFilled(pmin, pmax, IM_COL32(24, 28, 36, 235), 10 * s);
        if (!step.empty())
            dl->AddText(ImVec2(pmin.x + 14 * s, pmin.y + 9.8f * s), IM_COL32(255, 200, 40, 255), step.c_str());
        if (!note.empty())
            dl->AddText(ImVec2(pmax.x - 14 * s - noteWidth, pmin.y + 9.8f * s), IM_COL32(170, 180, 195, 255),
                note.c_str());
        dl->AddText(ImGui::GetFont(), big, ImVec2(pmin.x + 14 * s, pmin.y + 14 * s + header), IM_COL32_WHITE,
            text.c_str(), nullptr, wrap);
    }
    if (!playing)
        return;

    // Key badge.
    if (p.chordAge >= 0 && p.chordAge < 1.4 && !p.chordText.empty()) {
        // Full strength for the first second, then a fade over 0.4: at 1.2 seconds it is 1 - 0.2 /
        // 0.4 = 0.5.
        double f = p.chordAge < 1 ? 1 : 1 - (p.chordAge - 1) / 0.4;
        ImVec2 t = TextSize(fontSize, p.chordText);
        ImVec2 bmin(vmin.x + vp->Size.x / 2 - t.x / 2 - 12 * s, vmin.y + vp->Size.y * 0.55f);
        ImVec2 bmax(bmin.x + t.x + 24 * s, bmin.y + t.y + 14 * s);
        dl->AddRectFilled(bmin, bmax, Rgba(250, 250, 250, 240 * f), 6 * s);
        dl->AddRect(bmin, bmax, Rgba(60, 60, 60, 255 * f), 6 * s, 0, 2 * s);
        if (255 * f > 0)
            dl->AddText(ImVec2(bmin.x + 12 * s, bmin.y + 7 * s), Rgba(20, 20, 20, 255 * f), p.chordText.c_str());
    }

    // Ripples.
    const bool pointer = !video.making || video.showPointer;
    // With the pointer hidden the loop gets an empty list, so the rings go with it.
    for (const tutorial::Ripple& r : pointer ? p.ripples : std::vector<tutorial::Ripple>{}) {
        // A ring lasts 0.6 seconds, growing as it fades: at 0.3 the share is 0.5, the alpha 110
        // and the radius 17, before scale and zoom. Past 0.6 the alpha is below zero and nothing
        // is drawn.
        double share = r.age / 0.6;
        double alpha = (1 - share) * 220;
        bool right = r.button == 1;
        ImU32 colour = right ? Rgba(230, 80, 60, alpha) : Rgba(255, 200, 40, alpha);
        float radius = static_cast<float>((22 * share + 6) * s * cam.zoom);
        ImVec2 at = map(r.x, r.y);
        if (alpha > 0 && radius >= 0.5f)
            dl->AddCircle(at, radius - 0.5f, colour, 31, 3 * s);
        if (right && share < 0.7 && alpha > 0)
            dl->AddText(ImVec2(at.x + 10 * s, at.y - 22 * s), colour, "right");
    }

    // Pointer.
    if (pointer) {
        float k = 1.15f * s;
        ImVec2 tip = map(p.pointerX, p.pointerY);
        // The first point is the arrow's tip, so it lands exactly on the pointer's position. The
        // notches beside the tail make the outline concave, which the plain convex fill would draw
        // wrongly.
        const float offsets[][2] = {{0, 0}, {0, 17}, {4.5f, 13}, {7.5f, 20}, {10, 19}, {7, 12.5f}, {12.5f, 12.5f}};
        ImVec2 points[7];
        for (int i = 0; i < 7; i++)
            points[i] = ImVec2(tip.x + offsets[i][0] * k, tip.y + offsets[i][1] * k);
        dl->AddConcavePolyFilled(points, 7, IM_COL32_WHITE);
        dl->AddPolyline(points, 7, IM_COL32(20, 20, 20, 255), ImDrawFlags_Closed, 1.5f * s);
    }

    // The bar.
    if (video.making)
        return;
    std::string label = p.run.title.empty() ? "Tutorial" : p.run.title;
    ImGui::SetNextWindowPos(ImVec2(vmax.x - 8 * s, vmax.y - 4 * s), ImGuiCond_Always, ImVec2(1, 1));
    ImGui::SetNextWindowBgAlpha(0.95f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove
        | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize
        | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    // While the run plays, the bar lets the mouse through, so it can't block controls beneath it.
    // Paused, it has to take clicks for its two buttons.
    if (!p.paused)
        flags |= ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##tutorialbar", nullptr, flags)) {
        if (p.paused) {
            ImGui::Text("Paused: %s", label.c_str());
            ImGui::SameLine();
            if (ImGui::Button("Resume"))
                ResumeTutorial();
            ImGui::SameLine();
            if (ImGui::Button("Stop"))
                StopTutorial("Tutorial stopped.");
        } else {
            ImGui::Text("%s   -   Esc stops, Space pauses, C turns the camera %s, moving the mouse takes over",
                label.c_str(), p.cameraOn ? "off" : "on");
        }
    }
    ImGui::End();
}

} // namespace qv
