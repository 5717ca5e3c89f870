// The process that shows a message box for the program. The program never
// draws a box itself: a box waits for a click, and the program must still
// see a close request meanwhile (MessageBoxProcess::Show polls for one and
// ends the box at once), and no copy of the program may outlive it or run
// its destructors. So a box is a fresh start of the program's own file with
// one argument that makes it show the box and nothing else: started
// without the program's open files (its window system connection above
// all), killed by the system when the program ends however it ends, and
// ended with _exit.
#pragma once

#include "platform/os/MessageKind.h"

#include <string>

namespace platform::os
{

class MessageBoxProcess
{
public:
    // What a box process is started with: this argument, then the starting
    // program's process id. Its texts come on descriptor 3.
    static constexpr const char* ARGUMENT = "--velmora-message-box";

    // The longest title and text handed over, in bytes (a box has no room for more).
    static constexpr size_t MAX_TITLE = 512;
    static constexpr size_t MAX_TEXT = 16384;

    enum class Outcome
    {
        Dismissed,  // the user closed it
        CannotShow, // it could not be shown (no display, no font, no process)
        Closed,     // a close request came first: the box was ended
    };

    // Shows the box over the X window `parent` (0: none) and waits for it.
    static Outcome Show(const std::string& title, const std::string& text, MessageKind kind,
                        unsigned long parent);

    // First thing in a program's main: when this process was started to show
    // a box, shows it and ends the process; otherwise returns at once.
    static void ServeIfAsked(int argc, char** argv);
};

} // namespace platform::os
