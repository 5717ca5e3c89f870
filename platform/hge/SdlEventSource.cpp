/*
 * Turns SDL's queue into SystemEvents, one for each successful Poll, and skips whatever has no
 * counterpart. A typed text may yield several: Poll stores it in pending_, and
 * TakePendingCharacter hands it out one character at a time before the queue is read again. Key
 * events go through VirtualKeyFromSdl, which tries its tables in a fixed order. TakeCloseRequest
 * picks close requests out of the queue and leaves the other events for Poll. The testing
 * functions push SDL events into the same queue, so they take the path of real input.
 */
#include "platform/hge/SdlEventSource.h"

#include "platform/hge/WindowSystem.h"
#include "platform/hge/hge.h"

#include <SDL.h>

#include <cstring>

namespace platform::hge
{
namespace
{

// A key by its physical position. The first table of this type is searched before anything else,
// the punctuation one last.
struct ScancodeKey
{
    SDL_Scancode scancode;
    int vk;
};

// Keys that mean the same whatever the keyboard layout.
const ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, HGEK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, HGEK_BACKSPACE},
    {SDL_SCANCODE_TAB, HGEK_TAB},
    {SDL_SCANCODE_RETURN, HGEK_ENTER},
    {SDL_SCANCODE_RETURN2, HGEK_ENTER},
    {SDL_SCANCODE_KP_ENTER, HGEK_ENTER},
    {SDL_SCANCODE_SPACE, HGEK_SPACE},
    {SDL_SCANCODE_LSHIFT, HGEK_SHIFT},
    {SDL_SCANCODE_RSHIFT, HGEK_SHIFT},
    {SDL_SCANCODE_LCTRL, HGEK_CTRL},
    {SDL_SCANCODE_RCTRL, HGEK_CTRL},
    {SDL_SCANCODE_LALT, HGEK_ALT},
    {SDL_SCANCODE_RALT, HGEK_ALT},
    {SDL_SCANCODE_LGUI, HGEK_LWIN},
    {SDL_SCANCODE_RGUI, HGEK_RWIN},
    {SDL_SCANCODE_APPLICATION, HGEK_APPS},
    {SDL_SCANCODE_PAUSE, HGEK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, HGEK_CAPSLOCK},
    {SDL_SCANCODE_NUMLOCKCLEAR, HGEK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, HGEK_SCROLLLOCK},
    {SDL_SCANCODE_PAGEUP, HGEK_PGUP},
    {SDL_SCANCODE_PAGEDOWN, HGEK_PGDN},
    {SDL_SCANCODE_HOME, HGEK_HOME},
    {SDL_SCANCODE_END, HGEK_END},
    {SDL_SCANCODE_INSERT, HGEK_INSERT},
    {SDL_SCANCODE_DELETE, HGEK_DELETE},
    {SDL_SCANCODE_LEFT, HGEK_LEFT},
    {SDL_SCANCODE_UP, HGEK_UP},
    {SDL_SCANCODE_RIGHT, HGEK_RIGHT},
    {SDL_SCANCODE_DOWN, HGEK_DOWN},
    {SDL_SCANCODE_KP_0, HGEK_NUMPAD0},
    {SDL_SCANCODE_KP_1, HGEK_NUMPAD1},
    {SDL_SCANCODE_KP_2, HGEK_NUMPAD2},
    {SDL_SCANCODE_KP_3, HGEK_NUMPAD3},
    {SDL_SCANCODE_KP_4, HGEK_NUMPAD4},
    {SDL_SCANCODE_KP_5, HGEK_NUMPAD5},
    {SDL_SCANCODE_KP_6, HGEK_NUMPAD6},
    {SDL_SCANCODE_KP_7, HGEK_NUMPAD7},
    {SDL_SCANCODE_KP_8, HGEK_NUMPAD8},
    {SDL_SCANCODE_KP_9, HGEK_NUMPAD9},
    {SDL_SCANCODE_KP_MULTIPLY, HGEK_MULTIPLY},
    {SDL_SCANCODE_KP_DIVIDE, HGEK_DIVIDE},
    {SDL_SCANCODE_KP_PLUS, HGEK_ADD},
    {SDL_SCANCODE_KP_MINUS, HGEK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, HGEK_DECIMAL},
    {SDL_SCANCODE_F1, HGEK_F1},
    {SDL_SCANCODE_F2, HGEK_F2},
    {SDL_SCANCODE_F3, HGEK_F3},
    {SDL_SCANCODE_F4, HGEK_F4},
    {SDL_SCANCODE_F5, HGEK_F5},
    {SDL_SCANCODE_F6, HGEK_F6},
    {SDL_SCANCODE_F7, HGEK_F7},
    {SDL_SCANCODE_F8, HGEK_F8},
    {SDL_SCANCODE_F9, HGEK_F9},
    {SDL_SCANCODE_F10, HGEK_F10},
    {SDL_SCANCODE_F11, HGEK_F11},
    {SDL_SCANCODE_F12, HGEK_F12},
};

// Punctuation as the US layout places it (the Windows OEM keys).
struct KeycodeKey
{
    SDL_Keycode keycode;
    int vk;
};
// Searched by the character the layout puts on the key, before kPunctuationPositions is tried.
const KeycodeKey kPunctuation[] = {
    {SDLK_BACKQUOTE, HGEK_GRAVE},     {SDLK_MINUS, HGEK_MINUS},          {SDLK_EQUALS, HGEK_EQUALS},
    {SDLK_BACKSLASH, HGEK_BACKSLASH}, {SDLK_LEFTBRACKET, HGEK_LBRACKET}, {SDLK_RIGHTBRACKET, HGEK_RBRACKET},
    {SDLK_SEMICOLON, HGEK_SEMICOLON}, {SDLK_QUOTE, HGEK_APOSTROPHE},     {SDLK_COMMA, HGEK_COMMA},
    {SDLK_PERIOD, HGEK_PERIOD},       {SDLK_SLASH, HGEK_SLASH},
};
// The last resort, for layouts that put other characters on these keys.
const ScancodeKey kPunctuationPositions[] = {
    {SDL_SCANCODE_GRAVE, HGEK_GRAVE},          {SDL_SCANCODE_MINUS, HGEK_MINUS},
    {SDL_SCANCODE_EQUALS, HGEK_EQUALS},        {SDL_SCANCODE_BACKSLASH, HGEK_BACKSLASH},
    {SDL_SCANCODE_LEFTBRACKET, HGEK_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, HGEK_RBRACKET},
    {SDL_SCANCODE_SEMICOLON, HGEK_SEMICOLON},  {SDL_SCANCODE_APOSTROPHE, HGEK_APOSTROPHE},
    {SDL_SCANCODE_COMMA, HGEK_COMMA},          {SDL_SCANCODE_PERIOD, HGEK_PERIOD},
    {SDL_SCANCODE_SLASH, HGEK_SLASH},
};

// SDL's shift, ctrl and alt masks cover the left and the right key, so either one sets the flag.
int Modifiers(Uint16 mod)
{
    int flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= HGEINP_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= HGEINP_CTRL;
    if (mod & KMOD_ALT)
        flags |= HGEINP_ALT;
    if (mod & KMOD_CAPS)
        flags |= HGEINP_CAPSLOCK;
    if (mod & KMOD_SCROLL)
        flags |= HGEINP_SCROLLLOCK;
    if (mod & KMOD_NUM)
        flags |= HGEINP_NUMLOCK;
    return flags;
}

// The 0 for other buttons makes Poll skip them.
int ButtonKey(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return HGEK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return HGEK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return HGEK_MBUTTON;
    default:
        return 0;
    }
}

// Decodes one UTF-8 sequence; false on a broken one.
bool DecodeUtf8(const unsigned char*& p, unsigned& out)
{
    // At least this byte is consumed even when decoding fails, so a caller that loops over a text
    // moves on.
    const unsigned c = *p++;
    int extra = 0;
    if (c < 0x80)
    {
        out = c;
        return true;
    }
    // The high bits of the first byte tell how many more follow. For D0 90, the first gives 0x10
    // with one to come, and (0x10 << 6) | 0x10 = 0x410, the letter А.
    if ((c & 0xE0) == 0xC0)
    {
        out = c & 0x1F;
        extra = 1;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        out = c & 0x0F;
        extra = 2;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        out = c & 0x07;
        extra = 3;
    }
    else
        return false;
    for (int i = 0; i < extra; ++i)
    {
        // The byte that does not fit is left unread, since it may begin the next character. A
        // terminating zero fails here too, so a sequence cut short at the end of the string is not
        // read past it.
        if ((*p & 0xC0) != 0x80)
            return false;
        out = (out << 6) | (*p++ & 0x3F);
    }
    return true;
}

// Guards the functions that reach SDL's queue from outside Poll; without video they return false
// and touch nothing.
bool VideoRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// SDL_FilterEvents keeps the events for which this gives 1.
int DropCloseRequests(void* found, SDL_Event* e)
{
    // SDL can send both events when the last window is closed, so both are taken out together and
    // one click is not answered twice.
    const bool close =
        e->type == SDL_QUIT || (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE);
    if (close)
        *static_cast<bool*>(found) = true;
    return close ? 0 : 1;
}

// Gives 0 when no window is current for OpenGL on the calling thread.
Uint32 WindowId()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window ? SDL_GetWindowID(window) : 0;
}

} // namespace

int SdlEventSource::VirtualKeyFromSdl(int keycode, int scancode)
{
    // Position goes first for these keys, so the keypad's digits stay distinct from those of the
    // main row whatever their keycodes are.
    for (const auto& k : kScancodeKeys)
        if (k.scancode == scancode)
            return k.vk;
    // Letters follow the layout, not the position: on AZERTY the key in the US Q position has the
    // keycode a and becomes HGEK_A. The arithmetic here and below needs the HGEK letters and
    // digits to be numbered in a row, as SDL's are.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return HGEK_A + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return HGEK_0 + (keycode - SDLK_0);
    for (const auto& k : kPunctuation)
        if (k.keycode == keycode)
            return k.vk;
    // A layout without Latin letters on these keys: go by position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return HGEK_A + (scancode - SDL_SCANCODE_A);
    // Where a layout puts & on the unshifted 1 key, nothing above matches and the position gives
    // HGEK_1. SDL numbers the scancode of 0 after that of 9, so 0 needs its own test.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return HGEK_1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return HGEK_0;
    for (const auto& k : kPunctuationPositions)
        if (k.scancode == scancode)
            return k.vk;
    return 0;
}

int SdlEventSource::VirtualKeyForKeyName(const char* name)
{
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name);
    SDL_Keycode keycode = SDL_GetKeyFromName(name);
    if (scancode == SDL_SCANCODE_UNKNOWN && keycode == SDLK_UNKNOWN)
        return 0;
    // SDL may know the name as a scancode, as a keycode or as both. The missing half is derived
    // from the other under the current layout, because VirtualKeyFromSdl looks at both.
    if (keycode == SDLK_UNKNOWN)
        keycode = SDL_GetKeyFromScancode(scancode);
    return VirtualKeyFromSdl(keycode,
                             scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(keycode));
}

// Fills event with the next character of pending_ that decodes. When none is left, it empties the
// buffer, leaves event untouched and returns false.
bool SdlEventSource::TakePendingCharacter(SystemEvent& event)
{
    while (pendingPos_ < pending_.size())
    {
        const unsigned char* start = reinterpret_cast<const unsigned char*>(pending_.c_str()) + pendingPos_;
        const unsigned char* p = start;
        unsigned cp = 0;
        const bool ok = DecodeUtf8(p, cp);
        // Moves on before ok is looked at, so a broken sequence is skipped and the characters
        // after it are still delivered.
        pendingPos_ += size_t(p - start);
        if (ok)
        {
            event = SystemEvent{};
            event.type = SystemEvent::Text;
            event.codePoint = cp;
            return true;
        }
    }
    pending_.clear();
    pendingPos_ = 0;
    return false;
}

bool SdlEventSource::Poll(SystemEvent& event)
{
    // The rest of an earlier text goes first. This keeps characters ahead of events queued after
    // them, and it means pending_ is used up before the SDL_TEXTINPUT case overwrites it.
    if (TakePendingCharacter(event))
        return true;
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        // Cleared for each SDL event, so that nothing set for a skipped one, such as a key of 0,
        // shows in the next. When Poll returns false, the event holds nothing to use.
        event = SystemEvent{};
        switch (e.type)
        {
        case SDL_QUIT:
            event.type = SystemEvent::CloseRequest;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                event.type = SystemEvent::CloseRequest;
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                event.type = SystemEvent::FocusGained;
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                event.type = SystemEvent::FocusLost;
                return true;
            case SDL_WINDOWEVENT_ENTER:
                event.type = SystemEvent::MouseEnter;
                return true;
            case SDL_WINDOWEVENT_LEAVE:
                event.type = SystemEvent::MouseLeave;
                return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Only the type is set: the new size is not in the event, so the receiver has to
                // get it elsewhere.
                event.type = SystemEvent::Resized;
                return true;
            default:
                break;
            }
            break;
        case SDL_SYSWMEVENT:
            // A new size from the window system itself, which SDL does not
            // report when it matches the size SDL asked for earlier.
            if (WindowSystem::IsResize(&e))
            {
                event.type = SystemEvent::Resized;
                return true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const int vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            // This break leaves the switch, not the loop: a key without a virtual key is passed
            // over and the next SDL event is read in the same call.
            if (!vk)
                break;
            event.type = e.type == SDL_KEYDOWN ? SystemEvent::KeyDown : SystemEvent::KeyUp;
            event.key = vk;
            event.repeat = e.key.repeat != 0;
            // Key events carry their own modifiers. SDL's mouse events have none, so the cases
            // below ask for the current state.
            event.modifiers = Modifiers(e.key.keysym.mod);
            return true;
        }
        case SDL_TEXTINPUT:
            // One event per character; the rest of a longer text comes with the next polls.
            pending_ = e.text.text;
            pendingPos_ = 0;
            // Fails for a text without a single decodable character, an empty one included;
            // reading then goes on with the next event.
            if (TakePendingCharacter(event))
                return true;
            break;
        case SDL_MOUSEMOTION:
            event.type = SystemEvent::MouseMove;
            // Still in window coordinates, while InputState::MouseMove takes logical ones, so a
            // conversion has to happen in between.
            event.x = float(e.motion.x);
            event.y = float(e.motion.y);
            event.modifiers = Modifiers(SDL_GetModState());
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.key = ButtonKey(e.button.button);
            if (!event.key)
                break;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? SystemEvent::MouseDown : SystemEvent::MouseUp;
            event.x = float(e.button.x);
            event.y = float(e.button.y);
            event.modifiers = Modifiers(SDL_GetModState());
            return true;
        case SDL_MOUSEWHEEL:
            event.type = SystemEvent::MouseWheel;
            // SDL reverses the sign when the system's scrolling direction is flipped; negating it
            // back keeps positive values meaning away from the user.
            event.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            event.modifiers = Modifiers(SDL_GetModState());
            return true;
        default:
            break;
        }
    }
    return false;
}

bool SdlEventSource::TakeCloseRequest()
{
    if (!VideoRunning())
        return false;
    // SDL_FilterEvents sees only what is already queued, so events still waiting at the window
    // system are gathered first.
    SDL_PumpEvents();
    bool found = false;
    // Goes through the whole queue once. Several close requests give a single true, and Poll will
    // not report them again; the other events stay queued.
    SDL_FilterEvents(&DropCloseRequests, &found);
    return found;
}

bool SdlEventSource::PushKeyForTesting(const char* name, bool down, bool repeat)
{
    if (!VideoRunning())
        return false;
    SDL_Scancode scancode = SDL_GetScancodeFromName(name);
    SDL_Keycode keycode = SDL_GetKeyFromName(name);
    if (scancode == SDL_SCANCODE_UNKNOWN && keycode == SDLK_UNKNOWN)
        return false;
    // Real key events carry both codes, so the unknown one is filled in from the other; unlike in
    // VirtualKeyForKeyName, the event needs each in its own field.
    if (scancode == SDL_SCANCODE_UNKNOWN)
        scancode = SDL_GetScancodeFromKey(keycode);
    if (keycode == SDLK_UNKNOWN)
        keycode = SDL_GetKeyFromScancode(scancode);
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = Uint16(SDL_GetModState());
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure, so only 1 is success.
    return SDL_PushEvent(&e) == 1;
}

bool SdlEventSource::PushTextForTesting(const char* utf8)
{
    if (!VideoRunning())
        return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    // The event starts zeroed and its last text byte is never written, so the text stays
    // terminated; a longer one is cut to fit the field.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return SDL_PushEvent(&e) == 1;
}

bool SdlEventSource::PushMouseButtonForTesting(int button, bool down, int x, int y)
{
    if (!VideoRunning())
        return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    // Any number other than 2 and 3 means the left button.
    e.button.button = Uint8(button == 2   ? SDL_BUTTON_RIGHT
                            : button == 3 ? SDL_BUTTON_MIDDLE
                                          : SDL_BUTTON_LEFT);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return SDL_PushEvent(&e) == 1;
}

bool SdlEventSource::PushMouseMoveForTesting(int x, int y)
{
    if (!VideoRunning())
        return false;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    // Only the position is filled in, which is all Poll reads from a motion event besides its
    // type; the relative movement stays 0.
    e.motion.x = x;
    e.motion.y = y;
    return SDL_PushEvent(&e) == 1;
}

bool SdlEventSource::PushCloseForTesting()
{
    if (!VideoRunning())
        return false;
    SDL_Event e{};
    // Sent as a window's close event and not as SDL_QUIT; Poll and TakeCloseRequest treat the two
    // alike.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = WindowId();
    return SDL_PushEvent(&e) == 1;
}

} // namespace platform::hge
