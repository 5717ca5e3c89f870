// The full file name of the running program.
#pragma once

#include <string>

namespace platform::os
{

// True with the name in `path`; false with the system's error code in `error`.
[[nodiscard]] bool ExecutablePath(std::string& path, int& error);

} // namespace platform::os
