// Lua's own ways into files, dofile, loadfile and require (its searcher of
// Lua files along package.path), made to find a file the way every loader of
// the program does: a name with backslashes, or in another letter case than
// the file on disk, reaches the file (platform::os::ResolvePath). Otherwise
// they behave as Lua's: the same arguments, results and error messages.
#pragma once

struct lua_State;

namespace Corvane
{

// Needs the base and package libraries to be open.
void OpenScriptFileLoaders(lua_State* L);

} // namespace Corvane
