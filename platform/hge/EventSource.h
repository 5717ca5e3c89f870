// What the window system tells the platform, already in the platform's own
// terms: Windows virtual-key numbers, window pixels, characters as code points.
// The platform reads SDL's queue; tests hand in their own source.
#pragma once

namespace platform::hge
{

struct SystemEvent
{
    enum Type
    {
        None,
        CloseRequest, // the window's close button, the window manager, a signal
        KeyDown,
        KeyUp,
        Text, // one typed character (codePoint)
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        FocusGained,
        FocusLost,
        MouseEnter,
        MouseLeave,
        Resized,
    };

    Type type = None;
    int key = 0;         // virtual key, or HGEK_LBUTTON/RBUTTON/MBUTTON for buttons
    bool repeat = false; // an auto-repeated key-down
    int modifiers = 0;   // HGEINP_SHIFT | HGEINP_CTRL | ... as held with this event
    unsigned codePoint = 0;
    float x = 0, y = 0; // mouse position in window coordinates
    int wheel = 0;
};

class EventSource
{
public:
    virtual ~EventSource() = default;
    // Takes the next pending event; false when none is waiting.
    virtual bool Poll(SystemEvent& event) = 0;
    // Takes the close requests out of what is waiting, leaving every other
    // event in its place; true when there was one. Called while the loop
    // cannot run (a long script, a message box).
    virtual bool TakeCloseRequest() { return false; }
};

} // namespace platform::hge
