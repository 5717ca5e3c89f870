#include "Corvane/Core/ScriptFileLoaders.h"

#include "platform/os/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace Corvane
{
namespace
{

// Lua raises its errors with longjmp, which skips C++ destructors: the
// functions below keep no C++ object alive across a call that may raise, and
// hand text over to Lua under protection.

int PushTextBody(lua_State* L)
{
    const auto* text = static_cast<const std::string*>(lua_touserdata(L, 1));
    lua_pushlstring(L, text->data(), text->size());
    return 1;
}

// Pushes `text`, or on a memory error the error's message; the status.
int PushText(lua_State* L, const std::string& text)
{
    lua_pushcfunction(L, &PushTextBody);
    lua_pushlightuserdata(L, const_cast<std::string*>(&text));
    return lua_pcall(L, 1, 1, 0);
}

struct SFileReader
{
    std::FILE* file = nullptr;
    size_t pending = 0; // bytes read ahead, at the start of the buffer
    char buffer[4096];
};

const char* ReadBlock(lua_State*, void* data, size_t* size)
{
    auto* reader = static_cast<SFileReader*>(data);
    if (reader->pending > 0)
    {
        *size = reader->pending;
        reader->pending = 0;
        return reader->buffer;
    }
    if (std::feof(reader->file))
        return nullptr;
    *size = std::fread(reader->buffer, 1, sizeof(reader->buffer), reader->file);
    return reader->buffer;
}

// The first byte after a UTF-8 byte order mark; without a whole mark, the
// bytes of its beginning that were there are kept for the parser.
int SkipByteOrderMark(SFileReader& reader)
{
    static const unsigned char mark[] = {0xEF, 0xBB, 0xBF};
    reader.pending = 0;
    for (unsigned char expected : mark)
    {
        const int c = std::getc(reader.file);
        if (c == EOF || c != expected)
            return c;
        reader.buffer[reader.pending++] = char(c);
    }
    reader.pending = 0;
    return std::getc(reader.file);
}

// Reads the beginning of a file as Lua does: a byte order mark is dropped,
// and a first line starting with "#" (a Unix script line) becomes an empty
// line of a text chunk, so line numbers stay right, and goes away before a
// precompiled one. The first byte of the chunk is left at the end of what is
// read ahead.
void ReadBeginning(SFileReader& reader)
{
    int c = SkipByteOrderMark(reader);
    if (c == '#')
    {
        do
            c = std::getc(reader.file);
        while (c != EOF && c != '\n');
        c = std::getc(reader.file);
        if (c != LUA_SIGNATURE[0])
            reader.buffer[reader.pending++] = '\n';
    }
    if (c != EOF)
        reader.buffer[reader.pending++] = char(c);
}

// luaL_loadfilex of `file` under the name `spelt`: the chunk is named
// "@" + spelt, and a file that cannot be opened or read is named so in the
// message. The file is opened in binary mode, which on this system reads text
// as it is.
int LoadFileNamed(lua_State* L, const char* file, const char* spelt, const char* mode)
{
    lua_pushfstring(L, "@%s", spelt);
    const int chunkName = lua_gettop(L);
    SFileReader reader;
    reader.file = std::fopen(file, "rb");
    if (!reader.file)
    {
        const int error = errno;
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot open %s: %s", spelt, std::strerror(error));
        return LUA_ERRFILE;
    }
    // lua_load raises nothing: the file is closed on every path below.
    ReadBeginning(reader);
    const int status = lua_load(L, &ReadBlock, &reader, lua_tostring(L, chunkName), mode);
    const bool readFailed = std::ferror(reader.file) != 0;
    const int error = errno;
    std::fclose(reader.file);
    if (readFailed)
    {
        lua_settop(L, chunkName - 1);
        lua_pushfstring(L, "cannot read %s: %s", spelt, std::strerror(error));
        return LUA_ERRFILE;
    }
    lua_remove(L, chunkName);
    return status;
}

// Loads the file found for `name` (standard input without a name), named as
// given.
int LoadResolved(lua_State* L, const char* name, const char* mode)
{
    if (!name)
        return luaL_loadfilex(L, nullptr, mode);
    int status = LUA_OK;
    bool resolved = false;
    try
    {
        const std::string file = platform::os::ResolvePath(name);
        status = PushText(L, file);
        resolved = true;
    }
    catch (...)
    {
    }
    if (!resolved)
        lua_pushstring(L, name); // as given
    else if (status != LUA_OK)
        return status; // its message is on the stack
    status = LoadFileNamed(L, lua_tostring(L, -1), name, mode);
    lua_remove(L, -2); // the file name
    return status;
}

int DoFileContinue(lua_State* L)
{
    return lua_gettop(L) - 1;
}

// dofile ([filename])
int DoFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (LoadResolved(L, name, nullptr) != LUA_OK)
        return lua_error(L);
    lua_callk(L, 0, LUA_MULTRET, 0, &DoFileContinue);
    return DoFileContinue(L);
}

// loadfile ([filename [, mode [, env]]])
int LoadFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    const char* mode = luaL_optstring(L, 2, nullptr);
    const int env = lua_isnone(L, 3) ? 0 : 3;
    if (LoadResolved(L, name, mode) != LUA_OK)
    {
        lua_pushnil(L);
        lua_insert(L, -2); // nil, message
        return 2;
    }
    if (env != 0)
    {
        lua_pushvalue(L, env);
        if (!lua_setupvalue(L, -2, 1)) // the chunk's first upvalue is its environment
            lua_pop(L, 1);
    }
    return 1;
}

// The first template of `path` (separated by ";") whose file exists once "?"
// is replaced by `name` ("." becomes "/"), as spelt there; or, when none
// does, the lines "\n\tno file '...'" for each template tried. True when
// found.
bool FindModuleFile(const char* name, const char* path, std::string& out)
{
    std::string module(name);
    for (char& c : module)
        if (c == '.')
            c = '/';
    std::string tried;
    const std::string templates(path);
    std::string::size_type begin = 0;
    while (begin <= templates.size())
    {
        std::string::size_type end = templates.find(';', begin);
        if (end == std::string::npos)
            end = templates.size();
        std::string file = templates.substr(begin, end - begin);
        begin = end + 1;
        if (file.empty())
            continue;
        for (std::string::size_type at = file.find('?'); at != std::string::npos;
             at = file.find('?', at + module.size()))
            file.replace(at, 1, module);
        if (platform::os::FileExists(file))
        {
            out = file;
            return true;
        }
        tried += "\n\tno file '" + file + "'";
    }
    out = tried;
    return false;
}

// The searcher of Lua files of package.searchers; its upvalue is the package table.
int SearchLuaModule(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (!path)
        return luaL_error(L, "'package.path' must be a string");
    bool found = false;
    int status = -1;
    try
    {
        std::string text;
        found = FindModuleFile(name, path, text);
        status = PushText(L, text); // the file, or the templates tried
    }
    catch (...)
    {
    }
    if (status == -1)
        return luaL_error(L, "module '%s': its file could not be looked for", name);
    if (status != LUA_OK)
        return lua_error(L);
    if (!found)
        return 1;
    const char* file = lua_tostring(L, -1);
    if (LoadResolved(L, file, nullptr) != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(L, -1));
    lua_insert(L, -2); // the loader, then the file name it is given
    return 2;
}

} // namespace

int LoadScriptFile(lua_State* L, const char* name, const char* mode)
{
    return LoadResolved(L, name, mode);
}

void OpenScriptFileLoaders(lua_State* L)
{
    lua_pushcfunction(L, &DoFile);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &LoadFile);
    lua_setglobal(L, "loadfile");

    lua_getglobal(L, "package");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "searchers");
        if (lua_istable(L, -1))
        {
            lua_pushvalue(L, -2);
            lua_pushcclosure(L, &SearchLuaModule, 1);
            lua_rawseti(L, -2, 2); // after package.preload, before the C libraries
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace Corvane
