// Lua's own ways into files, dofile, loadfile and require (its searcher of
// Lua files along package.path), made to find a file the way every loader of
// the program does: a name with backslashes, or in another letter case than
// the file on disk, reaches the file (platform::os::ResolvePath). Otherwise
// they behave as Lua's: the same arguments, results and error messages, and
// a file is named as the script spelt it, in messages and as the chunk name
// ("@" and the name) of what is loaded.
#pragma once

struct lua_State;

namespace Corvane
{

// Needs the base and package libraries to be open.
void OpenScriptFileLoaders(lua_State* L);

// luaL_loadfilex for the file found for `name` (standard input when null),
// named as given: the chunk or the error message on the stack, the status.
int LoadScriptFile(lua_State* L, const char* name, const char* mode);

} // namespace Corvane
