// OSShell: Windows, input, screens, clipboard, events and shared memory.
// Until this area is built, each method answers with its failure value.
#include <windows.h>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_glue.h"

int OSShell_IsKeyDown(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetWorkArea(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_GetScreenArea(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_CopyTextToClipBoard(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetCursorPos(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 2;
}

int OSShell_SetNamedEvent(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_WriteShareMemory(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_IsClipboardTextFormatAvailable(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GlobalAddAtom(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_GlobalDeleteAtom(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_RegisterHotKey(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_UnregisterHotKey(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetScreenSize(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 2;
}

int OSShell_GetKeyState(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_RegisterClipboardFormat(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_IsNowFullScreen(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_IsKravlonForeground(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_IsKravlonOnUserFocus(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 0);
    return 1;
}

int OSShell_GetSystemFontList(lua_State* L)
{
    CheckOSShell(L);
    lua_newtable(L);
    return 1;
}

int OSShell_GetAsyncKeyState(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_IsLastActivePopup(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_DoFileDragDrop(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_IsNamedEventExist(lua_State* L)
{
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_ShowCursor(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_ScreenToClientPos(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_MessageBox(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_FlashWindow(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

bool COSShell::IsKeyDown(int virtualKey)
{
    return bool();
}

bool COSShell::GetWorkArea(RECT& area)
{
    return bool();
}

bool COSShell::GetScreenArea(int x, int y, RECT& area)
{
    return bool();
}

bool COSShell::CopyTextToClipBoard(const char* text)
{
    return bool();
}

POINT COSShell::GetCursorPos()
{
    return POINT();
}

void COSShell::SetNamedEvent(const char* name)
{
    return void();
}

void COSShell::WriteShareMemory(const char* mappingName, const char* data, size_t size)
{
    return void();
}

bool COSShell::IsClipboardTextFormatAvailable()
{
    return bool();
}

int COSShell::GlobalAddAtom(const char* name)
{
    return int();
}

void COSShell::GlobalDeleteAtom(int atom)
{
    return void();
}

bool COSShell::RegisterHotKey(int window, int id, int modifiers, int virtualKey)
{
    return bool();
}

bool COSShell::UnregisterHotKey(int window, int id)
{
    return bool();
}

SIZE COSShell::GetScreenSize()
{
    return SIZE();
}

int COSShell::GetKeyState(int virtualKey)
{
    return int();
}

int COSShell::RegisterClipboardFormat(const char* name)
{
    return int();
}

bool COSShell::IsNowFullScreen()
{
    return bool();
}

bool COSShell::IsKravlonForeground()
{
    return bool();
}

int COSShell::IsKravlonOnUserFocus(HWND window, const RECT& area)
{
    return int();
}

void COSShell::GetSystemFontList(std::vector<std::string>& faces)
{
    return void();
}

bool COSShell::GetAsyncKeyState(int virtualKey)
{
    return bool();
}

bool COSShell::IsLastActivePopup(const char* hostWindowId)
{
    return bool();
}

void COSShell::DoFileDragDrop(const std::vector<std::string>& paths)
{
    return void();
}

void COSShell::ShowCursor(bool show)
{
    return void();
}

bool COSShell::ScreenToClientPos(int window, POINT& point)
{
    return bool();
}

int COSShell::MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    return int();
}

bool COSShell::FlashWindow(HWND window, bool invert)
{
    return bool();
}
