// OSShell: Registry, INI files and COM registration.
// Until this area is built, each method answers with its failure value.
#include <windows.h>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_glue.h"

int OSShell_QueryRegValue(lua_State* L)
{
    CheckOSShell(L);
    lua_pushnil(L);
    return 1;
}

int OSShell_DeleteRegValue(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_CreateRegKey(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_DeleteRegKey(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_SetRegValue(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_ReadINI(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    lua_pushboolean(L, 0);
    return 2;
}

int OSShell_WriteINI(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_RegisterCOM(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_UnRegisterCOM(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

bool COSShell::QueryRegValue(const char* root, const char* subkey, const char* valueName, RegValue& value)
{
    return bool();
}

bool COSShell::DeleteRegValue(const char* root, const char* path)
{
    return bool();
}

bool COSShell::CreateRegKey(const char* root, const char* subkey)
{
    return bool();
}

bool COSShell::DeleteRegKey(const char* root, const char* subkey)
{
    return bool();
}

bool COSShell::SetRegValue(const char* root, const char* subkey, const char* valueName, const RegValue& value)
{
    return bool();
}

bool COSShell::ReadINI(const char* file, const char* section, const char* key, std::string& value)
{
    return bool();
}

bool COSShell::WriteINI(const char* section, const char* key, const char* value, const char* file)
{
    return bool();
}

bool COSShell::RegisterCOM(const char* libraryPath)
{
    return bool();
}

bool COSShell::UnRegisterCOM(const char* libraryPath)
{
    return bool();
}
