// A message box drawn with Xlib on a connection of its own: the text
// wrapped to fit the screen, an OK button; Enter, Space, Escape, a click on
// OK or the window manager's close button end it. Runs in the process that
// shows boxes for the program (MessageBoxProcess), never in the game itself.
#pragma once

#include "platform/os/MessageBox.h"

#include <string>

namespace platform::os
{

class X11MessageBox
{
public:
    // The widest a line of text may be, in pixels; the screen's width is
    // a limit too.
    static constexpr int MAX_TEXT_WIDTH = 560;

    enum class Result
    {
        Dismissed,  // shown, then closed by the user
        CannotShow, // no display, or no font to write with
    };

    // `parent`: the X window the box belongs to (centred over it), or 0.
    // Blocks until the box is closed. The connection's loss ends the process
    // (_exit) instead of running anything of the program at exit.
    static Result Show(const std::string& title, const std::string& text, MessageKind kind,
                       unsigned long parent);
};

} // namespace platform::os
