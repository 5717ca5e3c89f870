// What the script manager needs of the debug console: a place to show a
// script error. The console registers itself once it exists (it is an entity,
// so not before the entity manager) and unregisters before it goes away.
// Errors raised while none is registered reach the HTML log and standard
// error; those of a start-up (CScriptManager::KeepEarlyErrors) reach the
// console too once it registers.
#pragma once

#include <string>

namespace Corvane
{

class IScriptConsole
{
public:
    virtual ~IScriptConsole() = default;

    // Adds the message as one line, makes the console visible and sets it going.
    virtual void ShowScriptError(const std::string& message) = 0;
};

} // namespace Corvane
