/*
 * Stands in for a window and renderer: it keeps a size, counts frames and hands out texture ids,
 * but draws nothing. A frame runs from BeginFrame, which gives ImGui its size and time step, to
 * Present, which answers texture requests and any capture. Queue and Wake store events under a
 * lock, and DrainEvents later takes them and runs the callbacks. The waiting methods record the
 * call and run a hook instead of sleeping.
 */
#include "platform/headless_host.h"
#include <algorithm>
#include <cmath>
#include "imgui.h"

namespace qv {

bool HeadlessHost::Open(int w, int h, const std::string& windowTitle)
{
    // At a scale of 1.5, 800 by 600 becomes 1200 by 900; fractions are cut off.
    size = {0, 0, int(float(w) * scale), int(float(h) * scale)};
    title = windowTitle;
    return true;
}

bool HeadlessHost::InitBackends()
{
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "headless";
    io.BackendRendererName = "headless";
    // Textures are "made" when the library asks (see Present), so it never
    // waits for a renderer that isn't there.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    return true;
}

void HeadlessHost::ShutdownBackends()
{
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = nullptr;
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasTextures;
    // The library's own textures are let go as a renderer would.
    for (ImTextureData* tex : ImGui::GetPlatformIO().Textures)
        if (tex->RefCount == 1) {
            // A count above 1 means another context still uses the texture, so that one is left
            // alone.
            tex->SetTexID(ImTextureID_Invalid);
            tex->SetStatus(ImTextureStatus_Destroyed);
        }
}

void HeadlessHost::BeginFrame()
{
    // The size jumps on the animation's last frame, with no steps between, and before DisplaySize
    // is set so that this frame already uses it.
    if (animationFrames > 0 && --animationFrames == 0) {
        size = animTo;
        maximised = animMaximise;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(size.w), float(size.h));
    io.DeltaTime = 1.0f / 60.0f;
}

void HeadlessHost::Present(const float clear[4])
{
    std::copy(clear, clear + 4, lastClear);
    if (ImDrawData* data = ImGui::GetDrawData(); data && data->Textures)
        for (ImTextureData* tex : *data->Textures) {
            if (tex->Status == ImTextureStatus_WantCreate) {
                // Adding 1 keeps a UniqueID of 0 from giving 0, which is ImTextureID_Invalid by
                // default.
                tex->SetTexID(ImTextureID(uintptr_t(tex->UniqueID + 1)));
                tex->SetStatus(ImTextureStatus_OK);
            } else if (tex->Status == ImTextureStatus_WantUpdates) {
                tex->SetStatus(ImTextureStatus_OK);
            } else if (tex->Status == ImTextureStatus_WantDestroy && tex->UnusedFrames > 0) {
                // Waits for a frame without use, as the current draw data may still refer to the
                // texture.
                tex->SetTexID(ImTextureID_Invalid);
                tex->SetStatus(ImTextureStatus_Destroyed);
            }
        }
    if (capture[0] > 0 && captureCallback) {
        // No renderer: the captured picture is the clear colour, BGRA.
        size_t bytes = static_cast<size_t>(capture[0]) * static_cast<size_t>(capture[1]) * 4;
        std::vector<unsigned char> pixels(bytes);
        // Clamped first so that the byte can't wrap; 0.5 gives 127.5, rounded to 128.
        auto channel = [&](int i) { return (unsigned char)std::lround(std::clamp(clear[i], 0.0f, 1.0f) * 255); };
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = channel(2);
            pixels[i + 1] = channel(1);
            pixels[i + 2] = channel(0);
            pixels[i + 3] = channel(3);
        }
        // Runs on each Present until EndCapture. The pixels are freed afterwards, so the callback
        // must copy what it keeps.
        captureCallback(pixels.data(), capture[0] * 4);
    }
    frames++;
    if (onPresent)
        onPresent();
}

HostRect HeadlessHost::CenteredRect(int w, int h)
{
    // In a window of 1920 by 1080 at scale 1, 1400 by 900 lands at 260, 90. A larger request is
    // cut to the window's size.
    HostRect r;
    r.w = std::min(size.w, int(float(w) * scale));
    r.h = std::min(size.h, int(float(h) * scale));
    r.x = (size.w - r.w) / 2;
    r.y = (size.h - r.h) / 2;
    return r;
}

HostRect HeadlessHost::RestoreRect()
{
    WindowPlacement saved = callbacks.savedPlacement ? callbacks.savedPlacement() : WindowPlacement{};
    if (saved.rect.w > 0 && saved.rect.h > 0)
        return saved.rect;
    return CenteredRect(1400, 900);
}

bool HeadlessHost::WasMaximised()
{
    return callbacks.savedPlacement && callbacks.savedPlacement().maximised;
}

// Replaces an animation still running. 0.25 seconds gives 15 frames, so the fifteenth BeginFrame
// makes the change; zero or less makes it at once.
void HeadlessHost::AnimateTo(const HostRect& to, float seconds, bool maximiseAtEnd)
{
    animTo = to;
    animMaximise = maximiseAtEnd;
    // One frame per sixtieth of a second, as a window drawn at 60 Hz would.
    animationFrames = std::max(0, int(std::ceil(seconds * 60)));
    if (animationFrames == 0) {
        size = to;
        maximised = maximiseAtEnd;
    }
}

void HeadlessHost::Wake()
{
    std::lock_guard hold(lock);
    wakes++;
}

int HeadlessHost::Wakes()
{
    std::lock_guard hold(lock);
    return wakes;
}

void HeadlessHost::Queue(Event e, std::vector<std::string> files)
{
    std::lock_guard hold(lock);
    queue.push_back({e, std::move(files)});
}

ImTextureID HeadlessHost::CreateTexture(const unsigned char* rgba, int w, int h)
{
    if (!rgba || w <= 0 || h <= 0)
        return ImTextureID_Invalid;
    // No pixels are kept; liveTextures holds the ids not yet released.
    ImTextureID id = nextTexture++;
    liveTextures.insert(id);
    return id;
}

void HeadlessHost::ReleaseTexture(ImTextureID id)
{
    liveTextures.erase(id);
}

bool HeadlessHost::BeginCapture(int w, int h, std::function<void(const unsigned char*, int)> callback)
{
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        // capture keeps its earlier size here; the empty callback is what stops Present from
        // capturing.
        captureCallback = nullptr;
        return false;
    }
    capture[0] = w;
    capture[1] = h;
    captureCallback = std::move(callback);
    return true;
}

void HeadlessHost::EndCapture()
{
    capture[0] = capture[1] = 0;
    captureCallback = nullptr;
}

void HeadlessHost::WaitEvents(int timeoutMs)
{
    waits.push_back(timeoutMs);
    if (onWait)
        onWait(timeoutMs);
}

void HeadlessHost::WaitWhileMinimised()
{
    minimisedWaits++;
    if (onMinimisedWait)
        onMinimisedWait();
}

DrainResult HeadlessHost::DrainEvents()
{
    std::deque<Queued> taken;
    int woken = 0;
    {
        // Swapped out under the lock and handled outside it, so a callback can call Queue or Wake;
        // what it adds waits for the next drain.
        std::lock_guard hold(lock);
        taken.swap(queue);
        std::swap(woken, wakes);
    }
    DrainResult result;
    result.sawEvent = woken > 0 || !taken.empty();
    for (Queued& q : taken) {
        if (q.event == Event::Input) {
            if (ImGui::GetCurrentContext())
                ImGui::GetIO().AddMousePosEvent(10, 10);
        } else if (q.event == Event::FilesDropped) {
            if (callbacks.filesDropped)
                callbacks.filesDropped(std::move(q.files), 10, 10);
        } else if (!closed && (!callbacks.closeRequested || callbacks.closeRequested())) {
            // closeRequested can refuse by returning false; without that callback the close goes
            // ahead. closed stays set, so quit is reported once, and the events behind the close
            // in this batch are dropped.
            closed = true;
            result.quit = true;
            break;
        }
    }
    return result;
}

} // namespace qv
