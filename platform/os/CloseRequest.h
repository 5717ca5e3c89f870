// A request from outside the program to end it: SIGTERM, SIGINT or SIGHUP
// (once CatchSignals ran), the window's close button (seen through the window
// check the platform installs), or Raise. The main loop takes it and asks the
// game, which saves and quits; whatever keeps the loop waiting meanwhile (a
// long script, a message box) looks for one with Poll and gives way.
#pragma once

namespace platform::os
{

class CloseRequest
{
public:
    // SIGTERM, SIGINT and SIGHUP raise a request instead of ending the
    // process. A SIGHUP ignored when the program started (nohup) stays ignored.
    static void CatchSignals();
    // The handlers that were there before CatchSignals.
    static void ReleaseSignals();

    // Safe in a signal handler and on any thread.
    static void Raise() noexcept;
    // True when a request was pending; it is not any more.
    static bool Take() noexcept;
    // Whether one is pending, without taking it.
    static bool Pending() noexcept;

    // Whether one is pending, after looking at the window's events when a
    // check is installed and the last look was WINDOW_CHECK_SECONDS ago or
    // more. Main thread only (the check reads the window's event queue).
    static bool Poll();
    static constexpr double WINDOW_CHECK_SECONDS = 0.1;

    // Takes a close request out of the window's pending events, leaving the
    // others for the loop; true when there was one. nullptr: no window.
    using WindowCheck = bool (*)();
    static void SetWindowCheck(WindowCheck check);
};

} // namespace platform::os
