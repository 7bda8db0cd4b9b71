// OSShell: Dialogs, time, strings and the remaining functions.
// Until this area is built, each method answers with its failure value.
#include <windows.h>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_glue.h"

COSShell::~COSShell() = default;

int OSShell_BrowserForFile(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_FileDialog(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_FolderDialog(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_GetTickCount(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_FormatCrtTime(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 6;
}

int OSShell_GetStringLength(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_GetSubString(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_IsBlankString(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_IsCookieExist(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetLocalDateTime(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 6;
}

int OSShell_BitOr(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_LoWord(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_HiWord(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_BitAnd(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_DeltaDis(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_GetFirstLetter(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_GetCurrentUTCTime(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_DateTime2Seconds(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, -1);
    return 1;
}

int OSShell_Seconds2DateTime(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 7;
}

std::string COSShell::BrowserForFile(const char* title, const char* filter, const char* initialFile)
{
    return std::string();
}

std::string COSShell::FileDialog(bool open, const char* filter, const char* defaultExt, const char* fileName)
{
    return std::string();
}

std::string COSShell::FolderDialog(const char* title, const char* initialFolder)
{
    return std::string();
}

DWORD COSShell::GetTickCount()
{
    return DWORD();
}

CalendarTime COSShell::FormatCrtTime(double seconds)
{
    return CalendarTime();
}

int COSShell::GetStringLength(const char* text)
{
    return int();
}

bool COSShell::GetSubString(const char* text, int count, std::string& sub)
{
    return bool();
}

bool COSShell::IsBlankString(const char* text)
{
    return bool();
}

bool COSShell::IsCookieExist(const char* url, const char* name)
{
    return bool();
}

CalendarTime COSShell::GetLocalDateTime()
{
    return CalendarTime();
}

int COSShell::BitOr(int a, int b)
{
    return int();
}

int COSShell::BitAnd(int a, int b)
{
    return int();
}

int COSShell::HiWord(int value)
{
    return int();
}

int COSShell::LoWord(int value)
{
    return int();
}

int COSShell::DeltaDis(int value)
{
    return int();
}

std::string COSShell::GetFirstLetter(const char* text)
{
    return std::string();
}

int64_t COSShell::GetCurrentUTCTime()
{
    return int64_t();
}

int64_t COSShell::DateTime2Seconds(const CalendarTime& fields)
{
    return int64_t();
}

CalendarTime COSShell::Seconds2DateTime(double seconds)
{
    return CalendarTime();
}
