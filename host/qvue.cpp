// The stand-in UI module: a table of host window objects by UTF-8 id.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The address of a HostWnd is the opaque host window pointer that callers get. It stays valid
// until its id is set again or removed, since both delete the object.
struct HostWnd {
    HWND hwnd;
};

std::map<std::string, std::unique_ptr<HostWnd>>& hostWindows()
{
    static std::map<std::string, std::unique_ptr<HostWnd>> windows;
    return windows;
}

} // namespace

extern "C" {

void* __stdcall QVUE_GetHostWndByID(const char* id)
{
    if (!id)
        return nullptr;
    // Ids are compared byte by byte, so case matters.
    auto it = hostWindows().find(id);
    return it == hostWindows().end() ? nullptr : it->second.get();
}

// Null comes back both for a null host window and for one that wraps no handle.
HWND __stdcall QVUE_GetHostWndWindowHandle(void* hostWnd)
{
    return hostWnd ? static_cast<HostWnd*>(hostWnd)->hwnd : nullptr;
}

__declspec(dllexport) void QVUE_StandIn_SetHostWnd(const char* id, HWND hwnd)
{
    if (id)
        hostWindows()[id].reset(new HostWnd{hwnd});
}

__declspec(dllexport) void QVUE_StandIn_RemoveHostWnd(const char* id)
{
    if (id)
        hostWindows().erase(id);
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
