// OSShell: Path strings.
// Until this area is built, each method answers with its failure value.
#include <windows.h>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_glue.h"

int OSShell_IsValidFileName(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetFileNameFromExtInfo(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_SplitFileNameAndExt(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    lua_pushstring(L, "");
    return 2;
}

int OSShell_PathCombine(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_IsValidPath(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_PathFileExists(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_PathFindFileName(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_GetModuleFileName(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_PathRemoveFileSpec(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_PathRemoveExtension(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_PathAppend(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_PathFindExtension(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_PathRelativePathTo(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_PathCanonicalize(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

std::string COSShell::PathCombine(const char* directory, const char* file)
{
    return std::string();
}

bool COSShell::IsValidFileName(const char* name)
{
    return bool();
}

bool COSShell::IsValidPath(const char* path)
{
    return bool();
}

std::string COSShell::GetFileNameFromExtInfo(const char* text)
{
    return std::string();
}

void COSShell::SplitFileNameAndExt(const char* path, std::string& title, std::string& ext)
{
    return void();
}

bool COSShell::PathFileExists(const wchar_t* path)
{
    return bool();
}

std::wstring COSShell::PathFindFileName(const wchar_t* path)
{
    return std::wstring();
}

bool COSShell::GetModuleFileName(HMODULE module, std::wstring& name)
{
    return bool();
}

bool COSShell::PathRemoveFileSpec(std::wstring& path)
{
    return bool();
}

void COSShell::PathRemoveExtension(std::wstring& path)
{
    return void();
}

bool COSShell::PathAppend(std::wstring& path, const wchar_t* more)
{
    return bool();
}

std::wstring COSShell::PathFindExtension(const wchar_t* path)
{
    return std::wstring();
}

bool COSShell::PathRelativePathTo(const wchar_t* from, DWORD fromAttributes, const wchar_t* to, DWORD toAttributes, std::wstring& relative)
{
    return bool();
}

bool COSShell::PathCanonicalize(const wchar_t* path, std::wstring& canonical)
{
    return bool();
}
