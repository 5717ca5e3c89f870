// Reads SDL's event queue and turns it into platform events with Windows
// virtual-key numbers. Also the one way tests put events into that queue.
#pragma once

#include "platform/hge/EventSource.h"

#include <string>

namespace platform::hge
{

class SdlEventSource : public EventSource
{
public:
    bool Poll(SystemEvent& event) override;
    bool TakeCloseRequest() override;

    // The virtual key of an SDL key (keycode and scancode as SDL numbers them); 0 when none.
    static int VirtualKeyFromSdl(int keycode, int scancode);
    // The virtual key for a key named as SDL names keys ("Tab", "Return", "A", "F1"); 0 when none.
    static int VirtualKeyForKeyName(const char* name);

    // For tests: queue a key press or release of the key named as above, a
    // typed text, or a mouse event at window coordinates. False when SDL's
    // video part is not running or the name is unknown.
    static bool PushKeyForTesting(const char* name, bool down, bool repeat = false);
    static bool PushTextForTesting(const char* utf8);
    static bool PushMouseButtonForTesting(int button, bool down, int x, int y); // 1 left, 2 right, 3 middle
    static bool PushMouseMoveForTesting(int x, int y);
    static bool PushCloseForTesting();

private:
    bool TakePendingCharacter(SystemEvent& event);

    std::string pending_; // the rest of a typed text, delivered one character per poll
    size_t pendingPos_ = 0;
};

} // namespace platform::hge
