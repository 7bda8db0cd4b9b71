// OSShell: Windows, input, screens, clipboard, events and shared memory.
#include <windows.h>
#include <ole2.h>
#include <tlhelp32.h>

#include <cstring>
#include <cwchar>
#include <new>

#include "data_object.h"
#include "host_services.h"
#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_calls.h"
#include "os_shell_glue.h"
#include "os_shell_util.h"

using osshell::Handle;
using osshell::Narrow;
using osshell::Wide;

namespace {

// An existing event of that name, opened with all access; null when there is none.
HANDLE openNamedEvent(const char* name)
{
    // A name that FitsObjectName refuses gives null, just like a missing event, so callers have
    // one failure to test. The caller owns the handle.
    std::wstring wide = Wide(name);
    if (!osshell::FitsObjectName(wide))
        return nullptr;
    return OpenEventW(EVENT_ALL_ACCESS, FALSE, wide.c_str());
}

// Rechecked with IsWindow before reuse; a search that finds nothing leaves it null, so the next
// call searches again.
HWND g_threadWindow = nullptr;

BOOL CALLBACK findThreadWindow(HWND hwnd, LPARAM out)
{
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        *reinterpret_cast<HWND*>(out) = hwnd;
        // FALSE ends the enumeration at the first match. EnumWindows then returns FALSE as well,
        // so its caller goes by the stored window and not by the return value.
        return FALSE;
    }
    return TRUE;
}

// A top-level window of the calling thread, cached while it lives; null when none.
HWND GetThreadWindow()
{
    if (g_threadWindow && IsWindow(g_threadWindow))
        return g_threadWindow;
    HWND found = nullptr;
    EnumWindows(findThreadWindow, reinterpret_cast<LPARAM>(&found));
    g_threadWindow = found;
    return found;
}

HWND windowFromInteger(int window)
{
    // Going through INT_PTR sign-extends the value in a 64-bit build, the way Windows widens
    // 32-bit handles: -1 becomes all ones, not 0x00000000FFFFFFFF.
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(window));
}

DWORD windowProcess(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// The executable name of a process from a snapshot; false when no snapshot can be taken.
bool processName(DWORD pid, std::wstring& name)
{
    Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap.valid())
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    name.clear();
    for (BOOL more = Process32FirstW(snap.get(), &entry); more; more = Process32NextW(snap.get(), &entry)) {
        if (entry.th32ProcessID == pid) {
            name = entry.szExeFile;
            break;
        }
    }
    // Also true when no entry matched, for example because the process has ended; name is then
    // empty.
    return true;
}

int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM out)
{
    // An exception must not unwind through the GDI code that calls this. It becomes 0, which stops
    // the enumeration and keeps the faces gathered so far.
    try {
        reinterpret_cast<std::vector<std::string>*>(out)->push_back(Narrow(font->lfFaceName));
    } catch (...) {
        return 0;
    }
    return 1;
}

void pushRect(lua_State* L, const RECT& r)
{
    lua_pushinteger(L, r.left);
    lua_pushinteger(L, r.top);
    lua_pushinteger(L, r.right);
    lua_pushinteger(L, r.bottom);
}

} // namespace

// --- Lua methods ---

int OSShell_IsKeyDown(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int key = ToInteger(L, 2);
    lua_pushboolean(L, self->IsKeyDown(key));
    return 1;
}

int OSShell_GetKeyState(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int key = ToInteger(L, 2);
    lua_pushinteger(L, self->GetKeyState(key));
    return 1;
}

int OSShell_GetAsyncKeyState(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int key = ToInteger(L, 2);
    lua_pushboolean(L, self->GetAsyncKeyState(key));
    return 1;
}

int OSShell_ShowCursor(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    self->ShowCursor(ToBoolean(L, 2));
    return 0;
}

int OSShell_GetCursorPos(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    POINT p = self->GetCursorPos();
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

int OSShell_ScreenToClientPos(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int window = ToInteger(L, 2);
    POINT p{ToInteger(L, 3), ToInteger(L, 4)};
    // On failure nothing is returned, so the script gets nil and not an unconverted point.
    if (!self->ScreenToClientPos(window, p))
        return 0;
    lua_pushinteger(L, p.x);
    lua_pushinteger(L, p.y);
    return 2;
}

int OSShell_GetWorkArea(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    RECT r{};
    if (!self->GetWorkArea(r))
        return 0;
    pushRect(L, r);
    return 4;
}

int OSShell_GetScreenArea(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int x = 1;
    int y = 1;
    // Both coordinates are needed: a lone x of 500 is ignored and the point stays (1, 1), on the
    // primary monitor, whose top left corner is (0, 0).
    if (!IsNoneOrNil(L, 2) && !IsNoneOrNil(L, 3)) {
        x = ToInteger(L, 2);
        y = ToInteger(L, 3);
    }
    RECT r{};
    if (!self->GetScreenArea(x, y, r))
        return 0;
    pushRect(L, r);
    return 4;
}

int OSShell_GetScreenSize(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    SIZE s = self->GetScreenSize();
    lua_pushnumber(L, s.cx);
    lua_pushnumber(L, s.cy);
    return 2;
}

int OSShell_IsNowFullScreen(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::IsNowFullScreen>(L);
}

int OSShell_IsKravlonForeground(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    lua_pushboolean(L, self->IsKravlonForeground());
    return 1;
}

int OSShell_IsKravlonOnUserFocus(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    HWND window = static_cast<HWND>(ToHandle(L, 2));
    RECT r{ToInteger(L, 3), ToInteger(L, 4), ToInteger(L, 5), ToInteger(L, 6)};
    lua_pushinteger(L, self->IsKravlonOnUserFocus(window, r));
    return 1;
}

int OSShell_IsLastActivePopup(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* id = CheckString(L, 2);
    lua_pushboolean(L, self->IsLastActivePopup(id));
    return 1;
}

int OSShell_MessageBox(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    HWND owner = static_cast<HWND>(ToHandle(L, 2));
    size_t textLen = 0;
    size_t captionLen = 0;
    const char* text = OptString(L, 3, &textLen);
    const char* caption = OptString(L, 4, &captionLen);
    UINT type = static_cast<UINT>(ToInteger(L, 5));
    if (!text || !caption)
        return 0;
    // The arguments are fetched before this point, so a Lua error over one of them cannot jump
    // past the destructors of the wide strings.
    return GuardedCall(L, [&] {
        std::wstring wideText;
        std::wstring wideCaption;
        Utf8ToUtf16(text, textLen, wideText);
        Utf8ToUtf16(caption, captionLen, wideCaption);
        lua_pushinteger(L, self->MessageBox(owner, wideText.c_str(), wideCaption.c_str(), type));
        return 1;
    });
}

int OSShell_FlashWindow(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    HWND window = static_cast<HWND>(ToHandle(L, 2));
    lua_pushboolean(L, self->FlashWindow(window, ToBoolean(L, 3)));
    return 1;
}

int OSShell_RegisterHotKey(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int window = ToInteger(L, 2);
    int id = ToInteger(L, 3);
    int modifiers = ToInteger(L, 4);
    int key = ToInteger(L, 5);
    lua_pushboolean(L, self->RegisterHotKey(window, id, modifiers, key));
    return 1;
}

int OSShell_UnregisterHotKey(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int window = ToInteger(L, 2);
    int id = ToInteger(L, 3);
    lua_pushboolean(L, self->UnregisterHotKey(window, id));
    return 1;
}

int OSShell_CopyTextToClipBoard(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::CopyTextToClipBoard>(L);
}

int OSShell_IsClipboardTextFormatAvailable(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    lua_pushboolean(L, self->IsClipboardTextFormatAvailable());
    return 1;
}

int OSShell_RegisterClipboardFormat(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::RegisterClipboardFormat>(L);
}

int OSShell_GlobalAddAtom(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GlobalAddAtom>(L);
}

int OSShell_GlobalDeleteAtom(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    self->GlobalDeleteAtom(ToInteger(L, 2));
    return 0;
}

int OSShell_SetNamedEvent(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::SetNamedEvent>(L);
}

int OSShell_IsNamedEventExist(lua_State* L)
{
    const char* name = CheckString(L, 2);
    return GuardedCall(L, [&] {
        Handle event(openNamedEvent(name));
        lua_pushboolean(L, event.valid());
        return 1;
    });
}

int OSShell_WriteShareMemory(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* mapping = CheckString(L, 2);
    size_t size = 0;
    const char* data = CheckString(L, 3, &size);
    return GuardedCall(L, [&] {
        // The memory is written before the event is signalled, so a process woken by the event
        // finds the write already done. The event is looked up by the data text itself.
        self->WriteShareMemory(mapping, data, size);
        self->SetNamedEvent(data);
        return 0;
    });
}

int OSShell_DoFileDragDrop(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    int n = static_cast<int>(lua_objlen(L, 2));
    // Every element is checked before anything is built.
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 2, i);
        CheckString(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    if (n == 0)
        return 0;
    return GuardedCall(L, [&] {
        std::vector<std::string> paths;
        paths.reserve(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, 2, i);
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            // Copied before the pop, because Lua need not keep a string alive once it is off the
            // stack. s is not null: the first loop accepted the same element.
            paths.emplace_back(s, len);
            lua_pop(L, 1);
        }
        self->DoFileDragDrop(paths);
        return 0;
    });
}

int OSShell_GetSystemFontList(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        std::vector<std::string> faces;
        self->GetSystemFontList(faces);
        lua_createtable(L, static_cast<int>(faces.size()), 0);
        int i = 0;
        for (const std::string& face : faces) {
            PushUtf8(L, face);
            lua_rawseti(L, -2, ++i);
        }
        return 1;
    });
}

// --- COSShell operations ---

bool COSShell::IsKeyDown(int virtualKey)
{
    // The high bit of the 16-bit state means down. GetKeyState widens with the sign, so 0xFF80
    // arrives as -128 (0xFFFFFF80) and the mask still finds 0x8000. The low bit, the toggle state
    // of keys such as Caps Lock, is left out.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

int COSShell::GetKeyState(int virtualKey)
{
    return static_cast<SHORT>(::GetKeyState(virtualKey));
}

bool COSShell::GetAsyncKeyState(int virtualKey)
{
    // Any set bit counts, so besides a key held now this can report one pressed since an earlier
    // call, which Windows marks in the low bit.
    return ::GetAsyncKeyState(virtualKey) != 0;
}

// Windows keeps a counter and shows the cursor while it is 0 or more, so hides and shows must
// balance: from 0, two hides give -2, and one show gives -1, still hidden.
void COSShell::ShowCursor(bool show)
{
    ::ShowCursor(show ? TRUE : FALSE);
}

POINT COSShell::GetCursorPos()
{
    POINT p{};
    if (!::GetCursorPos(&p))
        p = POINT{};
    return p;
}

bool COSShell::ScreenToClientPos(int window, POINT& point)
{
    return ::ScreenToClient(windowFromInteger(window), &point) != FALSE;
}

bool COSShell::GetWorkArea(RECT& area)
{
    // The primary monitor's area without the taskbar, whichever monitor the caller's window is on.
    return SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) != FALSE;
}

bool COSShell::GetScreenArea(int x, int y, RECT& area)
{
    // A point outside every monitor goes to the nearest one. The result is the full monitor,
    // taskbar included, unlike GetWorkArea.
    HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return false;
    area = info.rcMonitor;
    return true;
}

SIZE COSShell::GetScreenSize()
{
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// True when the foreground window's client area covers the primary screen, except for the desktop
// and Explorer's windows. The process snapshot, the costly step, is taken only for a window that
// passed the size test.
bool COSShell::IsNowFullScreen()
{
    HWND window = GetForegroundWindow();
    if (!window)
        return false;
    wchar_t title[261] = {};
    GetWindowTextW(window, title, 261);
    if (std::wcscmp(title, L"Program Manager") == 0)
        return false;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0)
        return false;
    RECT client{};
    if (!GetClientRect(window, &client))
        return false;
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    if (!ClientToScreen(window, &topLeft) || !ClientToScreen(window, &bottomRight))
        return false;
    // The corners may reach past the edges. On a 1920 x 1080 screen, a client area from (0, 0) to
    // (1920, 1080) passes; one that ends at y = 1040 above a taskbar fails.
    if (topLeft.x > 0 || topLeft.y > 0 || bottomRight.x < width || bottomRight.y < height)
        return false;
    DWORD pid = windowProcess(window);
    std::wstring name;
    // The window covers the screen by now, so a process that cannot be looked up still counts as
    // full screen. An empty name passes the comparison below with the same result.
    if (pid == 0 || !processName(pid, name))
        return true;
    return _wcsicmp(name.c_str(), L"explorer.exe") != 0;
}

bool COSShell::IsKravlonForeground()
{
    HWND window = GetForegroundWindow();
    // Compares processes, not windows, so a dialog of this process counts too.
    return window && windowProcess(window) == GetCurrentProcessId();
}

// Walks the top-level windows from the top of the z-order down and gives 1 if it reaches window
// before a visible window of another process that overlaps area. A null or destroyed window also
// gives 1; a hidden or minimised one gives 0.
int COSShell::IsKravlonOnUserFocus(HWND window, const RECT& area)
{
    if (!window || !IsWindow(window))
        return 1;
    if (!IsWindowVisible(window) || IsIconic(window))
        return 0;
    RECT rect{};
    RECT work{};
    if (!GetWindowRect(window, &rect) || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return 0;
    // Left edge plus half the width: 100 to 301 gives 100 + 201 / 2 = 200. The work area is the
    // primary monitor's, so a window centred on another monitor gives 0.
    POINT centre{rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
    if (!PtInRect(&work, centre))
        return 0;
    DWORD self = GetCurrentProcessId();
    int passed = 0;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == window)
            return 1;
        // Windows of this process may lie above without counting. The overlap is tested against
        // the caller's area, not window's own rectangle, and a shared edge alone is no overlap.
        if (IsWindowVisible(h) && windowProcess(h) != self) {
            RECT other{};
            RECT overlap{};
            if (GetWindowRect(h, &other) && IntersectRect(&overlap, &other, &area))
                return 0;
        }
        // The z-order can change during the walk and lead GetWindow in circles; this limit
        // guarantees an end.
        if (++passed >= 1024)
            return 0;
    }
    return 0;
}

bool COSShell::IsLastActivePopup(const char* hostWindowId)
{
    void* hostWindow = QVUE_GetHostWndByID(hostWindowId);
    if (!hostWindow)
        return false;
    HWND window = QVUE_GetHostWndWindowHandle(hostWindow);
    if (!window)
        return false;
    // GetLastActivePopup returns the window itself unless a popup it owns was active more
    // recently, so an open dialog owned by it makes this false.
    return GetLastActivePopup(window) == window;
}

int COSShell::MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    return MessageBoxW(owner, text, caption, type);
}

bool COSShell::FlashWindow(HWND window, bool invert)
{
    // The API returns whether the window was drawn as active before the call, not whether flashing
    // worked.
    return ::FlashWindow(window, invert ? TRUE : FALSE) != FALSE;
}

bool COSShell::RegisterHotKey(int window, int id, int modifiers, int virtualKey)
{
    // The window and id together identify the hot key; UnregisterHotKey needs the same pair, on
    // the same thread.
    return ::RegisterHotKey(windowFromInteger(window), id, static_cast<UINT>(modifiers),
               static_cast<UINT>(virtualKey)) != FALSE;
}

bool COSShell::UnregisterHotKey(int window, int id)
{
    return ::UnregisterHotKey(windowFromInteger(window), id) != FALSE;
}

bool COSShell::CopyTextToClipBoard(const char* text)
{
    // Converted before the clipboard is opened, because an exception after that would skip
    // CloseClipboard and lock other programs out.
    std::wstring wide = Wide(text);
    if (!OpenClipboard(GetThreadWindow()))
        return false;
    // Makes the window given to OpenClipboard the owner. The old contents are lost from here on,
    // even if storing the new text fails.
    EmptyClipboard();
    bool taken = false;
    // Counts the NUL that CF_UNICODETEXT requires: "abc" takes (3 + 1) * 2 = 8 bytes.
    size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(block)) {
            std::memcpy(p, wide.c_str(), bytes);
            GlobalUnlock(block);
            taken = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        }
        // The clipboard owns the block only once it took it.
        if (!taken)
            GlobalFree(block);
    }
    CloseClipboard();
    return taken;
}

bool COSShell::IsClipboardTextFormatAvailable()
{
    // Windows synthesises CF_TEXT from CF_UNICODETEXT, so this also finds text stored by
    // CopyTextToClipBoard.
    return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

int COSShell::RegisterClipboardFormat(const char* name)
{
    // Registering a name again, from any process, gives the same number; 0 means failure.
    return static_cast<int>(RegisterClipboardFormatW(Wide(name).c_str()));
}

int COSShell::GlobalAddAtom(const char* name)
{
    // Each successful add raises the atom's reference count and needs its own GlobalDeleteAtom. 0
    // means failure.
    return ::GlobalAddAtomW(Wide(name).c_str());
}

void COSShell::GlobalDeleteAtom(int atom)
{
    ::GlobalDeleteAtom(static_cast<ATOM>(atom));
}

void COSShell::SetNamedEvent(const char* name)
{
    Handle event(openNamedEvent(name));
    if (event.valid())
        SetEvent(event.get());
}

void COSShell::WriteShareMemory(const char* mappingName, const char* data, size_t size)
{
    std::wstring name = Wide(mappingName);
    if (!osshell::FitsObjectName(name))
        return;
    Handle mapping(OpenFileMappingW(0xF001F, FALSE, name.c_str()));
    if (!mapping.valid())
        return;
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view)
        return;
    // The data and its NUL must fit the view; a longer text is not written at all.
    MEMORY_BASIC_INFORMATION info{};
    // With a region of 4096 bytes, 4095 bytes of text pass and the NUL takes the last one; 4096
    // are refused.
    if (VirtualQuery(view, &info, sizeof(info)) == sizeof(info) && size < info.RegionSize) {
        std::memcpy(view, data, size);
        static_cast<char*>(view)[size] = '\0';
    }
    UnmapViewOfFile(view);
}

void COSShell::DoFileDragDrop(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    std::vector<std::wstring> wide;
    wide.reserve(paths.size());
    for (const std::string& p : paths) {
        std::wstring w;
        Utf8ToUtf16(p.data(), p.size(), w);
        wide.push_back(w);
    }
    IDataObject* object = CreateFileDropDataObject(wide);
    if (!object)
        return;
    // A throwing new would leave without releasing object; here a failed allocation just skips the
    // drag.
    CDropSource* source = new (std::nothrow) CDropSource;
    if (source) {
        DWORD effect = 0;
        // Blocks in its own message loop until the user drops or cancels, and needs OLE
        // initialised on this thread. Move is not offered to the target. Neither the outcome nor
        // the effect reaches the script.
        DoDragDrop(object, source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
        source->Release();
    }
    object->Release();
}

void COSShell::GetSystemFontList(std::vector<std::string>& faces)
{
    faces.clear();
    HDC dc = GetDC(nullptr);
    if (!dc)
        return;
    LOGFONTW font{};
    // Together with the empty face name, this lists the faces of all fonts that support this
    // character set.
    font.lfCharSet = GB2312_CHARSET;
    font.lfFaceName[0] = L'\0';
    EnumFontFamiliesExW(dc, &font, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    // Reached even when memory runs out in the callback, because collectFace lets no exception
    // out.
    ReleaseDC(nullptr, dc);
}
