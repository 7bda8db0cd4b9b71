// host.* named events, file mappings, atoms and clipboard facts, to check what the
// plug-in did to them.
//   host.CreateEvent(name, manualReset) -> handle or nil
//   host.WaitEvent(handle, ms) -> true when signalled
//   host.CloseHandle(handle)
//   host.CreateMapping(name, size) -> handle or nil (page-file backed, zero-filled)
//   host.ReadMapping(handle, n) -> the first n bytes of the mapping
//   host.AtomName(atom) -> the name of a global atom, or nil
//   host.FindAtom(name) -> the atom, 0 when there is none
//   host.ClipboardOwner() -> the owner window (light userdata)
//   host.ClipboardHasFormat(id) -> whether the clipboard offers the format
//   host.ClipboardFormatName(id) -> the name of a registered format, or nil
//   host.HoldClipboard() -> true once another thread holds the clipboard open;
//     host.ReleaseClipboard() lets it go
#include <windows.h>

#include <string>

#include "helpers.h"

namespace {

HANDLE checkHandle(lua_State* L, int index)
{
    HANDLE h = lua_touserdata(L, index);
    if (!h)
        luaL_argerror(L, index, "no handle");
    return h;
}

int createEvent(lua_State* L)
{
    std::wstring name = HostWiden(luaL_checkstring(L, 1));
    HANDLE h = CreateEventW(nullptr, lua_toboolean(L, 2), FALSE, name.c_str());
    if (!h)
        return 0;
    lua_pushlightuserdata(L, h);
    return 1;
}

int waitEvent(lua_State* L)
{
    HANDLE h = checkHandle(L, 1);
    lua_pushboolean(L, WaitForSingleObject(h, static_cast<DWORD>(luaL_optinteger(L, 2, 0))) == WAIT_OBJECT_0);
    return 1;
}

int closeHandle(lua_State* L)
{
    CloseHandle(checkHandle(L, 1));
    return 0;
}

int createMapping(lua_State* L)
{
    std::wstring name = HostWiden(luaL_checkstring(L, 1));
    DWORD size = static_cast<DWORD>(luaL_checkinteger(L, 2));
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
    if (!h)
        return 0;
    lua_pushlightuserdata(L, h);
    return 1;
}

int readMapping(lua_State* L)
{
    HANDLE h = checkHandle(L, 1);
    size_t n = static_cast<size_t>(luaL_checkinteger(L, 2));
    void* view = MapViewOfFile(h, FILE_MAP_READ, 0, 0, n);
    if (!view)
        return 0;
    lua_pushlstring(L, static_cast<const char*>(view), n);
    UnmapViewOfFile(view);
    return 1;
}

int atomName(lua_State* L)
{
    wchar_t buf[256] = {};
    UINT n = GlobalGetAtomNameW(static_cast<ATOM>(luaL_checkinteger(L, 1)), buf, 256);
    if (n == 0)
        return 0;
    lua_pushstring(L, HostNarrow(buf).c_str());
    return 1;
}

int findAtom(lua_State* L)
{
    lua_pushinteger(L, GlobalFindAtomW(HostWiden(luaL_checkstring(L, 1)).c_str()));
    return 1;
}

int clipboardOwner(lua_State* L)
{
    lua_pushlightuserdata(L, GetClipboardOwner());
    return 1;
}

int clipboardHasFormat(lua_State* L)
{
    lua_pushboolean(L, IsClipboardFormatAvailable(static_cast<UINT>(luaL_checkinteger(L, 1))));
    return 1;
}

int clipboardFormatName(lua_State* L)
{
    wchar_t buf[256] = {};
    int n = GetClipboardFormatNameW(static_cast<UINT>(luaL_checkinteger(L, 1)), buf, 256);
    if (n <= 0)
        return 0;
    lua_pushstring(L, HostNarrow(buf).c_str());
    return 1;
}

HANDLE g_holdThread = nullptr;
HANDLE g_holdOpened = nullptr;
HANDLE g_holdRelease = nullptr;

DWORD WINAPI holdClipboard(LPVOID)
{
    // With a window of its own: a clipboard opened without one may be opened again
    // by others without one.
    HWND window = CreateWindowExW(0, L"Static", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    bool opened = false;
    for (int i = 0; i < 100 && !opened; ++i) {
        opened = OpenClipboard(window) != FALSE;
        if (!opened)
            Sleep(20);
    }
    SetEvent(g_holdOpened);
    if (!opened) {
        DestroyWindow(window);
        return 1;
    }
    WaitForSingleObject(g_holdRelease, 10000);
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}

int holdClipboardHelper(lua_State* L)
{
    g_holdOpened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_holdRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_holdThread = CreateThread(nullptr, 0, holdClipboard, nullptr, 0, nullptr);
    WaitForSingleObject(g_holdOpened, 5000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(g_holdThread, &code);
    lua_pushboolean(L, code == STILL_ACTIVE);
    return 1;
}

int releaseClipboardHelper(lua_State*)
{
    if (!g_holdThread)
        return 0;
    SetEvent(g_holdRelease);
    WaitForSingleObject(g_holdThread, 10000);
    CloseHandle(g_holdThread);
    CloseHandle(g_holdOpened);
    CloseHandle(g_holdRelease);
    g_holdThread = g_holdOpened = g_holdRelease = nullptr;
    return 0;
}

const HostHelper kSyncHelpers[] = {
    {"HoldClipboard", holdClipboardHelper},
    {"ReleaseClipboard", releaseClipboardHelper},
    {"CreateEvent", createEvent},
    {"WaitEvent", waitEvent},
    {"CloseHandle", closeHandle},
    {"CreateMapping", createMapping},
    {"ReadMapping", readMapping},
    {"AtomName", atomName},
    {"FindAtom", findAtom},
    {"ClipboardOwner", clipboardOwner},
    {"ClipboardHasFormat", clipboardHasFormat},
    {"ClipboardFormatName", clipboardFormatName},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kSyncHelpers);
