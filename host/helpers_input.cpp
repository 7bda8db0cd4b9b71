// host.* keyboard and mouse input, hot-key messages, window numbers and a watcher
// that answers message boxes.
//   host.SendKey(vk, "down" | "up" | nil for both) -> events sent (SendInput)
//   host.AsyncKey(vk) -> GetAsyncKeyState as a signed 16-bit number
//   host.KeyState(vk) -> GetKeyState as a signed 16-bit number
//   host.SetCursorPos(x, y) -> ok; host.CursorPos() -> x, y
//   host.MouseButton("down" | "up") sends the left button
//   host.WaitHotKey(ms) -> id, lParam of the next WM_HOTKEY of this thread, or nil
//   host.WindowNumber(hwnd) -> the handle as an integer
//   host.SetForeground(hwnd) -> ok
//   host.ClientToScreen(hwnd, x, y) -> x, y
//   host.IsIconic(hwnd); host.CursorCount() -> the cursor display count
//   host.MakeFullScreen(hwnd): borderless over the whole primary screen
//   host.WatchMessageBox(button, delay) starts a thread that waits for a message box
//     of this process, reads its caption and text, and ends it with the button id
//   host.MessageBoxSeen(ms) -> {found =, caption =, text =} once the watcher is done
#include <windows.h>

#include <string>

#include "helpers.h"

namespace {

int sendKey(lua_State* L)
{
    WORD vk = static_cast<WORD>(luaL_checkinteger(L, 1));
    const char* what = luaL_optstring(L, 2, "both");
    std::string w = what;
    INPUT in[2] = {};
    int n = 0;
    if (w != "up") {
        in[n].type = INPUT_KEYBOARD;
        in[n].ki.wVk = vk;
        in[n].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        ++n;
    }
    if (w != "down") {
        in[n].type = INPUT_KEYBOARD;
        in[n].ki.wVk = vk;
        in[n].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        in[n].ki.dwFlags = KEYEVENTF_KEYUP;
        ++n;
    }
    lua_pushinteger(L, SendInput(static_cast<UINT>(n), in, sizeof(INPUT)));
    return 1;
}

int asyncKey(lua_State* L)
{
    lua_pushinteger(L, static_cast<SHORT>(GetAsyncKeyState(static_cast<int>(luaL_checkinteger(L, 1)))));
    return 1;
}

int keyState(lua_State* L)
{
    lua_pushinteger(L, static_cast<SHORT>(GetKeyState(static_cast<int>(luaL_checkinteger(L, 1)))));
    return 1;
}

int setCursorPos(lua_State* L)
{
    lua_pushboolean(L, SetCursorPos(static_cast<int>(luaL_checkinteger(L, 1)), static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

int cursorPos(lua_State* L)
{
    POINT p{};
    GetCursorPos(&p);
    lua_pushinteger(L, p.x);
    lua_pushinteger(L, p.y);
    return 2;
}

int mouseButton(lua_State* L)
{
    std::string w = luaL_checkstring(L, 1);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = w == "down" ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    lua_pushinteger(L, SendInput(1, &in, sizeof(INPUT)));
    return 1;
}

int waitHotKey(lua_State* L)
{
    DWORD timeout = static_cast<DWORD>(luaL_optinteger(L, 1, 1000));
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_HOTKEY) {
                lua_pushinteger(L, static_cast<lua_Integer>(msg.wParam));
                lua_pushinteger(L, static_cast<lua_Integer>(msg.lParam));
                lua_pushlightuserdata(L, msg.hwnd);
                return 3;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (GetTickCount() - start >= timeout)
            return 0;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

int windowNumber(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(reinterpret_cast<INT_PTR>(lua_touserdata(L, 1))));
    return 1;
}

int setForeground(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    lua_pushboolean(L, SetForegroundWindow(hwnd));
    return 1;
}

int clientToScreen(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    POINT p{static_cast<LONG>(luaL_checkinteger(L, 2)), static_cast<LONG>(luaL_checkinteger(L, 3))};
    ClientToScreen(hwnd, &p);
    lua_pushinteger(L, p.x);
    lua_pushinteger(L, p.y);
    return 2;
}

int isIconic(lua_State* L)
{
    lua_pushboolean(L, IsIconic(static_cast<HWND>(lua_touserdata(L, 1))));
    return 1;
}

// host.MakeFullScreen(hwnd): a borderless window over the whole primary screen.
int makeFullScreen(lua_State* L)
{
    HWND hwnd = static_cast<HWND>(lua_touserdata(L, 1));
    SetWindowLongW(hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    lua_pushboolean(L, SetWindowPos(hwnd, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
        SWP_FRAMECHANGED | SWP_SHOWWINDOW));
    return 1;
}

// The cursor's display count: ShowCursor(TRUE) then FALSE leaves it as it was.
int cursorCount(lua_State* L)
{
    int n = ShowCursor(TRUE);
    ShowCursor(FALSE);
    lua_pushinteger(L, n - 1);
    return 1;
}

struct BoxWatch {
    WPARAM button = IDOK;
    DWORD delay = 300;
    bool found = false;
    std::wstring caption;
    std::wstring text;
};
BoxWatch g_box;
HANDLE g_boxThread = nullptr;

BOOL CALLBACK findBox(HWND hwnd, LPARAM out)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd))
        return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) != L"#32770")
        return TRUE;
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
}

BOOL CALLBACK readStatic(HWND hwnd, LPARAM out)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (_wcsicmp(cls, L"Static") != 0)
        return TRUE;
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    if (text[0]) {
        *reinterpret_cast<std::wstring*>(out) = text;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI boxWatcher(LPVOID)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 10000) {
        HWND box = nullptr;
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&box));
        if (box) {
            Sleep(g_box.delay);
            wchar_t caption[512] = {};
            GetWindowTextW(box, caption, 512);
            g_box.caption = caption;
            EnumChildWindows(box, readStatic, reinterpret_cast<LPARAM>(&g_box.text));
            g_box.found = true;
            PostMessageW(box, WM_COMMAND, g_box.button, 0);
            return 0;
        }
        Sleep(20);
    }
    return 0;
}

int watchMessageBox(lua_State* L)
{
    if (g_boxThread) {
        WaitForSingleObject(g_boxThread, INFINITE);
        CloseHandle(g_boxThread);
    }
    g_box = BoxWatch{};
    g_box.button = static_cast<WPARAM>(luaL_optinteger(L, 1, IDOK));
    g_box.delay = static_cast<DWORD>(luaL_optinteger(L, 2, 300));
    g_boxThread = CreateThread(nullptr, 0, boxWatcher, nullptr, 0, nullptr);
    lua_pushboolean(L, g_boxThread != nullptr);
    return 1;
}

int messageBoxSeen(lua_State* L)
{
    if (g_boxThread) {
        WaitForSingleObject(g_boxThread, static_cast<DWORD>(luaL_optinteger(L, 1, 15000)));
        CloseHandle(g_boxThread);
        g_boxThread = nullptr;
    }
    lua_createtable(L, 0, 3);
    lua_pushboolean(L, g_box.found);
    lua_setfield(L, -2, "found");
    lua_pushstring(L, HostNarrow(g_box.caption.c_str()).c_str());
    lua_setfield(L, -2, "caption");
    lua_pushstring(L, HostNarrow(g_box.text.c_str()).c_str());
    lua_setfield(L, -2, "text");
    return 1;
}

const HostHelper kInputHelpers[] = {
    {"SendKey", sendKey},
    {"AsyncKey", asyncKey},
    {"KeyState", keyState},
    {"SetCursorPos", setCursorPos},
    {"CursorPos", cursorPos},
    {"MouseButton", mouseButton},
    {"WaitHotKey", waitHotKey},
    {"WindowNumber", windowNumber},
    {"SetForeground", setForeground},
    {"ClientToScreen", clientToScreen},
    {"IsIconic", isIconic},
    {"CursorCount", cursorCount},
    {"MakeFullScreen", makeFullScreen},
    {"WatchMessageBox", watchMessageBox},
    {"MessageBoxSeen", messageBoxSeen},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kInputHelpers);
