// Stand-in of the host's UI module: host windows by id.
#pragma once
#include <windows.h>

extern "C" {
// Stand-in only: makes a host window with the id that wraps the window handle
// (null for a host window without one). A second call with the id replaces it.
__declspec(dllimport) void QVUE_StandIn_SetHostWnd(const char* id, HWND hwnd);
__declspec(dllimport) void QVUE_StandIn_RemoveHostWnd(const char* id);
}
