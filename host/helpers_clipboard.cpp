// host.* clipboard read-back and set-up.
#include <windows.h>

#include <cstring>
#include <string>

#include "helpers.h"

namespace {

// Waits up to about a second, 50 tries 20 ms apart. After true, the caller must reach
// CloseClipboard, or other programs stay locked out.
bool openClipboard()
{
    // Another process may hold it for a moment.
    for (int i = 0; i < 50; ++i) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(20);
    }
    return false;
}

// host.ClipboardText() -> the Unicode text on the clipboard (UTF-8), or nil.
int clipboardText(lua_State* L)
{
    if (!openClipboard())
        return luaL_error(L, "cannot open the clipboard");
    std::string text;
    // Tells an empty text, returned as "", from no text at all, returned as nil.
    bool found = false;
    // The handle stays the clipboard's: it is not freed here, and its text is copied out before
    // CloseClipboard.
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h))) {
            text = HostNarrow(p);
            found = true;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    if (!found)
        return 0;
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// host.SetClipboardText(text) -> true when the text was put on the clipboard.
int setClipboardText(lua_State* L)
{
    std::wstring text = HostWiden(luaL_checkstring(L, 1));
    if (!openClipboard())
        return luaL_error(L, "cannot open the clipboard");
    EmptyClipboard();
    bool ok = false;
    // One extra wchar_t holds the terminator, so "abc" takes 8 bytes. SetClipboardData needs
    // memory allocated as movable.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (h) {
        std::memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(h);
        ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
        // On success the system owns the block; only a refused one is still ours to free.
        if (!ok)
            GlobalFree(h);
    }
    CloseClipboard();
    lua_pushboolean(L, ok);
    return 1;
}

int emptyClipboard(lua_State* L)
{
    if (!openClipboard())
        return luaL_error(L, "cannot open the clipboard");
    EmptyClipboard();
    CloseClipboard();
    return 0;
}

const HostHelper kClipboardHelpers[] = {
    {"ClipboardText", clipboardText},
    {"SetClipboardText", setClipboardText},
    {"EmptyClipboard", emptyClipboard},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kClipboardHelpers);
