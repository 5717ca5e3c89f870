// What a message box says by its look: a notice, a warning or an error.
#pragma once

namespace platform::os
{

enum class MessageKind
{
    Information,
    Warning,
    Error,
};

} // namespace platform::os
