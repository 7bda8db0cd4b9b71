// host.* windows: plain top-level test windows and the UI module's host windows.
#include <windows.h>

#include <string>

#include "helpers.h"
#include "qvue.h"

namespace {

// Creates and queries windows for the scripts, with each handle crossing into Lua as light
// userdata. Test windows share one class, registered on first use, and belong to the thread that
// made them. Host windows are kept by the UI module: they are set and removed through its
// QVUE_StandIn calls and read back through the exports of QVUE.dll. Nothing here pumps messages.
const wchar_t kWindowClass[] = L"QvhostTestWindow";

bool registerClass()
{
    // Registering the same name twice fails, so a success is remembered. A failure is not, and the
    // next call tries again.
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour stands in for a brush when one is added to its index, which keeps index 0
    // distinct from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    registered = RegisterClassW(&wc) != 0;
    return registered;
}

// Checks the Lua type only: a stale or null handle passes and is left for the system call to
// refuse.
HWND checkWindow(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TLIGHTUSERDATA);
    return static_cast<HWND>(lua_touserdata(L, index));
}

// host.CreateWindow{title=, x=, y=, width=, height=, visible=} -> window handle or nil.
int createWindow(lua_State* L)
{
    std::wstring title = L"qvhost";
    int x = 100, y = 100, w = 400, h = 300;
    bool visible = true;
    // Each missing field keeps its default, so {width=800} gives a window of 800 by 300 at 100,
    // 100. The fields pile up on the stack, each read at the top, until lua_settop drops them
    // together.
    if (lua_istable(L, 1)) {
        lua_getfield(L, 1, "title");
        if (lua_isstring(L, -1))
            title = HostWiden(lua_tostring(L, -1));
        lua_getfield(L, 1, "x");
        x = static_cast<int>(luaL_optinteger(L, -1, x));
        lua_getfield(L, 1, "y");
        y = static_cast<int>(luaL_optinteger(L, -1, y));
        lua_getfield(L, 1, "width");
        w = static_cast<int>(luaL_optinteger(L, -1, w));
        lua_getfield(L, 1, "height");
        h = static_cast<int>(luaL_optinteger(L, -1, h));
        lua_getfield(L, 1, "visible");
        // Tests for nil first, because lua_toboolean would turn an absent field into false and
        // hide the window by default.
        if (!lua_isnil(L, -1))
            visible = lua_toboolean(L, -1) != 0;
        lua_settop(L, 1);
    }
    if (!registerClass())
        return 0;
    HWND hwnd = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        return 0;
    if (visible) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        // Sends WM_PAINT straight to the window procedure, so the first painting does not wait for
        // a message loop.
        UpdateWindow(hwnd);
    }
    lua_pushlightuserdata(L, hwnd);
    return 1;
}

// False for a window of another thread, which DestroyWindow refuses.
int destroyWindow(lua_State* L)
{
    lua_pushboolean(L, DestroyWindow(checkWindow(L, 1)));
    return 1;
}

// Takes any value: whatever is not light userdata gives false, where checkWindow would raise an
// error.
int isWindow(lua_State* L)
{
    lua_pushboolean(L, lua_type(L, 1) == LUA_TLIGHTUSERDATA && IsWindow(static_cast<HWND>(lua_touserdata(L, 1))));
    return 1;
}

// host.ShowWindow(hwnd, command) with a SW_* number.
int showWindow(lua_State* L)
{
    HWND hwnd = checkWindow(L, 1);
    ShowWindow(hwnd, static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}

// host.WindowRect(hwnd) -> left, top, right, bottom, or nothing.
int windowRect(lua_State* L)
{
    RECT r;
    if (!GetWindowRect(checkWindow(L, 1), &r))
        return 0;
    // Screen coordinates with right and bottom just outside the window: 400 by 300 at 100, 100
    // reads 100, 100, 500, 400.
    lua_pushinteger(L, r.left);
    lua_pushinteger(L, r.top);
    lua_pushinteger(L, r.right);
    lua_pushinteger(L, r.bottom);
    return 4;
}

// host.SetHostWindow(id, hwnd or nil): a host window of the UI module.
int setHostWindow(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    // lua_touserdata gives null for nil, so the id is then set without a handle; that differs from
    // removing it.
    QVUE_StandIn_SetHostWnd(id, static_cast<HWND>(lua_touserdata(L, 2)));
    return 0;
}

int removeHostWindow(lua_State* L)
{
    QVUE_StandIn_RemoveHostWnd(luaL_checkstring(L, 1));
    return 0;
}

// host.HostWindowHandle(id) -> what the UI module's exports give the plug-in:
// false when there is no host window of the id, nil when it has no handle.
int hostWindowHandle(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    HMODULE qvue = GetModuleHandleW(L"QVUE.dll");
    using ById = void*(__stdcall*)(const char*);
    using Handle = HWND(__stdcall*)(void*);
    // The suffix @4 is the 32-bit __stdcall decoration for four bytes of arguments, and it must
    // match the signatures above.
    auto byId = reinterpret_cast<ById>(GetProcAddress(qvue, "_QVUE_GetHostWndByID@4"));
    auto handle = reinterpret_cast<Handle>(GetProcAddress(qvue, "_QVUE_GetHostWndWindowHandle@4"));
    if (!byId || !handle)
        return luaL_error(L, "QVUE.dll lacks its exports");
    void* wnd = byId(id);
    if (!wnd) {
        lua_pushboolean(L, 0);
        return 1;
    }
    HWND hwnd = handle(wnd);
    if (!hwnd)
        lua_pushnil(L);
    else
        lua_pushlightuserdata(L, hwnd);
    return 1;
}

// With no foreground window this pushes a null light userdata, which still counts as true in Lua.
int foregroundWindow(lua_State* L)
{
    lua_pushlightuserdata(L, GetForegroundWindow());
    return 1;
}

const HostHelper kWindowHelpers[] = {
    {"CreateWindow", createWindow},
    {"DestroyWindow", destroyWindow},
    {"IsWindow", isWindow},
    {"ShowWindow", showWindow},
    {"WindowRect", windowRect},
    {"SetHostWindow", setHostWindow},
    {"RemoveHostWindow", removeHostWindow},
    {"HostWindowHandle", hostWindowHandle},
    {"ForegroundWindow", foregroundWindow},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kWindowHelpers);
