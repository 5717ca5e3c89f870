// Keys, buttons, the mouse and typed characters as the frame sees them.
//
// Events of one frame are fed in the order they came; the edges (pressed,
// released) and the event queue live until ClearFrame at the end of the frame,
// so a key pressed and released within one frame shows both edges.
#pragma once

#include "platform/hge/hge.h"

#include <vector>

namespace platform::hge
{

class InputState
{
public:
    InputState();

    void KeyDown(int vk, bool repeat, int modifiers);
    void KeyUp(int vk, int modifiers);
    void Text(unsigned codePoint, int modifiers);    // a typed character, as a Unicode code point
    void MouseMove(float x, float y, int modifiers); // logical screen coordinates
    void MouseButton(int key, bool down, int modifiers);
    void Wheel(int delta, int modifiers);
    void SetMouseOver(bool over) { mouseOver_ = over; }
    void SetMousePosition(float x, float y);

    // End of a frame: edges, events, the frame's key and wheel are forgotten,
    // and its characters unless TakeChar was asked for one (see there).
    void ClearFrame();
    // Focus lost: every held key and button counts as released, and characters
    // held for later frames are dropped.
    void ReleaseAll();

    bool Pressed(int key) const { return InRange(key) && (edges_[key] & kPressed); }
    bool Released(int key) const { return InRange(key) && (edges_[key] & kReleased); }
    bool Held(int key) const { return InRange(key) && held_[key]; }
    int LastKey() const { return lastKey_; }
    // The frame's character (0: none): the first typed that no earlier frame
    // handed out. Asking keeps the frame's later characters for the next
    // frames, one a frame, so a reader that takes one character a frame (a
    // text field) loses none of a quick burst; when nobody asks, they are
    // forgotten with the frame, so no reader ever gets characters typed while
    // nothing was reading.
    int TakeChar();
    int WheelDelta() const { return wheel_; }
    float MouseX() const { return mouseX_; }
    float MouseY() const { return mouseY_; }
    bool MouseOver() const { return mouseOver_; }
    bool NextEvent(hgeInputEvent& event);

    // A typed code point as Input_GetChar delivers it: printable ASCII, Latin-1
    // and the Cyrillic letters А-я (U+0410-U+044F) as themselves, so that no two
    // characters share a code; 0 for anything else.
    static int TypedChar(unsigned codePoint);
    // English key names ("Enter", "A", "F1", "Left Button"); "?" for unknown keys.
    static const char* KeyName(int vk);

private:
    static constexpr unsigned char kPressed = 1;
    static constexpr unsigned char kReleased = 2;
    static bool InRange(int key) { return key > 0 && key < 256; }
    void Push(int type, int key, int modifiers, int chr, int wheel);
    void Typed(int chr);
    int Flags(int modifiers) const;

    bool held_[256] = {};
    unsigned char edges_[256] = {};
    std::vector<hgeInputEvent> events_;
    size_t nextEvent_ = 0;
    int lastKey_ = 0;
    // Characters typed and not yet handed out, oldest first; at most
    // kHeldChars (more, from a paste say, are dropped).
    static constexpr size_t kHeldChars = 64;
    int typed_[kHeldChars] = {};
    size_t typedCount_ = 0;
    bool charTaken_ = false;
    int wheel_ = 0;
    float mouseX_ = 0, mouseY_ = 0;
    bool mouseOver_ = false;
};

} // namespace platform::hge
