// The desktop clipboard as UTF-8 text. Needs the platform's window system
// running (after System_Initiate); otherwise it is empty and cannot be set.
#pragma once

#include <string>

namespace platform::os
{

std::string GetClipboardText();
bool SetClipboardText(const std::string& text);

} // namespace platform::os
