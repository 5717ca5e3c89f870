// Opens a web link in the user's browser (xdg-open), without a shell.
#pragma once

#include <string>

namespace platform::os
{

// Only http:// and https:// links are opened; anything else (a file, a command
// line option, a link with control characters) is refused. True when the
// opener was started.
bool OpenUrl(const std::string& url);

// The test behind OpenUrl: true for a link it would open.
bool IsOpenableUrl(const std::string& url);

} // namespace platform::os
