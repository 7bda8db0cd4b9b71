// host.* access to the plug-in's path-part functions.
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

#include "helpers.h"
#include "path_parts.h"

namespace {

// host.PathPart(kind, path) -> part, last error (the error is cleared first).
// kind: "name", "title", "ext", "directory", "root".
int pathPart(lua_State* L)
{
    const char* kind = luaL_checkstring(L, 1);
    const char* path = luaL_optstring(L, 2, nullptr);
    std::wstring wide = HostWiden(path);
    const wchar_t* p = path ? wide.c_str() : nullptr;
    SetLastError(0);
    std::wstring part;
    if (std::strcmp(kind, "name") == 0)
        part = GetFileNamePart(p);
    else if (std::strcmp(kind, "title") == 0)
        part = GetFileTitlePart(p);
    else if (std::strcmp(kind, "ext") == 0)
        part = GetFileExtPart(p);
    else if (std::strcmp(kind, "directory") == 0)
        part = GetDirectoryPart(p);
    else if (std::strcmp(kind, "root") == 0)
        part = GetRootPart(p);
    else
        return luaL_argerror(L, 1, "unknown part");
    DWORD err = GetLastError();
    lua_pushstring(L, HostNarrow(part.c_str()).c_str());
    lua_pushnumber(L, static_cast<lua_Number>(err));
    return 2;
}

// host.Trim(side, text, char) with side "left" or "right"; host.ToUpper(text).
int trim(lua_State* L)
{
    const char* side = luaL_checkstring(L, 1);
    std::wstring s = HostWiden(luaL_checkstring(L, 2));
    std::wstring c = HostWiden(luaL_checkstring(L, 3));
    std::wstring out = std::strcmp(side, "left") == 0 ? TrimLeftChar(s, c.empty() ? L' ' : c[0])
                                                      : TrimRightChar(s, c.empty() ? L' ' : c[0]);
    lua_pushstring(L, HostNarrow(out.c_str()).c_str());
    return 1;
}

int toUpper(lua_State* L)
{
    std::wstring s = HostWiden(luaL_checkstring(L, 1));
    lua_pushstring(L, HostNarrow(ToUpperString(s).c_str()).c_str());
    return 1;
}

// host.LoadLibraryCopy(source, folder, name) -> module or nil: makes the folder (any
// length), copies the source module into it under the name and loads the copy.
int loadLibraryCopy(lua_State* L)
{
    std::wstring source = HostWiden(luaL_checkstring(L, 1));
    std::wstring folder = HostWiden(luaL_checkstring(L, 2));
    std::wstring name = HostWiden(luaL_checkstring(L, 3));
    std::wstring longFolder = L"\\\\?\\" + folder;
    for (size_t i = 7; i <= longFolder.size(); ++i) {
        if (i == longFolder.size() || longFolder[i] == L'\\')
            CreateDirectoryW(longFolder.substr(0, i).c_str(), nullptr);
    }
    std::wstring target = longFolder + L"\\" + name;
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
        return 0;
    HMODULE module = LoadLibraryW(target.c_str());
    if (!module)
        return 0;
    lua_pushlightuserdata(L, module);
    return 1;
}

// host.PathFindExtensionA(bytes) -> what the ANSI function finds in the bytes.
int pathFindExtensionA(lua_State* L)
{
    lua_pushstring(L, PathFindExtensionA(luaL_checkstring(L, 1)));
    return 1;
}

const HostHelper kPathHelpers[] = {
    {"PathFindExtensionA", pathFindExtensionA},
    {"LoadLibraryCopy", loadLibraryCopy},
    {"PathPart", pathPart},
    {"Trim", trim},
    {"ToUpper", toUpper},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kPathHelpers);
