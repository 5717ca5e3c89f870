// A handle on the script manager for the modules that keep a reference to it
// (the console, the music entity, the preloader); it holds nothing itself.
#pragma once

#include "Corvane/Core/ScriptManager.h"

namespace Corvane
{

class CScriptManagerAccessor
{
public:
    CScriptManager& Get() const { return CScriptManager::GetInstance(); }
};

} // namespace Corvane
