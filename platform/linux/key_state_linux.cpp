// Keys read through SDL's keyboard state. A virtual-key code names the key
// that gives a character in the current layout, so letters, digits and
// punctuation go through SDL's key codes rather than physical positions.
#include "platform/key_state.h"

#include <SDL.h>

namespace qv::platform {

namespace {

// Two scancodes for the keys that come in pairs (Shift, Ctrl, Alt, the
// Windows key), else one and SDL_SCANCODE_UNKNOWN.
struct Scancodes {
    SDL_Scancode first = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
};

SDL_Scancode FromKey(SDL_Keycode key)
{
    return SDL_GetScancodeFromKey(key);
}

Scancodes ScancodesOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return {FromKey(SDLK_a + (vk - 'A'))};
    if (vk >= '0' && vk <= '9')
        return {FromKey(SDLK_0 + (vk - '0'))};
    if (vk >= 0x60 && vk <= 0x69) // the number pad's digits
        return {vk == 0x60 ? SDL_SCANCODE_KP_0 : SDL_Scancode(SDL_SCANCODE_KP_1 + (vk - 0x61))};
    if (vk >= 0x70 && vk <= 0x7B) // F1 to F12
        return {SDL_Scancode(SDL_SCANCODE_F1 + (vk - 0x70))};
    if (vk >= 0x7C && vk <= 0x87) // F13 to F24
        return {SDL_Scancode(SDL_SCANCODE_F13 + (vk - 0x7C))};
    switch (vk) {
    case 0x08: return {SDL_SCANCODE_BACKSPACE};
    case 0x09: return {SDL_SCANCODE_TAB};
    case 0x0D: return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case 0x10: return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    case 0x11: return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
    case 0x12: return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
    case 0x13: return {SDL_SCANCODE_PAUSE};
    case 0x14: return {SDL_SCANCODE_CAPSLOCK};
    case 0x1B: return {SDL_SCANCODE_ESCAPE};
    case 0x20: return {SDL_SCANCODE_SPACE};
    case 0x21: return {SDL_SCANCODE_PAGEUP};
    case 0x22: return {SDL_SCANCODE_PAGEDOWN};
    case 0x23: return {SDL_SCANCODE_END};
    case 0x24: return {SDL_SCANCODE_HOME};
    case 0x25: return {SDL_SCANCODE_LEFT};
    case 0x26: return {SDL_SCANCODE_UP};
    case 0x27: return {SDL_SCANCODE_RIGHT};
    case 0x28: return {SDL_SCANCODE_DOWN};
    case 0x2C: return {SDL_SCANCODE_PRINTSCREEN};
    case 0x2D: return {SDL_SCANCODE_INSERT};
    case 0x2E: return {SDL_SCANCODE_DELETE};
    case 0x5B: return {SDL_SCANCODE_LGUI};
    case 0x5C: return {SDL_SCANCODE_RGUI};
    case 0x5D: return {SDL_SCANCODE_APPLICATION};
    case 0x6A: return {SDL_SCANCODE_KP_MULTIPLY};
    case 0x6B: return {SDL_SCANCODE_KP_PLUS};
    case 0x6D: return {SDL_SCANCODE_KP_MINUS};
    case 0x6E: return {SDL_SCANCODE_KP_PERIOD};
    case 0x6F: return {SDL_SCANCODE_KP_DIVIDE};
    case 0x90: return {SDL_SCANCODE_NUMLOCKCLEAR};
    case 0x91: return {SDL_SCANCODE_SCROLLLOCK};
    case 0xA0: return {SDL_SCANCODE_LSHIFT};
    case 0xA1: return {SDL_SCANCODE_RSHIFT};
    case 0xA2: return {SDL_SCANCODE_LCTRL};
    case 0xA3: return {SDL_SCANCODE_RCTRL};
    case 0xA4: return {SDL_SCANCODE_LALT};
    case 0xA5: return {SDL_SCANCODE_RALT};
    case 0xBA: return {FromKey(SDLK_SEMICOLON)};
    case 0xBB: return {FromKey(SDLK_EQUALS)};
    case 0xBC: return {FromKey(SDLK_COMMA)};
    case 0xBD: return {FromKey(SDLK_MINUS)};
    case 0xBE: return {FromKey(SDLK_PERIOD)};
    case 0xBF: return {FromKey(SDLK_SLASH)};
    case 0xC0: return {FromKey(SDLK_BACKQUOTE)};
    case 0xDB: return {FromKey(SDLK_LEFTBRACKET)};
    case 0xDC: return {FromKey(SDLK_BACKSLASH)};
    case 0xDD: return {FromKey(SDLK_RIGHTBRACKET)};
    case 0xDE: return {FromKey(SDLK_QUOTE)};
    default: return {};
    }
}

// The mouse buttons' virtual keys as SDL's button masks; 0 for other keys.
Uint32 MouseMask(int vk)
{
    switch (vk) {
    case 0x01: return SDL_BUTTON_LMASK;
    case 0x02: return SDL_BUTTON_RMASK;
    case 0x04: return SDL_BUTTON_MMASK;
    case 0x05: return SDL_BUTTON_X1MASK;
    case 0x06: return SDL_BUTTON_X2MASK;
    default: return 0;
    }
}

} // namespace

bool KeyDownInOwnWindow(int virtualKey)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // SDL's key state moves only as events are read from the display, which
    // the frame loop doesn't do while a script runs: read them here (they
    // stay queued for the next frame), at most every few milliseconds.
    static Uint32 lastPump = 0;
    Uint32 now = SDL_GetTicks();
    if (lastPump == 0 || now - lastPump >= 10) {
        SDL_PumpEvents();
        lastPump = now;
    }
    // SDL knows the keys only while one of our windows has the keyboard.
    if (!SDL_GetKeyboardFocus())
        return false;
    if (Uint32 mask = MouseMask(virtualKey))
        return (SDL_GetMouseState(nullptr, nullptr) & mask) != 0;
    Scancodes codes = ScancodesOf(virtualKey);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    auto down = [&](SDL_Scancode s) { return s != SDL_SCANCODE_UNKNOWN && int(s) < count && state[s]; };
    return down(codes.first) || down(codes.second);
}

} // namespace qv::platform
