// host.* dialog watcher: a thread that waits for a dialog of this process to show
// and then confirms or cancels it, so that scripts can call the modal dialogs.
//   host.WatchDialog(action, text, settle) with action "ok" or "cancel"; for "ok" the
//     text, when given, goes into the dialog's file-name box first; settle is the time
//     in ms the dialog gets before that (600 unless given)
//   host.WatchResult() -> {found=, title=, waited=ms} once the watcher is done
#include <windows.h>

#include <string>

#include "helpers.h"

namespace {

struct Watch {
    bool confirm = false;
    std::wstring text;
    bool hasText = false;
    DWORD settle = 600; // milliseconds given to the dialog before acting
    bool found = false;
    std::wstring title;
    DWORD waited = 0; // milliseconds until the dialog showed
    DWORD closed = 0; // until it was gone
};

Watch g_watch;
HANDLE g_thread = nullptr;

struct Search {
    HWND except;
    HWND found;
};

BOOL CALLBACK findDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    if (window != search->except && pid == GetCurrentProcessId() && IsWindowVisible(window) &&
        lstrcmpW(cls, L"#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of this process other than the one given.
HWND currentDialog(HWND except = nullptr)
{
    Search search{except, nullptr};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DWORD WINAPI watch(void*)
{
    const DWORD start = GetTickCount();
    const DWORD deadline = start + 20000;
    HWND dialog = nullptr;
    while (!dialog && GetTickCount() < deadline) {
        Sleep(50);
        dialog = currentDialog();
    }
    if (!dialog)
        return 0;
    g_watch.waited = GetTickCount() - start;
    // Let the dialog finish its own start-up (initial folder, file list).
    Sleep(g_watch.settle);
    g_watch.found = true;
    wchar_t title[256] = {};
    GetWindowTextW(dialog, title, 256);
    g_watch.title = title;
    if (g_watch.confirm) {
        if (g_watch.hasText) {
            // The file-name box: the combo box of Explorer-style dialogs, else the edit box.
            if (!SetDlgItemTextW(dialog, 0x47c, g_watch.text.c_str()))
                SetDlgItemTextW(dialog, 0x480, g_watch.text.c_str());
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    } else {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    }
    // A dialog that stays (a refused name, say) is cancelled so that the script goes on.
    for (int i = 0; i < 60 && IsWindow(dialog); ++i)
        Sleep(50);
    g_watch.closed = GetTickCount() - start;
    while (IsWindow(dialog) && GetTickCount() < deadline) {
        // A message box on top of it (file not found, say) goes first.
        if (HWND box = currentDialog(dialog)) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            Sleep(300);
            continue;
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        Sleep(300);
    }
    return 0;
}

void joinWatcher()
{
    if (!g_thread)
        return;
    WaitForSingleObject(g_thread, 30000);
    CloseHandle(g_thread);
    g_thread = nullptr;
}

int watchDialog(lua_State* L)
{
    const char* action = luaL_checkstring(L, 1);
    const char* text = luaL_optstring(L, 2, nullptr);
    joinWatcher();
    g_watch = Watch();
    g_watch.confirm = lstrcmpA(action, "ok") == 0;
    g_watch.hasText = text != nullptr;
    g_watch.text = HostWiden(text);
    if (lua_isnumber(L, 3))
        g_watch.settle = static_cast<DWORD>(lua_tointeger(L, 3));
    g_thread = CreateThread(nullptr, 0, watch, nullptr, 0, nullptr);
    lua_pushboolean(L, g_thread != nullptr);
    return 1;
}

int watchResult(lua_State* L)
{
    joinWatcher();
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, g_watch.waited);
    lua_setfield(L, -2, "waited");
    lua_pushnumber(L, g_watch.closed);
    lua_setfield(L, -2, "closed");
    lua_pushboolean(L, g_watch.found);
    lua_setfield(L, -2, "found");
    lua_pushstring(L, HostNarrow(g_watch.title.c_str()).c_str());
    lua_setfield(L, -2, "title");
    return 1;
}

const HostHelper kDialogHelpers[] = {
    {"WatchDialog", watchDialog},
    {"WatchResult", watchResult},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kDialogHelpers);
