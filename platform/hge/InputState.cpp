/*
 * Collects keyboard and mouse input for a frame and hands it out in several forms: held keys,
 * press and release edges, a queue of events and a short buffer of typed characters. The input
 * methods update the state and, except for SetMousePosition and ReleaseAll, queue an event through
 * Push; NextEvent and TakeChar read the results. ClearFrame separates one frame from the next,
 * dropping edges, events and wheel movement but keeping held keys and the mouse position. Text has
 * to follow the KeyDown it belongs to, because it tries to add its character to the last queued
 * event.
 */
#include "platform/hge/InputState.h"

#include <algorithm>

namespace platform::hge
{

InputState::InputState()
{
    // ClearFrame empties the queue without giving up its storage, so a frame of up to 256 events
    // needs no further allocation.
    events_.reserve(256);
}

int InputState::Flags(int modifiers) const
{
    // Other modifier bits are masked off and do not reach the event. The repeat bit is in the mask
    // because KeyDown passes it along with the modifiers.
    return modifiers & (HGEINP_SHIFT | HGEINP_CTRL | HGEINP_ALT | HGEINP_CAPSLOCK | HGEINP_SCROLLLOCK |
                        HGEINP_NUMLOCK | HGEINP_REPEAT);
}

void InputState::Push(int type, int key, int modifiers, int chr, int wheel)
{
    hgeInputEvent e{};
    e.type = type;
    e.key = key;
    e.flags = Flags(modifiers);
    e.chr = chr;
    e.wheel = wheel;
    // Key events carry the mouse position too, as it stood when they were queued. MouseMove
    // therefore stores the new position before it calls Push.
    e.x = mouseX_;
    e.y = mouseY_;
    events_.push_back(e);
}

void InputState::KeyDown(int vk, bool repeat, int modifiers)
{
    if (!InRange(vk))
        return;
    held_[vk] = true;
    // An auto-repeat sets the press edge again, just like a first press. Only the flag on the
    // queued event tells the two apart.
    edges_[vk] |= kPressed;
    lastKey_ = vk;
    // Keys whose character no text input reports.
    int chr = 0;
    // For these four keys the key code itself serves as the character. Text ignores the same four,
    // otherwise one key press would be typed twice.
    if (vk == HGEK_BACKSPACE || vk == HGEK_TAB || vk == HGEK_ENTER || vk == HGEK_ESCAPE)
        chr = vk;
    if (chr)
        Typed(chr);
    Push(INPUT_KEYDOWN, vk, modifiers | (repeat ? HGEINP_REPEAT : 0), chr, 0);
}

void InputState::KeyUp(int vk, int modifiers)
{
    if (!InRange(vk))
        return;
    held_[vk] = false;
    // The bit is added to the edges and does not replace them, so a key pressed and released
    // within one frame shows both edges although it is no longer held.
    edges_[vk] |= kReleased;
    Push(INPUT_KEYUP, vk, modifiers, 0, 0);
}

void InputState::Text(unsigned codePoint, int modifiers)
{
    // Characters that TypedChar does not accept come back as 0 and are dropped, with neither a
    // buffer entry nor an event.
    const int chr = TypedChar(codePoint);
    if (!chr || chr == HGEK_BACKSPACE || chr == HGEK_TAB || chr == HGEK_ENTER || chr == HGEK_ESCAPE)
        return; // those come with their key-down
    // The buffer gets the character whether it joins an earlier event below or gets one of its
    // own.
    Typed(chr);
    // The character belongs to the key-down just before it.
    if (events_.size() > nextEvent_)
    {
        hgeInputEvent& last = events_.back();
        // A key-down takes one character at most. KeyDown for A, then Text 'a', leaves one event
        // with both; a further Text 'b' finds chr already set and is queued as an event with key
        // 0. A mouse move in between also leads to a separate event.
        if (last.type == INPUT_KEYDOWN && last.chr == 0 && last.key != 0)
        {
            last.chr = chr;
            return;
        }
    }
    Push(INPUT_KEYDOWN, 0, modifiers, chr, 0);
}

void InputState::MouseMove(float x, float y, int modifiers)
{
    mouseX_ = x;
    mouseY_ = y;
    Push(INPUT_MOUSEMOVE, 0, modifiers, 0, 0);
}

void InputState::SetMousePosition(float x, float y)
{
    // Unlike MouseMove this queues no event; later events simply carry the new position.
    mouseX_ = x;
    mouseY_ = y;
}

void InputState::MouseButton(int key, bool down, int modifiers)
{
    if (!InRange(key))
        return;
    // Mouse buttons share the held and edge tables with the keyboard, so ReleaseAll lets go of
    // them as well.
    held_[key] = down;
    edges_[key] |= down ? kPressed : kReleased;
    if (down)
        lastKey_ = key;
    Push(down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, key, modifiers, 0, 0);
}

void InputState::Wheel(int delta, int modifiers)
{
    // The total adds up over the frame while each event keeps its own step: 1, 1 and -1 give a
    // total of 1 and three events.
    wheel_ += delta;
    Push(INPUT_MOUSEWHEEL, 0, modifiers, 0, delta);
}

void InputState::ClearFrame()
{
    for (auto& e : edges_)
        e = 0;
    events_.clear();
    // The read position goes back together with the queue; left as it was, NextEvent would skip
    // the first events of the new frame.
    nextEvent_ = 0;
    lastKey_ = 0;
    wheel_ = 0;
    // With "abc" typed and TakeChar called once per frame, the frames get 'a', 'b' and 'c' in
    // turn.
    if (charTaken_ && typedCount_ > 0)
    {
        // The one handed out goes; the rest wait for the next frames.
        std::copy(typed_ + 1, typed_ + typedCount_, typed_);
        // The count drops only after the copy, which needs the old value to find the end of the
        // characters.
        --typedCount_;
    }
    else
    {
        // TakeChar was not called in this frame, so the waiting characters are thrown away and do
        // not turn up in a later one.
        typedCount_ = 0;
    }
    charTaken_ = false;
}

void InputState::Typed(int chr)
{
    // When the buffer is full the new character is left out and the older ones stay. Its event is
    // still queued by the caller.
    if (typedCount_ < kHeldChars)
        typed_[typedCount_++] = chr;
}

int InputState::TakeChar()
{
    // Taking only marks the character; ClearFrame removes it. Repeated calls within a frame thus
    // return the same one, and 0 means that nothing is waiting.
    charTaken_ = true;
    return typedCount_ > 0 ? typed_[0] : 0;
}

void InputState::ReleaseAll()
{
    typedCount_ = 0; // nothing typed before the focus went is handed out after it
    // Index 0 is left out; events use key 0 for a character without a key.
    for (int k = 1; k < 256; ++k)
    {
        // Only keys that are down get a release edge. No key-up event is queued, so a reader of
        // NextEvent does not see these releases.
        if (held_[k])
        {
            held_[k] = false;
            edges_[k] |= kReleased;
        }
    }
}

bool InputState::NextEvent(hgeInputEvent& event)
{
    // At the end of the queue the caller's event is left untouched. Events pushed later in the
    // same frame can still be fetched by calling again.
    if (nextEvent_ >= events_.size())
        return false;
    event = events_[nextEvent_++];
    return true;
}

int InputState::TypedChar(unsigned cp)
{
    // Accepted code points are returned unchanged, not mapped to a code page: printable ASCII, the
    // upper part of Latin-1 and the Cyrillic letters U+0410 to U+044F. Others give 0, for instance
    // the euro sign U+20AC.
    if (cp >= 0x20 && cp < 0x7F)
        return int(cp);
    if (cp >= 0xA0 && cp <= 0xFF)
        return int(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return int(cp);
    if (cp == HGEK_BACKSPACE || cp == HGEK_TAB || cp == 13 || cp == HGEK_ESCAPE)
        return int(cp);
    return 0;
}

const char* InputState::KeyName(int vk)
{
    // The position in the list is the key code, so an entry added or removed in the middle would
    // shift the names after it. "A" has to stay at 65 and "F1" at 112.
    static const char* const kNames[256] = {"?",
                                            "Left Button",
                                            "Right Button",
                                            "?",
                                            "Middle Button",
                                            "?",
                                            "?",
                                            "?",
                                            "Backspace",
                                            "Tab",
                                            "?",
                                            "?",
                                            "?",
                                            "Enter",
                                            "?",
                                            "?",
                                            "Shift",
                                            "Ctrl",
                                            "Alt",
                                            "Pause",
                                            "Caps Lock",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "Escape",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "Space",
                                            "Page Up",
                                            "Page Down",
                                            "End",
                                            "Home",
                                            "Left Arrow",
                                            "Up Arrow",
                                            "Right Arrow",
                                            "Down Arrow",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "Insert",
                                            "Delete",
                                            "?",
                                            "0",
                                            "1",
                                            "2",
                                            "3",
                                            "4",
                                            "5",
                                            "6",
                                            "7",
                                            "8",
                                            "9",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "?",
                                            "A",
                                            "B",
                                            "C",
                                            "D",
                                            "E",
                                            "F",
                                            "G",
                                            "H",
                                            "I",
                                            "J",
                                            "K",
                                            "L",
                                            "M",
                                            "N",
                                            "O",
                                            "P",
                                            "Q",
                                            "R",
                                            "S",
                                            "T",
                                            "U",
                                            "V",
                                            "W",
                                            "X",
                                            "Y",
                                            "Z",
                                            "Left Win",
                                            "Right Win",
                                            "Application",
                                            "?",
                                            "?",
                                            "NumPad 0",
                                            "NumPad 1",
                                            "NumPad 2",
                                            "NumPad 3",
                                            "NumPad 4",
                                            "NumPad 5",
                                            "NumPad 6",
                                            "NumPad 7",
                                            "NumPad 8",
                                            "NumPad 9",
                                            "Multiply",
                                            "Add",
                                            "?",
                                            "Subtract",
                                            "Decimal",
                                            "Divide",
                                            "F1",
                                            "F2",
                                            "F3",
                                            "F4",
                                            "F5",
                                            "F6",
                                            "F7",
                                            "F8",
                                            "F9",
                                            "F10",
                                            "F11",
                                            "F12"};
    // The range is checked before the table is indexed, so a code outside it gets "?" as well.
    if (vk < 0 || vk > 255)
        return "?";
    // These names are chosen by constant and take precedence over the table.
    switch (vk)
    {
    case HGEK_NUMLOCK:
        return "Num Lock";
    case HGEK_SCROLLLOCK:
        return "Scroll Lock";
    case HGEK_SEMICOLON:
        return "Semicolon";
    case HGEK_EQUALS:
        return "Equals";
    case HGEK_COMMA:
        return "Comma";
    case HGEK_MINUS:
        return "Minus";
    case HGEK_PERIOD:
        return "Period";
    case HGEK_SLASH:
        return "Slash";
    case HGEK_GRAVE:
        return "Grave";
    case HGEK_LBRACKET:
        return "Left bracket";
    case HGEK_BACKSLASH:
        return "Backslash";
    case HGEK_RBRACKET:
        return "Right bracket";
    case HGEK_APOSTROPHE:
        return "Apostrophe";
    default:
        break;
    }
    const char* name = kNames[vk];
    // The list ends with "F12" at 123 and the language fills the remaining slots with null, so
    // code 124 gives "?" here. The caller always gets a valid string, which it must not free.
    return name ? name : "?";
}

} // namespace platform::hge
