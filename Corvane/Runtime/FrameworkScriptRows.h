// The framework's rows of the script registration table: every script class
// of the framework, each with its number (bases before the classes derived
// from them). The engine adds them when it is made; a program that runs
// scripts without an engine (a test program) adds them itself before the
// script manager is first used.
#pragma once

namespace Corvane
{

// Only the first call does anything.
void AddFrameworkScriptRows();

} // namespace Corvane
