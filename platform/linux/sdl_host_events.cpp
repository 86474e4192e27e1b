// The window's events: the loop's waits, the drain, close requests, dropped
// files, and Wake from other threads.
#include "platform/linux/sdl_host.h"
#include "imgui_impl_sdl2.h"

namespace qv {

void SdlHost::PushWake(WakeCode code)
{
    Uint32 type = wakeEvent.load();
    if (!type)
        return;
    SDL_Event e{};
    e.type = type;
    e.user.code = code;
    SDL_PushEvent(&e); // safe from any thread
}

void SdlHost::Wake()
{
    PushWake(WakeOnly);
}

void SdlHost::RequestClose()
{
    PushWake(CloseAsked);
}

// SDL's wait takes the event it woke for off the queue; it is held here and
// handled first by the drain, so the order of events is kept.
void SdlHost::WaitEvents(int timeoutMs)
{
    if (!heldEvent && SDL_WaitEventTimeout(&held, timeoutMs) == 1)
        heldEvent = true;
}

void SdlHost::WaitWhileMinimised()
{
    if (!heldEvent && SDL_WaitEvent(&held) == 1)
        heldEvent = true;
}

void SdlHost::DropQueuedKeys()
{
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_KEYDOWN);
    SDL_FlushEvent(SDL_TEXTINPUT);
    SDL_FlushEvent(SDL_TEXTEDITING);
    if (heldEvent && (held.type == SDL_KEYDOWN || held.type == SDL_TEXTINPUT || held.type == SDL_TEXTEDITING))
        heldEvent = false;
}

DrainResult SdlHost::DrainEvents()
{
    DrainResult result;
    // Closed while a dialog's own frames drained the events (the session
    // ended): the main loop ends at its next drain.
    result.quit = closed;
    SDL_Event e;
    auto next = [&] {
        if (heldEvent) {
            e = held;
            heldEvent = false;
            return true;
        }
        return SDL_PollEvent(&e) == 1;
    };
    while (!result.quit && next()) {
        result.sawEvent = true;
        if (e.type == SDL_MOUSEBUTTONUP && releaseHold.Hold()) {
            held = e;
            heldEvent = true;
            break;
        }
        HandleEvent(e, result);
        if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT)
            SDL_free(e.drop.file);
    }
    return result;
}

// Handed over the way the Windows window procedure does it: mouse moves, other
// mouse input and keys going down (Escape, Space and C as their virtual-key
// codes 27, 32 and 67); key ups and text are swallowed; the cursor is hidden.
bool SdlHost::TakeTutorialInput(const SDL_Event& e)
{
    bool taken = callbacks.inputTakenOver && callbacks.inputTakenOver();
    if (taken != cursorHidden) {
        cursorHidden = taken;
        SDL_ShowCursor(taken ? SDL_DISABLE : SDL_ENABLE);
    }
    if (!taken)
        return false;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (callbacks.takenInput)
            callbacks.takenInput(TakenInput::MouseMove, float(e.motion.x), float(e.motion.y), 0);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (callbacks.takenInput)
            callbacks.takenInput(TakenInput::OtherMouse, float(e.button.x), float(e.button.y), 0);
        return true;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        if (callbacks.takenInput)
            callbacks.takenInput(TakenInput::OtherMouse, float(x), float(y), 0);
        return true;
    }
    case SDL_KEYDOWN: {
        SDL_Keycode sym = e.key.keysym.sym;
        int key = 0;
        if (sym == SDLK_ESCAPE)
            key = 27;
        else if (sym == SDLK_SPACE)
            key = 32;
        else if (sym >= SDLK_a && sym <= SDLK_z)
            key = 'A' + (sym - SDLK_a); // virtual-key codes of letters are their capitals
        else if (sym >= SDLK_0 && sym <= SDLK_9)
            key = '0' + (sym - SDLK_0);
        if (callbacks.takenInput)
            callbacks.takenInput(TakenInput::Key, 0, 0, key);
        return true;
    }
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        return true;
    default:
        return false;
    }
}

void SdlHost::HandleEvent(const SDL_Event& e, DrainResult& result)
{
    if (TakeTutorialInput(e))
        return;
    if (BackendsStarted())
        ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == wakeEvent.load() && e.type != 0) {
        if (e.user.code == CloseAsked)
            HandleClose(result);
        return;
    }
    switch (e.type) {
    case SDL_QUIT: // SIGTERM or SIGINT (closing the last window doesn't quit): the session ends
        HandleSessionEnd(result);
        break;
    case SDL_WINDOWEVENT:
        if (!window || e.window.windowID != SDL_GetWindowID(window))
            break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            HandleClose(result);
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // X never holds the loop during a resize, so the frame after this
            // drain repaints the new size; only the normal rectangle is noted.
            NoteNormalRect();
            break;
        default:
            break;
        }
        break;
    case SDL_DROPBEGIN:
        dropping = true;
        dropFiles.clear();
        break;
    case SDL_DROPFILE:
        if (e.drop.file)
            dropFiles.emplace_back(e.drop.file);
        if (!dropping)
            DeliverDrop();
        break;
    case SDL_DROPCOMPLETE:
        dropping = false;
        DeliverDrop();
        break;
    default:
        break;
    }
}

void SdlHost::DeliverDrop()
{
    std::vector<std::string> files;
    files.swap(dropFiles);
    if (files.empty() || !callbacks.filesDropped)
        return;
    // SDL gives no drop point; the pointer is where the files were let go.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    if (window)
        SDL_GetWindowPosition(window, &wx, &wy);
    callbacks.filesDropped(std::move(files), float(gx - wx), float(gy - wy));
}

void SdlHost::HandleClose(DrainResult& result)
{
    if (closed)
        return;
    if (callbacks.closeRequested && !callbacks.closeRequested())
        return;
    Leave(result);
}

void SdlHost::HandleSessionEnd(DrainResult& result)
{
    if (closed)
        return;
    if (callbacks.sessionEnding)
        callbacks.sessionEnding();
    Leave(result);
}

void SdlHost::Leave(DrainResult& result)
{
    // The window leaves the screen now; it and its context are released after
    // the application has shut down, which still needs them.
    if (window)
        SDL_HideWindow(window);
    closed = true;
    result.quit = true;
}

} // namespace qv
